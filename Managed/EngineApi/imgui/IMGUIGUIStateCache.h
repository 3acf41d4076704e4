#pragma once
// VorunEngine.GUIStateCache: per control id one managed state object (text editors, scroll-view
// and slider states), made on first use and replaced when the id asks for another type. Entries
// live until the process ends. Main thread.
#include "Platform/Torvic/ClassLibrary/Corlib.h"
#include "Platform/Torvic/ClassLibrary/CorlibGenerics.h"

#include <cstdint>

namespace Managed::VorunEngine
{
struct GUIStateCache : System::Object
{
    using Objects = System::Collections::Generic::Dictionary<int32_t, System::Object*>;

    static inline Objects* s_StateCache = nullptr;

    static void InitializeStatics();
    // The object of exactly this type stored for the id, else a new one that replaces it.
    static System::Object* GetStateObject(System::Type* type, int32_t controlID);
};
} // namespace Managed::VorunEngine
