#pragma once
// The application's main bundle: the folder that holds the executable's data ("Data", the asset
// catalog). On this host it is the executable's folder unless the shell names another one before
// start-up. Main thread.
#include <string>

const std::string& MainBundlePath();
void SetMainBundlePath(std::string path);
