// The event system's frame: which system drives, and how modules are chosen and processed.
#include "Managed/UI/UIEvents/EventSystem.h"
#include "Managed/UI/UIEvents/InputModuleBase.h"
#include "Platform/Torvic/TorvicClassBuilder.h"
#include "Platform/Torvic/TorvicInternal.h"

#include "Managed/UI/UIComponentTestFixture.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace Managed::EventSystemFrameTests
{
using namespace VorunEngine::UIEvents;

// Module calls of the running test, in the order they were made. SetUp clears it, because
// disabling the systems in TearDown may still add entries.
inline std::vector<std::string> g_Calls;

// Records "<call> <object name>" for each module call.
struct RecordingModule : InputModuleBase
{
    bool wantsActivation;
    // Phrased as a negative so that false, which a new module holds here, means usable: the tests
    // get a usable module without setting anything.
    bool unusable;

    void Note(const char* call)
    {
        // The object's name is noted, not the module's, so two modules on one object leave
        // identical entries; a test that needs to tell them apart also checks the active module.
        g_Calls.push_back(std::string(call) + " " + TorvicStringToUtf8(get_gameObject()->get_name()));
    }
    // Makes the system collect its modules again, so a module added later is polled from the next
    // Update. The system is looked up on the module's own object and must already be there when
    // the module is enabled.
    void OnEnable() { TorvicCallVirtual<&EventSystem::RefreshModules>(GetComponent<EventSystem>()); }
    void PollState() { Note("poll"); }
    bool IsUsable() { return !unusable; }
    bool WantsActivation() { return wantsActivation; }
    void OnActivated() { Note("activate"); }
    void OnDeactivated() { Note("deactivate"); }
    void ProcessFrame() { Note("process"); }
};

// Registers the class with the runtime, so that the system's virtual calls reach the recording
// overrides below.
TORVIC_CLASS("EventSystemFrameTests.dll", RecordingModule, InputModuleBase, "EventSystemFrameTests", "RecordingModule",
             kTorvicTypePublic)
{
    Field("wantsActivation", &RecordingModule::wantsActivation);
    Field("unusable", &RecordingModule::unusable);
    Virtual<&RecordingModule::OnEnable>("OnEnable", kTorvicMethodFamily);
    Virtual<&RecordingModule::PollState>("PollState");
    Virtual<&RecordingModule::IsUsable>("IsUsable");
    Virtual<&RecordingModule::WantsActivation>("WantsActivation");
    Virtual<&RecordingModule::OnActivated>("OnActivated");
    Virtual<&RecordingModule::OnDeactivated>("OnDeactivated");
    Virtual<&RecordingModule::ProcessFrame>("ProcessFrame");
}
} // namespace Managed::EventSystemFrameTests

namespace EventSystemFrameTests
{
using Managed::EventSystemFrameTests::g_Calls;
using Managed::EventSystemFrameTests::RecordingModule;
using Managed::VorunEngine::UIEvents::EventSystem;
using Calls = std::vector<std::string>;

class EventSystemFrameTest : public UIComponentTest
{
  protected:
    void SetUp() override
    {
        UIComponentTest::SetUp();
        g_Calls.clear();
    }
    // The fixture destroys objects without disabling them; the systems leave the enabled list.
    void TearDown() override
    {
        // The list of enabled systems is static and outlives a test. A system left in it would
        // still be the current one when the next test expects its own first system at the front.
        for (EventSystem* system : m_Systems)
            system->set_enabled(false);
        UIComponentTest::TearDown();
    }
    // An event system on a new object, and a module beside it.
    EventSystem* AddSystem(const char* name, RecordingModule** module)
    {
        GameObject& object = MakeObject(name);
        // The system goes on before the module, whose OnEnable looks it up.
        EventSystem* system = AddScript<EventSystem>(object);
        *module = AddScript<RecordingModule>(object);
        m_Systems.push_back(system);
        return system;
    }

    std::vector<EventSystem*> m_Systems;
};

// Both systems are enabled and updated in the same frame, so the silence of the second one comes
// from its place in the list, not from a missing call.
TEST_F(EventSystemFrameTest, OnlyTheCurrentSystemDrivesUntilAnotherIsBroughtToTheFront)
{
    RecordingModule* firstModule = nullptr;
    RecordingModule* secondModule = nullptr;
    EventSystem* first = AddSystem("first", &firstModule);
    EventSystem* second = AddSystem("second", &secondModule);
    ASSERT_EQ(EventSystem::get_current(), first);

    first->Update();
    second->Update();
    EXPECT_EQ(g_Calls, (Calls{"poll first", "activate first"}));

    g_Calls.clear();
    // Moving the second system to the front does not deactivate the first one's module: the list
    // expected below has no "deactivate first".
    EventSystem::set_current(second);
    EXPECT_EQ(EventSystem::get_current(), second);
    first->Update();
    second->Update();
    EXPECT_EQ(g_Calls, (Calls{"poll second", "activate second"}));
}

TEST_F(EventSystemFrameTest, AFrameThatSwitchesModulesProcessesNothing)
{
    RecordingModule* a = nullptr;
    EventSystem* system = AddSystem("system", &a);
    // The script object's cached pointer leads to the native object that AddScript takes. The new
    // module shares the object with the first one, so every frame from here on notes two polls.
    RecordingModule* b = AddScript<RecordingModule>(*static_cast<GameObject*>(system->get_gameObject()->m_CachedPtr));

    // Nobody wants activation: the first usable module becomes current, and processes next frame.
    system->Update();
    // The expected list covers both frames: two polls and the activation in the first, two polls
    // and the processing in the second. Only the module that became current is processed, hence a
    // single "process system".
    system->Update();
    EXPECT_EQ(g_Calls,
              (Calls{"poll system", "poll system", "activate system", "poll system", "poll system", "process system"}));
    EXPECT_EQ(system->get_activeInputModule(), a);

    // The second asks for activation: the switch frame processes nothing.
    g_Calls.clear();
    // The current module is still usable, so it is this request alone that causes the switch.
    b->wantsActivation = true;
    system->Update();
    EXPECT_EQ(system->get_activeInputModule(), b);
    // Both modules are polled before the choice is made, and the old module is deactivated before
    // the new one is activated.
    EXPECT_EQ(g_Calls, (Calls{"poll system", "poll system", "deactivate system", "activate system"}));
    g_Calls.clear();
    system->Update();
    EXPECT_EQ(g_Calls, (Calls{"poll system", "poll system", "process system"}));
}

// The first Update makes the module current; without it there would be nothing to deactivate and
// the expected list would be empty.
TEST_F(EventSystemFrameTest, DisablingTheSystemDeactivatesItsModuleAndLeavesTheFront)
{
    RecordingModule* module = nullptr;
    EventSystem* system = AddSystem("system", &module);
    system->Update();
    g_Calls.clear();
    system->set_enabled(false);
    EXPECT_EQ(g_Calls, (Calls{"deactivate system"}));
    EXPECT_EQ(system->get_activeInputModule(), nullptr);
    // Asks only that the disabled system is no longer the current one, not which value takes its
    // place.
    EXPECT_NE(EventSystem::get_current(), system);
}

TEST_F(EventSystemFrameTest, ThePropertiesReachTheStoredSettingsAndTheTextNamesTheSelectionAndModule)
{
    RecordingModule* module = nullptr;
    EventSystem* system = AddSystem("system", &module);
    // These two checks come before any setter and so pin the defaults a new system starts with:
    // navigation on, and a threshold of 10 pixels.
    EXPECT_TRUE(system->get_navigationEventsEnabled());
    EXPECT_EQ(system->get_dragThresholdPixels(), 10);
    system->set_navigationEventsEnabled(false);
    system->set_dragThresholdPixels(25);
    EXPECT_FALSE(system->m_NavigationEventsEnabled);
    EXPECT_EQ(system->m_DragThresholdPixels, 25);
    Managed::VorunEngine::GameObject* first = system->get_gameObject();
    system->set_firstSelected(first);
    EXPECT_EQ(system->m_FirstSelection, first);
    EXPECT_EQ(system->get_lastSelectedGameObject(), nullptr);

    // Read before the first Update, while there is neither a selection nor a current module, so
    // both fallback texts show.
    EXPECT_EQ(TorvicStringToUtf8(system->ToString()), "Selected: null\n\n\nNo input module");
    system->Update();
    system->SelectObject(first);
    const std::string text = TorvicStringToUtf8(system->ToString());
    const std::string selected = "Selected: " + TorvicStringToUtf8(first->ToString()) + "\n\n\n";
    // The text is cut at the length of the expected selection part: what comes before must equal
    // it, and the whole rest must be the module's own text.
    EXPECT_EQ(text.substr(0, selected.size()), selected);
    EXPECT_EQ(text.substr(selected.size()), TorvicStringToUtf8(module->ToString()));
}
} // namespace EventSystemFrameTests
