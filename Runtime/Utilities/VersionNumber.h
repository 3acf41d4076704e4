#pragma once
// Engine version numbers such as "2018.1.6f1": year, minor, patch, release type, revision.
#include <cstdint>

enum VersionReleaseType : int32_t
{
    kVersionReleaseAlpha = 0,        // 'a'
    kVersionReleaseBeta = 1,         // 'b'
    kVersionReleaseFinal = 2,        // 'f', also an absent letter
    kVersionReleasePatch = 3,        // 'p'
    kVersionReleaseExperimental = 4, // 'x'
};

struct VersionNumber
{
    int32_t year = 0;
    int32_t minor = 0;
    int32_t patch = 0;
    int32_t releaseType = 0;
    int32_t revision = 0;
};

// Fields start at 0. A text that ends early gives release type 'f' for what is missing. A
// wrong character logs "Invalid version provided - ... expected, got <c>" as an error and
// stops with the fields read so far; characters after the revision are ignored. Numbers beyond
// the int32 range saturate.
VersionNumber ParseVersion(const char* text);
// Lexicographic over the five fields.
bool VersionLess(const VersionNumber& a, const VersionNumber& b);

constexpr const char* kEngineVersionString = "2018.1.6f1";
// kEngineVersionString, parsed once. Any thread.
const VersionNumber& GetEngineVersion();
