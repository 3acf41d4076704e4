#include "Modules/XR/XRRuntimeStatics.h"

#include "Modules/XR/XRCallbacks.h"
#include "Modules/XR/XRInputDevices.h"
#include "Modules/XR/XRSubsystemManager.h"
#include "Runtime/Utilities/RuntimeInitializeAndCleanup.h"

#include <memory>

namespace
{
struct XRObjects
{
    std::unique_ptr<XRSubsystemManager> subsystemManager;
    std::unique_ptr<DefaultXRCameraProvider> cameraProvider;
    std::unique_ptr<DefaultXRExampleProvider> exampleProvider;
    std::unique_ptr<DefaultXRInputProvider> inputProvider;
    std::unique_ptr<XRInputTracking> tracking;
};

XRObjects& Objects()
{
    static XRObjects objects;
    return objects;
}

void CreateObjects(void*)
{
    XRObjects& objects = Objects();
    objects.subsystemManager = std::make_unique<XRSubsystemManager>();
    objects.cameraProvider = std::make_unique<DefaultXRCameraProvider>();
    objects.exampleProvider = std::make_unique<DefaultXRExampleProvider>();
    objects.inputProvider = std::make_unique<DefaultXRInputProvider>();
    objects.tracking = std::make_unique<XRInputTracking>();
}

void DestroyObjects(void*)
{
    XRObjects& objects = Objects();
    objects.tracking.reset();
    objects.inputProvider.reset();
    objects.exampleProvider.reset();
    objects.cameraProvider.reset();
    objects.subsystemManager.reset();
}

const RegisterRuntimeInitializeAndCleanup s_Callbacks([](void*) { XRCallbacks::Get(); },
                                                      [](void*) { XRCallbacks::Destroy(); }, -100);
const RegisterRuntimeInitializeAndCleanup s_InputDevices([](void*) { XRInputDevices::Get(); },
                                                         [](void*) { XRInputDevices::Destroy(); }, -1);
const RegisterRuntimeInitializeAndCleanup s_Objects(&CreateObjects, &DestroyObjects, 0);
} // namespace

XRSubsystemManager* GetXRSubsystemManager() { return Objects().subsystemManager.get(); }
XRInputTracking* GetXRInputTracking() { return Objects().tracking.get(); }
DefaultXRCameraProvider* GetDefaultXRCameraProvider() { return Objects().cameraProvider.get(); }
DefaultXRExampleProvider* GetDefaultXRExampleProvider() { return Objects().exampleProvider.get(); }
DefaultXRInputProvider* GetDefaultXRInputProvider() { return Objects().inputProvider.get(); }
