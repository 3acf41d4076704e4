/*
 * Exercises Display through the engine's scripting class table, with two fake internal calls
 * standing in for the engine's size queries. The fixture starts the scripting runtime, registers
 * the fakes and runs the class initialiser; Recreate then passes handle arrays to
 * RecreateDisplayList and reports whether an exception came back. One test follows the list from
 * its first state through a replacement, an empty array and a null array. The other fires the
 * update without and then with a listener. Display's state is static, so it is rebuilt after each
 * test.
 */
#include "Managed/EngineApi/core/CoreModuleDisplay.h"

#include "Platform/Torvic/ClassLibrary/CorlibGenerics.h"
#include "Runtime/Scripting/CoreScriptingClasses.h"
#include "Runtime/Scripting/ScriptingInvocation.h"
#include "Runtime/Scripting/ScriptingTestClasses.h"

#include <gtest/gtest.h>

#include <vector>

namespace Managed::DisplayTests
{
struct UpdateListener : System::Object
{
    // Static, so the test can read the count without keeping the listener object.
    static inline int32_t s_Heard = 0;
    void OnUpdated() { ++s_Heard; }
};

// A delegate type of the tests' own; s_DisplaysChanged is declared as a plain MulticastDelegate
// and so accepts it.
struct UpdateCallback : System::MulticastDelegate
{
};

TORVIC_CLASS("DisplayTests.dll", UpdateListener, System::Object, "DisplayTests", "UpdateListener", kTorvicTypePublic)
{
    Method<&UpdateListener::OnUpdated>("OnUpdated");
}
TORVIC_CLASS("DisplayTests.dll", UpdateCallback, System::MulticastDelegate, "DisplayTests", "UpdateCallback",
             kTorvicTypePublic | kTorvicTypeSealed)
{
}
} // namespace Managed::DisplayTests

namespace CoreModuleDisplayTests
{
using Managed::VorunEngine::Display;

// Only the addresses of the two elements matter, as distinct non-null handles; their values are
// not read.
const int kScreens[2] = {};

// The engine's side: a known screen renders at 640 x 360 and is 1280 x 720; it writes nothing for
// the handle null.
void Extents(void* handle, int32_t* width, int32_t* height, int32_t scale)
{
    // Other handles leave width and height untouched, so the zeros set by the caller remain.
    if (handle == &kScreens[0] || handle == &kScreens[1])
    {
        *width = 640 * scale;
        *height = 360 * scale;
    }
}
void RenderingExtents(void* handle, int32_t* width, int32_t* height) { Extents(handle, width, height, 1); }
// Scale 2 gives 1280 x 720 against 640 x 360 for rendering, so a getter wired to the wrong call
// would fail the test.
void SystemExtents(void* handle, int32_t* width, int32_t* height) { Extents(handle, width, height, 2); }

class CoreModuleDisplayTest : public testing::Test
{
  protected:
    // The runtime has to exist before calls are registered or classes initialised.
    void SetUp() override
    {
        EnsureTestScriptingRuntime();
        torvic_add_internal_call("VorunEngine.Display::GetRenderingExtImpl",
                                 reinterpret_cast<const void*>(&RenderingExtents));
        torvic_add_internal_call("VorunEngine.Display::GetSystemExtImpl",
                                 reinterpret_cast<const void*>(&SystemExtents));
        // The tests read Display's statics directly from C++, which does not run the class
        // initialiser by itself.
        torvic_class_init(TorvicClassOf<Display>());
    }
    // Removes the lists and the listener a test left behind, so the next one starts with the
    // single null-handle display.
    void TearDown() override { Display::InitializeStatics(); }

    // Through the engine's class table, as the platform-event step calls it; true without an
    // exception.
    static bool Recreate(const std::vector<const void*>& handles, bool nullArray = false)
    {
        using Managed::System::Collections::Generic::TorvicNewArrayOf;
        // With nullArray set, handles must be empty, or the loop below would write into a null
        // array.
        TorvicArrayOf<void*>* array =
            nullArray ? nullptr : TorvicNewArrayOf<void*>(static_cast<int32_t>(handles.size()));
        for (size_t i = 0; i < handles.size(); ++i)
            TorvicArrayAt(array, static_cast<int64_t>(i)) = const_cast<void*>(handles[i]);
        ScriptingInvocation invocation(GetCoreScriptingClasses()->Display_RecreateDisplayList);
        invocation.arguments.AddArray(reinterpret_cast<ScriptingArrayPtr>(array));
        // A managed exception comes back through this pointer; it stays null when the call
        // succeeds.
        ScriptingObjectPtr exception = nullptr;
        invocation.Invoke(&exception);
        return exception == nullptr;
    }
};

TEST_F(CoreModuleDisplayTest, TheListStartsWithTheMainScreenAndIsReplacedWholesale)
{
    ASSERT_EQ(GetCoreScriptingClasses()->Display_RecreateDisplayList, TorvicMethodOf<&Display::RecreateDisplayList>())
        << "the engine's table binds this class";
    ASSERT_EQ(TorvicArrayLength(Display::s_Displays), 1);
    Display* before = TorvicArrayAt(Display::s_Displays, 0);
    EXPECT_EQ(before->nativeDisplay, nullptr);
    EXPECT_EQ(Display::s_MainDisplay, before);
    EXPECT_EQ(before->get_systemWidth(), 0) << "nothing written for the handle null";
    EXPECT_EQ(before->get_renderingHeight(), 0);

    ASSERT_TRUE(Recreate({&kScreens[0], &kScreens[1]}));
    ASSERT_EQ(TorvicArrayLength(Display::s_Displays), 2);
    EXPECT_EQ(TorvicArrayAt(Display::s_Displays, 0)->nativeDisplay, &kScreens[0]);
    EXPECT_EQ(TorvicArrayAt(Display::s_Displays, 1)->nativeDisplay, &kScreens[1]);
    EXPECT_EQ(Display::s_MainDisplay, TorvicArrayAt(Display::s_Displays, 0));
    EXPECT_EQ(before->nativeDisplay, nullptr) << "a display held from before keeps its handle";
    // The second display is measured because it is not the main one, which shows that sizes follow
    // each display's own handle.
    Display* external = TorvicArrayAt(Display::s_Displays, 1);
    EXPECT_EQ(external->get_renderingWidth(), 640);
    EXPECT_EQ(external->get_renderingHeight(), 360);
    EXPECT_EQ(external->get_systemWidth(), 1280);
    EXPECT_EQ(external->get_systemHeight(), 720);

    // Compares the array's address, so even an equal copy of the list would fail the checks below.
    TorvicArrayOf<Display*>* kept = Display::s_Displays;
    EXPECT_TRUE(Recreate({})) << "an empty list";
    EXPECT_EQ(Display::s_Displays, kept);
    // The null check in RecreateDisplayList raises before the list is assigned, hence the same
    // array afterwards.
    EXPECT_FALSE(Recreate({}, true)) << "no list: a null reference";
    EXPECT_EQ(Display::s_Displays, kept);
}

TEST_F(CoreModuleDisplayTest, TheUpdateReachesTheListenersWhenThereAreAny)
{
    using Managed::DisplayTests::UpdateCallback;
    using Managed::DisplayTests::UpdateListener;
    // The fixture leaves s_DisplaysChanged null, so this call has nobody to notify and must still
    // succeed.
    ScriptingInvocation withoutListeners(GetCoreScriptingClasses()->Display_FireDisplaysUpdated);
    ScriptingObjectPtr exception = nullptr;
    withoutListeners.Invoke(&exception);
    EXPECT_EQ(exception, nullptr);

    // The delegate is put together by hand: target and method are set directly instead of through
    // a constructor.
    auto* callback = reinterpret_cast<UpdateCallback*>(torvic_object_new(TorvicClassOf<UpdateCallback>()));
    callback->m_target = reinterpret_cast<Managed::System::Object*>(torvic_object_new(TorvicClassOf<UpdateListener>()));
    callback->method = TorvicMethodOf<&UpdateListener::OnUpdated>();
    Display::s_DisplaysChanged = callback;
    // The counter is static and is not reset by the fixture.
    UpdateListener::s_Heard = 0;
    ScriptingInvocation invocation(GetCoreScriptingClasses()->Display_FireDisplaysUpdated);
    invocation.Invoke(&exception);
    EXPECT_EQ(exception, nullptr);
    EXPECT_EQ(UpdateListener::s_Heard, 1);
}
} // namespace CoreModuleDisplayTests
