/*
 * Drives the registry as a plug-in does: the fixture looks the function table up by the two halves
 * of its id, the test registers through it and then reads the resulting list. A global environment
 * initialises the types first, because the fixture produces a BuildSettings object and places it
 * in the manager context. The descriptor list belongs to the process and is not emptied by the
 * fixture.
 */
#include "Runtime/Misc/VRDevices/VRDeviceDescriptorRegistry.h"

#include "Runtime/BaseClasses/BuildSettings.h"
#include "Runtime/BaseClasses/ClassRegistrationList.h"
#include "Runtime/BaseClasses/ManagerContext.h"
#include "Runtime/BaseClasses/TypeRegistry.h"
#include "Runtime/GfxDevice/PluginInterfaceRegistry.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

namespace
{
class VRDeviceEnvironment : public testing::Environment
{
  public:
    void SetUp() override
    {
        TypeRegistry& registry = GetTypeRegistry();
        RegisterAllClasses(registry);
        registry.Initialize();
    }
};
// GoogleTest owns the environment and deletes it. Added during static initialisation, it is set up
// before the first test runs.
testing::Environment* const g_VRDeviceEnvironment = testing::AddGlobalTestEnvironment(new VRDeviceEnvironment);

VRDeviceDescriptor Descriptor(const std::string& name, char payload)
{
    VRDeviceDescriptor descriptor;
    // The payload goes in first, so that the bytes behind the name, the last one included, still
    // hold it.
    std::memset(descriptor.bytes, payload, sizeof(descriptor.bytes));
    // The NUL is copied too if it fits: a name of 832 letters gives min(833, 832), which fills the
    // record and leaves no terminator.
    std::memcpy(descriptor.bytes, name.data(), std::min(name.size() + 1, sizeof(descriptor.bytes)));
    return descriptor;
}

// Name and last payload byte of each registered descriptor.
std::vector<std::string> Registered()
{
    std::vector<std::string> out;
    for (const VRDeviceDescriptor& descriptor : *GetVRDeviceDescriptors())
        out.push_back(std::string(descriptor.bytes, strnlen(descriptor.bytes, VRDeviceDescriptor::kSize)) + ":" +
                      descriptor.bytes[VRDeviceDescriptor::kSize - 1]);
    return out;
}

// Registers through the table a plug-in finds, with build settings that enable two devices.
class VRDeviceDescriptorRegistryTest : public testing::Test
{
  protected:
    VRDeviceDescriptorRegistryTest()
    {
        m_Settings = static_cast<BuildSettings*>(
            Object::Produce(nullptr, BuildSettings::GetClassType(), 0, kMemBaseObject, kCreateObjectDefault));
        // The last name is as long as a whole record, to match a descriptor without a terminator.
        m_Settings->enabledVRDevices = {EngineString("Oculus"), EngineString("cardboard"),
                                        EngineString(std::string(VRDeviceDescriptor::kSize, 'n').c_str())};
        SetManagerPtrInContext(kBuildSettings, m_Settings);
        m_Interface = static_cast<const VRDeviceInterface*>(GetPluginInterfaceRegistry().LookUpInterfaceByHalves(
            kVRDeviceInterfaceIDFirst, kVRDeviceInterfaceIDSecond));
    }
    ~VRDeviceDescriptorRegistryTest() override
    {
        // Taken out of the context first, so that no lookup finds the destroyed object.
        SetManagerPtrInContext(kBuildSettings, nullptr);
        DestroySingleObject(m_Settings);
    }
    void Register(const VRDeviceDescriptor& descriptor) { m_Interface->RegisterDeviceDescriptor(&descriptor); }

    BuildSettings* m_Settings;
    const VRDeviceInterface* m_Interface;
};

TEST_F(VRDeviceDescriptorRegistryTest, OnlyEnabledDevicesAreKeptOncePerNameIgnoringCaseTheLatestLast)
{
    ASSERT_NE(m_Interface, nullptr);
    EXPECT_EQ(m_Interface->GetEngineVRInterface(), nullptr);
    ASSERT_NE(GetVRDeviceDescriptors(), nullptr);
    // Holds only while nothing was registered earlier in the process.
    EXPECT_TRUE(GetVRDeviceDescriptors()->empty());

    Register(Descriptor("daydream", 'a'));
    EXPECT_TRUE(Registered().empty());
    Register(Descriptor("oculus", 'b'));
    Register(Descriptor("Cardboard", 'c'));
    // The stored text keeps the plug-in's spelling, not that of the settings.
    EXPECT_EQ(Registered(), (std::vector<std::string>{"oculus:b", "Cardboard:c"}));
    Register(Descriptor("OCULUS", 'd'));
    EXPECT_EQ(Registered(), (std::vector<std::string>{"Cardboard:c", "OCULUS:d"}));
    m_Interface->RegisterDeviceDescriptor(nullptr);
    EXPECT_EQ(Registered().size(), 2u);

    // A name that fills the whole record without a terminator ends with the record.
    Register(Descriptor(std::string(VRDeviceDescriptor::kSize, 'n'), 'n'));
    EXPECT_EQ(Registered().size(), 3u);
    // Equally long but not enabled, so the count stays at three.
    Register(Descriptor(std::string(VRDeviceDescriptor::kSize, 'm'), 'm'));
    EXPECT_EQ(Registered().size(), 3u);

    // Without build settings no device is enabled.
    SetManagerPtrInContext(kBuildSettings, nullptr);
    Register(Descriptor("cardboard", 'e'));
    EXPECT_EQ(Registered().size(), 3u);
}
} // namespace
