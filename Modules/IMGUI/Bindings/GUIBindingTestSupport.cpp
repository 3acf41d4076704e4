/*
 * Loads the script manager a second time with a list that includes the GUI assembly, then loads
 * the GUI module on top of the base fixture. Teardown goes the opposite way. Send passes input
 * through the dispatcher, which changes the event in place.
 */
#include "Modules/IMGUI/Bindings/GUIBindingTestSupport.h"

#include "Managed/EngineApi/imgui/IMGUIEvent.h"
#include "Modules/IMGUI/IMGUIModule.h"
#include "Modules/IMGUI/Module/GUIEventDispatcher.h"
#include "Runtime/Mono/BehaviourTestScripts.h"
#include "Runtime/Mono/MonoManager.h"

#include <utility>
#include <vector>

void GUIBindingTest::SetUp()
{
    BindingTest::SetUp();
    std::vector<EngineString> names = {EngineString("VorunEngine.dll"), EngineString("VorunEngine.CoreModule.dll"),
                                       EngineString(kBehaviourTestAssembly),
                                       EngineString("VorunEngine.IMGUIModule.dll")};
    dynamic_array<int32_t> types;
    // One entry for each name above, in the same order: 2 goes with the two module assemblies, 0
    // with the others.
    for (int32_t type : {0, 2, 0, 2})
        types.push_back(type);
    m_Manager->SetAssemblies(std::move(names), std::move(types));
    m_Manager->OnCreatedOrLoaded(0);
    LoadIMGUIModule();
}

void GUIBindingTest::TearDown()
{
    namespace Api = Managed::VorunEngine;
    if (Api::Event::s_MasterEvent != nullptr)
        Api::Event::s_MasterEvent->Finalize();
    // Both statics outlive the test and would otherwise still point at the finalised event in the
    // next one.
    Api::Event::s_MasterEvent = Api::Event::s_Current = nullptr;
    UnloadIMGUIModule();
    BindingTest::TearDown();
}

int32_t GUIBindingTest::Send(int32_t type, float x, float y)
{
    GUIEvent event;
    event.type = type;
    event.mousePosition = Vector2f(x, y);
    GetGUIEventDispatcher()->DispatchGUIEvent(event, true);
    return event.type;
}
