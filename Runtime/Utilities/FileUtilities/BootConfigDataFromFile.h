#pragma once
// Reading the boot configuration file through the file-system facade.
#include <cstdint>

class BootConfigData;

// Formats the path printf style, reads the whole file and runs the store's InitFromText. False,
// with the store untouched, when the file cannot be opened, measured or read, or the path is too
// long.
bool InitBootConfigDataFromFile(BootConfigData& store, const char* const* arguments, int32_t count,
                                const char* pathFormat, ...) __attribute__((format(printf, 4, 5)));
