#pragma once
// The shell's readers of the application's information: the main bundle's "Info.plist" (its
// identifier, its version, the launch storyboard's name) and its embedded provisioning profile
// (the install mode). InstallApplicationInfoSource hands the readers to the engine's record.
// Main thread.
#include "Platform/Foundation/NSPropertyList.h"

#include <memory>

// The main bundle's information dictionary; null when it has none or it is not a property list.
std::unique_ptr<NSPropertyList> ReadMainBundleInfoDictionary();
void InstallApplicationInfoSource();
// "UILaunchStoryboardName" of the information dictionary, read once; null when absent.
const char* VorunLaunchStoryboardName();
// Forgets the name read (tests change the information dictionary).
void ResetLaunchStoryboardNameForTesting();
