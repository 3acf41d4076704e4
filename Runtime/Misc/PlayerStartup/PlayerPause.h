#pragma once
// The engine side of the application's life-cycle events: the player's pause state and focus,
// memory warnings and the quit request. They tell the engine services that stop or restart, run
// the native callback lists and send OnApplicationPause, OnApplicationFocus and
// OnApplicationQuit to every active game object. The shell's entry points
// check the thread before they call in.
#include <cstdint>

enum PlayerPauseState : int32_t
{
    kPlayerRunning = 0,
    kPlayerPaused = 2,
};

// state 0 or 2. Nothing when it is the current state or before the global managers are loaded;
// with notify, pauseStateChanged runs with (state == 2).
void SetPlayerPause(int32_t state, bool notify);
int32_t GetPlayerPause();
// The player clean-up's own change: no services told, no callbacks.
void SetPlayerPauseStateDirectly(int32_t state);
// Updates the screen manager's cursor mask at once; sends OnApplicationFocus only when the global
// managers are loaded and the value changed.
void PlayerSetFocus(bool focused);
void PlayerNotifyLowMemory();
// Sets the input manager's stop and quit bytes and sends OnApplicationQuit. True when the quit
// goes ahead; false only for a refused quit that was not forced.
bool PlayerQuitRequest(bool force);
