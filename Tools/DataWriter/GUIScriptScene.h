#pragma once
// The description of a project of one scene: a camera whose game object carries one script
// behaviour drawing through the immediate-mode GUI. Its managers list the GUI module's assembly
// and the script's, and its name registry the two GUI shaders (the sample scene's, written into
// the scene's assets).
#include <string>

struct GUIScriptClass
{
    const char* assembly;
    const char* nameSpace;
    std::string name;
};

std::string GUIScriptSceneJson(const GUIScriptClass& script);
