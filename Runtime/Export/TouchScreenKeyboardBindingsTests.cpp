/*
 * Drives the keyboard bindings against the shell's real keyboard code, both through the calls'
 * managed names and through the managed class on top of them. A test opens a keyboard on the
 * fixture's object, lets the shell process the pending show, changes state from either side and
 * compares what the other side reports. The shell has one keyboard shared by all records, so the
 * tests also follow who closes it and when. Showing and hiding are deferred, which is why pending
 * requests and scheduled tasks are run by hand before the state is checked.
 */
#include "Classes/EngineHooks/ShellScreenHooks.h"
#include "Classes/Services/Keyboard.h"
#include "Managed/EngineApi/core/CoreModuleTouchScreenKeyboard.h"
#include "Platform/UIKit/UIKeyboardInput.h"
#include "Runtime/Export/BindingTestFixture.h"
#include "Runtime/Export/TouchScreenKeyboardTestSupport.h"
#include "Runtime/Graphics/ScreenManager/ScreenManagerIPhone.h"
#include "Runtime/Input/InputPlayerLoop.h"
#include "Runtime/Primitives/CurrentThread.h"
#include "Runtime/Scripting/ScriptingRuntime.h"

#include <gtest/gtest.h>

#include <string>
#include <thread>

namespace
{
// Goes through c_str, so the result ends at the first zero character; the texts used here have
// none.
std::string Text(ScriptingStringPtr string) { return ScriptingStringToCore(string).c_str(); }

// Gives each test a managed keyboard object that has no record yet; Open attaches one.
class TouchScreenKeyboardBindingsTest : public BindingTest
{
  protected:
    void SetUp() override
    {
        BindingTest::SetUp();
        InstallShellScreenHooks();
        m_Keyboard = ScriptingObjectNew(ManagedKeyboardClass());
    }
    void TearDown() override
    {
        // Works for tests that never opened a keyboard or already destroyed it, since Destroy
        // without a record does nothing. The record goes first, then the shell's view, so the next
        // test doesn't inherit either.
        Icall<void(ScriptingObjectPtr)>("VorunEngine.TouchScreenKeyboard::Destroy()")(m_Keyboard);
        VorunKeyboardDestroyView();
        BindingTest::TearDown();
    }

    void Open(const char* text, int32_t characterLimit) { OpenManagedKeyboard(m_Keyboard, text, characterLimit); }
    int32_t Status()
    {
        return Icall<int32_t(ScriptingObjectPtr)>("VorunEngine.TouchScreenKeyboard::get_status()")(m_Keyboard);
    }
    // Fits getters that take just the object and return bool; the cast to that signature isn't
    // checked against the name.
    bool Flag(const char* getter) { return Icall<bool(ScriptingObjectPtr)>(getter)(m_Keyboard); }

    ScriptingObjectPtr m_Keyboard = nullptr;
};

TEST_F(TouchScreenKeyboardBindingsTest, AKeyboardWithoutARecordAnswersItsDefaults)
{
    // Status 1 with done false is what marks a missing record: GetStatus falls back to 1, while
    // GetDone requires a record.
    EXPECT_EQ(Status(), 1);
    EXPECT_FALSE(Flag("VorunEngine.TouchScreenKeyboard::get_active()"));
    EXPECT_FALSE(Flag("VorunEngine.TouchScreenKeyboard::get_done()"));
    EXPECT_EQ(
        Text(Icall<ScriptingStringPtr(ScriptingObjectPtr)>("VorunEngine.TouchScreenKeyboard::get_text()")(m_Keyboard)),
        "");
    // Without a record the request must be ignored, and must not bring up the shell's shared
    // keyboard.
    Icall<void(ScriptingObjectPtr, bool)>("VorunEngine.TouchScreenKeyboard::set_active(System.Boolean)")(m_Keyboard,
                                                                                                         true);
    EXPECT_FALSE(VorunKeyboardIsActive());

    ScriptingObjectPtr exception =
        RaisedBy([] { Icall<int32_t(ScriptingObjectPtr)>("VorunEngine.TouchScreenKeyboard::get_status()")(nullptr); });
    EXPECT_EQ(ClassNameOf(exception), "System.NullReferenceException");
    EXPECT_EQ(MessageOf(exception), "");
}

// Opening shows the keyboard on the shell's next repaint; the record reads the shell's state;
// destroying the record closes the keyboard and later calls answer the defaults again.
TEST_F(TouchScreenKeyboardBindingsTest, TheRecordOpensTheSharedKeyboardAndItsDestructionClosesIt)
{
    // The limit of 5 is deliberately shorter than the 11 characters of the text, to show below
    // that opening doesn't cut it.
    Open("hello world", 5);
    EXPECT_NE(ScriptingObjectGetCachedPtr(m_Keyboard), nullptr);
    EXPECT_TRUE(IsKeyboardShowPending());
    // The shell's keyboard is active from its creation; it comes up with the pending show.
    EXPECT_TRUE(Flag("VorunEngine.TouchScreenKeyboard::get_active()"));
    VorunProcessPendingShellRequests();
    EXPECT_FALSE(IsKeyboardShowPending());
    EXPECT_TRUE(Flag("VorunEngine.TouchScreenKeyboard::get_active()"));
    EXPECT_EQ(Status(), 0);
    EXPECT_FALSE(Flag("VorunEngine.TouchScreenKeyboard::get_done()"));
    EXPECT_EQ(
        Text(Icall<ScriptingStringPtr(ScriptingObjectPtr)>("VorunEngine.TouchScreenKeyboard::get_text()")(m_Keyboard)),
        "hello world")
        << "the limit holds for edits, not for the initial text";

    Icall<void(bool)>("VorunEngine.TouchScreenKeyboard::set_hideInput(System.Boolean)")(true);
    EXPECT_TRUE(VorunKeyboardIsInputHidden());
    EXPECT_TRUE(Flag("VorunEngine.TouchScreenKeyboard::get_canGetSelection()"));
    EXPECT_TRUE(Flag("VorunEngine.TouchScreenKeyboard::get_canSetSelection()"));
    // Start 1 and length 2 cover "el" in "hello world". Different numbers for the two would expose
    // swapped arguments.
    Icall<void(int32_t, int32_t)>("VorunEngine.TouchScreenKeyboard::SetSelectionInternal(System.Int32,System.Int32)")(
        1, 2);
    int32_t start = 0;
    int32_t length = 0;
    Icall<void(int32_t*, int32_t*)>(
        "VorunEngine.TouchScreenKeyboard::GetSelectionInternal(System.Int32&,System.Int32&)")(&start, &length);
    EXPECT_EQ(start, 1);
    EXPECT_EQ(length, 2);

    // Cancelling moves the status from 0 to 2, so done and wasCanceled both turn true.
    VorunKeyboardTextInputCancel();
    EXPECT_TRUE(Flag("VorunEngine.TouchScreenKeyboard::get_done()"));
    EXPECT_TRUE(Flag("VorunEngine.TouchScreenKeyboard::get_wasCanceled()"));

    Icall<void(ScriptingObjectPtr)>("VorunEngine.TouchScreenKeyboard::Destroy()")(m_Keyboard);
    EXPECT_EQ(ScriptingObjectGetCachedPtr(m_Keyboard), nullptr);
    // The shell keeps its cancelled status after the record is gone, while the managed side falls
    // back to 1 because it no longer has a record to ask.
    EXPECT_EQ(VorunKeyboardGetStatus(), kKeyboardCanceled) << "lost focus only replaces a visible status";
    EXPECT_EQ(Status(), 1);
}

TEST_F(TouchScreenKeyboardBindingsTest, TextAndLimitGoThroughTheRecord)
{
    // Opens with empty text and a limit of 0, so both values checked below come from the setters.
    Open("", 0);
    Icall<void(ScriptingObjectPtr, ScriptingStringPtr)>("VorunEngine.TouchScreenKeyboard::set_text(System.String)")(
        m_Keyboard, ScriptingStringNew("abcdef"));
    Icall<void(ScriptingObjectPtr, int32_t)>("VorunEngine.TouchScreenKeyboard::set_characterLimit(System.Int32)")(
        m_Keyboard, 3);
    // Six characters remain under a limit of 3: setting the limit afterwards doesn't shorten text
    // that is already there.
    EXPECT_STREQ(VorunKeyboardGetText(), "abcdef") << "the limit holds for edits";
    // Shows the keyboard directly instead of through the pending request, so that
    // set_active(false) has something to hide.
    VorunKeyboardShow();
    Icall<void(ScriptingObjectPtr, bool)>("VorunEngine.TouchScreenKeyboard::set_active(System.Boolean)")(m_Keyboard,
                                                                                                         false);
    // The keyboard goes down after the hide's delay.
    KeyboardDelegate::RunScheduledTasks();
    EXPECT_FALSE(VorunKeyboardIsActive());
}
// The managed keyboard over the records: after Destroy it answers done-like status 1 with done
// false, and the selection still comes from the shell.
TEST_F(TouchScreenKeyboardBindingsTest, TheManagedKeyboardAnswersThroughItsRecordUntilDestroyed)
{
    // Views the same object through its managed class, so calls pass through the managed members
    // before they reach the bindings.
    auto* keyboard = reinterpret_cast<Managed::VorunEngine::TouchScreenKeyboard*>(m_Keyboard);
    Open("abc", 0);
    VorunProcessPendingShellRequests();
    EXPECT_TRUE(keyboard->get_active());
    EXPECT_EQ(Text(keyboard->get_text()), "abc");
    // Finishing gives status 1 with done true, because a record exists. After Destroy below the
    // status is again 1, but done is false.
    VorunKeyboardTextInputDone();
    EXPECT_EQ(keyboard->get_status(), 1);
    EXPECT_TRUE(keyboard->get_done());
    VorunKeyboardTextInputCancel();
    EXPECT_EQ(keyboard->get_status(), 2) << "cancelling replaces done";
    EXPECT_TRUE(keyboard->get_wasCanceled());

    // Set while the record exists and read back after Destroy, to show that the selection outlives
    // the record.
    keyboard->set_selection({1, 2});
    keyboard->Destroy();
    EXPECT_EQ(keyboard->nativeKeyboard, nullptr);
    EXPECT_EQ(keyboard->get_status(), 1);
    EXPECT_FALSE(keyboard->get_done());
    EXPECT_FALSE(keyboard->get_wasCanceled());
    EXPECT_FALSE(keyboard->get_active());
    EXPECT_EQ(Text(keyboard->get_text()), "");
    // Starting from -1 keeps a read that wrote nothing from passing for an empty selection at 0.
    // The expected values come from the shell, not from constants, since closing may change them.
    int32_t start = -1;
    int32_t length = -1;
    VorunKeyboardGetSelection(&start, &length);
    const Managed::VorunEngine::IntRange selection = keyboard->get_selection();
    EXPECT_EQ(selection.start, start);
    EXPECT_EQ(selection.length, length);
    // A second Destroy must pass without raising; there is nothing further to check.
    keyboard->Destroy();
}

// A record the finaliser hands back closes the shell's keyboard only on the main thread: at the
// next frame's text-field step, or before the next keyboard opens, so that it never closes a
// later one.
TEST_F(TouchScreenKeyboardBindingsTest, AKeyboardLeftToTheFinaliserIsDestroyedOnTheMainThread)
{
    // Destroy treats every caller as the main thread while no main thread is recorded. Recording
    // this one makes the finaliser's thread count as a different thread, and the old value is put
    // back at the end.
    const CurrentThread::ThreadID previousMainThread = GetMainThreadID();
    CurrentThread::RecordMainThread();
    auto* keyboard = reinterpret_cast<Managed::VorunEngine::TouchScreenKeyboard*>(m_Keyboard);
    // Runs the finaliser on a thread of its own and joins it, so the checks that follow see its
    // finished work without a race.
    auto finalise = [](Managed::VorunEngine::TouchScreenKeyboard* abandoned)
    { std::thread([abandoned] { abandoned->Finalize(); }).join(); };

    Open("first", 0);
    VorunProcessPendingShellRequests();
    finalise(keyboard);
    EXPECT_EQ(keyboard->nativeKeyboard, nullptr);
    // Runs any hide that might have been scheduled. If the finaliser had closed the keyboard
    // itself, it would go down here and the next check would fail.
    KeyboardDelegate::RunScheduledTasks();
    EXPECT_TRUE(VorunKeyboardIsActive()) << "the finaliser's thread left the shell's keyboard alone";
    // The text-field step destroys the queued record, which schedules the hide; the tasks must run
    // once more before the keyboard is down.
    CheckTexFieldInput();
    KeyboardDelegate::RunScheduledTasks();
    EXPECT_FALSE(VorunKeyboardIsActive());

    // The object can be reused, because finalising cleared its handle.
    Open("second", 0);
    VorunProcessPendingShellRequests();
    finalise(keyboard);
    ScriptingObjectPtr next = ScriptingObjectNew(ManagedKeyboardClass());
    // The constructor helper empties the queue before it creates this record, so "second" is
    // closed before "third" opens.
    OpenManagedKeyboard(next, "third", 0);
    VorunProcessPendingShellRequests();
    // Gives a record left in the queue its chance to close the wrong keyboard. With the queue
    // already empty, "third" stays up.
    CheckTexFieldInput();
    KeyboardDelegate::RunScheduledTasks();
    EXPECT_TRUE(VorunKeyboardIsActive()) << "the handed-back record went before the next one opened";
    EXPECT_STREQ(VorunKeyboardGetText(), "third");
    // TearDown destroys the fixture's object but not this one, so its record is released here,
    // while this thread still counts as the main one.
    reinterpret_cast<Managed::VorunEngine::TouchScreenKeyboard*>(next)->Destroy();
    SetMainThreadID(previousMainThread);
}
} // namespace
