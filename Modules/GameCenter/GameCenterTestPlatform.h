#pragma once
// Test-only: a managed class standing in for the platform, which writes down each delivery it
// receives ("Authenticate 0 GameCenter is not supported", "Users <callback>", ...). Main thread.
#include "Modules/GameCenter/GameCenterScriptingClasses.h"

#include <string>
#include <vector>

std::vector<std::string>& GameCenterTestDeliveries();
// The textures the deliveries brought, for the test to destroy.
std::vector<ScriptingObjectPtr>& GameCenterTestTextures();
// A new stand-in for the managed leaderboard proxy, which writes down what a board load fills it
// with ("SetScores [...]", "SetMaxRange 3", ...).
ScriptingObjectPtr NewGameCenterTestReceiver();
// GameKit's completions, then every queued delivery, one a frame.
void DeliverGameCenterTestResults();
// Forgets GameKit's store and the module's classes, and drops the queued deliveries.
void StopGameCenterTestGameKit();
// Runs the event file's lines through an application on a scripted clock.
void RunGameCenterTestEvents(const char* text);
// The module's class table with the stand-in platform and the test record classes.
const GameCenterScriptingClasses& GameCenterTestClasses();
// The object model with the texture classes, Texture2D mapped to the test's managed texture
// class as the script manager maps it; and its clean-up.
void StartGameCenterTestObjectModel();
void StopGameCenterTestObjectModel();
