/*
 * Splits, joins and rewrites '/'-separated paths by scanning their bytes. The cutting functions
 * get a position from a backward or forward search, where npos means not found, and copy a
 * half-open range out with Substring. A backslash is not a separator to any of these searches, so
 * text that may hold one has to go through ConvertBackslashesToSlashes first, as RebasePath does
 * before it cuts and joins.
 */
#include "Runtime/Utilities/PathNameUtility.h"

#include <cstring>

namespace
{
// Position of the last '/' before `end`, or npos.
size_t LastSeparatorBefore(const EngineString& path, size_t end)
{
    const char* text = path.c_str();
    // i is one past the byte being tested, so the unsigned counter stops at 0 without wrapping,
    // and an end of 0 reads nothing.
    for (size_t i = end; i > 0; --i)
    {
        if (IsPathSeparator(text[i - 1]))
            return i - 1;
    }
    return EngineString::npos;
}

// Copies the bytes [begin, end). Callers must keep begin <= end <= size, because the length is an
// unsigned difference; begin == size gives an empty string.
EngineString Substring(const EngineString& path, size_t begin, size_t end)
{
    return EngineString(path.c_str() + begin, end - begin, kMemString);
}
} // namespace

EngineString JoinPath(const EngineString& a, const EngineString& b)
{
    if (a.empty())
        return b;
    if (b.empty())
        return a;

    // Both sides are non-empty from here on, which back() and b[0] rely on.
    const bool aEnds = IsPathSeparator(a.back());
    const bool bStarts = IsPathSeparator(b[0]);
    const char* tail = b.c_str();
    size_t tailLength = b.size();
    // Only one separator of b is dropped, so "a/" and "//b" give "a//b".
    if (aEnds && bStarts)
    {
        ++tail;
        --tailLength;
    }

    EngineString result(kMemString);
    const bool addSeparator = !aEnds && !bStarts;
    result.reserve(a.size() + tailLength + (addSeparator ? 1 : 0));
    result.append(a);
    if (addSeparator)
        result.push_back('/');
    result.append(tail, tailLength);
    return result;
}

EngineString AppendPathExtension(const EngineString& path, const EngineString& extension)
{
    if (extension.empty())
        return path;
    EngineString result(kMemString);
    result.reserve(path.size() + 1 + extension.size());
    result.append(path);
    // The dot is added unconditionally, so the extension is passed without one: "a" and ".txt"
    // would give "a..txt".
    result.push_back('.');
    result.append(extension);
    return result;
}

namespace
{
// Position of the '.' that starts the extension, or npos.
size_t ExtensionDot(const EngineString& path)
{
    const char* text = path.c_str();
    // Going backwards, whichever of '.' and '/' is met first decides: "dir.x/file" reaches the '/'
    // first and has no extension.
    for (size_t i = path.size(); i > 0; --i)
    {
        if (text[i - 1] == '.')
            return i - 1;
        if (IsPathSeparator(text[i - 1]))
            break;
    }
    return EngineString::npos;
}
} // namespace

EngineString GetPathExtension(const EngineString& path)
{
    const size_t dot = ExtensionDot(path);
    if (dot == EngineString::npos)
        return EngineString(kMemString);
    // For "file." dot + 1 equals the size, so the result is empty, the same as for a path without
    // a dot.
    return Substring(path, dot + 1, path.size());
}

EngineString PathWithoutExtension(const EngineString& path)
{
    const size_t dot = ExtensionDot(path);
    if (dot == EngineString::npos)
        return path;
    return Substring(path, 0, dot);
}

EngineString DeleteLastPathComponent(const EngineString& path)
{
    size_t end = path.size();
    // Trailing separators go first, so that the search finds the one before the last component:
    // "x/y/z/" has size 6, end becomes 5, the separator is at 3 and the result is "x/y".
    while (end > 0 && IsPathSeparator(path[end - 1]))
        --end;
    // A path of separators only arrives with end 0, finds nothing and gives the empty string, not
    // the root.
    const size_t separator = LastSeparatorBefore(path, end);
    if (separator == EngineString::npos)
        return EngineString(kMemString);

    // "x//y" gives "x"; a component directly under the root gives the root.
    size_t cut = separator;
    while (cut > 0 && IsPathSeparator(path[cut - 1]))
        --cut;
    // In "//a" the separator is at 1 and cut moves back to 0; everything before the component was
    // separators, so the answer is the root.
    if (cut == 0)
        return EngineString("/", kMemString);
    return Substring(path, 0, cut);
}

EngineString PathLastComponent(const EngineString& path)
{
    // The search starts at the full size, so a trailing separator counts here, unlike in
    // DeleteLastPathComponent: "x/y/" gives an empty component.
    const size_t separator = LastSeparatorBefore(path, path.size());
    if (separator == EngineString::npos)
        return path;
    return Substring(path, separator + 1, path.size());
}

EngineString PathAfterFirstSeparator(const EngineString& path)
{
    const size_t separator = path.find('/');
    if (separator == EngineString::npos)
        return EngineString(kMemString);
    return Substring(path, separator + 1, path.size());
}

EngineString StripOneLeadingSeparator(const EngineString& path)
{
    if (path.size() > 1 && IsPathSeparator(path[0]) && !IsPathSeparator(path[1]))
        return Substring(path, 1, path.size());
    return path;
}

char* ConvertBackslashesToSlashes(char* text)
{
    for (; *text != '\0'; ++text)
    {
        if (*text == '\\')
            *text = '/';
    }
    // The loop advanced text itself, so it now points at the terminator; subtracting the original
    // pointer gives the length.
    return text;
}

void ConvertBackslashesToSlashes(EngineString& text)
{
    if (text.find('\\') == EngineString::npos)
        return;
    // Embedded NUL bytes must not end the conversion early, so the whole size is walked.
    char* characters = text.data();
    for (size_t i = 0; i < text.size(); ++i)
    {
        if (characters[i] == '\\')
            characters[i] = '/';
    }
}

const char* SkipPathPrefix(const char* path, const char* prefix, size_t length, bool anchored)
{
    // A prefix with a NUL inside its length matches only at the path's end: the rest then starts
    // at the terminator, never past it.
    const char* rest;
    if (anchored)
    {
        if (std::strncmp(path, prefix, length) != 0)
            return path;
        // strnlen stops at length or at the path's terminator, whichever comes first: "/a" with
        // length 10 advances by 2.
        rest = path + strnlen(path, length);
    }
    else
    {
        const char* found = nullptr;
        // An empty prefix matches at the start, so only the path's leading separators are skipped.
        if (length == 0)
            found = path;
        else
        {
            // The prefix may not be NUL-terminated at `length`, so search by hand.
            for (const char* candidate = path; *candidate != '\0'; ++candidate)
            {
                if (std::strncmp(candidate, prefix, length) == 0)
                {
                    found = candidate;
                    break;
                }
            }
        }
        if (found == nullptr)
            return path;
        rest = found + strnlen(found, length);
    }
    // Reached only after a match; without one the path went back above with its leading separators
    // kept. The terminator is not a separator, so the loop ends there at the latest.
    while (IsPathSeparator(*rest))
        ++rest;
    return rest;
}

EngineString RebasePath(const EngineString& path, const EngineString& oldRoot, const EngineString& newRoot)
{
    EngineString source(path);
    EngineString root(newRoot);
    ConvertBackslashesToSlashes(source);
    ConvertBackslashesToSlashes(root);
    // Only the length of the old root matters, and converting it does not change that.
    const size_t cut = oldRoot.size() < source.size() ? oldRoot.size() : source.size();
    return JoinPath(root, Substring(source, cut, source.size()));
}
