#pragma once
// VorunEngine.GUILayoutUtility as far as a GUI pass needs it before automatic layout exists: the
// per-object and per-window records, selected at the start and the end of each pass. Laying out
// places nothing yet. Main thread.
#include "Platform/Torvic/ClassLibrary/Corlib.h"
#include "Platform/Torvic/ClassLibrary/CorlibGenerics.h"

#include <cstdint>

namespace Managed::VorunEngine
{
// The layout of one object or window.
struct LayoutRecord : System::Object
{
    static LayoutRecord* New();
};

struct GUILayoutUtility : System::Object
{
    using Records = System::Collections::Generic::Dictionary<int32_t, LayoutRecord*>;

    static inline Records* layoutsById = nullptr;
    static inline Records* windowsById = nullptr;
    static inline LayoutRecord* currentLayout = nullptr;

    static void InitializeStatics();
    // Finds or makes the record of id among the windows' (isWindow) or the objects' records.
    static LayoutRecord* SelectIDList(int32_t id, bool isWindow);
    // Starts the pass of an object.
    static void Begin(int32_t instanceId);
    static void Layout();
    static void LayoutUnclamped();
};
} // namespace Managed::VorunEngine
