#pragma once
// Description fragments of script objects in a scene: a script asset naming its class, and a
// behaviour of it on a game object whose script lives in the scene's shared assets.
#include <string>

std::string ScriptAssetJson(int id, const std::string& className, const std::string& nameSpace,
                            const std::string& assembly);
// `fields` follows the behaviour's own fields, each with its leading comma.
std::string ScriptBehaviourJson(int id, int owner, int script, const std::string& fields);
