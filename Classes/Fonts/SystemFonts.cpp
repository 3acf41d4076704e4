/*
 * Answers font lookups from the installed fonts and supplies the families to try when a font lacks
 * a glyph. Lookups are worked out anew on each call, while the engine's fallback list is built
 * once and kept. Both reach the engine through the source that InstallSystemFontSource registers.
 */
#include "Classes/Fonts/SystemFonts.h"

#include "Classes/Services/DeviceQueries.h"
#include "Platform/CoreText/CTFontDescriptor.h"

#include <cstring>

namespace
{
constexpr const char* kFallbackFamilies[] = {"Hiragino Kaku Gothic ProN",
                                             "Heiti TC",
                                             "Heiti SC",
                                             "Apple SD Gothic Neo",
                                             ".Sukhumvit Set UI",
                                             "AppleGothic",
                                             "Noto Sans Yi",
                                             "Helvetica",
                                             "Helvetica Neue",
                                             "Arial Hebrew",
                                             "Kohinoor Devanagari",
                                             "Kohinoor Bangla",
                                             "Kohinoor Telugu",
                                             "Lao Sangam MN",
                                             "Geeza Pro",
                                             "Kailasa",
                                             ".PhoneFallback",
                                             ".LastResort"};
// Eighteen names, which with the closing null fill the 19 slots that FontFallbackListForLanguage
// writes; a longer table needs a larger storage in its callers.
constexpr size_t kFallbackCount = sizeof(kFallbackFamilies) / sizeof(kFallbackFamilies[0]);
constexpr size_t kPathBufferSize = 256;
} // namespace

SystemFontInfo VorunFindFont(const char* familyName, bool bold, uint32_t traits)
{
    SystemFontInfo info;
    if (familyName == nullptr)
        return info;
    CTFontDescriptorAttributes attributes;
    attributes.familyName = familyName;
    // Both ways of asking for bold are merged: traits 1 with bold set gives 3, bold italic.
    attributes.symbolicTraits = traits | (bold ? kCTFontBoldTrait : 0u);
    const CTFontDescriptorRef descriptor = CTFontDescriptorCreateWithAttributes(attributes);
    if (!descriptor)
        return info;
    // Only the family is binding. The traits remain a wish, which is why the flags returned below
    // are read from the match and not from the request.
    const std::set<std::string> mandatory{kCTFontFamilyNameAttribute};
    const CTFontDescriptorRef match = CTFontDescriptorCreateMatchingFontDescriptor(*descriptor, &mandatory);
    if (!match)
        return info;
    const CTFontDescriptorAttributes& found = match->Attributes();
    // When the path cannot be converted or does not fit the buffer, info.path stays empty while
    // the names are still filled in.
    char path[kPathBufferSize] = {};
    if (found.url && CFURLGetFileSystemRepresentation(*found.url, path, sizeof(path)))
        info.path = EngineString(path);
    info.familyName = EngineString(found.familyName.value_or("").c_str());
    info.name = EngineString(found.name.value_or("").c_str());
    info.styleName = EngineString(found.styleName.value_or("").c_str());
    const uint32_t symbolic = found.symbolicTraits.value_or(0);
    info.italic = (symbolic & kCTFontItalicTrait) != 0;
    info.bold = (symbolic & kCTFontBoldTrait) != 0;
    return info;
}

// Fills the caller's array and returns that same array, so the list lives as long as the storage
// does. All 19 slots are written on each call, so nothing of an earlier language remains.
const char* const* FontFallbackListForLanguage(const char* language, const char* storage[19])
{
    for (size_t i = 0; i < kFallbackCount; ++i)
        storage[i] = kFallbackFamilies[i];
    storage[kFallbackCount] = nullptr;
    const char* first[4] = {nullptr, nullptr, nullptr, nullptr};
    // Only the first two letters count, so "zh-Hant" and "zh-Hans" get the same order.
    if (language != nullptr && std::strncmp(language, "ko", 2) == 0)
        first[0] = "Apple SD Gothic Neo", first[1] = "Hiragino Kaku Gothic ProN", first[2] = "Heiti TC",
        first[3] = "Heiti SC";
    else if (language != nullptr && std::strncmp(language, "zh", 2) == 0)
        first[0] = "Heiti TC", first[1] = "Heiti SC", first[2] = "Hiragino Kaku Gothic ProN",
        first[3] = "Apple SD Gothic Neo";
    // These are the table's own first four families in another order, so no family is lost or
    // doubled. A change to the head of the table has to be made in both lists above as well.
    if (first[0] != nullptr)
        for (size_t i = 0; i < 4; ++i)
            storage[i] = first[i];
    return storage;
}

const char* const* VorunFontFallbackList()
{
    static const char* s_List[kFallbackCount + 1] = {};
    // An empty first slot means the list is not built yet; a later change of the preferred
    // language has no effect.
    if (s_List[0] == nullptr)
        FontFallbackListForLanguage(VorunPreferredLanguage(), s_List);
    return s_List;
}

void InstallSystemFontSource()
{
    static const SystemFontSource s_Source{&VorunFindFont, &VorunFontFallbackList};
    SetSystemFontSource(&s_Source);
}
