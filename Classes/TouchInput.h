#pragma once
// The touches scripts read this frame. The host's view delivers no touches yet, so the list is
// empty. Main thread.
#include <cstdint>

// Bytes of the managed VorunEngine.Touch record that GetTouch copies.
inline constexpr uint32_t kManagedTouchSize = 68;

int32_t GetTouchCount();
// The shell's input queues: reset at graphics start-up and after the splash screen, updated once a
// frame, shut down with the player.
void ResetInputQueues();
void UpdateTouches();
void ShutdownInputQueues();
// Copies the managed record of touch `index` into `out` (kManagedTouchSize bytes); false when
// there is no such touch.
bool GetTouch(int32_t index, void* out);
