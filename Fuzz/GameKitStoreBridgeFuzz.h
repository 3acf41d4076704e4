#pragma once
// The GameKit store target's second half: a readable store through the Game Center module and the
// managed platform (sign-in, every load and report, the leaderboard screen). Main thread.
#include "Platform/GameKit/GameKitStore.h"

#include <string>

void FuzzGameKitStoreThroughThePlatform(const std::string& path, const GameKitStore& store);
