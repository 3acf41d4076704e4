/*
 * Manages materials derived for text: stencil copies, counted in a list, and fallback copies,
 * cached in a dictionary by base material and atlas. A stencil copy starts with one use and is
 * destroyed by the release that ends its last. A fallback copy is handed out uncounted, so its
 * user must retain it; once its count falls to zero it is queued, and it is destroyed in a later
 * cleanup, normally just before a camera or canvas renders. Both families live in static
 * collections built by the static constructor, which EnsureInitialized triggers. Other methods
 * derive stencil ids from the mask hierarchy and copy presets.
 */
#include "Managed/Quillo/QLR_MaterialManager.h"

#include "Managed/EngineApi/core/CoreModuleCamera.h"
#include "Managed/EngineApi/core/CoreModuleDebug.h"
#include "Managed/EngineApi/core/CoreModuleTransform.h"
#include "Managed/EngineApi/ui/UIModuleCanvas.h"
#include "Managed/Quillo/QLR_ListPool.h"
#include "Managed/Quillo/QLR_ShaderProperties.h"
#include "Managed/Quillo/QuilloAssembly.h"
#include "Managed/Quillo/QuilloNew.h"
#include "Managed/Quillo/QuilloText.h"
#include "Managed/UI/UIGraphicInterfaces.h"
#include "Managed/UI/UIMask.h"

#include <string>

namespace Managed::Quillo
{
using VorunEngine::Material;
using Ids = QLR_ShaderProperties;

namespace
{
// Set on stencil copies and on fallback copies that are built from the base material.
constexpr int32_t kDerivedHideFlags = 61;

// The atlas values a material keeps when a preset or a fallback atlas is applied to it.
constexpr int32_t* kAtlasFloats[] = {&Ids::GradientScaleId, &Ids::TextureWidthId, &Ids::TextureHeightId,
                                     &Ids::WeightNormalId, &Ids::WeightBoldId};

// The result belongs to the caller, which records it in an entry so that it can be destroyed
// later.
Material* CopyOf(Material* source)
{
    auto* copy = reinterpret_cast<Material*>(torvic_object_new(TorvicClassOf<Material>()));
    if (copy == nullptr)
        TorvicThrow(TorvicClassOf<System::OutOfMemoryException>(), nullptr);
    copy->ConstructCopy(source);
    return copy;
}

// Tests the reference alone and hands it back, so that a call can be chained onto it.
Material* RequireMaterial(Material* material)
{
    if (material == nullptr)
        TorvicRaiseNullReference();
    return material;
}

// Builds plain ASCII for log messages: each UTF-16 unit from 0x80 up becomes a question mark, so a
// surrogate pair gives two. An object that fails the op_Implicit test, or has no name, gives an
// empty string.
std::string NameOf(VorunEngine::Object* object)
{
    std::string name;
    if (TorvicString* text = VorunEngine::Object::op_Implicit(object) ? object->get_name() : nullptr)
        for (int32_t i = 0; i < text->length; ++i)
            name += static_cast<char>(text->chars[i] < 0x80 ? text->chars[i] : '?');
    return name;
}

void Log(const std::string& message)
{
    VorunEngine::Debug::Log(reinterpret_cast<System::Object*>(QuilloText(message.c_str())));
}

// Linear search by the derived material, not by the base it came from; -1 when it is not listed.
int32_t IndexOfStencil(Material* stencilMaterial)
{
    QLR_MaterialManager::MaskingMaterials* entries = QLR_MaterialManager::s_MaskingMaterials;
    for (int32_t i = 0; i < entries->get_Count(); ++i)
        if (VorunEngine::Object::op_Equality(entries->get_Item(i)->stencilMaterial, stencilMaterial))
            return i;
    return -1;
}

// The count starts at one because the caller is the first user. Nothing here looks for an existing
// entry, so callers search first.
void AddMaskingEntry(Material* baseMaterial, Material* stencilMaterial, int32_t stencilId)
{
    QLR_MaterialManager::MaskingMaterial* entry = QuilloNew<QLR_MaterialManager::MaskingMaterial>();
    entry->baseMaterial = baseMaterial;
    entry->stencilMaterial = stencilMaterial;
    entry->count = 1;
    entry->stencilId = stencilId;
    QLR_MaterialManager::s_MaskingMaterials->Add(entry);
}

// The material is destroyed first, since the entry is what leads to it. Later entries then move
// down one place, which is why the loops that call this return straight afterwards.
void DestroyEntryAt(int32_t index)
{
    VorunEngine::Object::DestroyImmediate(QLR_MaterialManager::s_MaskingMaterials->get_Item(index)->stencilMaterial);
    QLR_MaterialManager::s_MaskingMaterials->RemoveAt(index);
}
} // namespace

// Creates the shared collections and hooks the cleanup to two render events.
void QLR_MaterialManager::StaticConstruct()
{
    s_MaskingMaterials = MaskingMaterials::New();
    s_FallbackMaterials = FallbackMaterials::New();
    s_FallbackKeyByMaterial = FallbackKeys::New();
    s_FallbackCleanupList = FallbackList::New();
    auto* onPreRender = reinterpret_cast<VorunEngine::CameraRenderStageCallback*>(
        torvic_object_new(TorvicClassOf<VorunEngine::CameraRenderStageCallback>()));
    // The handlers are static methods, so the delegates are given a method and no target object.
    onPreRender->method = TorvicMethodOf<&QLR_MaterialManager::OnPreRender>();
    // Combine keeps the camera handlers that are already subscribed.
    VorunEngine::Camera::s_OnPreRender = static_cast<System::MulticastDelegate*>(
        System::Delegate::Combine(VorunEngine::Camera::s_OnPreRender, onPreRender));
    auto* onWillRender = reinterpret_cast<VorunEngine::CanvasPreRenderCanvasesHandler*>(
        torvic_object_new(TorvicClassOf<VorunEngine::CanvasPreRenderCanvasesHandler>()));
    onWillRender->method = TorvicMethodOf<&QLR_MaterialManager::OnWillRenderCanvases>();
    VorunEngine::Canvas::add_preRenderCanvases(onWillRender);
}

// The collections and property ids are used without further tests, so the public methods call this
// before touching them. The private helpers rely on their callers having done so.
void QLR_MaterialManager::EnsureInitialized()
{
    torvic_class_init(TorvicClassOf<QLR_MaterialManager>());
    Ids::InitPropertyIds();
}

// Shares one copy per pair of base material and stencil id. Three requests for the same pair
// return the same material with a count of 3, and three releases are then needed to destroy it.
Material* QLR_MaterialManager::AcquireStencilMaterial(Material* baseMaterial, int32_t stencilId)
{
    EnsureInitialized();
    RequireMaterial(baseMaterial);
    // Without the property a copy could not be masked, so the base itself is returned and no use
    // is recorded for it.
    if (!baseMaterial->HasProperty(Ids::StencilReferenceId))
    {
        const std::string message =
            "Material " + NameOf(baseMaterial) + " has no stencil reference property; the text is drawn unmasked.";
        VorunEngine::Debug::LogWarning(reinterpret_cast<System::Object*>(QuilloText(message.c_str())), baseMaterial);
        return baseMaterial;
    }
    const int32_t baseId = baseMaterial->GetInstanceID();
    for (int32_t i = 0; i < s_MaskingMaterials->get_Count(); ++i)
    {
        MaskingMaterial* entry = s_MaskingMaterials->get_Item(i);
        if (entry->baseMaterial->GetInstanceID() == baseId && entry->stencilId == stencilId)
        {
            ++entry->count;
            return entry->stencilMaterial;
        }
    }
    Material* copy = CopyOf(baseMaterial);
    copy->set_hideFlags(VorunEngine::HideFlags{kDerivedHideFlags});
    // The keywords are set explicitly from the base, so the copy selects the same shader variants.
    copy->set_shaderKeywords(baseMaterial->get_shaderKeywords());
    copy->SetFloat(Ids::StencilReferenceId, static_cast<float>(stencilId));
    // Text is drawn where the stencil buffer equals the id, that is, inside all the masks counted
    // in it.
    copy->SetFloat(Ids::StencilCompareId, static_cast<float>(kStencilCompareEqual));
    AddMaskingEntry(baseMaterial, copy, stencilId);
    return copy;
}

// With a count of 2 the first call leaves 1 and the second destroys the copy. A material that is
// not in the list is left alone, so passing the base returned for an unmaskable material has no
// effect unless it is itself listed.
void QLR_MaterialManager::ReleaseStencilMaterial(Material* stencilMaterial)
{
    EnsureInitialized();
    const int32_t id = RequireMaterial(stencilMaterial)->GetInstanceID();
    for (int32_t i = 0; i < s_MaskingMaterials->get_Count(); ++i)
    {
        MaskingMaterial* entry = s_MaskingMaterials->get_Item(i);
        if (entry->stencilMaterial->GetInstanceID() != id)
            continue;
        if (entry->count > 1)
            --entry->count;
        else
            DestroyEntryAt(i);
        return;
    }
}

// Brings a material made elsewhere under the same counting, after which its last release destroys
// it. If it is already listed, one more use is counted and the base and id passed in are ignored.
void QLR_MaterialManager::RegisterStencilMaterial(Material* baseMaterial, Material* stencilMaterial, int32_t stencilId)
{
    EnsureInitialized();
    if (const int32_t index = IndexOfStencil(stencilMaterial); index >= 0)
    {
        ++s_MaskingMaterials->get_Item(index)->count;
        return;
    }
    AddMaskingEntry(baseMaterial, stencilMaterial, stencilId);
}

// Drops the entry whatever its count and leaves the material alive, so destroying it is then up to
// the caller.
void QLR_MaterialManager::ForgetStencilMaterial(Material* stencilMaterial)
{
    EnsureInitialized();
    if (const int32_t index = IndexOfStencil(stencilMaterial); index >= 0)
        s_MaskingMaterials->RemoveAt(index);
}

// Null means that the material is not a listed stencil copy.
Material* QLR_MaterialManager::FindBaseMaterial(Material* stencilMaterial)
{
    EnsureInitialized();
    const int32_t index = IndexOfStencil(stencilMaterial);
    return index >= 0 ? s_MaskingMaterials->get_Item(index)->baseMaterial : nullptr;
}

// Ends one use of the first entry made from this base, whatever its stencil id. A base with copies
// for ids 1 and 3 therefore loses a use of the one listed first.
void QLR_MaterialManager::ReleaseByBaseMaterial(Material* baseMaterial)
{
    EnsureInitialized();
    RequireMaterial(baseMaterial);
    for (int32_t i = 0; i < s_MaskingMaterials->get_Count(); ++i)
    {
        MaskingMaterial* entry = s_MaskingMaterials->get_Item(i);
        if (!VorunEngine::Object::op_Equality(entry->baseMaterial, baseMaterial))
            continue;
        if (entry->count > 1)
        {
            --entry->count;
            Log("Stencil material " + NameOf(entry->stencilMaterial) + " has " + std::to_string(entry->count) +
                " users left.");
        }
        else
        {
            // The message is built before the destruction because it reads the material's name and
            // id.
            Log("Stencil material " + NameOf(entry->stencilMaterial) + " (" +
                std::to_string(entry->stencilMaterial->GetInstanceID()) + ") has no users left and is destroyed.");
            DestroyEntryAt(i);
        }
        return;
    }
    Log("No stencil material is made from " + NameOf(baseMaterial) + ".");
}

// Ignores the counts, so materials still in use are destroyed too, including those added by
// RegisterStencilMaterial.
void QLR_MaterialManager::DestroyAllStencilMaterials()
{
    EnsureInitialized();
    if (s_MaskingMaterials->get_Count() == 0)
    {
        Log("There are no stencil materials to destroy.");
        return;
    }
    // Entries stay listed during the loop so that the positions do not shift, and are cleared
    // together afterwards.
    for (int32_t i = 0; i < s_MaskingMaterials->get_Count(); ++i)
        VorunEngine::Object::DestroyImmediate(s_MaskingMaterials->get_Item(i)->stencilMaterial);
    s_MaskingMaterials->Clear();
}

// Writes to the given material itself and makes no copy or entry. Id 0 means no mask, so the
// comparison is set to pass everywhere.
Material* QLR_MaterialManager::ApplyStencil(Material* material, int32_t stencilId)
{
    EnsureInitialized();
    RequireMaterial(material);
    material->SetFloat(Ids::StencilReferenceId, static_cast<float>(stencilId));
    material->SetFloat(Ids::StencilCompareId,
                       static_cast<float>(stencilId == 0 ? kStencilCompareAlways : kStencilCompareEqual));
    return material;
}

// Counts the masked levels above the object, up to and including its sorting root, and sets one
// low bit for each. Two masked ancestors give (1 << 2) - 1 = 3, and none gives 0.
int32_t QLR_MaterialManager::ComputeStencilId(VorunEngine::GameObject* gameObject)
{
    EnsureInitialized();
    if (gameObject == nullptr)
        TorvicRaiseNullReference();
    VorunEngine::Transform* transform = gameObject->get_transform();
    VorunEngine::Transform* sortingRoot = FindSortingRootCanvas(transform);
    // An object that is its own sorting root is not affected by masks further up.
    if (VorunEngine::Object::op_Equality(transform, sortingRoot))
        return 0;
    using Masks = QLR_ListPool<VorunEngine::UI::Mask*>;
    Masks::ListOfT* masks = Masks::Get();
    int32_t depth = 0;
    // Starts at the parent, so a mask on the object itself is not counted. Without a canvas the
    // root is null and the walk goes on to the top of the hierarchy.
    for (VorunEngine::Transform* level = transform->get_parent(); VorunEngine::Object::op_Implicit(level);
         level = level->get_parent())
    {
        level->GetComponents<VorunEngine::UI::Mask>(masks);
        for (int32_t i = 0; i < masks->get_Count(); ++i)
        {
            VorunEngine::UI::Mask* mask = masks->get_Item(i);
            // A mask counts when it is active and its graphic is active too.
            if (VorunEngine::Object::op_Implicit(mask) && mask->IsMaskActive() &&
                TorvicCallVirtual<&VorunEngine::UIEvents::UIComponentBase::IsActive>(mask->get_graphic()))
            {
                ++depth;
                // Several masks on one object still make a single level.
                break;
            }
        }
        // Tested after the masks are counted, so a mask on the sorting root is included.
        if (VorunEngine::Object::op_Equality(level, sortingRoot))
            break;
    }
    Masks::Release(masks);
    // Eight levels use every stencil bit.
    return depth >= 8 ? 255 : (1 << depth) - 1;
}

// Takes the first canvas in the parent search that overrides sorting, or the last one found when
// none does. The result is null when there is no canvas.
VorunEngine::Transform* QLR_MaterialManager::FindSortingRootCanvas(VorunEngine::Transform* transform)
{
    EnsureInitialized();
    if (transform == nullptr)
        TorvicRaiseNullReference();
    using Canvases = QLR_ListPool<VorunEngine::Canvas*>;
    Canvases::ListOfT* canvases = Canvases::Get();
    transform->GetComponentsInParent<VorunEngine::Canvas>(false, canvases);
    VorunEngine::Transform* root = nullptr;
    for (int32_t i = 0; i < canvases->get_Count(); ++i)
    {
        VorunEngine::Canvas* canvas = canvases->get_Item(i);
        root = canvas->get_transform();
        if (canvas->get_overrideSorting())
            break;
    }
    Canvases::Release(canvases);
    return root;
}

// Passes the material through the component's filters in list order, each receiving the result of
// the one before. With filters A and B the result is B(A(material)); with none it is the material
// itself.
Material* QLR_MaterialManager::ApplyMaterialModifiers(VorunEngine::Component* component, Material* material)
{
    EnsureInitialized();
    // A null material returns before the component is looked at, so the component may be null in
    // that case.
    if (material == nullptr)
        return nullptr;
    if (component == nullptr)
        TorvicRaiseNullReference();
    using Components = QLR_ListPool<VorunEngine::Component*>;
    Components::ListOfT* modifiers = Components::Get();
    // The search is by interface type, but the pooled list holds components, hence the casts here
    // and on the items below.
    component->GetComponents(VorunEngine::TypeOf<VorunEngine::UI::IRenderMaterialFilter>(),
                             reinterpret_cast<System::Collections::Generic::List_1*>(modifiers));
    Material* current = material;
    for (int32_t i = 0; i < modifiers->get_Count(); ++i)
        current = TorvicCallVirtual<&VorunEngine::UI::IRenderMaterialFilter::ModifyRenderMaterial>(
            reinterpret_cast<VorunEngine::UI::IRenderMaterialFilter*>(modifiers->get_Item(i)), current);
    Components::Release(modifiers);
    return current;
}

// Returns the cached copy for this base and atlas, or makes one that has the look of the base and
// the texture of the fallback font.
Material* QLR_MaterialManager::AcquireFallbackMaterial(Material* baseMaterial, Material* fallbackFontMaterial)
{
    EnsureInitialized();
    RequireMaterial(baseMaterial);
    VorunEngine::Texture* atlas = RequireMaterial(fallbackFontMaterial)->get_mainTexture();
    if (atlas == nullptr)
        TorvicRaiseNullReference();
    const int32_t baseId = baseMaterial->GetInstanceID();
    // The base id fills the upper half and the atlas id the lower: 5 and 7 give
    // 0x0000000500000007. Going through uint32_t matters for negative ids, as an atlas id of -2
    // would otherwise be sign-extended over the base id.
    const int64_t key = static_cast<int64_t>((static_cast<uint64_t>(static_cast<uint32_t>(baseId)) << 32u) |
                                             static_cast<uint32_t>(atlas->GetInstanceID()));
    FallbackMaterial* known = nullptr;
    if (s_FallbackMaterials->TryGetValue(key, known))
        return known->fallbackMaterial;
    Material* copy;
    // The gradient scale property decides whether both materials can exchange atlas values. If
    // either lacks it, the fallback font's own material is copied and the look of the base is not
    // carried over.
    if (baseMaterial->HasProperty(Ids::GradientScaleId) && fallbackFontMaterial->HasProperty(Ids::GradientScaleId))
    {
        copy = CopyOf(baseMaterial);
        copy->set_hideFlags(VorunEngine::HideFlags{kDerivedHideFlags});
        copy->set_mainTexture(atlas);
        // These values belong to the atlas, so they must come from the same material as the
        // texture set above.
        for (const int32_t* id : kAtlasFloats)
            copy->SetFloat(*id, fallbackFontMaterial->GetFloat(*id));
    }
    else
        copy = CopyOf(fallbackFontMaterial);
    // No use is counted here; the caller adds its own with RetainFallbackMaterial.
    FallbackMaterial* entry = QuilloNew<FallbackMaterial>();
    entry->baseId = baseId;
    entry->baseMaterial = baseMaterial;
    entry->fallbackKey = key;
    entry->fallbackMaterial = copy;
    s_FallbackMaterials->Add(key, entry);
    // Lets the retain and release methods find the entry when they are given just the derived
    // material.
    s_FallbackKeyByMaterial->Add(copy->GetInstanceID(), key);
    return copy;
}

// Goes from the material's instance id to the key and from the key to the entry; null when either
// step finds nothing.
QLR_MaterialManager::FallbackMaterial* QLR_MaterialManager::FallbackEntryOf(Material* fallbackMaterial)
{
    int64_t key = 0;
    FallbackMaterial* entry = nullptr;
    if (s_FallbackKeyByMaterial->TryGetValue(fallbackMaterial->GetInstanceID(), key))
        s_FallbackMaterials->TryGetValue(key, entry);
    return entry;
}

// Materials that did not come from the fallback cache have no entry and are ignored, so callers
// need not tell them apart.
void QLR_MaterialManager::RetainFallbackMaterial(Material* fallbackMaterial)
{
    EnsureInitialized();
    if (!VorunEngine::Object::op_Implicit(fallbackMaterial))
        return;
    if (FallbackMaterial* entry = FallbackEntryOf(fallbackMaterial))
        ++entry->count;
}

// Queues the entry at zero and destroys nothing, which leaves time for it to be retained again
// before the cleanup.
void QLR_MaterialManager::CountDown(Material* fallbackMaterial)
{
    FallbackMaterial* entry = FallbackEntryOf(fallbackMaterial);
    if (entry == nullptr)
        return;
    if (--entry->count <= 0)
        s_FallbackCleanupList->Add(entry);
}

// Ends a use without asking for a cleanup: an entry that reaches zero waits in the queue until
// ReleaseFallbackMaterial sets the flag or the destroying method is called directly.
void QLR_MaterialManager::DropFallbackReference(Material* fallbackMaterial)
{
    EnsureInitialized();
    if (VorunEngine::Object::op_Implicit(fallbackMaterial))
        CountDown(fallbackMaterial);
}

void QLR_MaterialManager::ReleaseFallbackMaterial(Material* fallbackMaterial)
{
    EnsureInitialized();
    if (!VorunEngine::Object::op_Implicit(fallbackMaterial))
        return;
    CountDown(fallbackMaterial);
    // Set even when the count is still above zero; the cleanup then finds whatever is queued,
    // which may be nothing.
    s_CleanupPending = true;
}

void QLR_MaterialManager::DestroyReleasedFallbackMaterials()
{
    EnsureInitialized();
    if (s_FallbackCleanupList->get_Count() == 0)
        return;
    for (int32_t i = 0; i < s_FallbackCleanupList->get_Count(); ++i)
    {
        FallbackMaterial* entry = s_FallbackCleanupList->get_Item(i);
        // Retained again since it was queued, so it is kept. It leaves the queue below and is
        // queued anew when its count next falls to zero.
        if (entry->count > 0)
            continue;
        // An entry released more often than retained is queued more than once: only its first
        // appearance still finds it under its key.
        FallbackMaterial* current = nullptr;
        if (!s_FallbackMaterials->TryGetValue(entry->fallbackKey, current) || current != entry)
            continue;
        // Both tables are updated before the destruction, while the material can still be asked
        // for its id, so no later lookup can return a destroyed copy.
        s_FallbackMaterials->Remove(entry->fallbackKey);
        s_FallbackKeyByMaterial->Remove(entry->fallbackMaterial->GetInstanceID());
        VorunEngine::Object::DestroyImmediate(entry->fallbackMaterial);
    }
    s_FallbackCleanupList->Clear();
}

// Gives the destination the look of the source without detaching it from its own atlas. Nothing is
// changed unless both materials have the gradient scale property.
void QLR_MaterialManager::CopyPresetKeepingAtlas(Material* source, Material* destination)
{
    EnsureInitialized();
    if (!RequireMaterial(source)->HasProperty(Ids::GradientScaleId) ||
        !RequireMaterial(destination)->HasProperty(Ids::GradientScaleId))
        return;
    // The atlas and its values must be read before the copy below overwrites them, and written
    // back after it.
    VorunEngine::Texture* atlas = destination->GetTexture(Ids::MainTextureId);
    float saved[std::size(kAtlasFloats)];
    for (size_t i = 0; i < std::size(kAtlasFloats); ++i)
        saved[i] = destination->GetFloat(*kAtlasFloats[i]);
    destination->CopyPropertiesFromMaterial(source);
    destination->set_shaderKeywords(source->get_shaderKeywords());
    destination->SetTexture(Ids::MainTextureId, atlas);
    for (size_t i = 0; i < std::size(kAtlasFloats); ++i)
        destination->SetFloat(*kAtlasFloats[i], saved[i]);
}

// Costs one flag test when nothing was released, so it can run on every render event. Several
// releases between two events are handled by a single pass.
void QLR_MaterialManager::RunPendingCleanup()
{
    if (!s_CleanupPending)
        return;
    DestroyReleasedFallbackMaterials();
    s_CleanupPending = false;
}

// Shares its flag with the canvas handler: whichever event comes first does the cleanup, and the
// other finds nothing pending.
void QLR_MaterialManager::OnPreRender(VorunEngine::Camera*) { RunPendingCleanup(); }

void QLR_MaterialManager::OnWillRenderCanvases() { RunPendingCleanup(); }

TORVIC_CLASS(kQuilloAssembly, QLR_MaterialManager, System::Object, "Quillo", "QLR_MaterialManager", kQuilloStaticClass)
{
    using Self = QLR_MaterialManager;
    StaticField("s_MaskingMaterials", &Self::s_MaskingMaterials, kTorvicFieldPrivate);
    StaticField("s_FallbackMaterials", &Self::s_FallbackMaterials, kTorvicFieldPrivate);
    StaticField("s_FallbackKeyByMaterial", &Self::s_FallbackKeyByMaterial, kTorvicFieldPrivate);
    StaticField("s_FallbackCleanupList", &Self::s_FallbackCleanupList, kTorvicFieldPrivate);
    StaticField("s_CleanupPending", &Self::s_CleanupPending, kTorvicFieldPrivate);
    // The collections above are null until this has run.
    StaticConstructor<&Self::StaticConstruct>();
    Method<&Self::AcquireStencilMaterial>("AcquireStencilMaterial");
    Method<&Self::ReleaseStencilMaterial>("ReleaseStencilMaterial");
    Method<&Self::RegisterStencilMaterial>("RegisterStencilMaterial");
    Method<&Self::ForgetStencilMaterial>("ForgetStencilMaterial");
    Method<&Self::FindBaseMaterial>("FindBaseMaterial");
    Method<&Self::ReleaseByBaseMaterial>("ReleaseByBaseMaterial");
    Method<&Self::DestroyAllStencilMaterials>("DestroyAllStencilMaterials");
    Method<&Self::ApplyStencil>("ApplyStencil");
    Method<&Self::ComputeStencilId>("ComputeStencilId");
    Method<&Self::FindSortingRootCanvas>("FindSortingRootCanvas");
    Method<&Self::ApplyMaterialModifiers>("ApplyMaterialModifiers");
    Method<&Self::AcquireFallbackMaterial>("AcquireFallbackMaterial");
    Method<&Self::RetainFallbackMaterial>("RetainFallbackMaterial");
    Method<&Self::DropFallbackReference>("DropFallbackReference");
    Method<&Self::ReleaseFallbackMaterial>("ReleaseFallbackMaterial");
    Method<&Self::DestroyReleasedFallbackMaterials>("DestroyReleasedFallbackMaterials");
    Method<&Self::CopyPresetKeepingAtlas>("CopyPresetKeepingAtlas");
    // StaticConstruct binds this method and the next one to the render delegates.
    Method<&Self::OnPreRender>("OnPreRender", kTorvicMethodPrivate);
    Method<&Self::OnWillRenderCanvases>("OnWillRenderCanvases", kTorvicMethodPrivate);
    Method<&Self::RunPendingCleanup>("RunPendingCleanup", kTorvicMethodPrivate);
    Method<&Self::FallbackEntryOf>("FallbackEntryOf", kTorvicMethodPrivate);
    Method<&Self::CountDown>("CountDown", kTorvicMethodPrivate);
}
} // namespace Managed::Quillo
