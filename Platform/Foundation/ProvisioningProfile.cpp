#include "Platform/Foundation/ProvisioningProfile.h"

#include "Platform/Foundation/NSBundle.h"

#include <fstream>
#include <iterator>

namespace
{
constexpr std::string_view kOpen = "<plist";
constexpr std::string_view kClose = "</plist>";

bool IsWhiteSpace(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\v' || c == '\f'; }

size_t SkipWhiteSpace(std::string_view text, size_t at)
{
    while (at < text.size() && IsWhiteSpace(text[at]))
        ++at;
    return at;
}
} // namespace

std::optional<std::string> CutEmbeddedPropertyList(std::string_view latin1Text)
{
    // Up to "<plist": at least one character must be skipped for the scan to succeed.
    size_t at = SkipWhiteSpace(latin1Text, 0);
    const size_t open = latin1Text.find(kOpen, at);
    const size_t start = open == std::string_view::npos ? latin1Text.size() : open;
    if (start == at)
        return std::nullopt;
    at = SkipWhiteSpace(latin1Text, start);
    const size_t close = latin1Text.find(kClose, at);
    const size_t end = close == std::string_view::npos ? latin1Text.size() : close;
    if (end == at)
        return std::nullopt;
    std::string cut(latin1Text.substr(at, end - at));
    cut += kClose;
    return cut;
}

std::unique_ptr<NSPropertyList> ProvisioningProfileFromText(std::string_view latin1Text)
{
    // Latin-1 maps every byte to one character and back, so the cut text is the bytes.
    const std::optional<std::string> cut = CutEmbeddedPropertyList(latin1Text);
    return cut.has_value() ? NSPropertyList::FromData(*cut) : nullptr;
}

std::unique_ptr<NSPropertyList> ReadEmbeddedProvisioningProfile()
{
    std::ifstream file(MainBundlePath() + "/embedded.mobileprovision", std::ios::binary);
    if (!file)
        return nullptr;
    const std::string text((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
    if (file.bad())
        return nullptr;
    return ProvisioningProfileFromText(text);
}

int32_t InstallModeFromProfile(const NSPropertyList* profile)
{
    if (profile == nullptr)
        return kInstallModeStore;
    if (PropertyListBool(profile, "ProvisionsAllDevices"))
        return kInstallModeEnterprise;
    const NSPropertyList* devices = profile->Find("ProvisionedDevices");
    if (devices == nullptr || devices->GetKind() != NSPropertyList::Kind::Array || devices->Count() == 0)
        return kInstallModeStore;
    return PropertyListBool(profile->Find("Entitlements"), "get-task-allow") ? kInstallModeDevelopment
                                                                             : kInstallModeAdHoc;
}
