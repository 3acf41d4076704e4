#pragma once
// Joining, trimming and splitting text. Results are new strings under label String.
#include "Runtime/Allocator/dynamic_array.h"
#include "Runtime/Utilities/EngineString.h"

// Reserved once, so each concatenation allocates at most one buffer.
EngineString Concat(const char* a, const char* b);
EngineString Concat(const EngineString& a, const char* b);
// a, the separator only when both a and b are non-empty, then b.
EngineString JoinWithSeparator(const EngineString& a, const char* separator, const EngineString& b);

// The part between the first and the last character not in `characters`; empty when all are.
EngineString Trim(const EngineString& text, const char* characters);

// Appends the non-empty pieces between separators. When `maximum` pieces are reached, the last
// one is the rest of the text after the separator that ended the previous piece; a maximum of 1
// gives the whole (non-empty) text, a maximum of 0 or less sets no limit.
void Split(const EngineString& text, char separator, dynamic_array<EngineString>& result, int maximum = 0);
