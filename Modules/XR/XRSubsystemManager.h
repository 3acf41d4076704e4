#pragma once
// The XR subsystem manager: the subsystem descriptors, two lists of owned provider objects, one
// plain list and the subsystem instances. This player adds none of them; a provider fills them.
// Its clean-up first has the managed side forget its instances, stops and destroys every
// instance, destroys the descriptors and owned objects, then has the managed side forget its
// descriptors; the managed calls are made only while the managed runtime runs. Main thread.
#include <memory>
#include <string>
#include <vector>

struct XRSubsystemDescriptor
{
    std::string id;
    std::string pluginName;
    std::string libraryName;
    std::vector<std::string> properties;
};

// An object the manager owns and destroys.
class XRSubsystemObject
{
  public:
    virtual ~XRSubsystemObject() = default;
};

class XRSubsystem : public XRSubsystemObject
{
  public:
    virtual void Stop() = 0;
};

class XRSubsystemManager
{
  public:
    XRSubsystemManager() = default;
    // Clear with the managed runtime's state.
    ~XRSubsystemManager();
    XRSubsystemManager(const XRSubsystemManager&) = delete;
    XRSubsystemManager& operator=(const XRSubsystemManager&) = delete;

    // The clean-up above; `managedRuntimeRunning` decides the two managed calls.
    void Clear(bool managedRuntimeRunning);

    std::vector<std::unique_ptr<XRSubsystemDescriptor>> descriptors;
    std::vector<std::unique_ptr<XRSubsystemObject>> providers;
    std::vector<std::unique_ptr<XRSubsystemObject>> providerDescriptors;
    std::vector<void*> plugins;
    std::vector<std::unique_ptr<XRSubsystem>> instances;
};
