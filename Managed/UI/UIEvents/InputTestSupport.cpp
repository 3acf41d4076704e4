#include "Managed/UI/UIEvents/InputTestSupport.h"

#include "Platform/Torvic/TorvicClassBuilder.h"
#include "Platform/Torvic/TorvicInternal.h"

#include <algorithm>

namespace Managed::InputTestSupport
{
float ScriptedInputSource::GetAxisRaw(TorvicString* axisName)
{
    const auto it = g_Input.axes.find(TorvicStringToUtf8(axisName));
    return it == g_Input.axes.end() ? 0.0f : it->second;
}

bool ScriptedInputSource::GetButtonDown(TorvicString* buttonName)
{
    const std::string name = TorvicStringToUtf8(buttonName);
    return std::find(g_Input.buttonsDown.begin(), g_Input.buttonsDown.end(), name) != g_Input.buttonsDown.end();
}

void ListedRaycaster::Raycast(PointerEventInfo*, ResultList* results)
{
    for (int32_t i = 0; i < hits->get_Count(); ++i)
    {
        RaycastResult result{};
        result.m_GameObject = hits->get_Item(i);
        result.raycaster = this;
        result.depth = topDepth - i;
        result.index = static_cast<float>(results->get_Count());
        results->Add(result);
    }
}

namespace
{
float ScriptedTime() { return g_Now; }
int32_t ScriptedSystemFamily() { return g_SystemFamily; }
} // namespace

VorunEngine::Touch MakeTouch(int32_t fingerId, VorunEngine::Vector2 position, int32_t phase, int32_t type)
{
    VorunEngine::Touch touch{};
    touch.touchId = fingerId;
    touch.position = position;
    touch.phase = phase;
    touch.kind = type;
    return touch;
}

TORVIC_CLASS("InputTestSupport.dll", ScriptedInputSource, UIInputSource, "InputTestSupport", "ScriptedInputSource",
             kTorvicTypePublic)
{
    Virtual<&ScriptedInputSource::get_mousePresent>("get_mousePresent");
    Virtual<&ScriptedInputSource::GetMouseButtonDown>("GetMouseButtonDown");
    Virtual<&ScriptedInputSource::GetMouseButtonUp>("GetMouseButtonUp");
    Virtual<&ScriptedInputSource::GetMouseButton>("GetMouseButton");
    Virtual<&ScriptedInputSource::get_mousePosition>("get_mousePosition");
    Virtual<&ScriptedInputSource::get_mouseScrollDelta>("get_mouseScrollDelta");
    Virtual<&ScriptedInputSource::get_touchSupported>("get_touchSupported");
    Virtual<&ScriptedInputSource::get_touchCount>("get_touchCount");
    Virtual<&ScriptedInputSource::GetTouch>("GetTouch");
    Virtual<&ScriptedInputSource::GetAxisRaw>("GetAxisRaw");
    Virtual<&ScriptedInputSource::GetButtonDown>("GetButtonDown");
}

TORVIC_CLASS("InputTestSupport.dll", BarePointerModule, PointerInputModuleBase, "InputTestSupport", "BarePointerModule",
             kTorvicTypePublic)
{
    Virtual<&BarePointerModule::ProcessFrame>("ProcessFrame");
}

TORVIC_CLASS("InputTestSupport.dll", ListedRaycaster, RaycasterBase, "InputTestSupport", "ListedRaycaster",
             kTorvicTypePublic)
{
    Field("hits", &ListedRaycaster::hits);
    Field("topDepth", &ListedRaycaster::topDepth);
    Virtual<&ListedRaycaster::Raycast>("Raycast");
    Virtual<&ListedRaycaster::get_raycastCamera>("get_raycastCamera");
}

#define VORUN_RECORDS(Interface, Operation)                                                                            \
    Implements<Interface>();                                                                                           \
    Virtual<&NoteTaker::Note<&Interface::Operation>>(#Operation)

#define VORUN_RECORDS_BUTTON                                                                                           \
    VORUN_RECORDS(IPointerDownReceiver, HandlePointerDown);                                                            \
    VORUN_RECORDS(IPointerUpReceiver, HandlePointerUp);                                                                \
    VORUN_RECORDS(IPointerClickReceiver, HandlePointerClick)
#define VORUN_RECORDS_DRAG                                                                                             \
    VORUN_RECORDS(IDragCandidateReceiver, HandleDragCandidate);                                                        \
    VORUN_RECORDS(IBeginDragReceiver, HandleBeginDrag);                                                                \
    VORUN_RECORDS(IDragReceiver, HandleDrag);                                                                          \
    VORUN_RECORDS(IEndDragReceiver, HandleEndDrag)

TORVIC_CLASS("InputTestSupport.dll", NoteTaker, UIComponentBase, "InputTestSupport", "NoteTaker",
             kTorvicTypePublic | kTorvicTypeAbstract)
{
}

TORVIC_CLASS("InputTestSupport.dll", ButtonRecorder, NoteTaker, "InputTestSupport", "ButtonRecorder", kTorvicTypePublic)
{
    VORUN_RECORDS_BUTTON;
}

TORVIC_CLASS("InputTestSupport.dll", DraggableRecorder, NoteTaker, "InputTestSupport", "DraggableRecorder",
             kTorvicTypePublic)
{
    VORUN_RECORDS_BUTTON;
    VORUN_RECORDS_DRAG;
}

TORVIC_CLASS("InputTestSupport.dll", DragRecorder, NoteTaker, "InputTestSupport", "DragRecorder", kTorvicTypePublic)
{
    VORUN_RECORDS_DRAG;
    VORUN_RECORDS(IDropReceiver, HandleDrop);
}

TORVIC_CLASS("InputTestSupport.dll", EventRecorder, NoteTaker, "InputTestSupport", "EventRecorder", kTorvicTypePublic)
{
    VORUN_RECORDS(IPointerEnterReceiver, HandlePointerEnter);
    VORUN_RECORDS(IPointerExitReceiver, HandlePointerExit);
    VORUN_RECORDS(IPointerDownReceiver, HandlePointerDown);
    VORUN_RECORDS(IPointerUpReceiver, HandlePointerUp);
    VORUN_RECORDS(IPointerClickReceiver, HandlePointerClick);
    VORUN_RECORDS(IDragCandidateReceiver, HandleDragCandidate);
    VORUN_RECORDS(IBeginDragReceiver, HandleBeginDrag);
    VORUN_RECORDS(IDragReceiver, HandleDrag);
    VORUN_RECORDS(IEndDragReceiver, HandleEndDrag);
    VORUN_RECORDS(IDropReceiver, HandleDrop);
    VORUN_RECORDS(IScrollReceiver, HandleScroll);
    VORUN_RECORDS(ISelectedUpdateReceiver, HandleSelectedUpdate);
    VORUN_RECORDS(ISelectReceiver, HandleSelect);
    VORUN_RECORDS(IDeselectReceiver, HandleDeselect);
    VORUN_RECORDS(IMoveReceiver, HandleMove);
    VORUN_RECORDS(ISubmitReceiver, HandleSubmit);
    VORUN_RECORDS(ICancelReceiver, HandleCancel);
}
#undef VORUN_RECORDS_DRAG
#undef VORUN_RECORDS_BUTTON
#undef VORUN_RECORDS
} // namespace Managed::InputTestSupport

using namespace Managed::InputTestSupport;

void PointerInputTest::SetUp()
{
    UIComponentTest::SetUp();
    g_Input = InputScript{};
    g_Calls.clear();
    g_Now = 0.0f;
    g_SystemFamily = 3;
    // The scripted ones stand in for the engine's during the test.
    m_StandIns.Add("VorunEngine.Time::get_unscaledTime()", reinterpret_cast<const void*>(&ScriptedTime));
    m_StandIns.Add("VorunEngine.SystemInfo::GetOperatingSystemFamily()",
                   reinterpret_cast<const void*>(&ScriptedSystemFamily));
    m_ModuleObject = &MakeObject("input");
    m_Source = AddScript<ScriptedInputSource>(*m_ModuleObject);
    m_System = AddScript<EventSystem>(*m_ModuleObject);
    m_Module = AddModule<BarePointerModule>();
    m_Module->set_inputSourceOverride(m_Source);
}

void PointerInputTest::TearDown()
{
    // The fixture destroys objects without disabling them; these leave their class-level lists.
    for (ListedRaycaster* raycaster : m_Raycasters)
        raycaster->set_enabled(false);
    m_System->set_enabled(false);
    UIComponentTest::TearDown();
    m_StandIns.Restore();
}

ListedRaycaster* PointerInputTest::RaycasterOver(std::vector<ApiObject*> objects)
{
    ListedRaycaster* raycaster = AddScript<ListedRaycaster>(MakeObject("raycaster"));
    raycaster->hits = Managed::System::Collections::Generic::List<ApiObject*>::New();
    for (ApiObject* object : objects)
        raycaster->hits->Add(object);
    raycaster->topDepth = 100;
    m_Raycasters.push_back(raycaster);
    return raycaster;
}

GameObject& PointerInputTest::NativeObject(ApiObject* object) { return *static_cast<GameObject*>(object->m_CachedPtr); }
