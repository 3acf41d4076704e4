/*
 * Writes an information dictionary and a provisioning profile into a temporary folder, makes that
 * folder the main bundle, and checks what comes back through the engine's getters and the
 * storyboard reader. The bundle path, the installed source and the cached name are process-wide,
 * so the test sets them up first and puts them back at its end.
 */
#include "Classes/ShellApplicationInfo.h"

#include "Platform/Foundation/NSBundle.h"
#include "Runtime/Files/FilesTestHelpers.h"
#include "Runtime/Utilities/ApplicationInfo.h"

#include <gtest/gtest.h>

#include <fstream>
#include <string>

namespace
{
void WriteFile(const std::string& path, const std::string& text)
{
    std::ofstream file(path, std::ios::binary | std::ios::trunc);
    file << text;
}

std::string Plist(const std::string& body)
{
    return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<plist version=\"1.0\"><dict>" + body + "</dict></plist>\n";
}

TEST(ShellApplicationInfo, TheBundlesInformationAndItsProfileReachTheEngine)
{
    ScopedTemporaryDirectory folder;
    const std::string previous = MainBundlePath();
    SetMainBundlePath(folder.Path());
    EXPECT_EQ(ReadMainBundleInfoDictionary(), nullptr) << "no Info.plist";
    WriteFile(folder / "Info.plist", Plist("<key>CFBundleIdentifier</key><string>com.example.vorun</string>"
                                           "<key>CFBundleVersion</key><string>42</string>"
                                           "<key>UILaunchStoryboardName</key><string>LaunchScreen</string>"));
    // Two devices and no "get-task-allow": an ad hoc build, which names no installer.
    WriteFile(folder / "embedded.mobileprovision",
              "\x30\x82" + Plist("<key>ProvisionedDevices</key><array><string>A</string><string>B</string></array>"));
    InstallApplicationInfoSource();
    // A name cached earlier in the process, even an absent one, would otherwise hide the one just
    // written.
    ResetLaunchStoryboardNameForTesting();
    EXPECT_EQ(std::string(GetBundleIdentifier().c_str()), "com.example.vorun");
    EXPECT_EQ(std::string(GetApplicationVersion().c_str()), "42") << "the bundle version without a short version";
    EXPECT_EQ(GetInstallMode(), 3);
    EXPECT_EQ(std::string(GetInstallerName().c_str()), "");
    // Stops the test here on null, since the next line builds a std::string from the pointer.
    ASSERT_NE(VorunLaunchStoryboardName(), nullptr);
    EXPECT_EQ(std::string(VorunLaunchStoryboardName()), "LaunchScreen");
    SetApplicationInfoSource(nullptr);
    SetMainBundlePath(previous);
    // Otherwise "LaunchScreen" would stay cached after its folder is gone.
    ResetLaunchStoryboardNameForTesting();
}
} // namespace
