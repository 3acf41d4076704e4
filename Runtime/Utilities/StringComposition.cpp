/*
 * Builds new strings under kMemString by joining, trimming and splitting, and leaves the source
 * texts unchanged. The joining functions work out the full length first and reserve it once before
 * appending.
 */
#include "Runtime/Utilities/StringComposition.h"

#include <cstring>

namespace
{
EngineString ConcatLengths(const char* a, size_t aLength, const char* b, size_t bLength)
{
    EngineString result(kMemString);
    result.reserve(aLength + bLength);
    result.append(a, aLength);
    result.append(b, bLength);
    return result;
}
} // namespace

EngineString Concat(const char* a, const char* b) { return ConcatLengths(a, std::strlen(a), b, std::strlen(b)); }

EngineString Concat(const EngineString& a, const char* b)
{
    return ConcatLengths(a.c_str(), a.size(), b, std::strlen(b));
}

EngineString JoinWithSeparator(const EngineString& a, const char* separator, const EngineString& b)
{
    // The separator appears only between two non-empty texts, so joining "a" with an empty string
    // gives "a".
    const bool both = !a.empty() && !b.empty();
    const size_t separatorLength = both ? std::strlen(separator) : 0;
    EngineString result(kMemString);
    result.reserve(a.size() + separatorLength + b.size());
    result.append(a);
    result.append(separator, separatorLength);
    result.append(b);
    return result;
}

EngineString Trim(const EngineString& text, const char* characters)
{
    // strchr also finds the terminator of the set, so without the first test zero bytes at the
    // edges would be trimmed too.
    auto inSet = [characters](char c) { return c != '\0' && std::strchr(characters, c) != nullptr; };
    size_t begin = 0;
    size_t end = text.size();
    while (begin < end && inSet(text[begin]))
        ++begin;
    while (end > begin && inSet(text[end - 1]))
        --end;
    // If all characters are in the set, begin has reached end and the result is empty.
    return EngineString(text.c_str() + begin, end - begin, kMemString);
}

// Pieces are added after whatever result already holds; it is not cleared.
void Split(const EngineString& text, char separator, dynamic_array<EngineString>& result, int maximum)
{
    const char* p = text.c_str();
    const char* const end = p + text.size();
    int pieces = 0;
    while (p < end)
    {
        // A maximum of 0 or less sets no limit. Splitting "a,b,c" with a maximum of 2 gives "a"
        // and "b,c": the last piece keeps its separators.
        if (maximum > 0 && pieces == maximum - 1)
        {
            result.emplace_back(p, static_cast<size_t>(end - p), kMemString);
            return;
        }
        const char* next = static_cast<const char*>(std::memchr(p, separator, static_cast<size_t>(end - p)));
        const char* pieceEnd = next != nullptr ? next : end;
        // Empty pieces are skipped and not counted, so "a,,b" without a limit gives "a" and "b".
        if (pieceEnd != p)
        {
            result.emplace_back(p, static_cast<size_t>(pieceEnd - p), kMemString);
            ++pieces;
        }
        p = next != nullptr ? next + 1 : end;
    }
}
