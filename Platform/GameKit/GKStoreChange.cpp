/*
 * Applies a change to the store's data in memory, saves it and tells the handler the outcome,
 * putting back a copy taken beforehand if the save fails.
 */
#include "Platform/GameKit/GKStoreChange.h"

namespace GameKit
{
void ChangeAndSave(GameKitStore& store, const char* operation, const std::function<void(GameKitStoreData&)>& change,
                   const std::function<void(const GKError* error)>& handler)
{
    if (const std::string* error = store.ErrorFor(operation))
    {
        const GKError failure{*error};
        return handler(&failure);
    }
    // A full copy, since the change may touch any part of the data.
    const GameKitStoreData before = store.Data();
    change(store.Data());
    std::string reason;
    if (!store.Save(&reason))
    {
        store.Data() = before;
        const GKError failure{reason};
        return handler(&failure);
    }
    handler(nullptr);
}
} // namespace GameKit
