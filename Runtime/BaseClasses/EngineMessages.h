#pragma once
// The engine messages of the player. Messages of modules the player lacks (tilemaps, 2D physics,
// terrain, grid) are still numbered; their parameter classes have no record, so they carry none.
#include "Runtime/BaseClasses/MessageIdentifier.h"

#define ENGINE_MESSAGE(identifier, ...) extern MessageIdentifier identifier;
#include "Runtime/BaseClasses/EngineMessages.def"
#undef ENGINE_MESSAGE

#define ENGINE_MESSAGE(...) +1
constexpr int kEngineMessageCount = 0
#include "Runtime/BaseClasses/EngineMessages.def"
    ;
#undef ENGINE_MESSAGE
static_assert(kEngineMessageCount == 71, "the player numbers 71 engine messages");
