// QLR_Text's pass after the layout loop, for the 3D and the UI component: the empty text, the
// pass values, the placement loop over every element, the container's counts, the upload of
// every material's buffers to its mesh (the UI form through canvas renderers) and the
// text-changed event. Main thread.
#include "Managed/EngineApi/core/CoreModuleCamera.h"
#include "Managed/EngineApi/core/CoreModuleMesh.h"
#include "Managed/EngineApi/core/CoreModuleTransform.h"
#include "Managed/EngineApi/ui/UIModuleCanvas.h"
#include "Managed/EngineApi/ui/UIModuleCanvasRenderer.h"
#include "Managed/Quillo/QLR_CanvasText.h"
#include "Managed/Quillo/QLR_CharacterInfo.h"
#include "Managed/Quillo/QLR_EventHub.h"
#include "Managed/Quillo/QLR_GenerationPhase2State.h"
#include "Managed/Quillo/QLR_MeshInfo.h"
#include "Managed/Quillo/QLR_TextInfo.h"
#include "Managed/Quillo/QLR_WorldText.h"
#include "Managed/UI/UIEvents/UIComponentBase.h"
#include "Platform/Torvic/TorvicApi.h"

namespace Managed::Quillo
{
namespace
{
using VorunEngine::Color;
using VorunEngine::Mesh;
using VorunEngine::Object;
using VorunEngine::Vector3;

void Upload(Mesh* mesh, const QLR_MeshInfo& buffers)
{
    mesh->SetVertices(buffers.vertices);
    mesh->set_uv(buffers.uvs0);
    mesh->set_uv2(buffers.uvs2);
    mesh->set_colorBytes(buffers.colors32);
    mesh->RecalculateBounds();
}

struct WorldForm
{
    using Text = QLR_WorldText;

    static void ClearMesh(Text* text)
    {
        TorvicCallVirtual<static_cast<void (QLR_Text::*)(bool)>(&QLR_Text::ClearMesh)>(text, true);
    }
    static void Prepare(Text* text, GenerationPhase2State& state)
    {
        state.box = text->volumetric;
        const float lossy = text->get_transform()->get_lossyScale().y;
        text->previousLossyScaleY = lossy;
        state.scaleFactor = lossy;
    }
    static void BeforeUpload(Text*) {}
    static Color MainUploaded(Text*) { return Color{}; }
    static void ChildUploaded(QLR_ChildMesh*, Mesh*, Color) {}
};

struct CanvasForm
{
    using Text = QLR_CanvasText;

    static VorunEngine::Canvas* CanvasOf(Text* text)
    {
        VorunEngine::Canvas* canvas = text->get_canvas();
        if (canvas == nullptr)
            TorvicRaiseNullReference();
        return canvas;
    }
    static void ClearMesh(Text* text)
    {
        TorvicCallVirtual<static_cast<void (QLR_Text::*)()>(&QLR_Text::ClearMesh)>(text);
    }
    static void Prepare(Text* text, GenerationPhase2State& state)
    {
        state.canvas = true;
        VorunEngine::Canvas* canvas = CanvasOf(text);
        const bool noCamera = !Object::op_Implicit(canvas->get_worldCamera());
        const float lossy = text->get_transform()->get_lossyScale().y;
        text->previousLossyScaleY = lossy;
        switch (canvas->get_renderMode())
        {
        case 0: state.scaleFactor = lossy / canvas->get_scaleFactor(); break;
        case 1: state.scaleFactor = noCamera ? 1.0f : lossy; break;
        case 2: state.scaleFactor = lossy; break;
        default: state.scaleFactor = 1.0f; break;
        }
    }
    // The channels the text's shader reads besides position, colour and the first coordinates.
    static void BeforeUpload(Text* text)
    {
        using Channels = VorunEngine::AdditionalCanvasShaderChannels;
        constexpr int32_t kTextChannels = 25;
        VorunEngine::Canvas* canvas = CanvasOf(text);
        const int32_t current = static_cast<int32_t>(canvas->get_additionalShaderChannels());
        if (current != kTextChannels)
            canvas->set_additionalShaderChannels(static_cast<Channels>(current | kTextChannels));
    }
    static Color MainUploaded(Text* text)
    {
        VorunEngine::CanvasRenderer* renderer = text->get_canvasRenderer();
        renderer->SetMesh(text->mesh);
        return renderer->GetColor();
    }
    static void ChildUploaded(QLR_ChildMeshUI* child, Mesh* mesh, Color colour)
    {
        VorunEngine::CanvasRenderer* renderer = child->get_canvasRenderer();
        renderer->SetMesh(mesh);
        renderer->SetColor(colour);
    }
};

// The empty text clears the mesh; otherwise every element is aligned, placed, counted into words
// and decorated, the counts are written and, when the text draws, every material's mesh gets its
// buffers.
template <class Form> void RunPhase2(typename Form::Text* text)
{
    text->characterWrapping = false;
    if (text->characterCount == 0)
    {
        Form::ClearMesh(text);
        return;
    }
    QLR_TextInfo* info = text->textInfo;
    GenerationPhase2State state;
    Form::Prepare(text, state);
    state.decorationVertexIndex = TorvicArrayAt(text->materialReferences, 0).referenceCount * (state.box ? 8 : 4);
    TorvicArrayAt(info->meshInfo, 0).Clear(false);
    state.anchorOffset = text->ComputeAnchorOffset(text->rectCorners);
    state.lineOffsetVector = Vector3{};
    state.lastLineNumber = text->lineNumber;
    state.underlineY = QLR_Text::s_LargePositiveFloat;

    const int32_t count = text->characterCount;
    int32_t sprites = 0;
    for (int32_t i = 0; i < count; ++i)
    {
        text->AdvanceLineOffset(i, state);
        const Vector3 line = state.lineOffsetVector;
        state.elementOffset =
            Vector3{state.anchorOffset.x + line.x, state.anchorOffset.y + line.y, state.anchorOffset.z + line.z};
        text->PlaceElement(i, state);
        text->RecordWords(i, state);
        text->DrawElementDecorations(i, state);
        const QLR_CharacterInfo& e = TorvicArrayAt(info->characterInfo, i);
        if (e.elementType == 1)
            ++sprites;
        state.previousLine = e.lineNumber;
    }

    info->characterCount = count;
    info->spriteCount = sprites;
    info->lineCount = state.previousLine + 1;
    info->wordCount = state.wordsSoFar != 0 ? state.wordsSoFar : 1;
    info->pageCount = text->pageNumber + 1;
    // A page break after the last element opens a page no element wrote a record for: the
    // container still holds one for every page it counts.
    if (info->pageInfo == nullptr || TorvicArrayLength(info->pageInfo) < info->pageCount)
        QLR_TextInfo::ResizeArray(info->pageInfo, info->pageCount);

    if (text->renderFlags != 255 || !TorvicCallVirtual<&VorunEngine::UIEvents::UIComponentBase::IsActive>(text))
        return;
    Form::BeforeUpload(text);
    QLR_MeshInfo& main = TorvicArrayAt(info->meshInfo, 0);
    if (text->sortingOrder != 0)
        main.SortQuads(1);
    if (text->mesh == nullptr)
        TorvicRaiseNullReference();
    text->mesh->MarkDynamic();
    Upload(text->mesh, main);
    const Color colour = Form::MainUploaded(text);
    for (int32_t m = 1; m < info->materialCount; ++m)
    {
        QLR_MeshInfo& buffers = TorvicArrayAt(info->meshInfo, m);
        buffers.ClearUnused();
        auto* objects = text->subTextObjects;
        auto* child = objects != nullptr && m < TorvicArrayLength(objects) ? TorvicArrayAt(objects, m) : nullptr;
        if (!Object::op_Implicit(child))
            continue;
        if (text->sortingOrder != 0)
            buffers.SortQuads(1);
        Mesh* mesh = child->get_mesh();
        Upload(mesh, buffers);
        Form::ChildUploaded(child, mesh, colour);
    }
}
} // namespace

void QLR_Text::RunGenerationPhase2()
{
    TorvicClass* klass = reinterpret_cast<TorvicObject*>(this)->klass;
    if (torvic_class_is_assignable_from(TorvicClassOf<QLR_CanvasText>(), klass))
        RunPhase2<CanvasForm>(static_cast<QLR_CanvasText*>(this));
    else if (torvic_class_is_assignable_from(TorvicClassOf<QLR_WorldText>(), klass))
        RunPhase2<WorldForm>(static_cast<QLR_WorldText*>(this));
    // Every pass that reaches here ends with the event: empty, not drawn or drawn.
    QLR_EventHub::RaiseTextChanged(reinterpret_cast<System::Object*>(this));
}
} // namespace Managed::Quillo
