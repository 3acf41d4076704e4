// Dates as text under the invariant culture: custom patterns and the standard letters, written
// and read exactly.
#include "Platform/Torvic/ClassLibrary/CorlibDateTime.h"

#include <array>

namespace Managed::System::DateTimeText
{
namespace
{
using Globalization::DateTimeStyles;

// Indexed from zero, so a month of 1 to 12 is looked up as month - 1, and a name matched while
// reading needs one added to its index.
constexpr std::array<const char*, 12> kMonthNames = {"January",   "February", "March",    "April",
                                                     "May",       "June",     "July",     "August",
                                                     "September", "October",  "November", "December"};
// Same order as the full names, since either list is indexed by the same number. "May" stands in
// both, so it reads alike under MMM and MMMM.
constexpr std::array<const char*, 12> kMonthAbbreviations = {"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                                             "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};
// Sunday is index 0, which is the numbering DayOfWeek returns; the order here and that formula
// must agree.
constexpr std::array<const char*, 7> kDayNames = {"Sunday",   "Monday", "Tuesday", "Wednesday",
                                                  "Thursday", "Friday", "Saturday"};
constexpr std::array<const char*, 7> kDayAbbreviations = {"Sun", "Mon", "Tue", "Wed", "Thu", "Fri", "Sat"};

// The pattern behind a standard letter; an empty view for a letter that is none.
std::u16string_view StandardPattern(char16_t letter)
{
    // The patterns go through the same Tokenize as custom ones, so quoting matters here too: in
    // the 'r' pattern a bare GMT would have its M read as a month.
    switch (letter)
    {
    case u'd': return u"MM/dd/yyyy";
    case u'D': return u"dddd, dd MMMM yyyy";
    case u'f': return u"dddd, dd MMMM yyyy HH:mm";
    case u'F': return u"dddd, dd MMMM yyyy HH:mm:ss";
    case u'g': return u"MM/dd/yyyy HH:mm";
    case u'G': return u"MM/dd/yyyy HH:mm:ss";
    case u'm':
    case u'M': return u"MMMM dd";
    case u'o':
    case u'O': return u"yyyy'-'MM'-'dd'T'HH':'mm':'ss'.'fffffffK";
    case u'r':
    case u'R': return u"ddd, dd MMM yyyy HH':'mm':'ss 'GMT'";
    case u's': return u"yyyy'-'MM'-'dd'T'HH':'mm':'ss";
    case u't': return u"HH:mm";
    case u'T': return u"HH:mm:ss";
    case u'u': return u"yyyy'-'MM'-'dd HH':'mm':'ss'Z'";
    case u'y':
    case u'Y': return u"yyyy MMMM";
    default: return {};
    }
}

bool IsPatternLetter(char16_t c)
{
    // Any other character, such as ':' , '/' or 'T', stands for itself in a pattern. A letter
    // added here also needs a case in Format and in ReadToken, because both send whatever they
    // don't name to the handling of K.
    return c == u'd' || c == u'M' || c == u'y' || c == u'h' || c == u'H' || c == u'm' || c == u's' || c == u'f' ||
           c == u'F' || c == u't' || c == u'z' || c == u'K';
}

// One step of a pattern: a run of one pattern letter, or one literal character.
struct PatternToken
{
    char16_t letter = 0;
    int count = 0;
    char16_t literal = 0;
};

// The pattern as tokens; false for an unclosed quote, a trailing escape or a bad '%'.
bool Tokenize(std::u16string_view pattern, std::u16string& literals, std::basic_string<char16_t>& letters,
              std::basic_string<int>& counts)
{
    // Each step appends exactly one entry to all three lists, so one index addresses the same
    // token in each. Letter 0 marks a literal, with count 0; a pattern letter carries a zero
    // literal. For example, dd'x' becomes letters d,0 with counts 2,0 and literals 0,x.
    for (size_t i = 0; i < pattern.size();)
    {
        const char16_t c = pattern[i];
        if (IsPatternLetter(c))
        {
            // The whole run of one letter becomes a single token, so "yyyy" is y with count 4, not
            // four tokens.
            size_t n = 1;
            while (i + n < pattern.size() && pattern[i + n] == c)
                ++n;
            letters += c;
            counts += static_cast<int>(n);
            literals += u'\0';
            i += n;
        }
        else if (c == u'\'' || c == u'"')
        {
            // Quoted text yields one literal token per character. Only the same quote character
            // closes it, so a double quote may stand inside single quotes and the other way round.
            size_t j = i + 1;
            for (; j < pattern.size() && pattern[j] != c; ++j)
            {
                if (pattern[j] == u'\\')
                {
                    // The backslash itself is dropped and the character after it is taken
                    // literally, even the closing quote. Without the end check, the index below
                    // would run past the pattern.
                    if (++j == pattern.size())
                        return false;
                }
                letters += u'\0';
                counts += 0;
                literals += pattern[j];
            }
            if (j == pattern.size())
                return false;
            i = j + 1;
        }
        else if (c == u'\\' || c == u'%')
        {
            // '%' makes a lone letter a custom pattern: "d" by itself is the standard short date,
            // while "%d" is the day number. It takes just one letter, so "%dd" gives two d tokens
            // of count 1. A backslash accepts whatever character follows it.
            if (i + 1 == pattern.size() || (c == u'%' && !IsPatternLetter(pattern[i + 1])))
                return false;
            if (c == u'%')
            {
                letters += pattern[i + 1];
                counts += 1;
                literals += u'\0';
            }
            else
            {
                letters += u'\0';
                counts += 0;
                literals += pattern[i + 1];
            }
            i += 2;
        }
        else
        {
            letters += u'\0';
            counts += 0;
            literals += c;
            i += 1;
        }
    }
    return true;
}

// A pattern as three parallel lists of equal length, owned here, so that the tokens don't depend
// on the format string they came from.
struct Tokens
{
    std::u16string literals;
    std::basic_string<char16_t> letters;
    std::basic_string<int> counts;
    size_t size() const { return letters.size(); }
};

// A one-character format is always looked up as a standard letter and fails if there is none, so a
// lone "-" gives no tokens. An empty format means 'G'. Format and ParseExact both start here,
// which keeps the two in step on what a pattern means.
std::optional<Tokens> TokensOf(const std::u16string& format)
{
    std::u16string_view pattern = format;
    if (pattern.empty())
        pattern = StandardPattern(u'G');
    else if (pattern.size() == 1)
    {
        pattern = StandardPattern(format[0]);
        if (pattern.empty())
            return std::nullopt;
    }
    Tokens tokens;
    if (!Tokenize(pattern, tokens.literals, tokens.letters, tokens.counts))
        return std::nullopt;
    return tokens;
}

void AppendAscii(std::u16string& out, const char* text)
{
    for (; *text != '\0'; ++text)
        out += static_cast<char16_t>(*text);
}

// Decimal digits padded on the left with zeros to at least width; a longer number is written in
// full, never cut. The value must not be negative, because the remainder would then fall below the
// digit characters.
void AppendNumber(std::u16string& out, int64_t value, int width)
{
    std::u16string digits;
    // The body runs at least once, so zero comes out as "0" and not as an empty string.
    do
    {
        digits.insert(digits.begin(), static_cast<char16_t>(u'0' + value % 10));
        value /= 10;
    } while (value > 0);
    for (int i = static_cast<int>(digits.size()); i < width; ++i)
        out += u'0';
    out += digits;
}

// One z gives hours without padding, two give two-digit hours, three or more add the minutes. For
// -19800 seconds and count 3, that is 330 minutes, written "-05:30".
void AppendOffset(std::u16string& out, int64_t seconds, int count)
{
    out += seconds < 0 ? u'-' : u'+';
    // The sign is already written, so the split into hours and minutes works on the absolute
    // value.
    const int64_t minutes = (seconds < 0 ? -seconds : seconds) / 60;
    AppendNumber(out, minutes / 60, count == 1 ? 1 : 2);
    if (count >= 3)
    {
        out += u':';
        AppendNumber(out, minutes % 60, 2);
    }
}

// The offset a date shows: none for UTC, the local zone's for the other two kinds.
int64_t ShownOffset(DateTime value)
{
    if (value.get_Kind() == DateTimeKind::Utc)
        return 0;
    // The zone lookup takes seconds from the Unix epoch, while ticks count from the start of year
    // 1, hence the shift before the division.
    return LocalOffsetAtLocal((value.get_Ticks() - kUnixEpochTicks) / kTicksPerSecond);
}

// Scales between a count of fraction digits and ticks, of which a second has ten million. Used as
// index 7 - digits, so a count above 7 has to be refused before the lookup.
constexpr int64_t kPowersOfTen[] = {1, 10, 100, 1000, 10000, 100000, 1000000, 10000000};

// What the reader gathered; -1 where a field was not given.
struct ReadFields
{
    int64_t year = -1;
    int32_t month = -1;
    int32_t day = -1;
    int32_t dayOfWeek = -1;
    int32_t hour = -1;
    int32_t hour12 = -1;
    // Minute, second and fraction start at 0 instead of -1: leaving them out of the pattern simply
    // means zero, and nothing later asks whether they were given.
    int32_t minute = 0;
    int32_t second = 0;
    int64_t fraction = 0;
    int32_t pm = -1;
    bool hasOffset = false;
    int64_t offsetSeconds = 0;
    bool utcMarker = false;
};

// A cursor over the input. It only views the text, so the string must outlive it. Word and Name
// leave the position alone when they fail, but Number may have consumed digits, so its callers
// give up the whole parse on failure.
struct Reader
{
    std::u16string_view text;
    size_t at = 0;

    bool Done() const { return at >= text.size(); }
    // minDigits to maxDigits decimal digits.
    bool Number(int minDigits, int maxDigits, int64_t& value)
    {
        value = 0;
        int digits = 0;
        // Stops at maxDigits even if more digits follow, which lets adjoining fields be split:
        // "20240131" under yyyyMMdd reads as 2024, 01 and 31.
        while (digits < maxDigits && at < text.size() && text[at] >= u'0' && text[at] <= u'9')
        {
            value = value * 10 + (text[at] - u'0');
            ++at;
            ++digits;
        }
        return digits >= minDigits;
    }
    // Folds ASCII letters only, which is enough for the invariant culture's English names.
    static char16_t Lower(char16_t c) { return c >= u'A' && c <= u'Z' ? static_cast<char16_t>(c + 32) : c; }
    bool Word(const char* word)
    {
        size_t i = 0;
        for (; word[i] != '\0'; ++i)
            if (at + i >= text.size() || Lower(text[at + i]) != Lower(static_cast<char16_t>(word[i])))
                return false;
        at += i;
        return true;
    }
    // The longest of the names that matches (full names before abbreviations), as its index.
    template <size_t N>
    bool Name(const std::array<const char*, N>& full, const std::array<const char*, N>& shortNames, bool allowFull,
              int32_t& index)
    {
        // Full names have to be tried first: "Jan" would match the start of "January" and leave
        // "uary" for the next token to trip over.
        for (size_t i = 0; allowFull && i < N; ++i)
            if (Word(full[i]))
                return index = static_cast<int32_t>(i), true;
        for (size_t i = 0; i < N; ++i)
            if (Word(shortNames[i]))
                return index = static_cast<int32_t>(i), true;
        return false;
    }
    void SkipWhite()
    {
        while (at < text.size() && (text[at] == u' ' || text[at] == u'\t' || text[at] == u'\r' || text[at] == u'\n'))
            ++at;
    }
};

bool ReadOffset(Reader& in, int count, ReadFields& fields)
{
    if (in.Done() || (in.text[in.at] != u'+' && in.text[in.at] != u'-'))
        return false;
    // The sign is consumed here whichever it is; the check above has made sure that it is one of
    // the two.
    const bool negative = in.text[in.at++] == u'-';
    int64_t hours = 0;
    int64_t minutes = 0;
    if (!in.Number(count == 1 ? 1 : 2, 2, hours))
        return false;
    if (count >= 3)
    {
        if (in.Done() || in.text[in.at++] != u':' || !in.Number(2, 2, minutes))
            return false;
    }
    if (hours > 14 || minutes > 59)
        return false;
    fields.hasOffset = true;
    // Seconds east of UTC: "+05:30" gives 5 * 3600 + 30 * 60 = 19800, and "-05:30" the same amount
    // negated. ParseExact subtracts this to reach UTC.
    fields.offsetSeconds = (negative ? -1 : 1) * (hours * 3600 + minutes * 60);
    return true;
}

bool ReadToken(Reader& in, char16_t letter, int count, ReadFields& fields)
{
    // Reads the text for one pattern letter into its field. Ranges are mostly left to ParseExact,
    // which can judge the fields together once the whole text is read.
    int64_t value = 0;
    switch (letter)
    {
    case u'y':
        if (count <= 2)
        {
            if (!in.Number(count, 2, value))
                return false;
            // The invariant culture's two-digit years run to 2049.
            fields.year = value + (value <= 49 ? 2000 : 1900);
            return true;
        }
        if (!in.Number(count, count, value))
            return false;
        fields.year = value;
        return true;
    case u'M':
        // Name gives a zero-based index and the increment turns it into 1 to 12; it is skipped
        // when no name matched. Four or more letters accept the full name or the abbreviation,
        // three only the abbreviation.
        if (count >= 3)
            return in.Name(kMonthNames, kMonthAbbreviations, count >= 4, fields.month) && (++fields.month, true);
        if (!in.Number(count, 2, value))
            return false;
        fields.month = static_cast<int32_t>(value);
        return true;
    case u'd':
        // A day name doesn't set the day; it is kept aside and later checked against the date.
        if (count >= 3)
            return in.Name(kDayNames, kDayAbbreviations, count >= 4, fields.dayOfWeek);
        if (!in.Number(count, 2, value))
            return false;
        fields.day = static_cast<int32_t>(value);
        return true;
    case u'h':
    case u'H':
    case u'm':
    case u's':
        if (!in.Number(count == 1 ? 1 : 2, 2, value))
            return false;
        (letter == u'h'   ? fields.hour12
         : letter == u'H' ? fields.hour
         : letter == u'm' ? fields.minute
                          : fields.second) = static_cast<int32_t>(value);
        return true;
    case u'f':
    case u'F':
    {
        if (count > 7)
            return false;
        const size_t start = in.at;
        // 'f' demands exactly count digits, while 'F' takes up to that many, even none.
        if (!in.Number(letter == u'f' ? count : 0, count, value))
            return false;
        // Scaled by the digits actually read, not by the count in the pattern: "5" under FFF is 5
        // * 1000000 ticks, half a second, and "123" is 1230000.
        fields.fraction = value * kPowersOfTen[7 - (in.at - start)];
        return true;
    }
    case u't':
        if (count == 1)
        {
            if (in.Word("A"))
                return fields.pm = 0, true;
            return in.Word("P") && (fields.pm = 1, true);
        }
        if (in.Word("AM"))
            return fields.pm = 0, true;
        return in.Word("PM") && (fields.pm = 1, true);
    case u'z': return ReadOffset(in, count, fields);
    default: // K: "Z", an offset, or nothing.
        if (in.Word("Z"))
            return fields.utcMarker = true, true;
        if (!in.Done() && (in.text[in.at] == u'+' || in.text[in.at] == u'-'))
            return ReadOffset(in, 3, fields);
        // Absent zone text is no error, as Format writes nothing for K when the kind is
        // unspecified.
        return true;
    }
}

// Day 0 is 1 January of year 1, a Monday, so adding one before the remainder makes Sunday 0.
int32_t DayOfWeek(int64_t days) { return static_cast<int32_t>((days + 1) % 7); }

bool Has(DateTimeStyles styles, DateTimeStyles flag)
{
    return (static_cast<int32_t>(styles) & static_cast<int32_t>(flag)) != 0;
}

DateTime Dated(int64_t ticks, DateTimeKind kind)
{
    // The kind sits in the top two bits above a 62-bit tick count. Ticks must already be within
    // range, since a negative value would overwrite the kind.
    return DateTime{static_cast<uint64_t>(ticks) | static_cast<uint64_t>(kind) << 62};
}
} // namespace

std::optional<std::u16string> Format(DateTime value, const std::u16string& format)
{
    const std::optional<Tokens> tokens = TokensOf(format);
    if (!tokens)
        return std::nullopt;
    const int64_t ticks = value.get_Ticks();
    const int64_t days = ticks / kTicksPerDay;
    // Whole days feed the calendar fields and the remainder feeds the clock fields, so the two
    // halves are worked out independently.
    const int64_t timeOfDay = ticks % kTicksPerDay;
    int64_t year = 0;
    int32_t month = 0;
    int32_t day = 0;
    CivilFromDays(days, year, month, day);
    const int64_t hour = timeOfDay / (3600 * kTicksPerSecond);
    const int64_t minute = timeOfDay / (60 * kTicksPerSecond) % 60;
    const int64_t second = timeOfDay / kTicksPerSecond % 60;
    const int64_t fraction = timeOfDay % kTicksPerSecond;
    std::u16string out;
    for (size_t i = 0; i < tokens->size(); ++i)
    {
        const char16_t letter = tokens->letters[i];
        const int n = tokens->counts[i];
        switch (letter)
        {
        case 0: out += tokens->literals[i]; break;
        case u'y': AppendNumber(out, n <= 2 ? year % 100 : year, n == 1 ? 1 : n); break;
        case u'M':
            if (n >= 3)
                AppendAscii(out, (n >= 4 ? kMonthNames : kMonthAbbreviations)[static_cast<size_t>(month - 1)]);
            else
                AppendNumber(out, month, n);
            break;
        case u'd':
            if (n >= 3)
                AppendAscii(out, (n >= 4 ? kDayNames : kDayAbbreviations)[static_cast<size_t>(DayOfWeek(days))]);
            else
                AppendNumber(out, day, n);
            break;
        // The twelve-hour clock has no zero: hours 0 and 12 both show as 12, and 13 shows as 1.
        case u'h': AppendNumber(out, hour % 12 == 0 ? 12 : hour % 12, n >= 2 ? 2 : 1); break;
        case u'H': AppendNumber(out, hour, n >= 2 ? 2 : 1); break;
        case u'm': AppendNumber(out, minute, n >= 2 ? 2 : 1); break;
        case u's': AppendNumber(out, second, n >= 2 ? 2 : 1); break;
        case u'f':
        case u'F':
        {
            if (n > 7)
                return std::nullopt;
            std::u16string digits;
            // Dividing cuts the fraction to n digits without rounding: 1239999 ticks under fff is
            // 1239999 / 10000 = 123. Padding to n keeps leading zeros, which carry the place
            // value.
            AppendNumber(digits, fraction / kPowersOfTen[7 - n], n);
            if (letter == u'F')
                while (!digits.empty() && digits.back() == u'0')
                    digits.pop_back();
            out += digits;
            break;
        }
        case u't': AppendAscii(out, n == 1 ? (hour < 12 ? "A" : "P") : (hour < 12 ? "AM" : "PM")); break;
        case u'z': AppendOffset(out, ShownOffset(value), n); break;
        // UTC shows as Z, local time as its offset with minutes, and an unspecified kind as
        // nothing, so that reading the text back can tell the three apart.
        default: // K
            if (value.get_Kind() == DateTimeKind::Utc)
                out += u'Z';
            else if (value.get_Kind() == DateTimeKind::Local)
                AppendOffset(out, ShownOffset(value), 3);
            break;
        }
    }
    return out;
}

std::optional<DateTime> ParseExact(const std::u16string& text, const std::u16string& format, DateTimeStyles styles)
{
    const std::optional<Tokens> tokens = TokensOf(format);
    if (!tokens)
        return std::nullopt;
    Reader in{text, 0};
    ReadFields fields;
    if (Has(styles, DateTimeStyles::AllowLeadingWhite))
        in.SkipWhite();
    for (size_t i = 0; i < tokens->size(); ++i)
    {
        if (Has(styles, DateTimeStyles::AllowInnerWhite) && i > 0)
            in.SkipWhite();
        const char16_t letter = tokens->letters[i];
        if (letter == 0)
        {
            const char16_t literal = tokens->literals[i];
            // Under AllowInnerWhite a space in the pattern matches any amount of white space,
            // including none.
            if (Has(styles, DateTimeStyles::AllowInnerWhite) && literal == u' ')
                continue;
            if (in.Done() || in.text[in.at] != literal)
                return std::nullopt;
            ++in.at;
        }
        else if (!ReadToken(in, letter, tokens->counts[i], fields))
            return std::nullopt;
    }
    if (Has(styles, DateTimeStyles::AllowTrailingWhite))
        in.SkipWhite();
    // The text must be used up entirely; leftover characters fail the parse.
    if (!in.Done())
        return std::nullopt;

    if (fields.year < 0 || fields.month < 0 || fields.day < 0)
    {
        int64_t nowYear = 1;
        int32_t nowMonth = 1;
        int32_t nowDay = 1;
        if (!Has(styles, DateTimeStyles::NoCurrentDateDefault))
            CivilFromDays(DateTime::get_Now().get_Ticks() / kTicksPerDay, nowYear, nowMonth, nowDay);
        // Taken before the defaults are filled in. With no date part at all, a time alone lands on
        // today; with some part given, a missing month or day becomes 1 and a missing year the
        // current one. So "2024 March" under 'y' is 1 March 2024. NoCurrentDateDefault puts 1
        // January of year 1 in place of today.
        const bool noDate = fields.year < 0 && fields.month < 0 && fields.day < 0;
        if (fields.year < 0)
            fields.year = nowYear;
        if (fields.month < 0)
            fields.month = noDate ? nowMonth : 1;
        if (fields.day < 0)
            fields.day = noDate ? nowDay : 1;
    }
    // The month is checked before DaysInMonth is called with it. This also catches 29 February
    // when the year was defaulted to one without that day.
    if (fields.year < 1 || fields.year > 9999 || fields.month < 1 || fields.month > 12 || fields.day < 1 ||
        fields.day > DaysInMonth(fields.year, fields.month))
        return std::nullopt;
    const int64_t days = DaysFromCivil(fields.year, fields.month, fields.day);
    if (fields.dayOfWeek >= 0 && fields.dayOfWeek != DayOfWeek(days))
        return std::nullopt;
    int32_t hour = fields.hour;
    if (fields.hour12 >= 0)
    {
        if (fields.hour12 < 1 || fields.hour12 > 12 || (hour >= 0 && hour != fields.hour12))
            return std::nullopt;
        // Twelve becomes 0 so that adding 12 for PM works for each hour: 12 AM is 0, 12 PM is 12
        // and 1 PM is 13.
        hour = fields.hour12 % 12;
    }
    if (hour < 0)
        hour = 0;
    if (fields.pm >= 0)
    {
        if (hour > 12 || (fields.hour12 < 0 && fields.hour >= 0 && (hour >= 12) != (fields.pm == 1)))
            return std::nullopt;
        if (fields.pm == 1 && hour < 12)
            hour += 12;
    }
    if (hour > 23 || fields.minute > 59 || fields.second > 59)
        return std::nullopt;
    int64_t ticks = days * kTicksPerDay +
                    (int64_t{hour} * 3600 + fields.minute * 60 + fields.second) * kTicksPerSecond + fields.fraction;

    const bool adjust = Has(styles, DateTimeStyles::AdjustToUniversal);
    bool universal = fields.hasOffset || fields.utcMarker;
    // The text's clock time less its offset is UTC: 10:00 +02:00 is 08:00.
    if (fields.hasOffset)
        ticks -= fields.offsetSeconds * kTicksPerSecond;
    // Checked after the offset is taken off, which can push a valid date over either end: midnight
    // on 1 January of year 1 at +01:00 falls before tick 0.
    if (ticks < 0 || ticks > kMaxTicks)
        return std::nullopt;
    // The assumption only fills a gap; a zone given in the text wins over it.
    if (!universal && Has(styles, DateTimeStyles::AssumeUniversal))
        universal = true;
    if (universal)
    {
        const DateTime utc = Dated(ticks, DateTimeKind::Utc);
        // Text with a zone normally comes back as local time. It stays UTC when the caller asks
        // for that, or when it carried the Z marker and RoundtripKind is set; a numeric offset
        // under RoundtripKind still becomes local.
        if (adjust || (fields.utcMarker && Has(styles, DateTimeStyles::RoundtripKind)))
            return utc;
        DateTime copy = utc;
        return copy.ToLocalTime();
    }
    if (Has(styles, DateTimeStyles::AssumeLocal))
    {
        DateTime local = Dated(ticks, DateTimeKind::Local);
        return adjust ? local.ToUniversalTime() : local;
    }
    // With neither a zone nor an assumption, the ticks stay as read; AdjustToUniversal alone
    // converts nothing here.
    return Dated(ticks, DateTimeKind::Unspecified);
}
} // namespace Managed::System::DateTimeText
