#pragma once
// Byte counts for people: "511 B", "0.5 KB", "256.0 MB", "1.50 GB"; "Unknown" when negative.
#include "Runtime/Utilities/EngineString.h"

#include <cstdint>

EngineString FormatBytes(int64_t bytes);
