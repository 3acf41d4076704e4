/*
 * Keeps the device descriptors that plug-ins hand over through a function table. A static object
 * registers an initialisation that puts the table into the plug-in interface registry. A plug-in's
 * call then goes through RegisterFromPlugin, which drops null, to RegisterVRDeviceDescriptor,
 * which checks the name against the build settings and replaces an older record of that name.
 */
#include "Runtime/Misc/VRDevices/VRDeviceDescriptorRegistry.h"

#include "Runtime/BaseClasses/BuildSettings.h"
#include "Runtime/GfxDevice/PluginInterfaceRegistry.h"
#include "Runtime/Utilities/RuntimeInitializeAndCleanup.h"
#include "Runtime/Utilities/StaticObjectSlot.h"
#include "Runtime/Utilities/Word.h"

#include <algorithm>
#include <cstring>
#include <string>

namespace
{
struct DeviceList
{
    dynamic_array<VRDeviceDescriptor> descriptors{MemLabelId(kMemVR)};
};
constinit StaticObjectSlot<DeviceList> g_DeviceList(kMemVR, 16);

// The name ends at its NUL, or at the end of the record when a plug-in left none.
std::string DeviceName(const VRDeviceDescriptor& descriptor)
{
    const void* end = std::memchr(descriptor.bytes, '\0', VRDeviceDescriptor::kSize);
    const size_t length = end != nullptr ? static_cast<size_t>(static_cast<const char*>(end) - descriptor.bytes)
                                         : VRDeviceDescriptor::kSize;
    return std::string(descriptor.bytes, length);
}

bool IsDeviceEnabled(const std::string& name)
{
    const BuildSettings* settings = GetBuildSettingsPtr();
    // Descriptors that arrive before the settings exist are dropped, not kept for later.
    if (settings == nullptr)
        return false;
    return std::any_of(settings->enabledVRDevices.begin(), settings->enabledVRDevices.end(),
                       [&](const EngineString& enabled) { return StrICmp(enabled.c_str(), name.c_str()) == 0; });
}

void RegisterFromPlugin(const VRDeviceDescriptor* descriptor)
{
    if (descriptor != nullptr)
        RegisterVRDeviceDescriptor(*descriptor);
}

void* NoEngineVRInterface() { return nullptr; }

constinit VRDeviceInterface g_VRDeviceInterface{&RegisterFromPlugin, &NoEngineVRInterface};

void AddVRDeviceInterface(void*)
{
    GetPluginInterfaceRegistry().AddInterfaceByHalves(kVRDeviceInterfaceIDFirst, kVRDeviceInterfaceIDSecond,
                                                      &g_VRDeviceInterface);
}

// The constructor runs during static initialisation; the slot it sets up is constinit and
// therefore ready by then.
struct VRDeviceSetup
{
    VRDeviceSetup()
    {
        g_DeviceList.Setup("", "", StaticObjectSlotBase::kCreateAtStartup, 0);
        RegisterRuntimeInitializeAndCleanup::Register(&AddVRDeviceInterface, nullptr, 0, nullptr);
    }
} g_VRDeviceSetup;
} // namespace

void RegisterVRDeviceDescriptor(const VRDeviceDescriptor& descriptor)
{
    DeviceList* list = g_DeviceList.Get();
    const std::string name = DeviceName(descriptor);
    if (list == nullptr || !IsDeviceEnabled(name))
        return;
    dynamic_array<VRDeviceDescriptor>& descriptors = list->descriptors;
    for (size_t i = 0; i < descriptors.size(); ++i)
    {
        if (StrICmp(DeviceName(descriptors[i]).c_str(), name.c_str()) == 0)
        {
            // Erased and appended rather than overwritten, so a renewed device moves to the end:
            // oculus, Cardboard and then OCULUS leave Cardboard, OCULUS.
            descriptors.erase(descriptors.begin() + static_cast<std::ptrdiff_t>(i));
            // There is at most one match, because each registration removes its predecessor.
            break;
        }
    }
    descriptors.push_back(descriptor);
}

const dynamic_array<VRDeviceDescriptor>* GetVRDeviceDescriptors()
{
    const DeviceList* list = g_DeviceList.Get();
    // This is the live list: a later registration can move or remove its elements.
    return list != nullptr ? &list->descriptors : nullptr;
}
