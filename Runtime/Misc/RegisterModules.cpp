/*
 * Runs the modules' registration functions in a fixed order, then the registered runtime
 * initialisations. The flag in the registry makes later calls with the same registry return at
 * once.
 */
#include "Runtime/Misc/RegisterModules.h"

#include "Modules/GameCenter/GameCenterModule.h"
#include "Modules/ImageConversion/ImageConversionModule.h"
#include "Modules/Video/VideoModule.h"
#include "Runtime/Misc/AssetBundleModule.h"
#include "Runtime/Misc/CoreModule.h"
#include "Runtime/Misc/GridModule.h"
#include "Runtime/Misc/LeftOutModules.h"
#include "Runtime/Misc/Physics2DModule.h"
#include "Runtime/Utilities/RuntimeInitializeAndCleanup.h"

void RegisterModulesOnce(ModuleRegistry& registry)
{
    if (registry.modulesRegistered)
        return;
    RegisterAnimationModule();
    RegisterAssetBundleModule();
    RegisterAudioModule();
    RegisterCloudWebServicesModule();
    RegisterCoreModule();
    RegisterParticleSystemModule();
    RegisterPhysicsModule();
    RegisterTextRenderingModule();
    RegisterUIModule();
    RegisterVorunConnectModule();
    RegisterIMGUIModule();
    RegisterImageConversionModule();
    RegisterJSONSerializeModule();
    RegisterVorunWebRequestModule();
    RegisterGameCenterModule();
    RegisterPhysics2DModule();
    RegisterGridModule();
    RegisterVideoModule();
    RegisterTLSModule();
    // Comes after the module calls, so that initialisations they may have added are run as well.
    RegisterRuntimeInitializeAndCleanup::ExecuteInitializations();
    // Set last: a nested call with the same registry from one of the calls above would run them
    // again.
    registry.modulesRegistered = true;
}
