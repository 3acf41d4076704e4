#pragma once
// Render queue numbers from the QUEUE tag's text: a queue name (any case), optionally followed
// by a signed offset ("Geometry+1" is 2001, "Overlay10" 4010).
#include <cstdint>

inline constexpr int32_t kGeometryRenderQueue = 2000;

// False, with output unchanged, for a text that names no queue or whose number does not fit.
bool ParseRenderQueue(const char* value, int32_t& output);
