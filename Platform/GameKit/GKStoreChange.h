#pragma once
// A change the service writes to the store: the operation's error from the store, else the
// change saved (or undone, with the save's error). On the GameKit layer's thread.
#include "Platform/GameKit/GameKitFramework.h"

#include <functional>

namespace GameKit
{
void ChangeAndSave(GameKitStore& store, const char* operation, const std::function<void(GameKitStoreData&)>& change,
                   const std::function<void(const GKError* error)>& handler);
} // namespace GameKit
