#pragma once
// Property lists (XML or binary) read through libplist into a tree of our own: dictionaries with
// their keys in file order, arrays, strings, booleans, integers, reals, data and dates. A text
// that is not a property list, or nests deeper than kMaxPropertyListDepth, reads as nothing.
// Any thread; a tree is immutable once read.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

inline constexpr int kMaxPropertyListDepth = 256;

class NSPropertyList
{
  public:
    enum class Kind : uint8_t
    {
        Dictionary,
        Array,
        String,
        Boolean,
        Integer,
        Real,
        Data,
        Date,
    };

    // Null for bytes that are not a property list.
    static std::unique_ptr<NSPropertyList> FromData(std::string_view bytes);

    Kind GetKind() const { return m_Kind; }
    // A dictionary's value for the key; null for a missing key or when this is no dictionary.
    const NSPropertyList* Find(std::string_view key) const;
    // Missing values read as false, 0 or empty.
    bool BoolValue() const { return m_Kind == Kind::Boolean && m_Integer != 0; }
    int64_t IntegerValue() const { return m_Kind == Kind::Integer ? m_Integer : 0; }
    double RealValue() const { return m_Kind == Kind::Real ? m_Real : 0.0; }
    // The text of a string, or the bytes of data.
    const std::string& StringValue() const { return m_Text; }
    // An array's items, or a dictionary's values in key order.
    size_t Count() const { return m_Children.size(); }
    const NSPropertyList& At(size_t index) const { return *m_Children[index].second; }
    const std::string& KeyAt(size_t index) const { return m_Children[index].first; }

  private:
    Kind m_Kind = Kind::Dictionary;
    int64_t m_Integer = 0;
    double m_Real = 0.0;
    std::string m_Text;
    std::vector<std::pair<std::string, std::unique_ptr<NSPropertyList>>> m_Children;

    friend struct PropertyListBuilder;
};

// A bool of the dictionary (false when missing or not a boolean).
bool PropertyListBool(const NSPropertyList* dictionary, std::string_view key);
