#pragma once
// Test support: one temporary home folder for the whole test program. The documents folder is
// looked up once per process, so every test shares the home; each starts from an empty one.
#include "Runtime/TestSupport/ScopedTemporaryDirectory.h"

#include <cstdlib>
#include <filesystem>
#include <string>

// Sets HOME on first use and empties the home; call before the file system is created.
inline const std::string& UseEmptyCloudTestHome()
{
    static const ScopedTemporaryDirectory s_Home;
    static const bool s_Set = setenv("HOME", s_Home.Path().c_str(), 1) == 0;
    (void)s_Set;
    for (const auto& entry : std::filesystem::directory_iterator(s_Home.Path()))
        std::filesystem::remove_all(entry.path());
    return s_Home.Path();
}
