#pragma once
// Test-only: the package's controls on real objects under the graphic fixture's overlay canvas,
// with an event system and a time manager at its start, rich-text labels drawing the tag
// fixture's font, and a clean-up that disables every selectable and text before the objects go
// (destroying a script does not disable it), so the static lists they join are left empty.
#include "Managed/Quillo/QLR_CanvasText.h"
#include "Managed/Quillo/QLR_TextTagTestFixture.h"
#include "Managed/UI/UIEvents/EventSystem.h"

#include <vector>

class TimeManager;

// Puts the time manager, reset to its start, in place for code that fades or waits over frame
// times; the caller takes it away (SetManagerPtrInContext with null) before it is destroyed.
void InstallQuilloTimeManager(TimeManager& time);

class QuilloControlTest : public QuilloTagTest
{
  protected:
    void SetUp() override;
    void TearDown() override;

    // A rich-text label of the size under the parent (the canvas when null).
    Managed::Quillo::QLR_CanvasText* Label(const char* name, GameObject* parent, Vector2f size);
    // Objects made outside the fixture (copies, roots built by code) destroyed at the tear-down.
    void DestroyLater(Managed::VorunEngine::GameObject* object);
    void Place(GameObject& object, Managed::VorunEngine::Vector2 anchorMin, Managed::VorunEngine::Vector2 anchorMax,
               Managed::VorunEngine::Vector2 pivot, Managed::VorunEngine::Vector2 position,
               Managed::VorunEngine::Vector2 size);
    static GameObject& ObjectOf(Managed::VorunEngine::Component* component)
    {
        return *static_cast<GameObject*>(component->get_gameObject()->m_CachedPtr);
    }

    Managed::VorunEngine::UIEvents::EventSystem* m_System = nullptr;

  private:
    std::vector<Managed::VorunEngine::GameObject*> m_Later;
};
