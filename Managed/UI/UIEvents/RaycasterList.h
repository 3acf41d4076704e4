#pragma once
// VorunEngine.UIEvents.RaycasterList: the enabled raycasters, in the order they were enabled, that
// the event system asks about a pointer. Main thread; unsynchronised.
#include "Managed/UI/UIEvents/RaycasterBase.h"
#include "Platform/Torvic/ClassLibrary/CorlibGenerics.h"

namespace Managed::VorunEngine::UIEvents
{
struct RaycasterList : System::Object
{
    using Raycasters = System::Collections::Generic::List<RaycasterBase*>;

    static inline Raycasters* s_Raycasters = nullptr;

    static void StaticConstruct();
    // Appends unless already listed.
    static void Add(RaycasterBase* raycaster);
    static void Remove(RaycasterBase* raycaster);
    // The live list; callers read it and leave it alone.
    static Raycasters* All();
};
} // namespace Managed::VorunEngine::UIEvents
