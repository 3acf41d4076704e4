#pragma once
// The player's well-known folders, over the process-wide file system (which must exist).
#include "Runtime/Utilities/EngineString.h"

// The application folder joined with "Data".
EngineString GetDataFolderPath();
// The data folder joined with "Raw".
EngineString GetStreamingAssetsPath();
// The platform's documents folder, created with its missing parents when needed; empty when
// the platform has none or it cannot be created.
EngineString GetPersistentDataPath();
// The same for the platform's caches folder.
EngineString GetTemporaryCachePath();
