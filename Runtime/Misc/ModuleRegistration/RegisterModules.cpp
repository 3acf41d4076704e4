/*
 * Runs the modules' registration functions in a fixed sequence, then the pending start-up
 * initialisations, and marks the registry so that this happens once. The modules add their tables
 * and callbacks to the registry themselves.
 */
#include "Runtime/Misc/ModuleRegistration/RegisterModules.h"

#include "Modules/Audio/AudioModule.h"
#include "Modules/CloudWebServices/CloudWebServicesModule.h"
#include "Modules/GI/GIModule.h"
#include "Modules/GameCenter/GameCenterModule.h"
#include "Modules/IMGUI/IMGUIModule.h"
#include "Modules/ImageConversion/ImageConversionModule.h"
#include "Modules/JSONSerialize/Bindings/JSONSerializeModule.h"
#include "Modules/NetworkTransport/NetworkTransportHooks.h"
#include "Modules/ParticleSystem/ParticlesModule.h"
#include "Modules/Physics/PhysicsModule.h"
#include "Modules/TLS/TLSModule.h"
#include "Modules/TextRendering/TextRenderingModule.h"
#include "Modules/UI/UIModule.h"
#include "Modules/Video/VideoModule.h"
#include "Modules/VorunConnect/VorunConnectModule.h"
#include "Modules/VorunWebRequest/Bindings/VorunWebRequestModule.h"
#include "Runtime/Animation/Animator/AnimationModule.h"
#include "Runtime/Misc/AssetBundle/AssetBundleModule.h"
#include "Runtime/Misc/ModuleRegistration/CoreModule.h"
#include "Runtime/Misc/ModuleStubs/GridModule.h"
#include "Runtime/Misc/ModuleStubs/Physics2DModule.h"
#include "Runtime/Utilities/RuntimeInitializeAndCleanup.h"

void RegisterModulesOnce(ModuleRegistry& registry)
{
    // Without this guard a second call would append entries again; RegisterCoreModule, for one,
    // adds its table and hooks unconditionally.
    if (registry.modulesRegistered)
        return;
    // Call order decides list order: RegisterCoreModule comes fifth, so its table is
    // classTables[4]. Moving a call also moves its callbacks.
    RegisterAnimationModule();
    RegisterAssetBundleModule();
    RegisterAudioModule();
    RegisterCloudWebServicesModule();
    RegisterCoreModule();
    RegisterParticleModule();
    RegisterPhysicsModule();
    RegisterTextRenderingModule();
    RegisterUIModule();
    RegisterVorunConnectModule();
    RegisterIMGUIModule();
    RegisterImageConversionModule();
    RegisterModule_JSONSerialize();
    VorunWebRequestModuleRegister();
    RegisterGameCenterModule();
    RegisterPhysics2DModule();
    RegisterGridModule();
    RegisterVideoModule();
    TLSModuleRegister();
    RegisterGIModule();
    NetworkTransportStartup();
    // Follows the module calls because NetworkTransportStartup adds an entry to this same start-up
    // table.
    RegisterRuntimeInitializeAndCleanup::ExecuteInitializations();
    // Set only at the end, so nothing called above may call RegisterModulesOnce, or the sequence
    // would start again.
    registry.modulesRegistered = true;
}
