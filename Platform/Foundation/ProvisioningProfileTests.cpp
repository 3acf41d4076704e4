#include "Platform/Foundation/ProvisioningProfile.h"

#include "Platform/Foundation/NSBundle.h"
#include "Runtime/Files/FilesTestHelpers.h"

#include <gtest/gtest.h>

#include <fstream>
#include <string>

namespace
{
// A profile file as the signing tools write it: a binary envelope around the XML property list.
std::string Envelope(const std::string& dictionaryBody)
{
    std::string text("\x30\x82\x1f\x4b\x06\x09\x2a\x86\x48\x86\xf7\x0d\x01\x07\x02\xa0", 16);
    text += "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<!DOCTYPE plist PUBLIC \"-//Apple//DTD PLIST 1.0//EN\" "
            "\"http://www.apple.com/DTDs/PropertyList-1.0.dtd\">\n<plist version=\"1.0\">\n<dict>\n";
    text += "<key>Name</key><string>Caf\xe9 Profile</string>\n";
    text += dictionaryBody;
    text += "</dict>\n</plist>\n";
    text += std::string("\x00\xa0\x82\x0f\xff signature", 16);
    return text;
}

constexpr const char* kTwoDevices =
    "<key>ProvisionedDevices</key><array><string>00008030-A</string><string>00008030-B</string></array>\n";

struct ModeCase
{
    const char* name;
    std::string body;
    int32_t mode;
};

TEST(ProvisioningProfile, TheInstallModeFollowsDevicesEntitlementsAndAllDevices)
{
    const ModeCase cases[] = {
        {"no devices", "", kInstallModeStore},
        {"an empty device list", "<key>ProvisionedDevices</key><array/>\n", kInstallModeStore},
        {"development",
         std::string(kTwoDevices) + "<key>Entitlements</key><dict><key>get-task-allow</key><true/></dict>",
         kInstallModeDevelopment},
        {"ad hoc", std::string(kTwoDevices) + "<key>Entitlements</key><dict><key>get-task-allow</key><false/></dict>",
         kInstallModeAdHoc},
        {"ad hoc without entitlements", kTwoDevices, kInstallModeAdHoc},
        {"enterprise", std::string(kTwoDevices) + "<key>ProvisionsAllDevices</key><true/>", kInstallModeEnterprise},
        {"a device list that is no array", "<key>ProvisionedDevices</key><string>A</string>", kInstallModeStore},
    };
    for (const ModeCase& c : cases)
    {
        const std::unique_ptr<NSPropertyList> profile = ProvisioningProfileFromText(Envelope(c.body));
        ASSERT_NE(profile, nullptr) << c.name;
        EXPECT_EQ(InstallModeFromProfile(profile.get()), c.mode) << c.name;
    }
    EXPECT_EQ(InstallModeFromProfile(nullptr), kInstallModeStore);
    const std::unique_ptr<NSPropertyList> profile = ProvisioningProfileFromText(Envelope(""));
    ASSERT_NE(profile->Find("Name"), nullptr);
    EXPECT_EQ(profile->Find("Name")->StringValue(), "Caf\xe9 Profile") << "Latin-1 gives every byte back as it was";
}

TEST(ProvisioningProfile, TheCutTakesThePropertyListOutOfItsEnvelope)
{
    EXPECT_EQ(CutEmbeddedPropertyList("junk<plist><dict/></plist>tail"), "<plist><dict/></plist>");
    EXPECT_EQ(CutEmbeddedPropertyList("junk<plist><dict/>"), "<plist><dict/></plist>") << "the end is appended";
    EXPECT_EQ(CutEmbeddedPropertyList("<plist><dict/></plist>"), std::nullopt) << "nothing before it to skip";
    EXPECT_EQ(CutEmbeddedPropertyList("no property list"), std::nullopt);
    EXPECT_EQ(CutEmbeddedPropertyList(""), std::nullopt);
    EXPECT_EQ(CutEmbeddedPropertyList("x<plist</plist>"), "<plist</plist>");
    EXPECT_EQ(ProvisioningProfileFromText("x<plist version=\"1.0\"><dict><key>a</key>"), nullptr) << "unparseable";
    // Nesting deeper than the reader allows is refused before libplist recurses into it.
    std::string deep = "x<plist><dict><key>a</key>";
    for (int i = 0; i < kMaxPropertyListDepth + 8; ++i)
        deep += "<array>";
    EXPECT_EQ(ProvisioningProfileFromText(deep), nullptr);
}

TEST(ProvisioningProfile, TheMainBundlesEmbeddedProfileOrNone)
{
    ScopedTemporaryDirectory folder;
    const std::string previous = MainBundlePath();
    SetMainBundlePath(folder.Path());
    EXPECT_EQ(ReadEmbeddedProvisioningProfile(), nullptr) << "no profile: a store build";
    {
        std::ofstream file(folder / "embedded.mobileprovision", std::ios::binary);
        file << Envelope(std::string(kTwoDevices) + "<key>ProvisionsAllDevices</key><true/>");
    }
    const std::unique_ptr<NSPropertyList> profile = ReadEmbeddedProvisioningProfile();
    EXPECT_EQ(InstallModeFromProfile(profile.get()), kInstallModeEnterprise);
    {
        std::ofstream file(folder / "embedded.mobileprovision", std::ios::binary | std::ios::trunc);
        file << "\x30\x82 not a profile";
    }
    EXPECT_EQ(InstallModeFromProfile(ReadEmbeddedProvisioningProfile().get()), kInstallModeStore);
    SetMainBundlePath(previous);
}
} // namespace
