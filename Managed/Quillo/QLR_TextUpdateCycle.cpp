// The update cycle the 3D and the UI component share: the generation trigger, the forced forms,
// the rebuild stages, layout of a string without drawing and the uploads of vertex data that
// scripts edited in textInfo. Main thread.
#include "Managed/EngineApi/core/CoreModuleMathf.h"
#include "Managed/EngineApi/core/CoreModuleMesh.h"
#include "Managed/EngineApi/ui/UIModuleCanvasRenderer.h"
#include "Managed/Quillo/QLR_CanvasText.h"
#include "Managed/Quillo/QLR_MeshInfo.h"
#include "Managed/Quillo/QLR_TextInfo.h"
#include "Managed/Quillo/QLR_VertexDataFlags.h"
#include "Managed/Quillo/QLR_WorldText.h"
#include "Managed/Quillo/QuilloTextMeshes.h"
#include "Managed/UI/UIEvents/UIComponentBase.h"

#include <algorithm>
#include <limits>
#include <type_traits>

namespace Managed::Quillo
{
namespace
{
using VorunEngine::Mesh;

bool HasVertexData(int32_t flags, QLR_VertexDataFlags flag) { return (flags & static_cast<int32_t>(flag)) != 0; }

// The trigger after the variant's own gates: nothing unless a change opened a generation;
// otherwise the 3D text's masking copy when asked for, padding, conversion when the input
// changed, the auto-size search from its start and the pass.
template <class Text> void RunTrigger(Text* text, int32_t& layoutPassCount)
{
    layoutPassCount = 0;
    if (!text->propertiesChanged && !text->layoutDirty)
        return;
    if constexpr (std::is_same_v<Text, QLR_WorldText>)
        if (text->maskUpdateRequired)
        {
            text->EnsureMaskingMaterial();
            text->maskUpdateRequired = false;
        }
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

// Copies the selected arrays of every material in use into its mesh; without flags, the tails of
// the sub-meshes' buffers past their written vertices are zeroed first. Materials without a mesh
// are skipped.
template <class Text> void UploadTextVertices(Text* text, int32_t flags, bool clearTails)
{
    QLR_TextInfo* info = text->textInfo;
    if (info == nullptr || info->meshInfo == nullptr)
        return;
    const int32_t count = std::min(info->materialCount, TorvicArrayLength(info->meshInfo));
    for (int32_t i = 0; i < count; ++i)
    {
        Mesh* mesh = MeshAt(text, i);
        if (!VorunEngine::Object::op_Implicit(mesh))
            continue;
        QLR_MeshInfo& buffers = TorvicArrayAt(info->meshInfo, i);
        if (clearTails && i > 0)
            buffers.ClearUnused();
        if (HasVertexData(flags, QLR_VertexDataFlags::Positions))
            mesh->SetVertices(buffers.vertices);
        if (HasVertexData(flags, QLR_VertexDataFlags::Uvs0))
            mesh->set_uv(buffers.uvs0);
        if (HasVertexData(flags, QLR_VertexDataFlags::Uvs2))
            mesh->set_uv2(buffers.uvs2);
        if (HasVertexData(flags, QLR_VertexDataFlags::Colors))
            mesh->set_colorBytes(buffers.colors32);
        mesh->RecalculateBounds();
        HandToRenderer(text, i, mesh);
    }
}

// Lays the string out over the current input source's conversions; no change flag moves and the
// meshes keep what they hold.
template <class Text> QLR_TextInfo* LayOut(Text* text, TorvicString* source)
{
    text->CopyStringToBuffer(source);
    TorvicCallVirtual<&QLR_Text::ResolveElementsAndBuffers>(text, text->charBuffer);
    text->renderFlags = 0;
    TorvicCallVirtual<&QLR_Text::UpdateMarginSize>(text);
    if constexpr (std::is_same_v<Text, QLR_CanvasText>)
        text->get_canvas();
    TorvicCallVirtual<&QLR_Text::GenerateTextGeometry>(text);
    text->renderFlags = 255;
    return text->textInfo;
}

// Before render: the trigger, then the queued marks cleared and a pending material pushed.
template <class Text> void RebuildAt(Text* text, VorunEngine::UI::RebuildStage stage)
{
    if (VorunEngine::Object::op_Equality(text, nullptr))
        return;
    // Before layout a fitted container takes the text's preferred size over an unbounded area.
    if (stage == VorunEngine::UI::RebuildStage::BeforeLayout)
    {
        if (text->autoSizeContainer)
        {
            const float unbounded = std::numeric_limits<float>::infinity();
            text->get_rectTransform()->set_sizeDelta(text->GetPreferredSize(unbounded, unbounded));
        }
        return;
    }
    if (stage != VorunEngine::UI::RebuildStage::BeforeRender)
        return;
    text->PrepareAndGenerate();
    text->verticesAlreadyDirty = false;
    text->layoutAlreadyDirty = false;
    if (text->materialDirty)
    {
        TorvicCallVirtual<&VorunEngine::UI::Graphic::ApplyMaterial>(text);
        text->materialDirty = false;
    }
}

template <class Text> void UploadOne(Text* text, Mesh* mesh, int32_t materialIndex)
{
    if (!VorunEngine::Object::op_Implicit(mesh))
        return;
    mesh->RecalculateBounds();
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

void QLR_WorldText::Rebuild(VorunEngine::UI::RebuildStage stage) { RebuildAt(this, stage); }
void QLR_CanvasText::Rebuild(VorunEngine::UI::RebuildStage stage) { RebuildAt(this, stage); }
QLR_TextInfo* QLR_WorldText::LayOutString(TorvicString* source) { return LayOut(this, source); }
QLR_TextInfo* QLR_CanvasText::LayOutString(TorvicString* source) { return LayOut(this, source); }
void QLR_WorldText::ReloadFontAsset() { TorvicCallVirtual<&QLR_Text::LoadFont>(this); }
void QLR_CanvasText::ReloadFontAsset() { TorvicCallVirtual<&QLR_Text::LoadFont>(this); }

void QLR_WorldText::UploadVertexData(int32_t flags) { UploadTextVertices(this, flags, false); }
void QLR_WorldText::UploadVertexData()
{
    UploadTextVertices(this, static_cast<int32_t>(QLR_VertexDataFlags::All), true);
}
void QLR_WorldText::UploadGeometry(VorunEngine::Mesh* target, int32_t materialIndex)
{
    UploadOne(this, target, materialIndex);
}

void QLR_CanvasText::UploadVertexData(int32_t flags) { UploadTextVertices(this, flags, false); }
void QLR_CanvasText::UploadVertexData()
{
    UploadTextVertices(this, static_cast<int32_t>(QLR_VertexDataFlags::All), true);
}
void QLR_CanvasText::UploadGeometry(VorunEngine::Mesh* target, int32_t materialIndex)
{
    UploadOne(this, target, materialIndex);
}
} // namespace Managed::Quillo
