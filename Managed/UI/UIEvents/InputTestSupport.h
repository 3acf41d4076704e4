#pragma once
// Test-only: a scripted input source, a pointer module that processes nothing by itself, a
// raycaster that hits the objects it is given, and a recorder of every receiver call, for the
// pointer and input module tests.
#include "Platform/Torvic/TorvicClassBuilder.h"

#include "Managed/UI/UIComponentTestFixture.h"
#include "Managed/UI/UIEvents/EventDispatch.h"
#include "Managed/UI/UIEvents/PointerInputModuleBase.h"
#include "Managed/UI/UIEvents/RaycasterBase.h"
#include "Platform/Torvic/TorvicInternal.h"
#include "Platform/Torvic/TorvicInternalCallStandIns.h"

#include <map>
#include <string>
#include <vector>

namespace Managed::InputTestSupport
{
using namespace VorunEngine::UIEvents;

// What the scripted source reports this frame.
struct InputScript
{
    bool mousePresent = true;
    bool touchSupported = true;
    VorunEngine::Vector2 mousePosition{0.0f, 0.0f};
    VorunEngine::Vector2 scrollDelta{0.0f, 0.0f};
    bool buttonDown[3] = {};
    bool buttonUp[3] = {};
    bool buttonHeld[3] = {};
    std::vector<VorunEngine::Touch> touches;
    std::map<std::string, float> axes;
    std::vector<std::string> buttonsDown;
};
inline InputScript g_Input;
// The engine's unscaled time and operating-system family as the tests set them.
inline float g_Now = 0.0f;
inline int32_t g_SystemFamily = 3;

// "<operation> <object name>" for every receiver call, in order.
inline std::vector<std::string> g_Calls;
// The record of the last receiver call.
inline EventInfoBase* g_LastRecord = nullptr;

struct ScriptedInputSource : UIInputSource
{
    bool get_mousePresent() { return g_Input.mousePresent; }
    bool GetMouseButtonDown(int32_t button) { return g_Input.buttonDown[button]; }
    bool GetMouseButtonUp(int32_t button) { return g_Input.buttonUp[button]; }
    bool GetMouseButton(int32_t button) { return g_Input.buttonHeld[button]; }
    VorunEngine::Vector2 get_mousePosition() { return g_Input.mousePosition; }
    VorunEngine::Vector2 get_mouseScrollDelta() { return g_Input.scrollDelta; }
    bool get_touchSupported() { return g_Input.touchSupported; }
    int32_t get_touchCount() { return static_cast<int32_t>(g_Input.touches.size()); }
    VorunEngine::Touch GetTouch(int32_t index) { return g_Input.touches.at(static_cast<size_t>(index)); }
    float GetAxisRaw(TorvicString* axisName);
    bool GetButtonDown(TorvicString* buttonName);
};

// A pointer module whose frame does nothing; tests call its steps.
struct BarePointerModule : PointerInputModuleBase
{
    void ProcessFrame() {}
};

// Hits each listed object, the first with the highest depth, at distance 0.
struct ListedRaycaster : RaycasterBase
{
    System::Collections::Generic::List<VorunEngine::GameObject*>* hits;
    int32_t topDepth;

    void Raycast(PointerEventInfo* info, ResultList* results);
    VorunEngine::Camera* get_raycastCamera() { return nullptr; }
};

// Notes every receiver call it gets, as "<operation> <object name>".
struct NoteTaker : UIComponentBase
{
    template <auto Operation> void Note(typename OperationOf<decltype(Operation)>::Record* info)
    {
        g_LastRecord = info;
        g_Calls.push_back(std::string(TorvicMethodOf<&NoteTaker::Note<Operation>>()->name) + " " +
                          TorvicStringToUtf8(get_gameObject()->get_name()));
    }
};
// Receives every event.
struct EventRecorder : NoteTaker
{
};
// Receives press, release and click, as a button does.
struct ButtonRecorder : NoteTaker
{
};
// Receives the drag events and drops, as a scroll area does.
struct DragRecorder : NoteTaker
{
};
// Receives press, release, click and the drag events, as a slider handle does.
struct DraggableRecorder : NoteTaker
{
};

// A new record of the class bound to the event system (which may be null).
template <class R> R* NewRecord(EventSystem* system)
{
    auto* record = reinterpret_cast<R*>(torvic_object_new(TorvicClassOf<R>()));
    record->Construct(system);
    return record;
}

VorunEngine::Touch MakeTouch(int32_t fingerId, VorunEngine::Vector2 position, int32_t phase, int32_t type = 0);
} // namespace Managed::InputTestSupport

// A fixture with an event system, a bare pointer module over the scripted source, and helpers to
// make recorded objects and raycasters.
class PointerInputTest : public UIComponentTest
{
  protected:
    using EventSystem = Managed::VorunEngine::UIEvents::EventSystem;
    using BarePointerModule = Managed::InputTestSupport::BarePointerModule;
    using ListedRaycaster = Managed::InputTestSupport::ListedRaycaster;
    using ApiObject = Managed::VorunEngine::GameObject;

    void SetUp() override;
    void TearDown() override;
    // A new object with a recorder, under the parent when one is given.
    ApiObject* Recorded(const char* name, ApiObject* parent = nullptr)
    {
        return RecordedAs<Managed::InputTestSupport::EventRecorder>(name, parent);
    }
    // A new object with a receiver of the class, under the parent when one is given.
    template <class Receiver> ApiObject* RecordedAs(const char* name, ApiObject* parent = nullptr)
    {
        GameObject& object = MakeObject(name, parent != nullptr ? &NativeObject(parent) : nullptr);
        return AddScript<Receiver>(object)->get_gameObject();
    }
    // An enabled raycaster that hits the objects, the first on top.
    ListedRaycaster* RaycasterOver(std::vector<ApiObject*> objects);
    static GameObject& NativeObject(ApiObject* object);
    // The object the module belongs to: a source script, an event system and the module.
    template <class Module> Module* AddModule() { return AddScript<Module>(*m_ModuleObject); }

    GameObject* m_ModuleObject = nullptr;
    EventSystem* m_System = nullptr;
    BarePointerModule* m_Module = nullptr;
    Managed::InputTestSupport::ScriptedInputSource* m_Source = nullptr;
    std::vector<ListedRaycaster*> m_Raycasters;
    TorvicInternalCallStandIns m_StandIns;
};
