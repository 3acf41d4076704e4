/*
 * Recognises local file URLs and cuts them down to a path by comparing prefixes; both functions
 * use the same host test.
 */
#include "Modules/VorunWebRequest/LocalFileUrl.h"

#include "Runtime/Utilities/Word.h"

namespace
{
constexpr size_t kSchemeLength = 7;
// Both accepted hosts are nine characters long, so one length serves the comparison and the skip.
constexpr size_t kHostLength = 9;

bool HasLocalHost(const char* rest)
{
    return StrNICmp(rest, "localhost", kHostLength) == 0 || StrNICmp(rest, "127.0.0.1", kHostLength) == 0;
}
} // namespace

bool IsLocalFileUrl(const char* url)
{
    if (!BeginsWithCaseInsensitive(url, "file://"))
        return false;
    const char* rest = url + kSchemeLength;
    // Reading rest[1] stays inside the string, because rest[0] is a slash and not the terminator.
    if (rest[0] == '/')
        return rest[1] != '/';
    return HasLocalHost(rest);
}

EngineString GetLocalFilePath(const char* url)
{
    if (!BeginsWithCaseInsensitive(url, "file://"))
        return EngineString(url, kMemWebRequest);
    const char* rest = url + kSchemeLength;
    if (HasLocalHost(rest))
        rest += kHostLength;
    return EngineString(rest, kMemWebRequest);
}
