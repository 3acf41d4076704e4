#pragma once
// The phone's well-known folders, mapped onto this host. The application bundle and the
// application's home (its sandbox) are configurable roots; the documents, library and caches
// folders sit under the home as on the device:
//   <home>/Documents, <home>/Library, <home>/Library/Caches
// Defaults: the bundle is the folder of the executable, the home is $HOME/.local/share/vorun3d
// (empty without HOME, and then the folders are empty too).
//
// The setters belong to start-up, before other threads read the folders; the queries may be
// called from any thread afterwards.
#include "Runtime/Utilities/EngineString.h"

// False (and nothing changes) when the path is longer than a file-system path may be.
bool SetPlatformMainBundlePath(const char* path);
bool SetPlatformHomeFolder(const char* path);

EngineString VorunBundlePath();
EngineString PlatformHomeFolder();
EngineString VorunDocumentsPath();
EngineString VorunLibraryPath();
EngineString VorunCachesPath();
