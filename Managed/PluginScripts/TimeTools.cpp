#include "Managed/PluginScripts/TimeTools.h"

#include "Managed/PluginScripts/PluginScriptsAssembly.h"
#include "Platform/Torvic/ClassLibrary/CorlibDateTime.h"
#include "Platform/Torvic/ClassLibrary/CorlibGenerics.h"
#include "Platform/Torvic/TorvicInternal.h"

#include <cstring>

namespace Managed
{
namespace
{
using System::DateTime;
using System::DateTimeKind;
using System::Globalization::CultureInfo;

TorvicString* TimeToolsText(const char* text) { return torvic_string_new_utf8(text, std::strlen(text)); }

DateTime UnixEpoch()
{
    DateTime epoch{};
    epoch.Construct(1970, 1, 1, 0, 0, 0, DateTimeKind::Utc);
    return epoch;
}

constexpr const char* kDatePattern = "yyyy-MM-dd HH:mm:ss";
constexpr const char* kParsePatterns[] = {
    "yyyy-MM-dd HH:mm:ss",
    "yyyy-MM-dd HH:mm",
    "yyyy-MM-dd",
    "yyyy-MM-dd'T'HH:mm:ss.fff",
    "yyyy-MM-dd'T'HH:mm:sszzz",
    "yyyy-MM-dd'T'HH:mm:ss.fffzzz",
    "yyyyMMdd'T'HHmmss",
    "ddd, dd MMM yyyy HH:mm:ss 'GMT'",
    "yyyy-MM-dd HH:mm:ss",
};
} // namespace

void TimeTools::InitializeStatics() { parseFormats = System::Collections::Generic::TorvicNewArrayOf<TorvicString*>(0); }

int32_t TimeTools::UnixNow()
{
    return static_cast<int32_t>(DateTime::op_Subtraction(DateTime::get_UtcNow(), UnixEpoch()).get_TotalSeconds());
}

DateTime TimeTools::FromUnixSeconds(int64_t seconds)
{
    DateTime epoch = UnixEpoch();
    return epoch.AddSeconds(static_cast<double>(seconds));
}

int64_t TimeTools::ToUnixSeconds(DateTime date)
{
    return static_cast<int64_t>(DateTime::op_Subtraction(date.ToUniversalTime(), UnixEpoch()).get_TotalSeconds());
}

TorvicString* TimeTools::FormatDate(DateTime date)
{
    torvic_class_init(TorvicClassOf<DateTime>());
    if (DateTime::op_Equality(date, DateTime::MinValue))
        return TimeToolsText("never");
    return date.ToString(TimeToolsText(kDatePattern), CultureInfo::get_InvariantCulture()->get_DateTimeFormat());
}

TorvicArrayOf<TorvicString*>* TimeTools::GetParseFormats()
{
    torvic_class_init(TorvicClassOf<TimeTools>());
    if (reinterpret_cast<TorvicArray*>(parseFormats)->length != 0)
        return parseFormats;
    TorvicArrayOf<TorvicString*>* formats = System::Collections::Generic::TorvicNewArrayOf<TorvicString*>(11);
    int64_t at = 0;
    for (const char* pattern : kParsePatterns)
        TorvicArrayAt(formats, at++) = TimeToolsText(pattern);
    auto* invariant = CultureInfo::get_InvariantCulture()->get_DateTimeFormat();
    TorvicArrayAt(formats, at++) = invariant->get_UniversalSortableDateTimePattern();
    TorvicArrayAt(formats, at++) = invariant->get_SortableDateTimePattern();
    parseFormats = formats;
    return parseFormats;
}

bool TimeTools::TryParseDate(TorvicString* text, DateTime& result)
{
    result = DateTime::get_Now();
    if (text == nullptr || text->length == 0)
        return false;
    DateTime parsed{};
    if (!DateTime::TryParseExact(text, GetParseFormats(), CultureInfo::get_InvariantCulture(),
                                 System::Globalization::DateTimeStyles::AdjustToUniversal, parsed))
        return false;
    DateTime universal = DateTime::SpecifyKind(parsed, DateTimeKind::Utc);
    result = universal.ToLocalTime();
    return true;
}

TORVIC_CLASS(kPluginScriptsAssembly, TimeTools, System::Object, "", "TimeTools",
             kTorvicTypePublic | kTorvicTypeAbstract | kTorvicTypeSealed)
{
    StaticField("parseFormats", &TimeTools::parseFormats, kTorvicFieldPrivate);
    StaticConstructor<&TimeTools::InitializeStatics>();
    Method<&TimeTools::UnixNow>("UnixNow");
    Method<&TimeTools::FromUnixSeconds>("FromUnixSeconds");
    Method<&TimeTools::ToUnixSeconds>("ToUnixSeconds");
    Method<&TimeTools::FormatDate>("FormatDate");
    Method<&TimeTools::GetParseFormats>("GetParseFormats");
    Method<&TimeTools::TryParseDate>("TryParseDate");
}
} // namespace Managed
