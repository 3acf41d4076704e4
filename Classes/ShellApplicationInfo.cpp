/*
 * Reads the main bundle's property list and provisioning profile and offers the results to the
 * engine through a table of three functions. Identifier, version and install mode are read from
 * disk at each call; only the launch storyboard's name is cached.
 */
#include "Classes/ShellApplicationInfo.h"

#include "Platform/Foundation/NSBundle.h"
#include "Platform/Foundation/ProvisioningProfile.h"
#include "Runtime/Utilities/ApplicationInfo.h"

#include <fstream>
#include <iterator>
#include <optional>
#include <string>

namespace
{
// A null dictionary, a missing key and a value that is not a string all give an empty string, so
// callers need no checks.
std::string StringOf(const NSPropertyList* dictionary, const char* key)
{
    const NSPropertyList* value = dictionary != nullptr ? dictionary->Find(key) : nullptr;
    return value != nullptr && value->GetKind() == NSPropertyList::Kind::String ? value->StringValue() : std::string();
}

EngineString BundleIdentifier()
{
    return EngineString(StringOf(ReadMainBundleInfoDictionary().get(), "CFBundleIdentifier").c_str());
}

EngineString ApplicationVersion()
{
    const std::unique_ptr<NSPropertyList> info = ReadMainBundleInfoDictionary();
    std::string version = StringOf(info.get(), "CFBundleShortVersionString");
    // The fallback also covers a short version that is present but empty or of another type.
    if (version.empty())
        version = StringOf(info.get(), "CFBundleVersion");
    return EngineString(version.c_str());
}

int32_t InstallMode() { return InstallModeFromProfile(ReadEmbeddedProvisioningProfile().get()); }

// The engine is given this table's address, so the table has static lifetime.
const ApplicationInfoSource kSource{&BundleIdentifier, &ApplicationVersion, &InstallMode};
} // namespace

std::unique_ptr<NSPropertyList> ReadMainBundleInfoDictionary()
{
    std::ifstream file(MainBundlePath() + "/Info.plist", std::ios::binary);
    if (!file)
        return nullptr;
    // The extra parentheses keep this line from being parsed as a function declaration.
    const std::string bytes((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
    std::unique_ptr<NSPropertyList> info = NSPropertyList::FromData(bytes);
    return info != nullptr && info->GetKind() == NSPropertyList::Kind::Dictionary ? std::move(info) : nullptr;
}

void InstallApplicationInfoSource() { SetApplicationInfoSource(&kSource); }

namespace
{
// Read on first use; empty until then.
std::optional<std::optional<std::string>>& CachedLaunchStoryboardName()
{
    // The outer optional tells whether the dictionary was read, the inner one whether it had the
    // name, so an absent name is remembered too and not looked up again.
    static std::optional<std::optional<std::string>> s_Name;
    return s_Name;
}
} // namespace

const char* VorunLaunchStoryboardName()
{
    std::optional<std::optional<std::string>>& cached = CachedLaunchStoryboardName();
    if (!cached)
    {
        const std::unique_ptr<NSPropertyList> info = ReadMainBundleInfoDictionary();
        const NSPropertyList* name = info != nullptr ? info->Find("UILaunchStoryboardName") : nullptr;
        cached.emplace(name != nullptr && name->GetKind() == NSPropertyList::Kind::String
                           ? std::optional<std::string>(name->StringValue())
                           : std::nullopt);
    }
    // The pointer refers to the cached string and holds until ResetLaunchStoryboardNameForTesting.
    return cached->has_value() ? (*cached)->c_str() : nullptr;
}

void ResetLaunchStoryboardNameForTesting() { CachedLaunchStoryboardName().reset(); }
