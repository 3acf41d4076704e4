/*
 * Finds the installed font closest to a set of attributes by translating them to a fontconfig
 * pattern, matching it, and reading the winner back into a new descriptor. The matching runs under
 * one process-wide mutex, and strings are copied out before the pattern that owns them is
 * destroyed. The resulting file URL can be turned back into a path by the last function.
 */
#include "Platform/CoreText/CTFontDescriptor.h"

#include <fontconfig/fontconfig.h>

#include <cctype>
#include <cstring>
#include <mutex>

namespace
{
// The length check comes first, so the loop can index both strings by b's size. The casts matter
// because tolower is undefined for negative char values.
bool EqualIgnoringCase(const char* a, const std::string& b)
{
    if (std::strlen(a) != b.size())
        return false;
    for (size_t i = 0; i < b.size(); ++i)
        if (std::tolower(static_cast<unsigned char>(a[i])) != std::tolower(static_cast<unsigned char>(b[i])))
            return false;
    return true;
}

std::optional<std::string> StringOf(FcPattern* pattern, const char* object)
{
    FcChar8* value = nullptr;
    if (FcPatternGetString(pattern, object, 0, &value) != FcResultMatch || value == nullptr)
        return std::nullopt;
    return std::string(reinterpret_cast<const char*>(value));
}

// A font can carry several family names, so each index is tried until fontconfig reports no more.
bool HasFamily(FcPattern* pattern, const std::string& family)
{
    FcChar8* value = nullptr;
    for (int i = 0; FcPatternGetString(pattern, FC_FAMILY, i, &value) == FcResultMatch; ++i)
        if (value != nullptr && EqualIgnoringCase(reinterpret_cast<const char*>(value), family))
            return true;
    return false;
}

// fontconfig's configuration is loaded once; its calls on it are not made concurrently.
std::mutex& FontconfigMutex()
{
    static std::mutex s_Mutex;
    return s_Mutex;
}
} // namespace

CTFontDescriptorRef CTFontDescriptorCreateWithAttributes(const CTFontDescriptorAttributes& attributes)
{
    return std::make_shared<CTFontDescriptor>(attributes);
}

CTFontDescriptorRef CTFontDescriptorCreateMatchingFontDescriptor(const CTFontDescriptor& descriptor,
                                                                 const std::set<std::string>* mandatoryAttributes)
{
    const CTFontDescriptorAttributes& wanted = descriptor.Attributes();
    std::lock_guard<std::mutex> lock(FontconfigMutex());
    if (FcInit() != FcTrue)
        return nullptr;
    FcPattern* pattern = FcPatternCreate();
    if (wanted.familyName)
        FcPatternAddString(pattern, FC_FAMILY, reinterpret_cast<const FcChar8*>(wanted.familyName->c_str()));
    if (wanted.name)
        FcPatternAddString(pattern, FC_POSTSCRIPT_NAME, reinterpret_cast<const FcChar8*>(wanted.name->c_str()));
    if (wanted.styleName)
        FcPatternAddString(pattern, FC_STYLE, reinterpret_cast<const FcChar8*>(wanted.styleName->c_str()));
    const uint32_t traits = wanted.symbolicTraits.value_or(0);
    // Weight and slant are set even when no trait is asked for, so a plain request prefers a
    // regular upright face.
    FcPatternAddInteger(pattern, FC_WEIGHT, (traits & kCTFontBoldTrait) != 0 ? FC_WEIGHT_BOLD : FC_WEIGHT_REGULAR);
    FcPatternAddInteger(pattern, FC_SLANT, (traits & kCTFontItalicTrait) != 0 ? FC_SLANT_ITALIC : FC_SLANT_ROMAN);
    // Both substitutions must run before FcFontMatch: they apply the configuration's rules and
    // fill in the properties left unset.
    FcConfigSubstitute(nullptr, pattern, FcMatchPattern);
    FcDefaultSubstitute(pattern);
    FcResult result = FcResultNoMatch;
    FcPattern* match = FcFontMatch(nullptr, pattern, &result);
    FcPatternDestroy(pattern);
    if (match == nullptr)
        return nullptr;
    const bool familyMandatory =
        mandatoryAttributes != nullptr && mandatoryAttributes->count(kCTFontFamilyNameAttribute) != 0;
    // FcFontMatch returns the closest font, which may belong to another family, so a mandatory
    // family has to be checked on the result.
    if (result != FcResultMatch || (familyMandatory && wanted.familyName && !HasFamily(match, *wanted.familyName)))
    {
        FcPatternDestroy(match);
        return nullptr;
    }
    CTFontDescriptorAttributes found;
    // A mandatory family keeps the caller's spelling, since the check ignored case and may have
    // matched a later name of the font. Otherwise the font's first name is used.
    found.familyName = familyMandatory && wanted.familyName ? wanted.familyName : StringOf(match, FC_FAMILY);
    found.name = StringOf(match, FC_POSTSCRIPT_NAME);
    if (!found.name)
        found.name = StringOf(match, FC_FULLNAME);
    found.styleName = StringOf(match, FC_STYLE);
    if (const std::optional<std::string> file = StringOf(match, FC_FILE))
        found.url = "file://" + *file;
    // These defaults remain when the match has no such value.
    int weight = FC_WEIGHT_REGULAR;
    int slant = FC_SLANT_ROMAN;
    FcPatternGetInteger(match, FC_WEIGHT, 0, &weight);
    FcPatternGetInteger(match, FC_SLANT, 0, &slant);
    // Weights above bold count as bold too, and any slant other than roman, oblique included,
    // counts as italic.
    found.symbolicTraits =
        (weight >= FC_WEIGHT_BOLD ? kCTFontBoldTrait : 0u) | (slant != FC_SLANT_ROMAN ? kCTFontItalicTrait : 0u);
    FcPatternDestroy(match);
    return std::make_shared<CTFontDescriptor>(found);
}

bool CFURLGetFileSystemRepresentation(const std::string& url, char* buffer, size_t bufferSize)
{
    static constexpr const char kScheme[] = "file://";
    if (url.compare(0, sizeof(kScheme) - 1, kScheme) != 0)
        return false;
    const std::string path = url.substr(sizeof(kScheme) - 1);
    if (buffer == nullptr || path.size() + 1 > bufferSize)
        return false;
    std::memcpy(buffer, path.c_str(), path.size() + 1);
    return true;
}
