#pragma once
// The paths of the executable images loaded in the process (the program and its shared
// libraries), in load order; images without a path are left out. Any thread.
#include <string>
#include <vector>

namespace Platform
{
std::vector<std::string> GetLoadedImageNames();
} // namespace Platform
