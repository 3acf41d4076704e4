/*
 * Keeps the one current file layer in a pointer that is never null, because it starts at a
 * do-nothing default and goes back to it on null.
 */
#include "Runtime/BaseClasses/GlobalGameManagerFiles.h"

namespace
{
class NoGlobalGameManagerFiles final : public GlobalGameManagerFiles
{
  public:
    Object* LoadObject(const char*, int64_t) override { return nullptr; }
    bool LoadPreloadData(const char*) override { return false; }
    int LoadFileCompletely(const char*) override { return 1; }
};

NoGlobalGameManagerFiles g_NoFiles;
GlobalGameManagerFiles* g_Files = &g_NoFiles;
} // namespace

GlobalGameManagerFiles& GetGlobalGameManagerFiles() { return *g_Files; }

// The pointer is stored without taking ownership, so an installed object must stay alive until it
// is replaced.
void SetGlobalGameManagerFiles(GlobalGameManagerFiles* files) { g_Files = files != nullptr ? files : &g_NoFiles; }
