#pragma once
// Operations on '/'-separated path strings. They only look at the text: nothing touches the file
// system, '..' and '.' are left for the kernel to resolve, and bytes above 0x7F pass through
// unchanged. Results are new strings under label String; missing parts give the empty string.
#include "Runtime/Utilities/EngineString.h"

#include <cstddef>

inline bool IsPathSeparator(char c) { return c == '/'; }

// Exactly one '/' between a and b; an empty side gives the other side unchanged.
EngineString JoinPath(const EngineString& a, const EngineString& b);
// path + "." + extension; the path alone when the extension is empty.
EngineString AppendPathExtension(const EngineString& path, const EngineString& extension);
// The text after the last '.' when that '.' follows the last '/'.
EngineString GetPathExtension(const EngineString& path);
// The path up to its last '.', unless there is none or the last '/' comes after it.
EngineString PathWithoutExtension(const EngineString& path);
// Trailing separators are ignored: "x/y/z" and "x/y/z/" give "x/y", "/a" gives "/", a path
// without a separator (or of separators only) gives "".
EngineString DeleteLastPathComponent(const EngineString& path);
// The text after the last '/'; the whole path when there is none.
EngineString PathLastComponent(const EngineString& path);
// The text after the first '/'; empty when there is none.
EngineString PathAfterFirstSeparator(const EngineString& path);
// Drops a leading '/' when the path starts with exactly one and is longer than one character.
EngineString StripOneLeadingSeparator(const EngineString& path);

// In place over a NUL-terminated text; returns the position of its terminator.
char* ConvertBackslashesToSlashes(char* text);
void ConvertBackslashesToSlashes(EngineString& text);

// Anchored: the text after the prefix when the path begins with its first `length` bytes, else
// the path itself (returned as is). Not anchored: the text after the first occurrence of the
// prefix, or the path when absent. Either way, leading '/' characters of the rest are skipped.
// The result points into the path.
const char* SkipPathPrefix(const char* path, const char* prefix, size_t length, bool anchored);

// Backslashes become slashes in all three; the first oldRoot.size() characters of the path are
// replaced by newRoot (joined with JoinPath). The path is not checked to begin with oldRoot.
EngineString RebasePath(const EngineString& path, const EngineString& oldRoot, const EngineString& newRoot);
