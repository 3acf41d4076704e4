#pragma once
// The system clipboard behind the GUI's copy buffer: the general pasteboard's string. Text
// without a UTF-8 form reads and writes as the empty string. Main thread.
#include <string>

std::string VorunGetClipboardText();
// Null or invalid UTF-8 sets the empty string.
void VorunSetClipboardText(const char* text);
// Well-formed UTF-8: no stray continuation bytes, overlong forms, surrogates or values above
// U+10FFFF.
bool IsValidUTF8(const std::string& text);
