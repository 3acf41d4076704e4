#pragma once
// What loading the global managers needs of the serialized-file layer, which installs itself
// here. Until then nothing stands behind it: no object loads and no file loads. Main thread.
#include <cstdint>

class Object;

class GlobalGameManagerFiles
{
  public:
    virtual ~GlobalGameManagerFiles() = default;

    // The object with the local id in the file, loaded when needed; null when missing.
    virtual Object* LoadObject(const char* path, int64_t localIdentifier) = 0;
    // Loads local id 1 of the assets file and, when it is a PreloadData, the objects it lists
    // together; false when it is missing or of another class.
    virtual bool LoadPreloadData(const char* assetsPath) = 0;
    // Loads the rest of the file; non-zero on failure.
    virtual int LoadFileCompletely(const char* path) = 0;
};

GlobalGameManagerFiles& GetGlobalGameManagerFiles();
// Null reinstalls the default, which loads nothing.
void SetGlobalGameManagerFiles(GlobalGameManagerFiles* files);
