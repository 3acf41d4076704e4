/*
 * Copies the text that FormatByteCount builds into an engine string.
 */
#include "Runtime/Utilities/FormatBytes.h"

#include "Runtime/Allocator/ByteCountText.h"

EngineString FormatBytes(int64_t bytes) { return EngineString(FormatByteCount(bytes).text, kMemString); }
