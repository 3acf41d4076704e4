#pragma once
// The key codes of the legacy input model (0..669, 0 meaning no key) and their names: "a",
// "left ctrl", "mouse 0", "joystick 3 button 7"... Codes without a name have the empty name; no
// two codes share a non-empty name. The name-to-code map exists between InitializeKeyNameMap
// and CleanupKeyNameMap (the input manager's class initialisation and clean-up). Main thread.
#include "Runtime/Utilities/EngineString.h"

#include <cstdint>

constexpr int32_t kKeyCodeCount = 670;
// Mouse button b is key code kFirstMouseButtonKey + b (b 0..6).
constexpr int32_t kFirstMouseButtonKey = 323;
constexpr int32_t kMouseButtonCount = 7;

void InitializeKeyNameMap();
void CleanupKeyNameMap();

// 0 for the empty name and for a name that is no key.
int32_t StringToKey(const EngineString& name);
// The empty string for a code without a name and for any code outside 0..669.
EngineString KeyToString(int32_t code);
