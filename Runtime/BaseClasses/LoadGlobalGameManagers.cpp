/*
 * Fills slots of the manager context from a global managers file, in two passes that share one
 * slot loader. The first pass insists on a fixed short list and turns the first failure into an
 * error text. The second takes what the mask selects, then requires the preload data and the
 * assets file. Both check objects against the context's types, so InitializeManagerContext has to
 * run earlier.
 */
#include "Runtime/BaseClasses/LoadGlobalGameManagers.h"

#include "Runtime/BaseClasses/GameManager.h"
#include "Runtime/BaseClasses/GlobalGameManagerFiles.h"
#include "Runtime/BaseClasses/ManagerContext.h"
#include "Runtime/Utilities/FormatString.h"

namespace
{
// In the global managers file the manager of slot i has local id i + 1. An object of another
// class than the slot's is never stored: code reading the slot casts it to the slot's class.
GameManager* LoadManagerIntoSlot(const char* path, int slot)
{
    Object* object = GetGlobalGameManagerFiles().LoadObject(path, slot + 1);
    const RuntimeType* type = GetManagerContext().types[slot];
    GameManager* manager = nullptr;
    if (object != nullptr && type != nullptr && object->Is(type) && object->Is(GameManager::GetClassType()))
        manager = static_cast<GameManager*>(object);
    // Stored even when null, so a failed load also clears what the slot held before.
    SetManagerPtrInContext(slot, manager);
    return manager;
}
} // namespace

EngineString LoadFirstGlobalGameManagers(const char* path)
{
    static const int kFirstSlots[] = {kPlayerSettings,   kInputManager,    kBuildSettings,
                                      kGraphicsSettings, kQualitySettings, kRuntimeInitializeOnLoadManager};
    for (int slot : kFirstSlots)
    {
        if (LoadManagerIntoSlot(path, slot) == nullptr)
            return FormatString("Failed to load %s (internal index #%i).\r\nMost likely data file is corrupted, or "
                                "built with mismatching\r\neditor and platform support versions.",
                                GetManagerContextClassName(slot), slot);
    }
    return EngineString();
}

EngineString LoadGlobalGameManagersAndPreload(const char* path, const char* assetsPath, uint32_t slotMask)
{
    for (int slot = 0; slot < kGlobalManagerCount; ++slot)
    {
        // A selected manager that fails to load leaves its slot null and the loop goes on. The
        // slot ends at 23, which keeps the shift within 32 bits and the level managers out of the
        // mask's reach.
        if ((slotMask & (1u << slot)) != 0 && GetManagerContext().types[slot] != nullptr)
            LoadManagerIntoSlot(path, slot);
    }

    GlobalGameManagerFiles& files = GetGlobalGameManagerFiles();
    if (!files.LoadPreloadData(assetsPath))
        return EngineString("PreloadData is missing. It should always be there.");
    if (files.LoadFileCompletely(assetsPath) != 0)
        return EngineString("PlayerInitEngineGraphics: Loading game manager assets failed");
    return EngineString();
}
