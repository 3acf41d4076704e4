#pragma once
// Test-only: controls on real objects under the graphic fixture's overlay canvas, each with a
// target graphic that records the fades it is asked for, an event system, and pointer records.
// The controls and the event system are disabled after each test, so the static lists they join
// are left empty.
#include "Managed/UI/UIEvents/EventSystem.h"
#include "Managed/UI/UIEvents/PointerEventInfo.h"
#include "Managed/UI/UIGraphicTestFixture.h"
#include "Managed/UI/UISelectable.h"

#include <vector>

namespace Managed::VorunEngine::UI
{
struct Text;
}

namespace Managed::SelectableTests
{
// A fade the control asked of its target graphic.
struct Fade
{
    VorunEngine::Color color;
    float duration;
    bool rgb;
};
std::vector<Fade>& Fades();

struct TintRecorder : VorunEngine::UI::Graphic
{
    void Construct();
    void FadeColor(VorunEngine::Color target, float duration, bool ignoreTimeScale, bool useAlpha, bool useRGB);
};
} // namespace Managed::SelectableTests

class SelectableTest : public GraphicTest
{
  protected:
    void SetUp() override;
    void TearDown() override;

    // A control of the class with a tint-recording graphic on a new object of the size at the
    // position under the parent (the canvas when null).
    Managed::VorunEngine::UI::Selectable*
    MakeControlOf(TorvicClass* controlClass, Managed::VorunEngine::Vector2 position, GameObject* parent, Vector2f size);
    template <class T>
    T* MakeControl(Managed::VorunEngine::Vector2 position = {0.0f, 0.0f}, GameObject* parent = nullptr,
                   Vector2f size = Vector2f(20.0f, 10.0f))
    {
        return static_cast<T*>(MakeControlOf(TorvicClassOf<T>(), position, parent, size));
    }
    Managed::VorunEngine::UIEvents::PointerEventInfo*
    Pointer(Managed::VorunEngine::UIEvents::PointerButton button = Managed::VorunEngine::UIEvents::PointerButton::Left,
            Managed::VorunEngine::GameObject* pressTarget = nullptr);
    static Managed::SelectableTests::Fade LastFade();
    // A time manager at its start, for controls that fade or wait over frame times; removed at
    // the tear-down.
    void InstallTimeManager();
    // Keeps the texts below the object (inactive ones too) to disable them and free their
    // generators at the tear-down.
    void TrackTexts(Managed::VorunEngine::GameObject* root);
    static GameObject& ObjectOf(Managed::VorunEngine::Component* component)
    {
        return *static_cast<GameObject*>(component->get_gameObject()->m_CachedPtr);
    }

    Managed::VorunEngine::UIEvents::EventSystem* m_System = nullptr;
    std::vector<Managed::VorunEngine::UI::Selectable*> m_Controls;
    bool m_TimeInstalled = false;
    std::vector<Managed::VorunEngine::UI::Text*> m_TrackedTexts;
};
