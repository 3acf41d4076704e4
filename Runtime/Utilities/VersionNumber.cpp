/*
 * Parses version text with one forward-moving pointer, filling the fields from left to right and
 * returning early at the end of the text or at a wrong character. The helpers read digits, map the
 * release letter and log what was expected. Comparison and the cached engine version build on the
 * resulting fields.
 */
#include "Runtime/Utilities/VersionNumber.h"

#include "Runtime/Utilities/FormatString.h"
#include "Runtime/Utilities/LogAssert.h"
#include "Runtime/Utilities/NumberConversion.h"
#include "Runtime/Utilities/Word.h"

namespace
{
inline bool IsVersionDigit(char c) { return c >= '0' && c <= '9'; }

// Reads the digits at p (none is allowed) and moves past them.
int32_t ReadNumber(const char*& p)
{
    const char* start = p;
    while (IsVersionDigit(*p))
        ++p;
    return StringToInt(start, static_cast<size_t>(p - start));
}

void ReportInvalid(const char* expected, char got)
{
    ErrorString(FormatString("Invalid version provided - %s or end of string expected, got %c", expected, got).c_str());
}

// Leaves releaseType untouched for an unknown letter, so the caller's 0 survives. Capitals are
// folded first, so 'A' reads as alpha.
bool ReleaseTypeFromLetter(char letter, int32_t& releaseType)
{
    switch (ToLowerAscii(letter))
    {
    case 'a': releaseType = kVersionReleaseAlpha; return true;
    case 'b': releaseType = kVersionReleaseBeta; return true;
    case 'f': releaseType = kVersionReleaseFinal; return true;
    case 'p': releaseType = kVersionReleasePatch; return true;
    case 'x': releaseType = kVersionReleaseExperimental; return true;
    default: return false;
    }
}
} // namespace

VersionNumber ParseVersion(const char* text)
{
    VersionNumber version;
    const char* p = text;

    // ReadNumber accepts an empty run of digits, so a wrong first character must be caught here to
    // be reported.
    if (*p != '\0' && !IsVersionDigit(*p))
    {
        ReportInvalid("number digit(0 - 9)", *p);
        return version;
    }
    version.year = ReadNumber(p);

    // Minor and patch follow the same grammar, a dot and then digits, so one loop fills both. For
    // "2018.1" the first pass stores minor 1, and the second meets the end and returns with patch
    // 0 and release type final.
    int32_t* const dottedFields[] = {&version.minor, &version.patch};
    for (int32_t* field : dottedFields)
    {
        if (*p == '\0')
        {
            version.releaseType = kVersionReleaseFinal;
            return version;
        }
        if (*p != '.')
        {
            ReportInvalid("separator (.)", *p);
            return version;
        }
        ++p;
        if (*p != '\0' && !IsVersionDigit(*p))
        {
            ReportInvalid("number digit(0 - 9)", *p);
            return version;
        }
        *field = ReadNumber(p);
    }

    if (*p == '\0')
    {
        version.releaseType = kVersionReleaseFinal;
        return version;
    }
    if (!ReleaseTypeFromLetter(*p, version.releaseType))
    {
        ReportInvalid("release type(a|b|f|p|x)", *p);
        return version;
    }
    // An experimental version carries no revision: "5.6.3x9" returns here with revision 0 and the
    // 9 unread.
    if (version.releaseType == kVersionReleaseExperimental)
        return version;
    ++p;
    version.revision = ReadNumber(p);
    return version;
}

bool VersionLess(const VersionNumber& a, const VersionNumber& b)
{
    // Array order is significance. Release types compare by enum value, so 2018.1.6b9 sorts before
    // 2018.1.6f1 (1 against 2) whatever the revisions.
    const int32_t left[] = {a.year, a.minor, a.patch, a.releaseType, a.revision};
    const int32_t right[] = {b.year, b.minor, b.patch, b.releaseType, b.revision};
    for (int i = 0; i < 5; ++i)
    {
        if (left[i] != right[i])
            return left[i] < right[i];
    }
    return false;
}

const VersionNumber& GetEngineVersion()
{
    // Initialization of a local static runs once even when several threads make the first call
    // together.
    static const VersionNumber version = ParseVersion(kEngineVersionString);
    return version;
}
