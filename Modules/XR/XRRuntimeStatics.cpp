/*
 * Hooks the XR module's process-wide objects into runtime start-up and clean-up through three
 * registrations with ascending order numbers. The order follows need: the registry registers with
 * the callback hub, and the tracking listener registers with the registry. The getters hand out
 * raw pointers that stay valid only until DestroyObjects runs.
 */
#include "Modules/XR/XRRuntimeStatics.h"

#include "Modules/XR/XRCallbacks.h"
#include "Modules/XR/XRInputDevices.h"
#include "Modules/XR/XRObjectAllocation.h"
#include "Modules/XR/XRSubsystemManager.h"
#include "Runtime/Utilities/RuntimeInitializeAndCleanup.h"

namespace
{
struct XRObjects
{
    XRObjectPtr<XRSubsystemManager> subsystemManager;
    XRObjectPtr<DefaultXRCameraProvider> cameraProvider;
    XRObjectPtr<DefaultXRExampleProvider> exampleProvider;
    XRObjectPtr<DefaultXRInputProvider> inputProvider;
    XRObjectPtr<XRInputTracking> tracking;
};

XRObjects& Objects()
{
    static XRObjects objects;
    return objects;
}

void CreateObjects(void*)
{
    XRObjects& objects = Objects();
    objects.subsystemManager = MakeXRObject<XRSubsystemManager>();
    objects.cameraProvider = MakeXRObject<DefaultXRCameraProvider>();
    objects.exampleProvider = MakeXRObject<DefaultXRExampleProvider>();
    objects.inputProvider = MakeXRObject<DefaultXRInputProvider>();
    // The constructor adds itself to the device registry and picks up devices already connected.
    objects.tracking = MakeXRObject<XRInputTracking>();
}

void DestroyObjects(void*)
{
    XRObjects& objects = Objects();
    // Must run while the registry still exists: the destructor removes itself through
    // GetXRInputDevices, which would otherwise make a new registry.
    objects.tracking.reset();
    objects.inputProvider.reset();
    objects.exampleProvider.reset();
    objects.cameraProvider.reset();
    objects.subsystemManager.reset();
}

const RegisterRuntimeInitializeAndCleanup s_Callbacks([](void*) { XRCallbacks::Get(); },
                                                      [](void*) { XRCallbacks::Destroy(); }, -100);
const RegisterRuntimeInitializeAndCleanup s_InputDevices([](void*) { GetXRInputDevices(); },
                                                         [](void*) { XRInputDevices::Destroy(); }, -1);
const RegisterRuntimeInitializeAndCleanup s_Objects(&CreateObjects, &DestroyObjects, 0);
} // namespace

// These getters give null before CreateObjects and after DestroyObjects, because the owning
// pointers are then empty.
XRSubsystemManager* GetXRSubsystemManager() { return Objects().subsystemManager.get(); }
XRInputTracking* GetXRInputTracking() { return Objects().tracking.get(); }
DefaultXRCameraProvider* GetDefaultXRCameraProvider() { return Objects().cameraProvider.get(); }
DefaultXRExampleProvider* GetDefaultXRExampleProvider() { return Objects().exampleProvider.get(); }
DefaultXRInputProvider* GetDefaultXRInputProvider() { return Objects().inputProvider.get(); }
