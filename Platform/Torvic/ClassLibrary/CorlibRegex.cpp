/*
 * Answers one managed call by checking both arguments, compiling the pattern with PCRE2, running
 * the match under fixed limits and turning the result code into a bool or a managed exception. No
 * compiled pattern is kept between calls, so a repeated pattern is compiled again each time. The
 * PCRE2 objects are owned by unique_ptr with small deleters, and PCRE2's error codes become
 * readable text for the exception messages.
 */
#include "Platform/Torvic/ClassLibrary/CorlibRegex.h"

#include "Platform/Torvic/TorvicInternal.h"

// Has to come before pcre2.h: it makes unsuffixed names such as pcre2_compile mean the 16-bit
// functions.
#define PCRE2_CODE_UNIT_WIDTH 16
#include <pcre2.h>

#include <memory>
#include <string>

namespace Managed::System::Text::RegularExpressions
{
namespace
{
// Bounds backtracking so that a pathological pattern ends with an error instead of a hang.
constexpr uint32_t kMatchLimit = 1000000;
constexpr uint32_t kDepthLimit = 10000;

struct CodeDeleter
{
    void operator()(pcre2_code* code) const { pcre2_code_free(code); }
};
struct MatchDataDeleter
{
    void operator()(pcre2_match_data* data) const { pcre2_match_data_free(data); }
};
struct MatchContextDeleter
{
    void operator()(pcre2_match_context* context) const { pcre2_match_context_free(context); }
};

std::string ErrorText(int code)
{
    PCRE2_UCHAR16 buffer[256];
    // A negative length means no complete message was produced; the loop then does not run and the
    // text stays empty.
    const int length = pcre2_get_error_message(code, buffer, sizeof(buffer) / sizeof(buffer[0]));
    std::string text;
    for (int i = 0; i < length; ++i)
        text += buffer[i] < 0x80 ? static_cast<char>(buffer[i]) : '?';
    return text;
}

PCRE2_SPTR16 Units(TorvicString* text) { return reinterpret_cast<PCRE2_SPTR16>(text->chars); }
} // namespace

bool Regex::IsMatch(TorvicString* input, TorvicString* pattern)
{
    if (input == nullptr)
        TorvicThrow(TorvicClassOf<ArgumentNullException>(), "input");
    if (pattern == nullptr)
        TorvicThrow(TorvicClassOf<ArgumentNullException>(), "pattern");

    int error = 0;
    PCRE2_SIZE offset = 0;
    // PCRE2_UCP without PCRE2_UTF gives the classes Unicode properties while each 16-bit unit
    // stays a character of its own. Lengths are passed explicitly, so a NUL does not end the
    // pattern.
    std::unique_ptr<pcre2_code, CodeDeleter> code(
        pcre2_compile(Units(pattern), static_cast<PCRE2_SIZE>(pattern->length), PCRE2_UCP, &error, &offset, nullptr));
    if (code == nullptr)
    {
        const std::string message = "Invalid pattern '" + TorvicStringToUtf8(pattern) + "' at offset " +
                                    std::to_string(offset) + ". " + ErrorText(error) + ".";
        TorvicThrow(TorvicClassOf<ArgumentException>(), message.c_str());
    }

    std::unique_ptr<pcre2_match_data, MatchDataDeleter> data(pcre2_match_data_create_from_pattern(code.get(), nullptr));
    std::unique_ptr<pcre2_match_context, MatchContextDeleter> context(pcre2_match_context_create(nullptr));
    if (data == nullptr || context == nullptr)
        TorvicThrow(TorvicClassOf<OutOfMemoryException>(), nullptr);
    pcre2_set_match_limit(context.get(), kMatchLimit);
    pcre2_set_depth_limit(context.get(), kDepthLimit);

    const int result =
        pcre2_match(code.get(), Units(input), static_cast<PCRE2_SIZE>(input->length), 0, 0, data.get(), context.get());
    // Zero would still be a match, one with more groups than the match data can hold.
    if (result >= 0)
        return true;
    if (result == PCRE2_ERROR_NOMATCH)
        return false;
    // Exceeding kMatchLimit or kDepthLimit arrives here as a negative code other than NOMATCH.
    const std::string message = "The match of '" + TorvicStringToUtf8(pattern) + "' failed. " + ErrorText(result) + ".";
    TorvicThrow(TorvicClassOf<InvalidOperationException>(), message.c_str());
}

TORVIC_CLASS(kTorvicCorlib, Regex, Object, "System.Text.RegularExpressions", "Regex", kTorvicTypePublic)
{
    Method<&Regex::IsMatch>("IsMatch");
}
} // namespace Managed::System::Text::RegularExpressions
