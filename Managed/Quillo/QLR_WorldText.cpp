/*
 * Supplies the parts of text generation that are particular to this class and hands them to two
 * shared routines. ResolveElementsAndBuffers resolves the element records and then sizes the
 * sub-meshes through the hooks of WorldVariant. GenerateTextGeometry fills a GenerationVariant
 * with a scale, pointers to this object's fields and callbacks, and runs the shared pass on it.
 * Both rely on the arrays that Construct allocates, above all subTextObjects, which holds the
 * child meshes by index. The rest registers the class, its fields and its methods with the
 * scripting runtime.
 */
#include "Managed/Quillo/QLR_WorldText.h"

#include "Managed/EngineApi/core/CoreModuleDescriptiveAttributes.h"
#include "Managed/Quillo/QLR_FontAsset.h"
#include "Managed/Quillo/QuilloAssembly.h"
#include "Managed/Quillo/QuilloGenerationPass.h"
#include "Managed/Quillo/QuilloSubMeshSizing.h"

namespace Managed::Quillo
{
namespace
{
// Compile-time hooks for SizeSubMeshes: the template calls these static functions by name, so
// their names and signatures must match its use of them. They hold no state and work on the text
// passed in.
struct WorldVariant
{
    static QLR_ChildMesh* Add(QLR_Text* text, MaterialReference entry)
    {
        return QLR_ChildMesh::AddChildMesh(text, entry);
    }
    // Deliberately empty: the hook has to exist for the template, and this class adds no step of
    // its own here.
    static void Placed(QLR_Text*, QLR_ChildMesh*) {}
    static void Emptied(QLR_Text* text, QLR_ChildMesh*, int32_t entry)
    {
        // Works on the container's mesh record for this entry and leaves the child itself alone;
        // the entry must be a valid index into meshInfo.
        TorvicArrayAt(text->textInfo->meshInfo, entry).ClearUnused(0, true);
    }
    static bool Box(QLR_Text* text) { return text->volumetric; }
};

// The cast is unchecked. It holds because GenerateTextGeometry passes this object to the pass
// along with the callbacks that use it.
QLR_WorldText* Self(QLR_Text* text) { return static_cast<QLR_WorldText*>(text); }
} // namespace

void QLR_WorldText::Construct()
{
    // The fields are set before the base constructor body runs, so any code called from there
    // already finds the arrays in place. The eight slots start out null, and readers have to test
    // a slot before using it.
    subTextObjects = System::Collections::Generic::TorvicNewArrayOf<QLR_ChildMesh*>(8);
    rectCorners = System::Collections::Generic::TorvicNewArrayOf<VorunEngine::Vector3>(4);
    // Starts at a value that no positive scale equals.
    previousLossyScaleY = -1.0f;
    initialBufferSize = 8;
    QLR_Text::Construct();
}

int32_t QLR_WorldText::ResolveElementsAndBuffers(TorvicArrayOf<int32_t>* codes)
{
    // When the records are not resolved, the count already stored is returned and the sub-meshes
    // are left as they are.
    if (!ResolveElementRecords(codes))
        return totalCharacterCount;
    return SizeSubMeshes<WorldVariant>(this, subTextObjects);
}

void QLR_WorldText::GenerateTextGeometry()
{
    // The initialisers are matched by position, so their order must follow the members of
    // GenerationVariant. The first is the scale, 1 for orthographic text and 0.1 otherwise; the
    // two addresses let the pass work directly on this object's own fields. The callbacks capture
    // nothing and reach the object through their text parameter. Masking and clearing go through
    // virtual calls, so an override in a derived class takes effect.
    const GenerationVariant variant{
        orthographic ? 1.0f : 0.1f,
        &layoutPassCount,
        &isMaskingEnabled,
        [](QLR_Text* text) { TorvicCallVirtual<&QLR_WorldText::EnableMasking>(Self(text)); },
        [](QLR_Text* text) { TorvicCallVirtual<&QLR_WorldText::DisableMasking>(Self(text)); },
        [](QLR_Text* text)
        { TorvicCallVirtual<static_cast<void (QLR_Text::*)(bool)>(&QLR_Text::ClearMesh)>(text, true); },
        [](QLR_Text* text, int32_t index)
        {
            TorvicArrayOf<QLR_ChildMesh*>* subs = Self(text)->subTextObjects;
            // The tests run in this order so that the length is read only from an existing array
            // and a slot only within its bounds. With the eight slots from Construct, index 8
            // gives a padding of 0, as does an index whose slot is still null.
            if (subs == nullptr || index >= TorvicArrayLength(subs) || TorvicArrayAt(subs, index) == nullptr)
                return 0.0f;
            // The return type is deduced, so padding must have the same type as the 0.0f returned
            // above.
            return TorvicArrayAt(subs, index)->padding;
        },
    };
    // The variant lives on this stack frame, so it and the pointers in it are meant for the
    // duration of this call.
    RunGenerationPass(this, variant);
}

// Names given as strings are what the scripting side sees. The member pointers are checked by the
// compiler but the strings are not, so a rename in C++ has to be repeated here by hand.
TORVIC_CLASS(kQuilloAssembly, QLR_WorldText, QLR_Text, "Quillo", "QLR_WorldText", kQuilloClass)
{
    Attribute<VorunEngine::ComponentMenuAttribute>(
        [](VorunEngine::ComponentMenuAttribute* attribute)
        {
            // Static, so the lambda needs no capture for it; the array is 20 bytes with its
            // terminator, and the length passed on is 19.
            static constexpr char kMenu[] = "Mesh/Quillar - Text";
            attribute->Construct(torvic_string_new_utf8(kMenu, sizeof(kMenu) - 1));
        });
    Field("subTextObjects", &QLR_WorldText::subTextObjects, kTorvicFieldFamily);
    Field("isMaskingEnabled", &QLR_WorldText::isMaskingEnabled, kTorvicFieldFamily);
    Field("layoutPassCount", &QLR_WorldText::layoutPassCount, kTorvicFieldFamily);
    Field("rectCorners", &QLR_WorldText::rectCorners, kTorvicFieldFamily);
    Field("previousLossyScaleY", &QLR_WorldText::previousLossyScaleY, kTorvicFieldFamily);
    Field("maskUpdateRequired", &QLR_WorldText::maskUpdateRequired, kTorvicFieldFamily);
    Field("maskMode", &QLR_WorldText::maskMode, kTorvicFieldFamily);
    Field("envMapMatrix", &QLR_WorldText::envMapMatrix, kTorvicFieldFamily);
    Constructor<&QLR_WorldText::Construct>();
    Virtual<&QLR_WorldText::ResolveElementsAndBuffers>("ResolveElementsAndBuffers");
    Virtual<&QLR_WorldText::GenerateTextGeometry>("GenerateTextGeometry");
    // Registered as virtual, as the masking callbacks in GenerateTextGeometry call this pair
    // through virtual dispatch.
    Virtual<&QLR_WorldText::EnableMasking>("EnableMasking");
    Virtual<&QLR_WorldText::DisableMasking>("DisableMasking");
    Method<&QLR_WorldText::get_maskMode>("get_maskMode");
    Method<&QLR_WorldText::set_maskMode>("set_maskMode");
    // The three overloads share one registered name and differ in their parameters. Each needs a
    // cast, because the address of an overloaded method is ambiguous without its exact signature.
    Method<static_cast<void (QLR_WorldText::*)(QLR_MaskMode)>(&QLR_WorldText::ApplyMaskMode)>("ApplyMaskMode");
    Method<static_cast<void (QLR_WorldText::*)(QLR_MaskMode, VorunEngine::Vector4)>(&QLR_WorldText::ApplyMaskMode)>(
        "ApplyMaskMode");
    Method<static_cast<void (QLR_WorldText::*)(QLR_MaskMode, VorunEngine::Vector4, float, float)>(
        &QLR_WorldText::ApplyMaskMode)>("ApplyMaskMode");
    Method<static_cast<void (QLR_WorldText::*)(VorunEngine::Vector4)>(&QLR_WorldText::SetMaskRect)>("SetMaskRect");
    Method<static_cast<void (QLR_WorldText::*)(VorunEngine::Vector4, float, float)>(&QLR_WorldText::SetMaskRect)>(
        "SetMaskRect");
    Method<&QLR_WorldText::EnsureMaskingMaterial>("EnsureMaskingMaterial");
    Method<&QLR_WorldText::CreateMaskingMaterialCopy>("CreateMaskingMaterialCopy");
    Method<&QLR_WorldText::PrepareAndGenerate>("PrepareAndGenerate", kTorvicMethodFamily);
    Virtual<static_cast<void (QLR_WorldText::*)()>(&QLR_WorldText::UpdateMeshNow)>("UpdateMeshNow");
    Virtual<static_cast<void (QLR_WorldText::*)(bool)>(&QLR_WorldText::UpdateMeshNow)>("UpdateMeshNow");
    Virtual<&QLR_WorldText::UploadGeometry>("UploadGeometry");
    Virtual<static_cast<void (QLR_WorldText::*)(int32_t)>(&QLR_WorldText::UploadVertexData)>("UploadVertexData");
    Virtual<static_cast<void (QLR_WorldText::*)()>(&QLR_WorldText::UploadVertexData)>("UploadVertexData");
    Virtual<&QLR_WorldText::Rebuild>("Rebuild");
    Method<&QLR_WorldText::LayOutString>("LayOutString");
    Virtual<&QLR_WorldText::UpdateMarginSize>("UpdateMarginSize");
    Virtual<&QLR_WorldText::GetTextRectCorners>("GetTextRectCorners");
    Method<&QLR_WorldText::CheckTransformChange>("CheckTransformChange");
    Method<&QLR_WorldText::RefreshScaleInUV2>("RefreshScaleInUV2");
    // Needs no cast, as this class declares a single ClearMesh; GenerateTextGeometry casts because
    // it names the method through QLR_Text.
    Virtual<&QLR_WorldText::ClearMesh>("ClearMesh");
    Virtual<&QLR_WorldText::GetGeometryBounds>("GetGeometryBounds");
    Virtual<&QLR_WorldText::SetSubMeshesActive>("SetSubMeshesActive");
    Virtual<&QLR_WorldText::ReloadFontAsset>("ReloadFontAsset");
    Virtual<&QLR_WorldText::LoadFont>("LoadFont");
    Method<&QLR_WorldText::ApplyPackageDefaults>("ApplyPackageDefaults");
    Method<&QLR_WorldText::CacheSpecialGlyphs>("CacheSpecialGlyphs");
    Virtual<&QLR_WorldText::RefreshPadding>("RefreshPadding");
    Virtual<static_cast<float (QLR_WorldText::*)()>(&QLR_WorldText::GetMaterialPadding)>("GetMaterialPadding");
    Virtual<static_cast<float (QLR_WorldText::*)(VorunEngine::Material*)>(&QLR_WorldText::GetMaterialPadding)>(
        "GetMaterialPadding");
    Virtual<&QLR_WorldText::GetMaterialInstance>("GetMaterialInstance");
    Virtual<&QLR_WorldText::GetMaterialInstances>("GetMaterialInstances");
    Virtual<&QLR_WorldText::InstallSharedMaterial>("InstallSharedMaterial");
    Virtual<&QLR_WorldText::CollectSharedMaterials>("CollectSharedMaterials");
    Virtual<&QLR_WorldText::InstallSharedMaterials>("InstallSharedMaterials");
    Virtual<&QLR_WorldText::ApplyFaceColor>("ApplyFaceColor");
    Virtual<&QLR_WorldText::ApplyOutlineColor>("ApplyOutlineColor");
    Virtual<&QLR_WorldText::ApplyOutlineWidth>("ApplyOutlineWidth");
    Virtual<&QLR_WorldText::ApplyShaderDepth>("ApplyShaderDepth");
    Virtual<&QLR_WorldText::ApplyCulling>("ApplyCulling");
    Method<&QLR_WorldText::ApplyPerspectiveCorrection>("ApplyPerspectiveCorrection");
    Method<&QLR_WorldText::UpdateEnvironmentMatrix>("UpdateEnvironmentMatrix");
    Field("savedAutoSize", &QLR_WorldText::savedAutoSize, kTorvicFieldFamily);
    Field("meshRenderer", &QLR_WorldText::meshRenderer, kTorvicFieldFamily);
    Field("meshFilter", &QLR_WorldText::meshFilter, kTorvicFieldFamily);
    Field("initialBufferSize", &QLR_WorldText::initialBufferSize, kTorvicFieldFamily);
    Field("isRegistered", &QLR_WorldText::isRegistered, kTorvicFieldFamily);
    Virtual<&QLR_WorldText::Awake>("Awake", kTorvicMethodFamily);
    Virtual<&QLR_WorldText::OnEnable>("OnEnable", kTorvicMethodFamily);
    Virtual<&QLR_WorldText::OnDisable>("OnDisable", kTorvicMethodFamily);
    Virtual<&QLR_WorldText::OnDestroy>("OnDestroy", kTorvicMethodFamily);
    // A plain method between virtual ones: unlike Awake or OnDisable, it is not replaced by a
    // derived class through virtual dispatch.
    Method<&QLR_WorldText::LateUpdate>("LateUpdate", kTorvicMethodFamily);
    Virtual<&QLR_WorldText::MarkGeometryDirty>("MarkGeometryDirty");
    Virtual<&QLR_WorldText::MarkLayoutDirty>("MarkLayoutDirty");
    Virtual<&QLR_WorldText::MarkMaterialDirty>("MarkMaterialDirty");
    Virtual<&QLR_WorldText::MarkAllDirty>("MarkAllDirty");
    Virtual<&QLR_WorldText::ApplyMaterial>("ApplyMaterial", kTorvicMethodFamily);
    Virtual<&QLR_WorldText::set_autoSizeContainer>("set_autoSizeContainer");
    // Accessors are registered as methods under their get_ and set_ names. This one and the next
    // three have no setter registered here, while the two sorting properties have both.
    Method<&QLR_WorldText::get_meshRenderer>("get_meshRenderer");
    Method<&QLR_WorldText::get_meshFilter>("get_meshFilter");
    Method<&QLR_WorldText::get_mesh>("get_mesh");
    Method<&QLR_WorldText::get_retiredContainer>("get_retiredContainer");
    Method<&QLR_WorldText::get_rendererSortingLayerID>("get_rendererSortingLayerID");
    Method<&QLR_WorldText::set_rendererSortingLayerID>("set_rendererSortingLayerID");
    Method<&QLR_WorldText::get_rendererSortingOrder>("get_rendererSortingOrder");
    Method<&QLR_WorldText::set_rendererSortingOrder>("set_rendererSortingOrder");
    Virtual<&QLR_WorldText::ComputeHorizontalSizes>("ComputeHorizontalSizes");
    Virtual<&QLR_WorldText::ComputeVerticalSizes>("ComputeVerticalSizes");
    Virtual<&QLR_WorldText::OnDidApplyAnimationProperties>("OnDidApplyAnimationProperties", kTorvicMethodFamily);
    Virtual<&QLR_WorldText::OnTransformParentChanged>("OnTransformParentChanged", kTorvicMethodFamily);
    Virtual<&QLR_WorldText::OnRectTransformDimensionsChange>("OnRectTransformDimensionsChange", kTorvicMethodFamily);
    // The last two are plain methods, so a derived class can call them but does not replace them
    // through virtual dispatch.
    Method<&QLR_WorldText::SetMeshFiltersActive>("SetMeshFiltersActive", kTorvicMethodFamily);
    Method<&QLR_WorldText::DestroySubMeshObjects>("DestroySubMeshObjects", kTorvicMethodFamily);
}
} // namespace Managed::Quillo
