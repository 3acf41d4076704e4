/*
 * Answers platform queries from compile-time constants and turns a language number into its code
 * by a bounds-checked table lookup.
 */
#include "Runtime/Utilities/PlatformFacts.h"

#include <iterator>

namespace
{
constexpr int32_t kRuntimePlatform = 8;
constexpr int32_t kOperatingSystemFamily = 0;

// Indexed by language number.
constexpr const char* kLanguageCodes[] = {
    "af", "ar", "eu", "be", "bg", "ca", "zh", "cs", "da", "nl", "en", "et", "fo",      "fi",
    "fr", "de", "el", "he", "hu", "is", "id", "it", "ja", "ko", "lv", "lt", "no",      "pl",
    "pt", "ro", "ru", "hr", "sk", "sl", "es", "sv", "th", "tr", "uk", "vi", "zh-hans", "zh-hant",
};
// A code is found by position alone, so inserting or removing one shifts all that follow. This
// catches a changed count, but not a changed order.
static_assert(std::size(kLanguageCodes) == 42);
} // namespace

int32_t GetRuntimePlatform() { return kRuntimePlatform; }
EngineString GetPlatformName() { return EngineString("iPhonePlayer"); }
int32_t GetOperatingSystemFamily() { return kOperatingSystemFamily; }
bool SupportsAccelerometer() { return true; }
bool SupportsLocationService() { return true; }

EngineString SystemLanguageToCode(int32_t language)
{
    // Valid numbers are 0 ("af") to 41 ("zh-hant"); negative ones must be rejected before they are
    // used as an index.
    if (language < 0 || language >= static_cast<int32_t>(std::size(kLanguageCodes)))
        return EngineString();
    return EngineString(kLanguageCodes[language]);
}
