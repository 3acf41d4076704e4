#pragma once
// The provisioning profile embedded in the main bundle ("embedded" of type "mobileprovision"): a
// signed envelope whose text, read as ISO Latin-1, holds the profile's XML property list, and the
// install mode it gives: 1 store (no profile, or one that provisions no device), 2 development
// (devices, and "get-task-allow" in its "Entitlements"), 3 ad hoc (devices without it), 4
// enterprise ("ProvisionsAllDevices"). Any thread.
#include "Platform/Foundation/NSPropertyList.h"

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

inline constexpr int32_t kInstallModeStore = 1;
inline constexpr int32_t kInstallModeDevelopment = 2;
inline constexpr int32_t kInstallModeAdHoc = 3;
inline constexpr int32_t kInstallModeEnterprise = 4;

// The text from "<plist" up to "</plist>", with "</plist>" appended, scanned as a text scanner
// does (skipping white space before each scan); nothing when no text precedes "<plist" or none
// follows it.
std::optional<std::string> CutEmbeddedPropertyList(std::string_view latin1Text);
// The profile's property list from a profile file's bytes; null when there is none in them.
std::unique_ptr<NSPropertyList> ProvisioningProfileFromText(std::string_view latin1Text);
// The main bundle's embedded profile; null when the bundle has none or it cannot be read.
std::unique_ptr<NSPropertyList> ReadEmbeddedProvisioningProfile();
int32_t InstallModeFromProfile(const NSPropertyList* profile);
