#pragma once
// The engine entry points the shell's application controller calls, all on the main thread, in
// this order through a run: VorunInitRuntime from the process entry; VorunInitApplicationNoGraphics
// at launch; VorunGetRenderingAPIs for the API choice; VorunInitApplicationGraphics and
// VorunLoadApplication at the first activation; focus, pause and memory entries as the system
// reports them; VorunCleanup once, at termination or at a quit request. A failed start-up stage
// prints its message and ends the process with status 1, nothing cleaned up.
#include "Classes/RenderingAPI.h"

#include <cstdint>

class AsyncOperation;

inline constexpr const char* kVorunBuildBranch = "2018.1/release";
inline constexpr const char* kVorunBuildVersion = "2018.1.6f1 (57cc34175ccf)";
inline constexpr const char* kVorunBuildType = "Release";
inline constexpr const char* kVorunScriptingBackend = "torvic";

// Logs the build, reads "Data/boot.config" of the main bundle under the arguments (the arguments
// alone, with a warning, when it cannot be read), parses the engine's flags and starts the
// runtime. argv must outlive the runtime.
void VorunInitRuntime(int argc, const char* const* argv);
void VorunInitApplicationNoGraphics(const char* bundlePath);
void VorunInitApplicationGraphics();
void VorunLoadApplication();
// True once the first scene's load has ended without its level file (missing or damaged), which
// ReportFirstSceneFailed printed: the shell then terminates the application and the process
// exits with status 1. Behind the splash screen the load ends in a later frame.
bool VorunFirstSceneFailed();
void ReportFirstSceneFailed(const char* scenePath);
// Only the first call does anything (later calls find the engine cleaned up).
void VorunCleanup();

void VorunSetPlayerFocus(int32_t focused);
void VorunHandleMemoryWarning();
// True when the player's pause state is 2.
bool VorunIsPaused();
// 1 pauses, 0 resumes; the pause message goes out unless VorunWillPause or VorunWillResume
// already queued it.
void VorunPause(int32_t pause);
void VorunWillPause();
void VorunWillResume();
// Warns (and goes on) when called off the main thread.
void CheckMainThreadForPause();
// Up to maxCount codes of the build's graphics APIs in preference order; apiOpenGLES2 alone when
// none maps.
int32_t VorunGetRenderingAPIs(int32_t maxCount, int32_t* apis);
// Submits all graphics work and waits for it before the views rotate.
void VorunNotifyInterfaceOrientationChanged();

// The first scene's load while the splash screen shows; null otherwise.
AsyncOperation* GetFirstSceneLoad();
void ReleaseFirstSceneLoad();
bool IsInputInitialised();
void SetInputInitialised();
