/*
 * Registers the three abstract manager classes and takes a dying manager out of the context.
 */
#include "Runtime/BaseClasses/GameManager.h"

#include "Runtime/BaseClasses/ManagerContext.h"

IMPLEMENT_OBJECT_CLASS(GameManager, Object, "Core", 9, kClassAbstract)
IMPLEMENT_OBJECT_CLASS(GlobalGameManager, GameManager, "Core", 6, kClassAbstract)
IMPLEMENT_OBJECT_CLASS(LevelGameManager, GameManager, "Core", 3, kClassAbstract)

void GameManager::CleanupOnMainThread()
{
    ManagerContext& context = GetManagerContext();
    // No early exit, because one manager can sit in several slots.
    for (GameManager*& manager : context.managers)
        if (manager == this)
            manager = nullptr;
}
