#pragma once
// Quillo.QLR_MaterialManager: materials derived from text materials and shared by reference count:
// stencil copies for text inside UI masks (destroyed with their last user) and copies sampling a
// fallback font's atlas (queued when their last user goes and destroyed just before the next
// camera or canvas renders, unless a user came back). Also the stencil reference of an object under
// UI masks and the material-modifier chain. Main thread; the clean-up runs from the rendering
// events.
#include "Managed/EngineApi/core/CoreModuleGameObject.h"
#include "Managed/EngineApi/core/CoreModuleMaterials.h"
#include "Managed/Quillo/QLR_MaterialManagerFallbackMaterial.h"
#include "Managed/Quillo/QLR_MaterialManagerMaskingMaterial.h"
#include "Platform/Torvic/ClassLibrary/CorlibGenerics.h"

namespace Managed::VorunEngine
{
struct Camera;
}

namespace Managed::Quillo
{
// The engine's stencil comparison codes a stencil material is given.
inline constexpr int32_t kStencilCompareEqual = 4;
inline constexpr int32_t kStencilCompareAlways = 8;

struct QLR_MaterialManager : System::Object
{
    using MaskingMaterial = QLR_MaterialManagerMaskingMaterial;
    using FallbackMaterial = QLR_MaterialManagerFallbackMaterial;
    using MaskingMaterials = System::Collections::Generic::List<MaskingMaterial*>;
    using FallbackMaterials = System::Collections::Generic::Dictionary<int64_t, FallbackMaterial*>;
    using FallbackKeys = System::Collections::Generic::Dictionary<int32_t, int64_t>;
    using FallbackList = System::Collections::Generic::List<FallbackMaterial*>;

    static inline MaskingMaterials* s_MaskingMaterials = nullptr;
    static inline FallbackMaterials* s_FallbackMaterials = nullptr;
    static inline FallbackKeys* s_FallbackKeyByMaterial = nullptr;
    static inline FallbackList* s_FallbackCleanupList = nullptr;
    static inline bool s_CleanupPending = false;

    static void StaticConstruct();

    // The base itself, with a warning, when its shader has no stencil reference.
    static VorunEngine::Material* AcquireStencilMaterial(VorunEngine::Material* baseMaterial, int32_t stencilId);
    static void ReleaseStencilMaterial(VorunEngine::Material* stencilMaterial);
    static void RegisterStencilMaterial(VorunEngine::Material* baseMaterial, VorunEngine::Material* stencilMaterial,
                                        int32_t stencilId);
    static void ForgetStencilMaterial(VorunEngine::Material* stencilMaterial);
    static VorunEngine::Material* FindBaseMaterial(VorunEngine::Material* stencilMaterial);
    static void ReleaseByBaseMaterial(VorunEngine::Material* baseMaterial);
    static void DestroyAllStencilMaterials();
    // Comparison 4 for a non-zero reference, 8 for 0.
    static VorunEngine::Material* ApplyStencil(VorunEngine::Material* material, int32_t stencilId);
    // One bit per active mask level between the object and its sorting root canvas, at most 255.
    static int32_t ComputeStencilId(VorunEngine::GameObject* gameObject);
    static VorunEngine::Transform* FindSortingRootCanvas(VorunEngine::Transform* transform);
    static VorunEngine::Material* ApplyMaterialModifiers(VorunEngine::Component* component,
                                                         VorunEngine::Material* material);

    // Made with no user; System.NullReferenceException, before anything is cached, when the
    // fallback material has no main texture.
    static VorunEngine::Material* AcquireFallbackMaterial(VorunEngine::Material* baseMaterial,
                                                          VorunEngine::Material* fallbackFontMaterial);
    static void RetainFallbackMaterial(VorunEngine::Material* fallbackMaterial);
    static void DropFallbackReference(VorunEngine::Material* fallbackMaterial);
    static void ReleaseFallbackMaterial(VorunEngine::Material* fallbackMaterial);
    // Each queued material without a user is destroyed once, however often it was queued.
    static void DestroyReleasedFallbackMaterials();
    static void CopyPresetKeepingAtlas(VorunEngine::Material* source, VorunEngine::Material* destination);

    // The handlers of the camera pre-render and canvas will-render events.
    static void OnPreRender(VorunEngine::Camera* camera);
    static void OnWillRenderCanvases();
    static void RunPendingCleanup();
    static void EnsureInitialized();
    static FallbackMaterial* FallbackEntryOf(VorunEngine::Material* fallbackMaterial);
    static void CountDown(VorunEngine::Material* fallbackMaterial);
};
} // namespace Managed::Quillo
