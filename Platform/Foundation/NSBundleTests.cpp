#include "Platform/Foundation/NSBundle.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

namespace
{
TEST(NSBundle, TheMainBundlePathIsAbsoluteAndPlain)
{
    const std::string saved = MainBundlePath();
    EXPECT_EQ(MainBundlePath().front(), '/');
    const std::string current = std::filesystem::current_path().string();
    const struct
    {
        const char* given;
        std::string expected;
    } cases[] = {
        {"bundles/Demo", current + "/bundles/Demo"},
        {"./bundles/../Demo/", current + "/Demo"},
        {"/opt/app//Demo/", "/opt/app/Demo"},
        {"/", "/"},
    };
    for (const auto& entry : cases)
    {
        SetMainBundlePath(entry.given);
        EXPECT_EQ(MainBundlePath(), entry.expected) << entry.given;
    }
    SetMainBundlePath(saved);
}
} // namespace
