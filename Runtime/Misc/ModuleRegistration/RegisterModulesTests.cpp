#include "Runtime/Misc/ModuleRegistration/RegisterModules.h"

#include "Modules/Animation/AnimationScriptingClasses.h"
#include "Modules/Audio/AudioModule.h"
#include "Modules/Audio/AudioScriptingClasses.h"
#include "Modules/CloudWebServices/CloudWebServicesModule.h"
#include "Modules/GI/GIModule.h"
#include "Modules/ImageConversion/ImageConversionModule.h"
#include "Modules/NetworkTransport/NetworkTransportHooks.h"
#include "Modules/ParticleSystem/ParticleSystem.h"
#include "Modules/ParticleSystem/ParticlesModule.h"
#include "Modules/ParticleSystem/Renderer/ParticleSystemRenderer.h"
#include "Modules/Physics/PhysicsModule.h"
#include "Modules/Physics/PhysicsScriptingClasses.h"
#include "Modules/TextRendering/Text/TextMesh.h"
#include "Modules/TextRendering/TextRenderingModule.h"
#include "Modules/TextRendering/TextRenderingScriptingClasses.h"
#include "Modules/UI/Canvas/Canvas.h"
#include "Modules/UI/UIModule.h"
#include "Modules/UI/UIScriptingClasses.h"
#include "Modules/VorunConnect/Client/VorunConnectClient.h"
#include "Modules/VorunConnect/Session/VorunConnectService.h"
#include "Modules/VorunConnect/VorunConnectModule.h"
#include "Modules/VorunConnect/VorunConnectScriptingClasses.h"
#include "Runtime/Animation/Animator/AnimationModule.h"
#include "Runtime/BaseClasses/Transform/RectTransform.h"
#include "Runtime/BaseClasses/Transform/Transform.h"
#include "Runtime/Camera/Camera.h"
#include "Runtime/Camera/FlareLayer.h"
#include "Runtime/Camera/GUIElement.h"
#include "Runtime/Camera/GUILayer.h"
#include "Runtime/Graphics/Mesh/MeshRenderer/MeshFilter.h"
#include "Runtime/Graphics/Mesh/MeshRenderer/MeshRenderer.h"
#include "Runtime/Graphics/Mesh/SkinnedMeshRenderer/SkinnedMeshRenderer.h"
#include "Runtime/Lighting/Light.h"
#include "Runtime/Misc/AssetBundle/AssetBundleInterfaceImpl.h"
#include "Runtime/Misc/AssetBundle/AssetBundleModule.h"
#include "Runtime/Misc/ModuleRegistration/CoreModule.h"
#include "Runtime/Scripting/ScriptingClassTableTestSupport.h"
#include "Runtime/Utilities/InterfaceSlots.h"
#include "Runtime/Utilities/RuntimeInitializeAndCleanup.h"

#include <gtest/gtest.h>

#include <iterator>
#include <set>

namespace
{
// The interfaces of modules that are not built stay null through start-up and clean-up; those of
// the animation, asset bundle, audio, particle, physics and immediate-mode GUI modules and the
// realtime GI runtime are set while the modules run.
void ExpectOnlyTheBuiltInterfacesCanBeSet(bool started)
{
    EXPECT_EQ(GetIAssetBundle() != nullptr, started);
    EXPECT_EQ(GetRaycastInterface() != nullptr, started);
    EXPECT_EQ(GetIEnlighten() != nullptr, started);
    EXPECT_EQ(GetIAnimation() != nullptr, started);
    EXPECT_EQ(GetIAudio() != nullptr, started);
    EXPECT_EQ(GetIParticleSystem() != nullptr, started);
    EXPECT_EQ(GetIPhysics() != nullptr, started);
    EXPECT_EQ(GetIIMGUI() != nullptr, started);
    EXPECT_EQ(GetClothInterface(), nullptr);
    EXPECT_EQ(GetRaycast2DInterface(), nullptr);
    EXPECT_EQ(GetTerrainInterface(), nullptr);
}

TEST(RegisterModules, RegistersTheModulesOnceInOrderAndTheirCallbacksRunInRegistrationOrder)
{
    ModuleRegistry& registry = GetModuleRegistry();
    ASSERT_FALSE(registry.modulesRegistered);
    ASSERT_TRUE(registry.classTables.empty());

    RegisterModulesOnce(registry);
    EXPECT_TRUE(registry.modulesRegistered);
    // The network transport's start-up registers its clean-up with the start-up registry.
    const RuntimeInitializeAndCleanupTable& startUp = RegisterRuntimeInitializeAndCleanup::GetTable();
    int32_t transportCleanups = 0;
    for (int32_t i = 0; i < startUp.GetCount(); ++i)
        transportCleanups += startUp.GetEntry(i).cleanup == &NetworkTransportCleanup ? 1 : 0;
    EXPECT_EQ(transportCleanups, 1);
    // Every module but 2D physics adds one table: animation, asset bundle, audio, cloud web
    // services, core ... and last the realtime GI.
    ASSERT_EQ(registry.classTables.size(), 19u);
    EXPECT_EQ(registry.classTables[1], &GetAssetBundleModuleClassPairTable());
    EXPECT_EQ(registry.classTables[2], &GetAudioModuleClassPairTable());
    EXPECT_EQ(registry.classTables[3], &GetCloudWebServicesModuleClassPairTable());
    EXPECT_EQ(registry.classTables[4], &GetCoreModuleClassPairTable());
    EXPECT_EQ(registry.classTables[9], &GetVorunConnectModuleClassPairTable());
    EXPECT_EQ(registry.classTables[11], &GetImageConversionModuleClassPairTable());
    EXPECT_EQ(std::set<const ModuleClassPairTable*>(registry.classTables.begin(), registry.classTables.end()).size(),
              19u);
    EXPECT_EQ(registry.classTables.back(), &GetGIModuleClassPairTable());
    // Only the core, animation, audio, particle, physics, text-rendering and UI modules' tables name
    // classes of this system: the light (listed twice), the renderers, the mesh filter and the
    // camera, each requiring a transform, then the flare layer (a camera), the GUI element (a
    // transform) and the GUI layer (a camera); the five constraint components (a transform each);
    // the audio listener and the audio source (each a transform); the particle system and its
    // renderer (three times), four physics components (a transform each); the text mesh (a
    // transform and a mesh renderer); the canvas (a rectangle transform).
    EXPECT_EQ(registry.classTables[0], &GetAnimationModuleClassList());
    for (const ModuleClassPairTable* table : registry.classTables)
        EXPECT_EQ(table->count, table == &GetCoreModuleClassPairTable()            ? 10u
                                : table == &GetAnimationModuleClassList()          ? 5u
                                : table == &GetAudioModuleClassPairTable()         ? 2u
                                : table == &ParticleModuleRequiredClasses()        ? 4u
                                : table == &GetPhysicsModuleClassPairTable()       ? 4u
                                : table == &GetTextRenderingModuleClassPairTable() ? 2u
                                : table == &GetUIModuleClassPairTable()            ? 1u
                                                                                   : 0u);
    EXPECT_EQ(registry.classTables[7], &GetTextRenderingModuleClassPairTable());
    EXPECT_EQ(registry.classTables[8], &GetUIModuleClassPairTable());
    const ModuleClassPairTable& text = GetTextRenderingModuleClassPairTable();
    EXPECT_EQ(text.pairs[0].type, TextRenderingPrivate::TextMesh::GetClassType());
    EXPECT_EQ(text.pairs[0].requiredType, Transform::GetClassType());
    EXPECT_EQ(text.pairs[1].type, TextRenderingPrivate::TextMesh::GetClassType());
    EXPECT_EQ(text.pairs[1].requiredType, MeshRenderer::GetClassType());
    EXPECT_EQ(GetUIModuleClassPairTable().pairs[0].type, UI::Canvas::GetClassType());
    EXPECT_EQ(GetUIModuleClassPairTable().pairs[0].requiredType, RectTransform::GetClassType());
    EXPECT_EQ(registry.classTables[5], &ParticleModuleRequiredClasses());
    const ModuleClassPairTable& particles = ParticleModuleRequiredClasses();
    const RuntimeType* const particleClasses[] = {
        ParticleSystem::GetClassType(), ParticleSystemRenderer::GetClassType(), ParticleSystemRenderer::GetClassType(),
        ParticleSystemRenderer::GetClassType()};
    for (size_t i = 0; i < std::size(particleClasses); ++i)
    {
        EXPECT_EQ(particles.pairs[i].type, particleClasses[i]);
        EXPECT_EQ(particles.pairs[i].requiredType, Transform::GetClassType());
    }
    const ModuleClassPairTable& core = GetCoreModuleClassPairTable();
    const RuntimeType* const coreClasses[] = {Light::GetClassType(),        Light::GetClassType(),
                                              Renderer::GetClassType(),     MeshFilter::GetClassType(),
                                              MeshRenderer::GetClassType(), SkinnedMeshRenderer::GetClassType(),
                                              Camera::GetClassType()};
    for (size_t i = 0; i < std::size(coreClasses); ++i)
    {
        EXPECT_EQ(core.pairs[i].type, coreClasses[i]);
        EXPECT_EQ(core.pairs[i].requiredType, Transform::GetClassType());
    }
    const ModuleClassPair layers[] = {{FlareLayer::GetClassType(), Camera::GetClassType()},
                                      {GUIElement::GetClassType(), Transform::GetClassType()},
                                      {GUILayer::GetClassType(), Camera::GetClassType()}};
    for (size_t i = 0; i < std::size(layers); ++i)
    {
        EXPECT_EQ(core.pairs[std::size(coreClasses) + i].type, layers[i].type);
        EXPECT_EQ(core.pairs[std::size(coreClasses) + i].requiredType, layers[i].requiredType);
    }
    // One initialise callback per module with a table but core; core's three empty hooks join
    // the clean-up callbacks.
    EXPECT_EQ(registry.initialize.GetCount(), 18u);
    EXPECT_EQ(registry.cleanup.GetCount(), 21u);
    // The second list holds the empty hooks of the animation, audio, particle, physics, UI,
    // immediate-mode GUI, JSON, web-request, cloud web services and TLS modules.
    EXPECT_EQ(registry.reserved.GetCount(), 10u);

    RegisterModulesOnce(registry);
    EXPECT_EQ(registry.classTables.size(), 19u);
    EXPECT_EQ(registry.initialize.GetCount(), 18u);
    EXPECT_EQ(registry.reserved.GetCount(), 10u);
    EXPECT_EQ(registry.cleanup.GetCount(), 21u);

    ExpectOnlyTheBuiltInterfacesCanBeSet(false);
    registry.initialize.Invoke();
    EXPECT_EQ(GetIAssetBundle(), &GetAssetBundleInterfaceImpl());
    ExpectOnlyTheBuiltInterfacesCanBeSet(true);
    // The connect module makes the session service, then the analytics client, and the clean-up
    // destroys both.
    EXPECT_NE(VorunConnectService::Get(), nullptr);
    EXPECT_NE(VorunConnectClient::Get(), nullptr);
    registry.cleanup.Invoke();
    ExpectOnlyTheBuiltInterfacesCanBeSet(false);
    EXPECT_EQ(VorunConnectClient::Get(), nullptr);
    EXPECT_EQ(VorunConnectService::Get(), nullptr);
}

// The player links the module sequence; with it come the module class tables and the assemblies
// they describe, so every slot resolves without a test defining anything (but the text-rendering
// assembly's CharacterInfo, an optional class it does not define).
TEST(RegisterModules, TheLinkedModulesClassTablesResolveToTheirCompiledAssemblies)
{
    const struct
    {
        const ScriptingClassTableDescriptor& table;
        void* (*access)();
        void (*init)();
        std::initializer_list<const char*> leftOut = {};
    } modules[] = {
        {GetAnimationScriptingClassesDescriptor(), [] { return static_cast<void*>(GetAnimationScriptingClasses()); },
         InitAnimationScriptingClasses},
        {GetAudioScriptingClassesDescriptor(), [] { return static_cast<void*>(GetAudioScriptingClasses()); },
         InitAudioScriptingClasses},
        {GetPhysicsScriptingClassesDescriptor(), [] { return static_cast<void*>(GetPhysicsScriptingClasses()); },
         InitPhysicsScriptingClasses},
        {GetTextRenderingScriptingClassesDescriptor(),
         [] { return static_cast<void*>(GetTextRenderingScriptingClasses()); },
         InitTextRenderingScriptingClasses,
         {"CharacterInfo"}},
        {GetUIScriptingClassesDescriptor(), [] { return static_cast<void*>(GetUIScriptingClasses()); },
         InitUIScriptingClasses},
        {GetVorunConnectScriptingClassesDescriptor(),
         [] { return static_cast<void*>(GetVorunConnectScriptingClasses()); }, InitVorunConnectScriptingClasses},
    };
    for (const auto& module : modules)
    {
        SCOPED_TRACE(module.table.assemblyName);
        ExpectScriptingClassTableResolvesItsCompiledAssembly(module.table, module.access, module.init, module.leftOut);
    }
}
} // namespace
