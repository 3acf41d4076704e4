#pragma once
// Local file URLs: "file://" (any letter case) followed by an absolute path ("file:///p", but
// not four slashes) or by the host "localhost" or "127.0.0.1" (any letter case).
#include "Runtime/Utilities/EngineString.h"

bool IsLocalFileUrl(const char* url);
// The URL without "file://" and such a host; any other URL unchanged. No percent-decoding.
EngineString GetLocalFilePath(const char* url);
