#pragma once
// Test-only: a data folder written from a JSON description, and the objects loaded from it freed
// again. Tests that boot or load a written folder share these instead of each spelling them out.
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

// A file name and a local id that may hold an object loaded from that file.
using LoadableObjectIds = std::vector<std::pair<std::string, int64_t>>;

// Builds the folder the description gives and writes its files into `folder`. Every id an object
// of a written serialized file may have (the managers' slots, the preload data and the objects)
// is added to `loadable`. False with `error` set on a bad description or an unwritable file.
bool WriteDescribedDataFolder(const std::string& description, const std::string& folder, LoadableObjectIds& loadable,
                              std::string& error);

class Object;

// The object at localID of the written file at path, loaded through the persistent manager when
// it is not yet, and added to `loadable`; null when there is none.
Object* LoadWrittenObject(const std::string& path, int64_t localID, LoadableObjectIds& loadable);

// Destroys every object of `loadable`, and every other object of the files it names (objects
// loaded as a dependency), that is still loaded and persistent; the persistent manager must
// still exist.
void DestroyLoadedObjects(const LoadableObjectIds& loadable);
