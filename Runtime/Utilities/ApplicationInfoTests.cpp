#include "Runtime/Utilities/ApplicationInfo.h"

#include <gtest/gtest.h>

#include <string>
#include <thread>

namespace
{
// The install mode is determined once per process, so the whole story is one test: asks before
// the shell installs its readers, one from another thread while it installs them, and one after
// the readers are gone.
TEST(ApplicationInfo, AnAskBeforeTheReadersAreInstalledDoesNotFixTheInstallMode)
{
    EXPECT_EQ(GetInstallMode(), 0);
    EXPECT_EQ(std::string(GetInstallerName().c_str()), "");
    static const ApplicationInfoSource source{
        [] { return EngineString("com.example.info"); },
        [] { return EngineString("7"); },
        [] { return int32_t{1}; },
    };
    int32_t askedMeanwhile = -1;
    std::thread asker([&askedMeanwhile] { askedMeanwhile = GetInstallMode(); });
    SetApplicationInfoSource(&source);
    EXPECT_EQ(GetInstallMode(), 1);
    asker.join();
    EXPECT_TRUE(askedMeanwhile == 0 || askedMeanwhile == 1) << askedMeanwhile;
    EXPECT_EQ(std::string(GetInstallerName().c_str()), "Apple Store");
    EXPECT_EQ(std::string(GetBundleIdentifier().c_str()), "com.example.info");
    SetApplicationInfoSource(nullptr);
    EXPECT_EQ(GetInstallMode(), 1) << "determined once per process";
}
} // namespace
