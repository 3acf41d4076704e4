#pragma once
// Test-only: a managed class standing in for the platform, which writes down each delivery it
// receives ("Authenticate 0 GameCenter is not supported", "Users <callback>", ...). Main thread.
#include "Modules/GameCenter/GameCenterScriptingClasses.h"

#include <string>
#include <vector>

std::vector<std::string>& GameCenterTestDeliveries();
// The textures the deliveries brought, for the test to destroy.
std::vector<ScriptingObjectPtr>& GameCenterTestTextures();
// The module's class table with the stand-in platform and the test record classes.
const GameCenterScriptingClasses& GameCenterTestClasses();
// The managed texture class the script manager would map to Texture2D.
ScriptingClassPtr GameCenterTestTextureClass();
