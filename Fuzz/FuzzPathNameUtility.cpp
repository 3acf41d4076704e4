// Path-string operations and the local file system's path parsing on arbitrary bytes. The input
// is split at the first two NUL bytes into a path, a second path and a root; each operation
// must stay inside its input and keep its documented relation to it.
#include "Runtime/Files/FileSystemEntry.h"
#include "Runtime/Files/LocalFileSystemPosix.h"
#include "Runtime/Utilities/PathNameUtility.h"

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>

namespace
{
// A false condition traps without a message, so the stack at the trap is what tells which relation
// failed.
void Check(bool condition)
{
    if (!condition)
        __builtin_trap();
}

std::string Std(const EngineString& s) { return s.to_std_string(); }

bool StartsWith(const std::string& text, const std::string& prefix)
{
    // compare() cuts its range at the end of the text, so a prefix longer than the text is
    // unequal, not out of range.
    return text.compare(0, prefix.size(), prefix) == 0;
}

bool EndsWith(const std::string& text, const std::string& suffix)
{
    // The size test must come first: with a longer suffix the subtraction would wrap and compare()
    // would throw.
    return text.size() >= suffix.size() && text.compare(text.size() - suffix.size(), suffix.size(), suffix) == 0;
}

void CheckJoin(const std::string& a, const std::string& b)
{
    const std::string joined = Std(JoinPath(EngineString(a.data(), a.size()), EngineString(b.data(), b.size())));
    // Empty sides are settled first, as back() and front() below need at least one character.
    if (a.empty())
        return Check(joined == b);
    if (b.empty())
        return Check(joined == a);
    // At most one slash is added or dropped at the seam: "a" and "b" give "a/b", "a/" and "/b"
    // also give "a/b", but "a//" and "/b" give "a//b".
    const bool aEnds = a.back() == '/';
    const bool bStarts = b.front() == '/';
    if (aEnds && bStarts)
        Check(joined == a + b.substr(1));
    else if (aEnds || bStarts)
        Check(joined == a + b);
    else
        Check(joined == a + "/" + b);
}

void CheckComponents(const std::string& path)
{
    const EngineString text(path.data(), path.size());

    const std::string parent = Std(DeleteLastPathComponent(text));
    Check(parent.empty() || parent == "/" || StartsWith(path, parent));
    // This also bounds the "/" let through above: an empty path cannot have it as its parent.
    Check(parent.size() <= path.size());

    const std::string last = Std(PathLastComponent(text));
    Check(EndsWith(path, last));
    Check(last.find('/') == std::string::npos);

    const std::string afterFirst = Std(PathAfterFirstSeparator(text));
    Check(EndsWith(path, afterFirst));

    const std::string extension = Std(GetPathExtension(text));
    const std::string stem = Std(PathWithoutExtension(text));
    Check(extension.find('/') == std::string::npos);
    Check(stem == path || stem + "." + extension == path);

    const std::string stripped = Std(StripOneLeadingSeparator(text));
    // Only one slash may go: "//a" may become "/a" but not "a".
    Check(stripped == path || "/" + stripped == path);

    EngineString converted(text);
    ConvertBackslashesToSlashes(converted);
    Check(converted.size() == text.size());
    // The search goes by size because the text may hold NUL bytes, where a string search would
    // stop early.
    Check(std::memchr(converted.c_str(), '\\', converted.size()) == nullptr);
}

void CheckTerminatedText(const char* path, const char* prefix)
{
    const size_t pathLength = std::strlen(path);
    const size_t prefixLength = std::strlen(prefix);
    // The second length claims three characters more than the prefix has, so the skip must also
    // end at the prefix's NUL.
    for (size_t length : {prefixLength, prefixLength + 3})
    {
        for (bool anchored : {false, true})
        {
            const char* rest = SkipPathPrefix(path, prefix, length, anchored);
            Check(rest >= path && rest <= path + pathLength);
        }
    }

    EngineString parent;
    static LocalFileSystemPosix local;
    if (local.GetParentPath(path, parent))
        Check(parent.size() < pathLength);
    const char* component = local.GetLastPathComponent(path);
    Check(component >= path && component <= path + pathLength);

    // Without a file system the entry only copies, converts and checks the length.
    FileSystemEntry entry(path);
    // A path of exactly the maximum length is still taken whole; one character more must leave an
    // empty path and the error, not a shortened path.
    if (pathLength <= kMaxFileSystemPathLength)
        Check(std::strlen(entry.Path()) == pathLength && std::strchr(entry.Path(), '\\') == nullptr);
    else
        Check(entry.Error() == kFileErrorPathTooLong && entry.Path()[0] == '\0');
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const std::string input(reinterpret_cast<const char*>(data), size);
    const size_t firstNul = input.find('\0');
    const std::string path = input.substr(0, firstNul);
    std::string second;
    std::string root;
    if (firstNul != std::string::npos)
    {
        const size_t secondNul = input.find('\0', firstNul + 1);
        // For "ab", NUL, "cd", NUL, "e" the NULs are at 2 and 5, so 5 - 2 - 1 = 2 characters give
        // "cd". Later NULs stay in the root.
        second =
            input.substr(firstNul + 1, secondNul == std::string::npos ? std::string::npos : secondNul - firstNul - 1);
        if (secondNul != std::string::npos)
            root = input.substr(secondNul + 1);
    }

    CheckJoin(path, second);
    CheckComponents(path);
    // The whole input runs again with its NULs, which the cut path cannot contain.
    CheckComponents(input);
    // Both texts end before a NUL, so passing them as C strings loses nothing.
    CheckTerminatedText(path.c_str(), second.c_str());

    const EngineString rebased =
        RebasePath(EngineString(path.data(), path.size()), EngineString(second.data(), second.size()),
                   EngineString(root.data(), root.size()));
    Check(std::memchr(rebased.c_str(), '\\', rebased.size()) == nullptr);
    return 0;
}
