// The frame's platform-event step hands a changed display list to the managed Display class once
// per change: the handles of the records in use (null for a freed one), then the update event.
#include "Runtime/Graphics/ScreenManager/PlatformEvents/DisplayListScripting.h"

#include "Managed/EngineApi/core/CoreModuleDisplay.h"
#include "Runtime/Graphics/ScreenManager/PlatformEvents/DisplayRecords.h"
#include "Runtime/Graphics/ScreenManager/PlatformEvents/PlatformEvents.h"
#include "Runtime/Scripting/CoreScriptingClasses.h"
#include "Runtime/Scripting/ScriptingTestClasses.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace Managed::DisplayListTests
{
// Stands in for the managed Display class: records what the engine hands it.
struct DisplayEvents : System::Object
{
    static std::vector<std::string>& Log()
    {
        static std::vector<std::string> s_Log;
        return s_Log;
    }
    // Hands out the static pointer itself by reference, so a test can aim it at its own handles.
    static const void* const*& Screens()
    {
        static const void* const* s_Screens = nullptr;
        return s_Screens;
    }
    // Logs one line per call with a word for each element, so handles 0, null and 2 give "list
    // screen0 free screen2".
    static void RecreateDisplayList(TorvicArrayOf<void*>* handles)
    {
        std::string entry = "list";
        for (int32_t i = 0; i < TorvicArrayLength(handles); ++i)
        {
            const void* handle = TorvicArrayAt(handles, i);
            // A handle that matches none of the three is logged as "screen-1" and so fails the
            // comparison.
            int32_t screen = -1;
            // Reads three entries whatever the array length, so Screens must point at three
            // handles before the list arrives.
            for (int32_t s = 0; s < 3; ++s)
                if (Screens()[s] == handle)
                    screen = s;
            entry += handle == nullptr ? " free" : " screen" + std::to_string(screen);
        }
        Log().push_back(entry);
    }
    static void FireDisplaysUpdated() { Log().push_back("updated"); }
};

TORVIC_CLASS("DisplayListTests.dll", DisplayEvents, System::Object, "DisplayListTests", "DisplayEvents",
             kTorvicTypePublic)
{
    Method<&DisplayEvents::RecreateDisplayList>("RecreateDisplayList");
    Method<&DisplayEvents::FireDisplaysUpdated>("FireDisplaysUpdated");
}
} // namespace Managed::DisplayListTests

namespace
{
using Managed::DisplayListTests::DisplayEvents;

// Only the addresses matter: elements of one array have distinct addresses, which makes them
// usable as screen handles.
const int kScreens[3] = {};
const void* const kHandles[3] = {&kScreens[0], &kScreens[1], &kScreens[2]};

TEST(DisplayListScripting, TheNextPlatformEventStepRebuildsTheManagedListOncePerChange)
{
    EnsureTestScriptingRuntime();
    CoreScriptingClasses& core = *GetCoreScriptingClasses();
    // The class table is shared by the whole process, so the engine's own methods are kept here
    // and put back at the end.
    const ScriptingMethodPtr previousRecreate = core.Display_RecreateDisplayList;
    const ScriptingMethodPtr previousFire = core.Display_FireDisplaysUpdated;
    core.Display_RecreateDisplayList = TorvicMethodOf<&DisplayEvents::RecreateDisplayList>();
    core.Display_FireDisplaysUpdated = TorvicMethodOf<&DisplayEvents::FireDisplaysUpdated>();
    DisplayEvents::Screens() = kHandles;
    DisplayEvents::Log().clear();
    // An empty table makes the first sync place the three handles at indices 0, 1 and 2.
    ResetDisplayRecords();

    SyncDisplayRecords(kHandles, 3);
    EXPECT_TRUE(DisplayEvents::Log().empty()) << "nothing before the frame's step";
    DeliverPlatformEvents();
    // The first call lowered the pending flag, so this one must add nothing to the log.
    DeliverPlatformEvents();
    // Dropping the middle screen frees index 1 while the count stays 3, which is why the second
    // list has "free" between two screens.
    const void* const twoLeft[] = {kHandles[0], kHandles[2]};
    SyncDisplayRecords(twoLeft, 2);
    DeliverPlatformEvents();
    EXPECT_EQ(DisplayEvents::Log(), (std::vector<std::string>{"list screen0 screen1 screen2", "updated",
                                                              "list screen0 free screen2", "updated"}));

    // Empties the process-wide table so that the handles of this test do not reach the next one.
    ResetDisplayRecords();
    core.Display_RecreateDisplayList = previousRecreate;
    core.Display_FireDisplaysUpdated = previousFire;
}

TEST(DisplayListScripting, TheEnginesDisplayClassReceivesTheList)
{
    using Managed::VorunEngine::Display;
    EnsureTestScriptingRuntime();
    ResetDisplayRecords();
    // The class is initialised before the step that hands it the list.
    torvic_class_init(TorvicClassOf<Display>());
    // The method table is not replaced in this test, so the list goes to the engine's own Display
    // class.
    SyncDisplayRecords(kHandles, 2);
    DeliverPlatformEvents();
    // An assertion, because the elements at 0 and 1 are read next.
    ASSERT_EQ(TorvicArrayLength(Display::s_Displays), 2);
    EXPECT_EQ(TorvicArrayAt(Display::s_Displays, 0)->nativeDisplay, kHandles[0]);
    EXPECT_EQ(TorvicArrayAt(Display::s_Displays, 1)->nativeDisplay, kHandles[1]);
    // The main display must be the very object at index 0, not another one with the same handle.
    EXPECT_EQ(Display::s_MainDisplay, TorvicArrayAt(Display::s_Displays, 0));
    ResetDisplayRecords();
    Display::InitializeStatics();
}
} // namespace
