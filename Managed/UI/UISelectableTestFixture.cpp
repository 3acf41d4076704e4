#include "Managed/UI/UISelectableTestFixture.h"

#include "Platform/Torvic/TorvicClassBuilder.h"

namespace Managed::SelectableTests
{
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
    GraphicTest::TearDown();
}

Api::UI::Selectable* SelectableTest::MakeControlOf(TorvicClass* controlClass, Api::Vector2 position, GameObject* parent,
                                                   Vector2f size)
{
    Api::UI::Graphic* graphic =
        MakeGraphicOf(TorvicClassOf<Managed::SelectableTests::TintRecorder>(), "control", parent, size);
    GameObject& object = ObjectOf(graphic);
    RectOf(object).SetAnchoredPosition(Vector2f(position.x, position.y));
    auto* control = static_cast<Api::UI::Selectable*>(AddScript(object, controlClass));
    m_Controls.push_back(control);
    return control;
}

Api::UIEvents::PointerEventInfo* SelectableTest::Pointer(Api::UIEvents::PointerButton button,
                                                         Api::GameObject* pressTarget)
{
    auto* info = reinterpret_cast<Api::UIEvents::PointerEventInfo*>(
        torvic_object_new(TorvicClassOf<Api::UIEvents::PointerEventInfo>()));
    info->Construct(m_System);
    info->button = button;
    info->m_PressTarget = pressTarget;
    return info;
}

Managed::SelectableTests::Fade SelectableTest::LastFade()
{
    auto& fades = Managed::SelectableTests::Fades();
    EXPECT_FALSE(fades.empty());
    return fades.empty() ? Managed::SelectableTests::Fade{} : fades.back();
}
