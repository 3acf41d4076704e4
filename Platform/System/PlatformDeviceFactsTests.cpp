/*
 * Checks four host queries: preferred languages, vendor identifier, loaded images and network
 * reachability. The language tests pair a table of pure conversions with a run through the real
 * environment variables, which are process-wide and so are put back at the end. The identifier
 * test needs no host state because the machine id is passed in. The last test asks the live host
 * and therefore asserts only what holds on differing machines.
 */
#include "Platform/System/PlatformLoadedImages.h"
#include "Platform/System/PlatformNetworkReachability.h"
#include "Platform/System/PlatformPreferredLanguages.h"
#include "Platform/System/PlatformVendorIdentifier.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>

namespace
{
TEST(PlatformPreferredLanguages, LocaleNamesBecomeLanguageTags)
{
    // The empty results cover separate exits of the conversion: "C.UTF-8" is recognised only after
    // its encoding is cut, "en US" stops at the space, and "_US" and "en_" would give tags that
    // begin or end with a dash.
    const std::pair<const char*, const char*> cases[] = {{"en_US.UTF-8", "en-US"},
                                                         {"pt_BR", "pt-BR"},
                                                         {"de_DE@euro", "de-DE"},
                                                         {"zh-Hant-TW", "zh-Hant-TW"},
                                                         {"fr", "fr"},
                                                         {"C", ""},
                                                         {"POSIX", ""},
                                                         {"C.UTF-8", ""},
                                                         {"", ""},
                                                         {"_US", ""},
                                                         {"en US", ""},
                                                         {"en_", ""}};
    for (const auto& [name, tag] : cases)
        EXPECT_EQ(Platform::LocaleNameToLanguageTag(name), tag) << name;
}

TEST(PlatformPreferredLanguages, LanguageComesBeforeLangWithoutRepeats)
{
    const char* language = std::getenv("LANGUAGE");
    const char* lang = std::getenv("LANG");
    // Copied into strings because the pointers from getenv may no longer be valid once setenv
    // changes the same variable.
    const std::string savedLanguage = language != nullptr ? language : "";
    const std::string savedLang = lang != nullptr ? lang : "";
    // "C" gives an empty tag and is skipped, and LANG turns into "en-GB", which LANGUAGE already
    // supplied, so two tags remain of four entries.
    setenv("LANGUAGE", "pt_BR:C:en_GB", 1);
    setenv("LANG", "en_GB.UTF-8", 1);
    EXPECT_EQ(Platform::GetPreferredLanguages(), (std::vector<std::string>{"pt-BR", "en-GB"}));
    unsetenv("LANGUAGE");
    setenv("LANG", "C", 1);
    EXPECT_TRUE(Platform::GetPreferredLanguages().empty());
    // LANGUAGE is already unset here, so it needs work only if it existed before; LANG still holds
    // "C" and must be either restored or removed.
    if (language != nullptr)
        setenv("LANGUAGE", savedLanguage.c_str(), 1);
    if (lang != nullptr)
        setenv("LANG", savedLang.c_str(), 1);
    else
        unsetenv("LANG");
}

TEST(PlatformVendorIdentifier, TheIdentifierIsAUuidPerApplicationThatHidesTheMachineId)
{
    const std::string machine = "0123456789abcdef0123456789abcdef";
    const std::string first = Platform::MakeVendorIdentifier(machine, "com.example.one");
    EXPECT_EQ(first, Platform::MakeVendorIdentifier(machine, "com.example.one"));
    EXPECT_NE(first, Platform::MakeVendorIdentifier(machine, "com.example.two"));
    EXPECT_NE(first, Platform::MakeVendorIdentifier("fedcba9876543210fedcba9876543210", "com.example.one"));
    // Fatal on a wrong length, since the checks below index up to position 23.
    ASSERT_EQ(first.size(), 36u);
    // Index 14 opens the third group (8 digits, dash, 4 digits, dash), where a UUID carries its
    // version.
    EXPECT_EQ(first[14], '4');
    for (size_t dash : {8u, 13u, 18u, 23u})
        EXPECT_EQ(first[dash], '-');
    // Lowered first so that the search finds the machine id's leading digits in either letter
    // case.
    std::string lower = first;
    std::transform(lower.begin(), lower.end(), lower.begin(), [](unsigned char c) { return std::tolower(c); });
    EXPECT_EQ(lower.find("01234567"), std::string::npos);
}

TEST(PlatformDeviceFacts, TheHostListsItsImagesAndItsInterfaces)
{
    const std::vector<std::string> images = Platform::GetLoadedImageNames();
    EXPECT_TRUE(std::any_of(images.begin(), images.end(),
                            [](const std::string& name) { return name.find("libc.so") != std::string::npos; }));
    // Starts with every bit set, so the check below fails if the call returns true without writing
    // the flags.
    uint32_t flags = 0xFFFFFFFFu;
    ASSERT_TRUE(Platform::GetNetworkReachabilityFlags(flags));
    EXPECT_EQ(flags & ~Platform::kReachabilityReachable, 0u) << "never cellular, never connection required";
}
} // namespace
