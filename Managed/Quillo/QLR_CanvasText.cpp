/*
 * Gives a canvas text its starting arrays and plugs its canvas-specific steps into generation code
 * shared through templates and callbacks. Resolving a string first builds the element records,
 * then sizes the sub-mesh objects through a small policy type. Generating geometry passes a table
 * of callbacks to the shared pass, which switches masking, clears the mesh and asks for sub-mesh
 * padding through it. The class table at the end registers the fields and methods with the managed
 * runtime, including many whose bodies are in other sources.
 */
#include "Managed/Quillo/QLR_CanvasText.h"

#include "Managed/EngineApi/core/CoreModuleDescriptiveAttributes.h"
#include "Managed/EngineApi/core/CoreModuleRectTransform.h"
#include "Managed/EngineApi/ui/UIModuleCanvasRenderer.h"
#include "Managed/Quillo/QLR_FontAsset.h"
#include "Managed/Quillo/QLR_MeshInfo.h"
#include "Managed/Quillo/QLR_TextInfo.h"
#include "Managed/Quillo/QuilloAssembly.h"
#include "Managed/Quillo/QuilloGenerationPass.h"
#include "Managed/Quillo/QuilloSubMeshSizing.h"

namespace Managed::Quillo
{
namespace
{
// A compile-time policy for SizeSubMeshes: the template calls these static functions by name, so
// their names and signatures have to match what it expects. No instance is ever needed.
struct CanvasVariant
{
    static QLR_ChildMeshUI* Add(QLR_Text* text, MaterialReference entry)
    {
        return QLR_ChildMeshUI::AddChildMeshUI(text, entry);
    }
    // Brings a sub-mesh object's pivot in line with its text's, since both are positioned by their
    // own rectangles. The pivot is written only when it differs, so a sub-mesh that already
    // matches causes no transform change.
    static void Placed(QLR_Text* text, QLR_ChildMeshUI* sub)
    {
        VorunEngine::RectTransform* own = sub->get_rectTransform();
        const VorunEngine::Vector2 pivot = text->get_rectTransform()->get_pivot();
        if (VorunEngine::Vector2::op_Inequality(own->get_pivot(), pivot))
            own->set_pivot(pivot);
    }
    // Only the renderer's mesh is taken away. The object itself is neither destroyed nor removed
    // from the text's array, so it can draw again once it is given a mesh.
    static void Emptied(QLR_Text*, QLR_ChildMeshUI* sub, int32_t) { sub->get_canvasRenderer()->SetMesh(nullptr); }
    static bool Box(QLR_Text*) { return false; }
};

// An unchecked downcast. It holds because the callbacks below receive the text that
// GenerateTextGeometry passes to the pass, which is a QLR_CanvasText.
QLR_CanvasText* Self(QLR_Text* text) { return static_cast<QLR_CanvasText*>(text); }
} // namespace

void QLR_CanvasText::Construct()
{
    // Eight entries cover material indices 0 to 7. As entry 0 stays empty, that is room for seven
    // sub-mesh objects before a larger array is needed.
    subTextObjects = System::Collections::Generic::TorvicNewArrayOf<QLR_ChildMeshUI*>(8);
    rectCorners = System::Collections::Generic::TorvicNewArrayOf<VorunEngine::Vector3>(4);
    // Awake hands this to the start-up helper, so it must be set before the text wakes.
    initialBufferSize = 8;
    previousLossyScaleY = -1.0f;
    // The base part is constructed last, when the arrays and sizes above are already in place.
    QLR_Text::Construct();
}

int32_t QLR_CanvasText::ResolveElementsAndBuffers(TorvicArrayOf<int32_t>* codes)
{
    // When the records cannot be resolved, the sub-mesh objects are left untouched and the current
    // character count is returned as it stands.
    if (!ResolveElementRecords(codes))
        return totalCharacterCount;
    return SizeSubMeshes<CanvasVariant>(this, subTextObjects);
}

// The variant carries the addresses of this text's pass counter and masking flag, so the shared
// pass works on the fields themselves and not on copies. The callbacks capture nothing and get the
// text as an argument. They dispatch virtually, so a derived class's masking or clearing override
// is the one that runs.
void QLR_CanvasText::GenerateTextGeometry()
{
    const GenerationVariant variant{
        1.0f,
        &layoutPassCount,
        &isMaskingEnabled,
        [](QLR_Text* text) { TorvicCallVirtual<&QLR_CanvasText::EnableMasking>(Self(text)); },
        [](QLR_Text* text) { TorvicCallVirtual<&QLR_CanvasText::DisableMasking>(Self(text)); },
        [](QLR_Text* text) { TorvicCallVirtual<static_cast<void (QLR_Text::*)()>(&QLR_Text::ClearMesh)>(text); },
        [](QLR_Text* text, int32_t index)
        {
            // Gives the padding of one sub-mesh, or 0 when there is none: a missing array, an
            // index past its end (8 in an array of eight) or an empty entry such as entry 0. The
            // order of the tests matters, since each one guards the next. A negative index is not
            // tested for.
            TorvicArrayOf<QLR_ChildMeshUI*>* subs = Self(text)->subTextObjects;
            if (subs == nullptr || index >= TorvicArrayLength(subs) || TorvicArrayAt(subs, index) == nullptr)
                return 0.0f;
            return TorvicArrayAt(subs, index)->padding;
        },
    };
    RunGenerationPass(this, variant);
}

void QLR_CanvasText::ResizeMainMesh(int32_t n)
{
    // Taken by reference, so the resize changes the entry stored in the array. Both textInfo and
    // its meshInfo array must exist by now; entry 0 belongs to the material the text's own
    // renderer draws.
    QLR_MeshInfo& main = TorvicArrayAt(textInfo->meshInfo, 0);
    main.Resize(n);
    // Handed over after the resize, so the renderer receives the mesh with its new buffers. With n
    // = 16 and four vertices per quad that is room for 64 vertices.
    get_canvasRenderer()->SetMesh(main.mesh);
}

// The strings are the registered names and are independent of the C++ identifiers, so renaming a
// member in C++ alone leaves its registered name as it was.
TORVIC_CLASS(kQuilloAssembly, QLR_CanvasText, QLR_Text, "Quillo", "QLR_CanvasText", kQuilloClass)
{
    Attribute<VorunEngine::ComponentMenuAttribute>(
        [](VorunEngine::ComponentMenuAttribute* attribute)
        {
            static constexpr char kMenu[] = "UI/Quillar - Text (UI)";
            attribute->Construct(torvic_string_new_utf8(kMenu, sizeof(kMenu) - 1));
        });
    Field("subTextObjects", &QLR_CanvasText::subTextObjects, kTorvicFieldFamily);
    Field("isMaskingEnabled", &QLR_CanvasText::isMaskingEnabled, kTorvicFieldFamily);
    Field("layoutPassCount", &QLR_CanvasText::layoutPassCount, kTorvicFieldFamily);
    Field("rectCorners", &QLR_CanvasText::rectCorners, kTorvicFieldFamily);
    Field("previousLossyScaleY", &QLR_CanvasText::previousLossyScaleY, kTorvicFieldFamily);
    Field("pendingSharedMaterial", &QLR_CanvasText::pendingSharedMaterial, kTorvicFieldFamily);
    Field("envMapMatrix", &QLR_CanvasText::envMapMatrix, kTorvicFieldFamily);
    Constructor<&QLR_CanvasText::Construct>();
    Virtual<&QLR_CanvasText::ResolveElementsAndBuffers>("ResolveElementsAndBuffers");
    Virtual<&QLR_CanvasText::GenerateTextGeometry>("GenerateTextGeometry");
    Virtual<&QLR_CanvasText::EnableMasking>("EnableMasking");
    Virtual<&QLR_CanvasText::DisableMasking>("DisableMasking");
    Method<&QLR_CanvasText::UpdateClipRect>("UpdateClipRect");
    Method<&QLR_CanvasText::ResizeMainMesh>("ResizeMainMesh");
    Method<&QLR_CanvasText::PrepareAndGenerate>("PrepareAndGenerate", kTorvicMethodFamily);
    // Two overloads share one registered name. The cast selects which one each entry means, as the
    // bare member address would be ambiguous.
    Virtual<static_cast<void (QLR_CanvasText::*)()>(&QLR_CanvasText::UpdateMeshNow)>("UpdateMeshNow");
    Virtual<static_cast<void (QLR_CanvasText::*)(bool)>(&QLR_CanvasText::UpdateMeshNow)>("UpdateMeshNow");
    Virtual<&QLR_CanvasText::UploadGeometry>("UploadGeometry");
    Virtual<static_cast<void (QLR_CanvasText::*)(int32_t)>(&QLR_CanvasText::UploadVertexData)>("UploadVertexData");
    Virtual<static_cast<void (QLR_CanvasText::*)()>(&QLR_CanvasText::UploadVertexData)>("UploadVertexData");
    Virtual<&QLR_CanvasText::Rebuild>("Rebuild");
    Method<&QLR_CanvasText::LayOutString>("LayOutString");
    Virtual<&QLR_CanvasText::UpdateMarginSize>("UpdateMarginSize");
    Virtual<&QLR_CanvasText::GetTextRectCorners>("GetTextRectCorners");
    Method<&QLR_CanvasText::CheckTransformChange>("CheckTransformChange");
    Method<&QLR_CanvasText::RefreshScaleInUV2>("RefreshScaleInUV2");
    // No cast is needed here, because this class declares a single ClearMesh that hides the base
    // class's overloads. The callback in GenerateTextGeometry names the function through QLR_Text
    // and therefore has to pick one.
    Virtual<&QLR_CanvasText::ClearMesh>("ClearMesh");
    Virtual<&QLR_CanvasText::GetGeometryBounds>("GetGeometryBounds");
    Virtual<&QLR_CanvasText::SetSubMeshesActive>("SetSubMeshesActive");
    Virtual<&QLR_CanvasText::ReloadFontAsset>("ReloadFontAsset");
    Virtual<&QLR_CanvasText::LoadFont>("LoadFont");
    Method<&QLR_CanvasText::ApplyPackageDefaults>("ApplyPackageDefaults");
    Method<&QLR_CanvasText::CacheSpecialGlyphs>("CacheSpecialGlyphs");
    Virtual<&QLR_CanvasText::RefreshPadding>("RefreshPadding");
    // The two forms differ in their parameter: one takes no argument, the other the material to
    // measure. Each needs its cast.
    Virtual<static_cast<float (QLR_CanvasText::*)()>(&QLR_CanvasText::GetMaterialPadding)>("GetMaterialPadding");
    Virtual<static_cast<float (QLR_CanvasText::*)(VorunEngine::Material*)>(&QLR_CanvasText::GetMaterialPadding)>(
        "GetMaterialPadding");
    Virtual<&QLR_CanvasText::GetMaterialInstance>("GetMaterialInstance");
    Virtual<&QLR_CanvasText::GetMaterialInstances>("GetMaterialInstances");
    Virtual<&QLR_CanvasText::InstallSharedMaterial>("InstallSharedMaterial");
    Virtual<&QLR_CanvasText::CollectSharedMaterials>("CollectSharedMaterials");
    Virtual<&QLR_CanvasText::InstallSharedMaterials>("InstallSharedMaterials");
    Virtual<&QLR_CanvasText::ApplyFaceColor>("ApplyFaceColor");
    Virtual<&QLR_CanvasText::ApplyOutlineColor>("ApplyOutlineColor");
    Virtual<&QLR_CanvasText::ApplyOutlineWidth>("ApplyOutlineWidth");
    Virtual<&QLR_CanvasText::ApplyShaderDepth>("ApplyShaderDepth");
    Virtual<&QLR_CanvasText::ApplyCulling>("ApplyCulling");
    Method<&QLR_CanvasText::ApplyPerspectiveCorrection>("ApplyPerspectiveCorrection");
    Method<&QLR_CanvasText::UpdateEnvironmentMatrix>("UpdateEnvironmentMatrix");
    Field("initialBufferSize", &QLR_CanvasText::initialBufferSize, kTorvicFieldFamily);
    Field("maskOffset", &QLR_CanvasText::maskOffset, kTorvicFieldFamily);
    Field("isRegistered", &QLR_CanvasText::isRegistered, kTorvicFieldFamily);
    Virtual<&QLR_CanvasText::Awake>("Awake", kTorvicMethodFamily);
    Virtual<&QLR_CanvasText::OnEnable>("OnEnable", kTorvicMethodFamily);
    Virtual<&QLR_CanvasText::OnDisable>("OnDisable", kTorvicMethodFamily);
    Virtual<&QLR_CanvasText::OnDestroy>("OnDestroy", kTorvicMethodFamily);
    Method<&QLR_CanvasText::LateUpdate>("LateUpdate", kTorvicMethodFamily);
    Method<&QLR_CanvasText::FindCanvas>("FindCanvas", kTorvicMethodPrivate);
    // The marks are entered as Virtual because the life-cycle code calls them through Graphic with
    // TorvicCallVirtual. These entries are how such a call arrives at this class's versions.
    Virtual<&QLR_CanvasText::MarkGeometryDirty>("MarkGeometryDirty");
    Virtual<&QLR_CanvasText::MarkLayoutDirty>("MarkLayoutDirty");
    Virtual<&QLR_CanvasText::MarkMaterialDirty>("MarkMaterialDirty");
    Virtual<&QLR_CanvasText::MarkAllDirty>("MarkAllDirty");
    Virtual<&QLR_CanvasText::set_autoSizeContainer>("set_autoSizeContainer");
    Virtual<&QLR_CanvasText::ComputeHorizontalSizes>("ComputeHorizontalSizes");
    Virtual<&QLR_CanvasText::ComputeVerticalSizes>("ComputeVerticalSizes");
    Virtual<&QLR_CanvasText::OnDidApplyAnimationProperties>("OnDidApplyAnimationProperties", kTorvicMethodFamily);
    Virtual<&QLR_CanvasText::OnCanvasHierarchyChanged>("OnCanvasHierarchyChanged", kTorvicMethodFamily);
    Virtual<&QLR_CanvasText::OnTransformParentChanged>("OnTransformParentChanged", kTorvicMethodFamily);
    Virtual<&QLR_CanvasText::OnRectTransformDimensionsChange>("OnRectTransformDimensionsChange", kTorvicMethodFamily);
    Method<&QLR_CanvasText::UpdateSubMeshPivots>("UpdateSubMeshPivots", kTorvicMethodFamily);
    Virtual<&QLR_CanvasText::get_renderMaterial>("get_renderMaterial");
    Virtual<&QLR_CanvasText::ModifyRenderMaterial>("ModifyRenderMaterial");
    Virtual<&QLR_CanvasText::ApplyMaterial>("ApplyMaterial", kTorvicMethodFamily);
    Virtual<&QLR_CanvasText::RecalculateMask>("RecalculateMask");
    Virtual<&QLR_CanvasText::CullByRect>("CullByRect");
    Method<&QLR_CanvasText::get_maskOffset>("get_maskOffset");
    // The setter does more than store the value: it also refreshes the material's clip rectangle,
    // so writing the field directly would leave the old rectangle in place.
    Method<&QLR_CanvasText::set_maskOffset>("set_maskOffset");
    Virtual<&QLR_CanvasText::OnCrossFadeColor>("OnCrossFadeColor");
    Virtual<&QLR_CanvasText::OnCrossFadeAlpha>("OnCrossFadeAlpha");
}
} // namespace Managed::Quillo
