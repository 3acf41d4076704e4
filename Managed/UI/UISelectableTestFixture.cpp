/*
 * Puts each control under test on an object with a graphic that writes down requested fades
 * instead of performing them. SetUp empties the shared fade list and adds an event system,
 * MakeControlOf builds and remembers the controls, and Pointer makes event records bound to that
 * system. TearDown undoes this in a fixed order: controls, event system and texts are disabled,
 * the base fixture is torn down, and only then are the time manager and the text generators
 * released.
 */
#include "Managed/UI/UISelectableTestFixture.h"

#include "Managed/UI/UIText.h"
#include "Modules/TextRendering/Text/TextGenerationCache.h"
#include "Platform/Torvic/TorvicClassBuilder.h"
#include "Runtime/BaseClasses/ManagerContext.h"
#include "Runtime/BaseClasses/TimeManager.h"

#include <algorithm>

namespace Managed::SelectableTests
{
// One list for all recorders, in the order the fades were asked for; it outlives a test, which is
// why SetUp clears it.
std::vector<Fade>& Fades()
{
    static std::vector<Fade> s_Fades;
    return s_Fades;
}

void TintRecorder::Construct()
{
    Graphic::Construct();
    m_PopulatesMeshDirectly = false;
}

// Does not call the base, so no fade runs and no frame time is needed. The time-scale and alpha
// flags are not recorded.
void TintRecorder::FadeColor(VorunEngine::Color target, float duration, bool ignoreTimeScale, bool useAlpha,
                             bool useRGB)
{
    Fades().push_back({target, duration, useRGB});
}

using FadeFive = void (TintRecorder::*)(VorunEngine::Color, float, bool, bool, bool);

TORVIC_CLASS("SelectableTests.dll", TintRecorder, VorunEngine::UI::Graphic, "SelectableTests", "TintRecorder",
             kTorvicTypePublic)
{
    Constructor<&TintRecorder::Construct>();
    // The cast names the five-argument signature, so the right member is registered as the
    // override that controls reach through the virtual call.
    Virtual<static_cast<FadeFive>(&TintRecorder::FadeColor)>("FadeColor");
}
} // namespace Managed::SelectableTests

namespace Api = Managed::VorunEngine;

void SelectableTest::SetUp()
{
    GraphicTest::SetUp();
    Managed::SelectableTests::Fades().clear();
    m_System = AddScript<Api::UIEvents::EventSystem>(MakeObject("system"));
}

void SelectableTest::TearDown()
{
    // Destroying a script does not disable it.
    for (Api::UI::Selectable* control : m_Controls)
        control->set_enabled(false);
    m_System->set_enabled(false);
    // Texts that compare equal to null are not disabled, but their generators are still disposed
    // of further down.
    for (Api::UI::Text* text : m_TrackedTexts)
        if (!Api::Object::op_Equality(text, nullptr))
            text->set_enabled(false);
    GraphicTest::TearDown();
    if (m_TimeInstalled)
        SetManagerPtrInContext(kTimeManager, nullptr);
    // The engine's generators go with their finalisers, which a test does not wait for.
    for (Api::UI::Text* text : m_TrackedTexts)
        for (Api::TextGenerator* generator : {text->m_Generator, text->m_LayoutGenerator})
            if (generator != nullptr)
                generator->Dispose();
    if (!m_TrackedTexts.empty())
        TextRendering::FlushCachedText();
}

// May be called repeatedly or with overlapping roots, since a text already held is not added
// again.
void SelectableTest::TrackTexts(Api::GameObject* root)
{
    TorvicArrayOf<Api::UI::Text*>* found = root->GetComponentsInChildren<Api::UI::Text>(true);
    for (uint64_t i = 0; i < reinterpret_cast<TorvicArray*>(found)->length; ++i)
    {
        Api::UI::Text* text = TorvicArrayAt(found, static_cast<int32_t>(i));
        if (std::find(m_TrackedTexts.begin(), m_TrackedTexts.end(), text) == m_TrackedTexts.end())
            m_TrackedTexts.push_back(text);
    }
}

void SelectableTest::InstallTimeManager()
{
    TimeManager& time = Produce<TimeManager>();
    time.Reset();
    time.OnCreatedOrLoaded(0);
    time.ResetTime(true);
    // Published only after it has been reset; the flag set next makes TearDown take the pointer
    // out again.
    SetManagerPtrInContext(kTimeManager, &time);
    m_TimeInstalled = true;
}

Api::UI::Selectable* SelectableTest::MakeControlOf(TorvicClass* controlClass, Api::Vector2 position, GameObject* parent,
                                                   Vector2f size)
{
    // The graphic is added before the control so that the control finds it on its own object when
    // it wakes; no test has to assign it.
    Api::UI::Graphic* graphic =
        MakeGraphicOf(TorvicClassOf<Managed::SelectableTests::TintRecorder>(), "control", parent, size);
    GameObject& object = ObjectOf(graphic);
    RectOf(object).SetAnchoredPosition(Vector2f(position.x, position.y));
    auto* control = static_cast<Api::UI::Selectable*>(AddScript(object, controlClass));
    // Being on this list is what gets the control disabled in TearDown and so taken off the static
    // list.
    m_Controls.push_back(control);
    return control;
}

Api::UIEvents::PointerEventInfo* SelectableTest::Pointer(Api::UIEvents::PointerButton button,
                                                         Api::GameObject* pressTarget)
{
    auto* info = reinterpret_cast<Api::UIEvents::PointerEventInfo*>(
        torvic_object_new(TorvicClassOf<Api::UIEvents::PointerEventInfo>()));
    // Tied to the fixture's event system, so a selection made through this record shows up in
    // m_System.
    info->Construct(m_System);
    info->button = button;
    info->m_PressTarget = pressTarget;
    return info;
}

Managed::SelectableTests::Fade SelectableTest::LastFade()
{
    auto& fades = Managed::SelectableTests::Fades();
    // A failed expectation does not stop the test, so the empty case is handled again below rather
    // than calling back() on an empty vector.
    EXPECT_FALSE(fades.empty());
    return fades.empty() ? Managed::SelectableTests::Fade{} : fades.back();
}
