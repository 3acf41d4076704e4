#pragma once
// The application's main bundle: the folder that holds the executable's data ("Data", the asset
// catalog). On this host it is the executable's folder unless the shell names another one before
// start-up. Main thread.
#include <string>

// Always absolute, without a trailing slash.
const std::string& MainBundlePath();
// A relative path is taken from the current folder.
void SetMainBundlePath(std::string path);
