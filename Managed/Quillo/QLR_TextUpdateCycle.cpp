// The update cycle the 3D and the UI component share: the generation trigger, the forced forms
// and the uploads of vertex data that scripts edited in textInfo. Main thread.
#include "Managed/EngineApi/core/CoreModuleMathf.h"
#include "Managed/EngineApi/core/CoreModuleMesh.h"
#include "Managed/EngineApi/ui/UIModuleCanvasRenderer.h"
#include "Managed/Quillo/QLR_CanvasText.h"
#include "Managed/Quillo/QLR_MeshInfo.h"
#include "Managed/Quillo/QLR_TextInfo.h"
#include "Managed/Quillo/QLR_VertexDataFlags.h"
#include "Managed/Quillo/QLR_WorldText.h"
#include "Managed/UI/UIEvents/UIComponentBase.h"

#include <algorithm>

namespace Managed::Quillo
{
namespace
{
using VorunEngine::Mesh;

bool Has(int32_t flags, QLR_VertexDataFlags flag) { return (flags & static_cast<int32_t>(flag)) != 0; }

// The trigger after the variant's own gates: nothing unless a change opened a generation;
// otherwise padding, conversion when the input changed, the auto-size search from its start and
// the pass.
void RunTrigger(QLR_Text* text, int32_t& layoutPassCount)
{
    layoutPassCount = 0;
    if (!text->propertiesChanged && !text->layoutDirty)
        return;
    if (text->paddingRefreshRequired)
        TorvicCallVirtual<&QLR_Text::RefreshPadding>(text);
    if (text->parseRequired || text->isTruncated)
        text->ConvertInput();
    if (text->autoSize)
        text->fontSize = VorunEngine::Mathf::Clamp(text->baseFontSize, text->minFontSize, text->maxFontSize);
    text->autoSizeUpperBound = text->maxFontSize;
    text->autoSizeLowerBound = text->minFontSize;
    text->lineSpacingDelta = 0.0f;
    text->widthReduction = 0.0f;
    text->characterWrapping = false;
    text->isTruncated = false;
    text->propertiesChanged = false;
    text->layoutDirty = false;
    text->ignoreActiveState = false;
    TorvicCallVirtual<&QLR_Text::GenerateTextGeometry>(text);
}

// Activity is tested only before Awake, unless the trigger is forced.
bool Ready(QLR_Text* text)
{
    return text->isAwake || text->ignoreActiveState ||
           TorvicCallVirtual<&VorunEngine::UIEvents::UIComponentBase::IsActive>(text);
}

// The mesh of material index i: the text's own for 0, the sub-mesh object's otherwise; null when
// that object is missing.
template <class Sub> Mesh* MeshAt(QLR_Text* text, TorvicArrayOf<Sub*>* subs, int32_t i)
{
    if (i == 0)
        return text->mesh;
    if (subs == nullptr || i >= TorvicArrayLength(subs) || !VorunEngine::Object::op_Implicit(TorvicArrayAt(subs, i)))
        return nullptr;
    return TorvicArrayAt(subs, i)->get_mesh();
}

void HandToRenderer(QLR_WorldText*, int32_t, Mesh*) {}
void HandToRenderer(QLR_CanvasText* text, int32_t i, Mesh* mesh)
{
    VorunEngine::CanvasRenderer* renderer =
        i == 0 ? text->get_canvasRenderer() : TorvicArrayAt(text->subTextObjects, i)->get_canvasRenderer();
    renderer->SetMesh(mesh);
}

// Copies the selected arrays of every material in use into its mesh; without flags, the tails of
// the sub-meshes' buffers past their written vertices are zeroed first. Materials without a mesh
// are skipped.
template <class Text> void Upload(Text* text, int32_t flags, bool clearTails)
{
    QLR_TextInfo* info = text->textInfo;
    if (info == nullptr || info->meshInfo == nullptr)
        return;
    const int32_t count = std::min(info->materialCount, TorvicArrayLength(info->meshInfo));
    for (int32_t i = 0; i < count; ++i)
    {
        Mesh* mesh = MeshAt(text, text->subTextObjects, i);
        if (!VorunEngine::Object::op_Implicit(mesh))
            continue;
        QLR_MeshInfo& buffers = TorvicArrayAt(info->meshInfo, i);
        if (clearTails && i > 0)
            buffers.ClearUnused();
        if (Has(flags, QLR_VertexDataFlags::Positions))
            mesh->SetVertices(buffers.vertices);
        if (Has(flags, QLR_VertexDataFlags::Uvs0))
            mesh->set_uv(buffers.uvs0);
        if (Has(flags, QLR_VertexDataFlags::Uvs2))
            mesh->set_uv2(buffers.uvs2);
        if (Has(flags, QLR_VertexDataFlags::Colors))
            mesh->set_colorBytes(buffers.colors32);
        mesh->RecalculateBounds();
        HandToRenderer(text, i, mesh);
    }
}

template <class Text> void UploadOne(Text* text, Mesh* mesh, int32_t materialIndex)
{
    if (!VorunEngine::Object::op_Implicit(mesh))
        return;
    mesh->RecalculateBounds();
    if (materialIndex == 0 || MeshAt(text, text->subTextObjects, materialIndex) != nullptr)
        HandToRenderer(text, materialIndex, mesh);
}

// The forced form skips the activity test of this trigger only.
template <class Text> void Regenerate(Text* text, bool forced)
{
    text->propertiesChanged = true;
    if (forced)
        text->ignoreActiveState = true;
    text->PrepareAndGenerate();
}
} // namespace

void QLR_WorldText::PrepareAndGenerate()
{
    if (!Ready(this))
        return;
    RunTrigger(this, layoutPassCount);
}

void QLR_CanvasText::PrepareAndGenerate()
{
    if (!Ready(this) || !VorunEngine::Object::op_Implicit(get_canvas()))
        return;
    RunTrigger(this, layoutPassCount);
}

void QLR_WorldText::UpdateMeshNow() { Regenerate(this, false); }
void QLR_WorldText::UpdateMeshNow(bool) { Regenerate(this, true); }
void QLR_CanvasText::UpdateMeshNow() { Regenerate(this, false); }
void QLR_CanvasText::UpdateMeshNow(bool) { Regenerate(this, true); }

void QLR_WorldText::UploadVertexData(int32_t flags) { Upload(this, flags, false); }
void QLR_WorldText::UploadVertexData() { Upload(this, static_cast<int32_t>(QLR_VertexDataFlags::All), true); }
void QLR_WorldText::UploadGeometry(VorunEngine::Mesh* target, int32_t materialIndex)
{
    UploadOne(this, target, materialIndex);
}

void QLR_CanvasText::UploadVertexData(int32_t flags) { Upload(this, flags, false); }
void QLR_CanvasText::UploadVertexData() { Upload(this, static_cast<int32_t>(QLR_VertexDataFlags::All), true); }
void QLR_CanvasText::UploadGeometry(VorunEngine::Mesh* target, int32_t materialIndex)
{
    UploadOne(this, target, materialIndex);
}
} // namespace Managed::Quillo
