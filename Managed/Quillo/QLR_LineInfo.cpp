/*
 * Registers the line record field by field, in the order the struct declares them. It is a value
 * type, so a managed assignment copies the whole record, and a change made to a copy must be
 * stored back to reach the original. The struct and this list must be kept in step: a field added
 * to one needs its entry in the other.
 */
#include "Managed/Quillo/QLR_LineInfo.h"

#include "Managed/Quillo/QuilloAssembly.h"
#include "Platform/Torvic/ClassLibrary/Corlib.h"

namespace Managed::Quillo
{
TORVIC_CLASS(kQuilloAssembly, QLR_LineInfo, System::ValueType, "Quillo", "QLR_LineInfo", kQuilloValueType)
{
    Field("characterCount", &QLR_LineInfo::characterCount);
    Field("visibleCharacterCount", &QLR_LineInfo::visibleCharacterCount);
    Field("spaceCount", &QLR_LineInfo::spaceCount);
    Field("wordCount", &QLR_LineInfo::wordCount);
    Field("firstCharacterIndex", &QLR_LineInfo::firstCharacterIndex);
    Field("firstVisibleCharacterIndex", &QLR_LineInfo::firstVisibleCharacterIndex);
    Field("lastCharacterIndex", &QLR_LineInfo::lastCharacterIndex);
    Field("lastVisibleCharacterIndex", &QLR_LineInfo::lastVisibleCharacterIndex);
    Field("length", &QLR_LineInfo::length);
    Field("lineHeight", &QLR_LineInfo::lineHeight);
    Field("ascender", &QLR_LineInfo::ascender);
    Field("baseline", &QLR_LineInfo::baseline);
    Field("descender", &QLR_LineInfo::descender);
    Field("maxAdvance", &QLR_LineInfo::maxAdvance);
    Field("width", &QLR_LineInfo::width);
    Field("marginLeft", &QLR_LineInfo::marginLeft);
    // Registered as a plain integer, matching the struct, and not as an enum type.
    Field("alignment", &QLR_LineInfo::alignment);
    Field("lineExtents", &QLR_LineInfo::lineExtents);
}
} // namespace Managed::Quillo
