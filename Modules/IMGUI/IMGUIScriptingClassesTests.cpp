/*
 * Checks the GUI module's class table and the invokers that call managed code through it. One test
 * resolves the whole table against its assembly. The others use a fixture that points seven method
 * slots at GUICalls, a fake managed class whose void methods append a line of text to a shared
 * static list. Comparing that list with the expected lines checks argument values, argument order
 * and call order at once, while the method with a bool result is checked through what its invoker
 * returns.
 */
#include "Modules/IMGUI/IMGUIScriptingClasses.h"

#include "Platform/Torvic/TorvicClassBuilder.h"
#include "Runtime/Scripting/ScriptingClassTableTestSupport.h"
#include "Runtime/Scripting/ScriptingRuntime.h"
#include "Runtime/Scripting/ScriptingTestClasses.h"
#include "Runtime/TestSupport/LogCapture.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace
{
// First in this executable: the assembly is absent until it defines it.
TEST(IMGUIScriptingClassesTest, RequiredMissesAreLoggedAndADefinedAssemblyResolvesEverySlot)
{
    ExpectScriptingClassTableResolvesItsAssembly(
        GetIMGUIScriptingClassesDescriptor(), [] { return static_cast<void*>(GetIMGUIScriptingClasses()); },
        InitIMGUIScriptingClasses);
}

} // namespace

namespace Managed::ModuleInvokerTests
{
struct GUICalls : System::Object
{
    // Static because managed static methods have no instance to write to. The list therefore
    // outlives a test, and SetUp has to empty it.
    static inline std::vector<std::string> s_Calls;

    static void MakeMasterEventCurrent(int32_t display) { s_Calls.push_back("master " + std::to_string(display)); }
    static void CallWindowDelegate(System::Object* function, int32_t id, int32_t instanceID, System::Object* skin,
                                   int32_t forceRect, float width, float height, System::Object* style)
    {
        // The sizes are cast to int because std::to_string(320.0f) would give "320.000000"; the
        // recorded text is "320x200". Object arguments are recorded as an identity check and a
        // null check, since their addresses differ from run to run.
        s_Calls.push_back("window " + std::to_string(id) + " " + std::to_string(instanceID) + " " +
                          std::to_string(forceRect) + " " + std::to_string(static_cast<int>(width)) + "x" +
                          std::to_string(static_cast<int>(height)) + (function == style ? " same" : " differ") +
                          (skin == nullptr ? " noskin" : " skin"));
    }
    // Records nothing: the returned bool already tells whether the argument arrived as null or as
    // an object.
    static bool EndGUIFromException(System::Object* exception) { return exception != nullptr; }
    // Has the signature of EndGUIFromException, so a test can put it in the same slot. TorvicThrow
    // leaves the method, so no value is returned.
    static bool ThrowingEndGUIFromException(System::Object*)
    {
        TorvicThrow(TorvicClassOf<System::InvalidOperationException>(), "layout");
    }
    static void BeginGUI(int32_t skinMode, int32_t instanceID, int32_t useLayout)
    {
        s_Calls.push_back("begin " + std::to_string(skinMode) + " " + std::to_string(instanceID) + " " +
                          std::to_string(useLayout));
    }
    static void EndGUI(int32_t layoutType) { s_Calls.push_back("end " + std::to_string(layoutType)); }
    static void RemoveCapture() { s_Calls.push_back("remove"); }
    static void TakeCapture() { s_Calls.push_back("take"); }
};

// The names given here are the ones SetUp and the tests look up through ModuleInvokerTestMethod,
// so both sides must change together.
TORVIC_CLASS(kModuleInvokerTestAssembly, GUICalls, System::Object, "Tests", "GUICalls", kTorvicTypePublic)
{
    Method<&GUICalls::MakeMasterEventCurrent>("MakeMasterEventCurrent");
    Method<&GUICalls::CallWindowDelegate>("CallWindowDelegate");
    Method<&GUICalls::EndGUIFromException>("EndGUIFromException");
    Method<&GUICalls::ThrowingEndGUIFromException>("ThrowingEndGUIFromException");
    Method<&GUICalls::BeginGUI>("BeginGUI");
    Method<&GUICalls::EndGUI>("EndGUI");
    Method<&GUICalls::RemoveCapture>("RemoveCapture");
    Method<&GUICalls::TakeCapture>("TakeCapture");
}
} // namespace Managed::ModuleInvokerTests

namespace
{
using Managed::ModuleInvokerTests::GUICalls;

class IMGUIInvokerTest : public testing::Test
{
  protected:
    void SetUp() override
    {
        EnsureTestScriptingRuntime();
        // Created before the first slot is overwritten and released in TearDown, so its lifetime
        // spans all slot changes, including those a test body makes itself.
        m_Slots = std::make_unique<ScopedClassTableSlots<IMGUIScriptingClasses>>(GetIMGUIScriptingClasses());
        IMGUIScriptingClasses* slots = GetIMGUIScriptingClasses();
        // Each fake must take the parameters its invoker passes, in the same order and of the same
        // types.
        slots->Event_Internal_MakeMasterEventCurrent = ModuleInvokerTestMethod("GUICalls", "MakeMasterEventCurrent");
        slots->GUI_CallWindowDelegate = ModuleInvokerTestMethod("GUICalls", "CallWindowDelegate");
        slots->GUIUtility_EndGUIFromException = ModuleInvokerTestMethod("GUICalls", "EndGUIFromException");
        slots->GUIUtility_BeginGUI = ModuleInvokerTestMethod("GUICalls", "BeginGUI");
        slots->GUIUtility_EndGUI = ModuleInvokerTestMethod("GUICalls", "EndGUI");
        slots->GUIUtility_RemoveCapture = ModuleInvokerTestMethod("GUICalls", "RemoveCapture");
        slots->GUIUtility_TakeCapture = ModuleInvokerTestMethod("GUICalls", "TakeCapture");
        GUICalls::s_Calls.clear();
    }
    void TearDown() override { m_Slots.reset(); }

    std::unique_ptr<ScopedClassTableSlots<IMGUIScriptingClasses>> m_Slots;
};

TEST_F(IMGUIInvokerTest, InvokersPassTheirArgumentsInOrder)
{
    LogCapture log;
    ScriptingObjectPtr function = ScriptingObjectNew(BridgeTestClass("Target"));
    InvokeEventMakeMasterEventCurrent(2);
    // The same object serves as function and style while the skin is null. If the skin changed
    // places with either of them, the record would read "differ skin" instead of "same noskin".
    InvokeGUICallWindowDelegate(function, 7, 42, nullptr, 1, 320.0f, 200.0f, function);
    InvokeGUIUtilityBeginGUI(0, 42, 1);
    InvokeGUIUtilityEndGUI(3);
    InvokeGUIUtilityTakeCapture();
    InvokeGUIUtilityRemoveCapture();
    const std::vector<std::string> expected = {
        "master 2", "window 7 42 1 320x200 same noskin", "begin 0 42 1", "end 3", "take", "remove"};
    EXPECT_EQ(GUICalls::s_Calls, expected);
    // Checked by result and after the list comparison, because this fake adds no line to s_Calls.
    EXPECT_TRUE(InvokeGUIUtilityEndGUIFromException(function));
    EXPECT_FALSE(InvokeGUIUtilityEndGUIFromException(nullptr));
    // Without an exception slot, both an exception and a null method slot would be logged, so an
    // empty log shows that the calls got through to their methods.
    EXPECT_EQ(log.GetCount(), 0u);
}

// Covers the two ways to a false answer: a method that throws into the caller's exception slot,
// and a null method slot.
TEST_F(IMGUIInvokerTest, EndGUIFromExceptionThatRaisesAnswersFalseAndFillsTheSlot)
{
    GetIMGUIScriptingClasses()->GUIUtility_EndGUIFromException =
        ModuleInvokerTestMethod("GUICalls", "ThrowingEndGUIFromException");
    LogCapture log;
    ScriptingObjectPtr exception = nullptr;
    EXPECT_FALSE(InvokeGUIUtilityEndGUIFromException(ScriptingObjectNew(BridgeTestClass("Target")), &exception));
    // "layout" is the message thrown by the fake, so the slot holds that very exception and not
    // another failure.
    EXPECT_EQ(ManagedExceptionMessage(exception), "layout");
    EXPECT_EQ(log.GetCount(), 0u);

    // Now there is no method to call. The argument does not matter, and the one expected log line
    // comes from the invoker itself.
    GetIMGUIScriptingClasses()->GUIUtility_EndGUIFromException = nullptr;
    EXPECT_FALSE(InvokeGUIUtilityEndGUIFromException(nullptr));
    EXPECT_EQ(log.CountMessage("Failed to call function because it was null"), 1u);
}
} // namespace
