// VorunEngine.Event and GUIUtility's copy buffer over their internal calls: events drained from
// the engine's GUI event queue, and the platform copy buffer.
#include "Managed/EngineApi/imgui/IMGUIEvent.h"
#include "Managed/EngineApi/imgui/IMGUIGUIUtility.h"
#include "Platform/Torvic/ClassLibrary/CorlibTestSupport.h"
#include "Platform/Torvic/TorvicInternal.h"
#include "Runtime/Input/GUIEventManager.h"
#include "Runtime/Scripting/InternalCallRegistration.h"
#include "Runtime/Scripting/ScriptingTestClasses.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

namespace
{
namespace Api = Managed::VorunEngine;

// The queue behind GetGUIEventManager() is shared by the tests, so it is emptied before and after
// each one; the event counts checked below depend on that.
class EventBindingsTest : public testing::Test
{
  protected:
    static void SetUpTestSuite()
    {
        EnsureTestScriptingRuntime();
        RegisterAllInternalCalls();
    }
    void SetUp() override { GetGUIEventManager().ClearEvents(); }
    void TearDown() override
    {
        GetGUIEventManager().ClearEvents();
        // This also reaches an event on which the test has already called Cleanup, so Finalize has
        // to cope with a record that is gone.
        for (Api::Event* event : m_Events)
            event->Finalize();
    }
    Api::Event* MakeEvent()
    {
        // Allocating and constructing are separate steps here. The event goes into m_Events so
        // that TearDown finalises it.
        auto* event = reinterpret_cast<Api::Event*>(torvic_object_new(TorvicClassOf<Api::Event>()));
        event->Construct();
        m_Events.push_back(event);
        return event;
    }
    static std::string Utf8(TorvicString* text) { return TorvicStringToUtf8(text); }

    std::vector<Api::Event*> m_Events;
};

TEST_F(EventBindingsTest, QueuedEventsArePoppedInOrderIntoTheGivenEvent)
{
    GUIEvent key;
    key.type = GUIEvent::kKeyDown;
    key.keyCode = 97;
    key.character = u'a';
    // Two modifier bits are set together; they must come back combined as 3.
    key.modifiers = 1 | 2;
    GetGUIEventManager().QueueEvent(key);
    GUIEvent command;
    command.type = 13;
    command.SetCommandName("SelectAll");
    GetGUIEventManager().QueueEvent(command);

    // One event serves both pops, so the second pop has to overwrite what the first one left,
    // including the empty command name.
    Api::Event* event = MakeEvent();
    EXPECT_EQ(event->get_rawType(), Api::EventType::Ignore) << "a new event";
    ASSERT_TRUE(Api::Event::PopEvent(event));
    EXPECT_EQ(event->get_rawType(), Api::EventType::KeyDown);
    EXPECT_EQ(event->get_type(), Api::EventType::KeyDown);
    EXPECT_EQ(static_cast<int32_t>(event->get_keyCode()), 97);
    EXPECT_EQ(event->get_character(), u'a');
    EXPECT_EQ(static_cast<int32_t>(event->get_modifiers()), 3);
    EXPECT_EQ(Utf8(event->get_commandName()), "") << "none stored";

    ASSERT_TRUE(Api::Event::PopEvent(event));
    EXPECT_EQ(static_cast<int32_t>(event->get_type()), 13);
    EXPECT_EQ(Utf8(event->get_commandName()), "SelectAll");
    EXPECT_EQ(GetGUIEventManager().GetEventCount(), 0u);

    // An empty queue leaves the event as it was.
    EXPECT_FALSE(Api::Event::PopEvent(event));
    EXPECT_EQ(Utf8(event->get_commandName()), "SelectAll");
}

TEST_F(EventBindingsTest, AnEventWithoutItsRecordRaisesAndFreesOnce)
{
    Api::Event* event = MakeEvent();
    event->Cleanup();
    event->Cleanup();
    EXPECT_EQ(CorlibRaisedClassName([&] { event->get_keyCode(); }), "NullReferenceException");
    // Something must be waiting in the queue, or the count below could not show that the raise
    // comes before an event is removed.
    GetGUIEventManager().QueueEvent(GUIEvent());
    EXPECT_EQ(CorlibRaisedClassName([&] { Api::Event::PopEvent(event); }), "NullReferenceException");
    EXPECT_EQ(GetGUIEventManager().GetEventCount(), 1u) << "nothing taken from the queue";
}

TEST_F(EventBindingsTest, TheCopyBufferHoldsWhatWasSet)
{
    // The text has 8 characters in 10 UTF-8 bytes, since each accented letter takes two. The
    // length passed below is therefore the byte count from strlen, not the number of characters.
    const char text[] = "copy \xC3\xA9t\xC3\xA9";
    Api::GUIUtility::set_systemCopyBuffer(torvic_string_new_utf8(text, std::strlen(text)));
    EXPECT_EQ(Utf8(Api::GUIUtility::get_systemCopyBuffer()), text);
    // Setting null empties the buffer, and reading it back gives an empty string.
    Api::GUIUtility::set_systemCopyBuffer(nullptr);
    EXPECT_EQ(Utf8(Api::GUIUtility::get_systemCopyBuffer()), "");
}
} // namespace
