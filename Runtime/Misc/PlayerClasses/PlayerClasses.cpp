/*
 * Builds the player's set of engine classes and connects subsystems that do not call each other
 * directly. RegisterPlayerClasses runs once through a fixed sequence: most steps add classes to
 * the registry, the others install callbacks. The helpers above it fill those callbacks for the
 * render manager, dynamic scaling, particle systems and the spot cookie. They look up settings,
 * meshes and materials when they are called, not when they are installed, so installing them does
 * not need those objects to exist.
 */
#include "Runtime/Misc/PlayerClasses/PlayerClasses.h"

#include "Modules/Audio/Public/AudioClasses.h"
#include "Modules/CloudWebServices/CloudWebServicesManager.h"
#include "Modules/ParticleSystem/Lights/ParticleLights.h"
#include "Modules/ParticleSystem/ParticleSystem.h"
#include "Modules/ParticleSystem/ParticleSystemUpdateManager.h"
#include "Modules/ParticleSystem/Renderer/ParticleSystemRenderer.h"
#include "Modules/Physics/PhysicsModule.h"
#include "Modules/TextRendering/Text/Font.h"
#include "Modules/TextRendering/Text/TextMesh.h"
#include "Modules/UI/Canvas/UICanvasClasses.h"
#include "Modules/VorunConnect/VorunConnectSettings.h"
#include "Runtime/Animation/Animator/Animator.h"
#include "Runtime/Animation/Assets/AnimationAssetClasses.h"
#include "Runtime/Camera/Camera.h"
#include "Runtime/Camera/CameraRendering/CameraTargets.h"
#include "Runtime/Camera/CameraRendering/ScriptRenderObjects.h"
#include "Runtime/Camera/FlareLayer.h"
#include "Runtime/Camera/GUIElement.h"
#include "Runtime/Camera/GUILayer.h"
#include "Runtime/Camera/RenderLoops/CameraRender.h"
#include "Runtime/Camera/RenderLoops/ReflectionProbeRendering.h"
#include "Runtime/Camera/RenderLoops/ScriptImageEffects.h"
#include "Runtime/Camera/RenderManager.h"
#include "Runtime/Camera/RenderSettings/RenderSettings.h"
#include "Runtime/GfxDevice/DynamicScaleManager.h"
#include "Runtime/GfxDevice/SkinMeshInfo.h"
#include "Runtime/Graphics/ImageFilters/ImageFiltersBlit.h"
#include "Runtime/Graphics/LightmapSettings/LightmapSettings.h"
#include "Runtime/Graphics/Mesh/Mesh.h"
#include "Runtime/Graphics/Mesh/MeshRenderer/MeshFilter.h"
#include "Runtime/Graphics/Mesh/MeshRenderer/MeshRenderer.h"
#include "Runtime/Graphics/Mesh/SkinnedMeshRenderer/SkinnedMeshRenderer.h"
#include "Runtime/Graphics/RenderPipeline/ScriptableRenderPipeline.h"
#include "Runtime/Graphics/Renderer/Renderer.h"
#include "Runtime/Graphics/Sprites/Sprite.h"
#include "Runtime/Graphics/Texture/Texture2D.h"
#include "Runtime/LegacyNetworking/MasterServerInterface.h"
#include "Runtime/LegacyNetworking/NetworkManager.h"
#include "Runtime/LegacyNetworking/NetworkView.h"
#include "Runtime/LightProbes/LightProbes.h"
#include "Runtime/Lighting/Light.h"
#include "Runtime/Misc/BuiltinResources/BuiltinResourceManager.h"
#include "Runtime/Misc/LoadTimeMethods/RuntimeInitializeOnLoadManager.h"
#include "Runtime/Misc/ObjectLifetime/GameObjectUtility.h"
#include "Runtime/Misc/PlayerRendering/PlayerRendering.h"
#include "Runtime/Misc/PlayerSettings/GlobalSettingsClasses.h"
#include "Runtime/Misc/PlayerSettings/QualitySettings.h"
#include "Runtime/Misc/PreloadManager/ResourceManager.h"
#include "Runtime/Mono/MonoBehaviour.h"
#include "Runtime/Mono/MonoManager.h"
#include "Runtime/Mono/MonoScript.h"
#include "Runtime/Shaders/GrabPass/GrabPass.h"
#include "Runtime/Shaders/Material/Material.h"
#include "Runtime/Shaders/ShaderAsset/CGProgram.h"

namespace
{
constexpr const char* kBuiltinSpotCookie = "Soft.psd";

// Asks just for the id under which the cookie is known; SpotCookieResource fetches the texture
// object itself.
InstanceID RegisteredSpotCookie()
{
    return GetBuiltinResourceManager().FindInstanceID(Texture2D::GetClassType(), kBuiltinSpotCookie);
}

InstanceID SpotCookieResource()
{
    Object* cookie = GetBuiltinResourceManager().GetResource(Texture2D::GetClassType(), kBuiltinSpotCookie);
    // A cookie that cannot be fetched becomes the none id, so callers have one value to test for.
    return cookie != nullptr ? cookie->GetInstanceID() : kInstanceIDNone;
}
// The render manager's walks hand their cameras to the managed render pipeline when one is active.
void InstallRenderPipelineCalls()
{
    // Starts from the current record and changes three entries, so calls installed earlier by
    // others are kept when it is written back.
    RenderManagerCalls calls = RenderManager::GetCalls();
    calls.hasRenderPipeline = &IsScriptableRenderPipelineActive;
    // A lambda without captures converts to a plain function pointer, so these callbacks can use
    // only their arguments and global state.
    calls.renderWithPipeline = [](const dynamic_array<Camera*>& cameras)
    { RenderScriptableRenderPipeline(cameras.data(), cameras.size(), nullptr, nullptr); };
    // A camera rendered on its own updates the canvases first, as the frame's walk does.
    calls.runPlayerRenderHooks = &PlayerUpdateCanvasesNow;
    RenderManager::SetCalls(calls);
}

// The dynamic-resolution record the device is told carries the quality level's v-sync count.
void InstallDynamicScaleVSyncCount()
{
    DynamicScaleManager::SetVSyncCountSource(
        []
        {
            // Looked up on each call, so a change of quality level shows at the next query. With
            // no quality settings loaded the count is 0.
            const QualitySettings* quality = GetQualitySettingsIfExists();
            return quality != nullptr ? quality->GetCurrent().vSyncCount : 0;
        });
}

// A particle system's destroy stop action goes through the delayed destruction, due at once; the
// world collisions of all systems share the current quality level's budget.
void InstallParticleSystemCalls()
{
    // Unlike the render manager's record, this one starts from its defaults, so an entry not
    // assigned below keeps its default.
    ParticleSystemPlayerCalls calls;
    // The game object is not destroyed inside this call, so the particle system that asked for it
    // can finish its current work first.
    calls.destroyGameObject = [](GameObject& gameObject) { DestroyObjectDelayed(&gameObject, -100.0f); };
    calls.particleRaycastBudget = []
    {
        // Without quality settings the budget is 0.
        const QualitySettings* quality = GetQualitySettingsIfExists();
        return quality != nullptr ? quality->GetCurrent().particleRaycastBudget : 0;
    };
    // The shape module emits from the meshes renderers draw, tinted by their materials' colours.
    calls.shapeRendererMesh = [](Object& object, bool skinned, AABB& bounds) -> Mesh*
    {
        // The flag and the renderer's class have to agree. A skinned request accepts a skinned
        // mesh renderer, a plain one accepts a mesh renderer, and a mismatch returns null with the
        // bounds untouched.
        if (skinned && object.Is(SkinnedMeshRenderer::GetClassType()))
        {
            auto& renderer = static_cast<SkinnedMeshRenderer&>(object);
            bounds = renderer.GetLocalAABB();
            return renderer.GetMesh();
        }
        if (skinned || !object.Is(MeshRenderer::GetClassType()))
            return nullptr;
        auto& renderer = static_cast<MeshRenderer&>(object);
        // The bounds are written before the mesh is resolved, so they mean something only when the
        // returned mesh is not null.
        bounds = renderer.GetLocalAABB();
        Object* mesh = ResolvePPtr(renderer.GetSharedMeshID());
        // The id may resolve to nothing or to an object of another class, so the class is checked
        // before the cast.
        return mesh != nullptr && mesh->Is(Mesh::GetClassType()) ? static_cast<Mesh*>(mesh) : nullptr;
    };
    calls.shapeRendererMaterialColor = [](Object& object, int32_t index, ColorRGBA32& color)
    {
        // Built on the first call and reused after that, so the names are not looked up again for
        // each query.
        static const FastPropertyName kColor("_Color"), kTintColor("_TintColor");
        if (!object.Is(Renderer::GetClassType()))
            return false;
        const auto& renderer = static_cast<const Renderer&>(object);
        // With two materials, indices 0 and 1 pass, while -1 and 2 return false.
        if (index < 0 || index >= renderer.GetMaterialCount())
            return false;
        Object* resolved = ResolvePPtr(renderer.GetMaterial(index));
        // An empty material slot ends here. The colour is written only on the path that returns
        // true, so the caller keeps its own value otherwise.
        if (resolved == nullptr || !resolved->Is(Material::GetClassType()))
            return false;
        auto& material = static_cast<Material&>(*resolved);
        // The order sets the priority: a material with both properties uses _Color, and _TintColor
        // counts only when _Color is missing.
        for (const FastPropertyName& name : {kColor, kTintColor})
            if (material.HasProperty(name))
            {
                color = ColorRGBA32(material.GetColor(name));
                return true;
            }
        return false;
    };
    calls.shapeRendererSkin = [](Object& object, const Matrix4x4f& worldToLocal) -> SkinMeshInfo*
    {
        if (!object.Is(SkinnedMeshRenderer::GetClassType()))
            return nullptr;
        auto& renderer = static_cast<SkinnedMeshRenderer&>(object);
        // The record describes the cached mesh: a renderer whose cache is behind emits unskinned.
        Mesh* mesh = renderer.GetCachedMesh();
        // Covers both a renderer that has cached nothing yet and one whose mesh was changed since
        // the cache was made. Skinning data for one mesh must not be applied to the vertices of
        // another.
        if (mesh == nullptr || mesh != renderer.GetMesh())
            return nullptr;
        // Preparation can fail, so the record is checked before it is filled in. The normals flag
        // comes from the mesh's own vertex channels, which tells the emitter whether there are
        // normals to read.
        SkinMeshInfo* info = renderer.PrepareSkinForBake(worldToLocal);
        if (info != nullptr)
            info->hasNormals = mesh->GetSharedMeshData().vertexData.HasChannel(kVertexChannelNormal);
        return info;
    };
    // Handed over only after the last entry is set, since changes to the local record after this
    // would not be seen.
    ParticleSystemUpdateManager::SetPlayerCalls(calls);
    InstallParticleLights();
}
} // namespace

void RegisterPlayerClasses(TypeRegistry& registry)
{
    RegisterGlobalSettingsClasses(registry);
    RegisterMeshClass(registry);
    RegisterSpriteClass(registry);
    RegisterLightmapSettingsClasses(registry);
    RegisterLightProbesClasses(registry);
    RegisterPhysicsClasses(registry);
    RegisterAudioClasses(registry);
    RegisterParticleSystemClass(registry);
    RegisterParticleSystemRendererClass(registry);
    // These callbacks test for renderer classes that are registered only in the lines below. That
    // works because the class types are used when a callback runs, not here.
    InstallParticleSystemCalls();
    RegisterRendererClass(registry);
    RegisterMeshFilterClass(registry);
    RegisterMeshRendererClass(registry);
    RegisterSkinnedMeshRendererClass(registry);
    RegisterLightClass(registry);
    RegisterCameraClass(registry);
    RegisterFlareLayerClass(registry);
    RegisterGUIElementClass(registry);
    RegisterGUILayerClass(registry);
    RegisterUICanvasClasses(registry);
    RegisterFontClass(registry);
    RegisterTextMeshClass(registry);
    RegisterAnimationAssetClasses(registry);
    RegisterAnimatorClass(registry);
    // From here to the dynamic-scale call the steps take no registry: they install hooks and
    // register no class.
    CameraTargets::InstallReleaseChecks();
    InstallScriptRenderObjectHooks();
    InstallScriptImageEffectHooks();
    InstallCameraRenderCall();
    InstallReflectionProbeRenderCalls();
    InstallImageFilterBlits();
    InstallGrabPasses();
    // Because it edits a copy of the current record, entries that earlier steps placed there
    // survive.
    InstallRenderPipelineCalls();
    InstallDynamicScaleVSyncCount();
    RegisterMaterialClasses(registry);
    // After the script classes, which register the text asset the program asset derives from.
    RegisterMonoScriptClass(registry);
    RegisterCGProgramClass(registry);
    RegisterMonoBehaviourClass(registry);
    RegisterScriptManagerClasses(registry);
    RegisterRuntimeInitializeOnLoadManagerClass(registry);
    RegisterCloudWebServicesClasses(registry);
    RegisterVorunConnectClasses(registry);
    // The assets scripts load by path (Resources.Load).
    RegisterResourceManagerClass(registry);
    RegisterNetworkManagerClass(registry);
    RegisterMasterServerInterfaceClass(registry);
    RegisterNetworkViewClass(registry);
    // Its graphics start-up makes the built-in textures.
    RegisterRenderSettingsClass(registry);
    // Both functions have the same signature, so swapping them would still compile: the id lookup
    // goes first, the one that fetches the texture second. Neither is called by this function
    // itself.
    SetRenderSettingsSpotCookieLookup({&RegisteredSpotCookie, &SpotCookieResource});
}
