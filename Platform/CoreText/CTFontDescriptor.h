#pragma once
// Font descriptors over the host's installed fonts (fontconfig): a set of attributes (family,
// name, style, file URL, symbolic traits), and the best installed font for such a set. An
// attribute named mandatory must hold in the match: a family asked for as mandatory makes a font
// of another family no match. Any thread.
#include <cstdint>
#include <memory>
#include <optional>
#include <set>
#include <string>

inline constexpr const char* kCTFontFamilyNameAttribute = "NSFontFamilyAttribute";
inline constexpr const char* kCTFontNameAttribute = "NSFontNameAttribute";
inline constexpr const char* kCTFontStyleNameAttribute = "NSFontFaceAttribute";
inline constexpr const char* kCTFontURLAttribute = "NSCTFontFileURLAttribute";
inline constexpr const char* kCTFontTraitsAttribute = "NSCTFontTraitsAttribute";

enum CTFontSymbolicTraits : uint32_t
{
    kCTFontItalicTrait = 1u << 0,
    kCTFontBoldTrait = 1u << 1,
};

struct CTFontDescriptorAttributes
{
    std::optional<std::string> familyName;
    std::optional<std::string> name;
    std::optional<std::string> styleName;
    // A file URL ("file:///..."), as the platform gives it.
    std::optional<std::string> url;
    // kCTFontSymbolicTrait of the traits dictionary.
    std::optional<uint32_t> symbolicTraits;
};

class CTFontDescriptor
{
  public:
    explicit CTFontDescriptor(CTFontDescriptorAttributes attributes) : m_Attributes(std::move(attributes)) {}
    const CTFontDescriptorAttributes& Attributes() const { return m_Attributes; }

  private:
    CTFontDescriptorAttributes m_Attributes;
};

using CTFontDescriptorRef = std::shared_ptr<const CTFontDescriptor>;

CTFontDescriptorRef CTFontDescriptorCreateWithAttributes(const CTFontDescriptorAttributes& attributes);
// Null when no installed font matches (or none keeps the mandatory attributes).
CTFontDescriptorRef CTFontDescriptorCreateMatchingFontDescriptor(const CTFontDescriptor& descriptor,
                                                                 const std::set<std::string>* mandatoryAttributes);
// The file-system path of a file URL into a buffer; false when it is not a file URL or does not
// fit (with its NUL).
bool CFURLGetFileSystemRepresentation(const std::string& url, char* buffer, size_t bufferSize);
