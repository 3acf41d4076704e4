#pragma once
// What the OpenGL ES device asks of the platform: the main display's context, which every other
// GL context of the process shares, and the current-context state of the calling thread. Called
// on the main thread; the main context lives until the process ends.
#include <cstdint>

// Makes the main display's context current on the calling thread. `apiVersion` 2 asks for
// OpenGL ES 2, any other value for OpenGL ES 3; the version only matters on the first call, later
// calls reuse the context made then. Returns false, with the reason on the console, when the
// context cannot be made or made current.
bool InitializeGLESPlatform(int32_t apiVersion);
// Makes the main display's context current on the calling thread; false before
// InitializeGLESPlatform made it.
bool MakeMainContextCurrent();
// Makes no context current on the calling thread.
bool ClearCurrentContext();
// Contexts are never lost on this platform: writes false to `lost` and reports success.
bool QueryOptionalFeature(bool* lost);
// The native id of the calling thread's current context; 0xDEADDEADDEADDEAD when none.
uint64_t GetCurrentGLESContext();
