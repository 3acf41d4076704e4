// Property lists on arbitrary bytes, the two ways the shell reads them: as the bundle's
// Info.plist (the whole bytes through the property-list reader, then the keys the shell asks
// for) and as an embedded provisioning profile (the Latin-1 cut of "<plist … </plist>", the
// reader, then the install mode). Nothing may crash, hang or leak; a text that gives no profile
// is a store build, and every install mode is 1 to 4.
#include "Fuzz/FuzzCheck.h"
#include "Platform/Foundation/NSPropertyList.h"
#include "Platform/Foundation/ProvisioningProfile.h"

#include <cstddef>
#include <cstdint>
#include <string_view>

namespace
{
// Walks the whole tree, as the shell's readers may visit any part of it.
size_t CountNodes(const NSPropertyList& node, int depth)
{
    FUZZ_CHECK(depth <= kMaxPropertyListDepth);
    size_t count = 1;
    for (size_t i = 0; i < node.Count(); ++i)
        count += CountNodes(node.At(i), depth + 1);
    return count;
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);
    if (const std::unique_ptr<NSPropertyList> info = NSPropertyList::FromData(bytes))
    {
        FUZZ_CHECK(CountNodes(*info, 0) >= 1);
        for (const char* key : {"CFBundleShortVersionString", "CFBundleVersion", "CFBundleIdentifier",
                                "UILaunchStoryboardName", "UIStatusBarHidden", "UISupportedInterfaceOrientations"})
        {
            if (const NSPropertyList* value = info->Find(key))
                FUZZ_CHECK(value->Count() == 0 || value->GetKind() == NSPropertyList::Kind::Array ||
                           value->GetKind() == NSPropertyList::Kind::Dictionary);
        }
    }
    const std::unique_ptr<NSPropertyList> profile = ProvisioningProfileFromText(bytes);
    const int32_t mode = InstallModeFromProfile(profile.get());
    FUZZ_CHECK(mode >= kInstallModeStore && mode <= kInstallModeEnterprise);
    if (profile == nullptr)
        FUZZ_CHECK(mode == kInstallModeStore);
    return 0;
}
