#include "Managed/Quillo/QuilloControlTestFixture.h"

#include "Managed/UI/UISelectable.h"
#include "Runtime/BaseClasses/ManagerContext.h"
#include "Runtime/BaseClasses/TimeManager.h"

namespace Api = Managed::VorunEngine;
using Managed::Quillo::QLR_CanvasText;
using Managed::Quillo::QLR_Text;

void InstallQuilloTimeManager(TimeManager& time)
{
    time.Reset();
    time.OnCreatedOrLoaded(0);
    time.ResetTime(true);
    SetManagerPtrInContext(kTimeManager, &time);
}

void QuilloControlTest::SetUp()
{
    QuilloTagTest::SetUp();
    InstallQuilloTimeManager(Produce<TimeManager>());
    m_System = AddScript<Api::UIEvents::EventSystem>(MakeObject("system"));
}

void QuilloControlTest::TearDown()
{
    std::vector<Api::GameObject*> roots = m_Later;
    roots.push_back(WrapperOf<Api::GameObject>(*m_CanvasObject));
    for (Api::GameObject* root : roots)
    {
        if (Api::Object::op_Equality(root, nullptr))
            continue;
        TorvicArrayOf<Api::UI::Selectable*>* controls = root->GetComponentsInChildren<Api::UI::Selectable>(true);
        for (int32_t i = 0; i < TorvicArrayLength(controls); ++i)
            TorvicArrayAt(controls, i)->set_enabled(false);
        TorvicArrayOf<QLR_Text*>* texts = root->GetComponentsInChildren<QLR_Text>(true);
        for (int32_t i = 0; i < TorvicArrayLength(texts); ++i)
            TorvicArrayAt(texts, i)->set_enabled(false);
    }
    m_System->set_enabled(false);
    for (Api::GameObject* object : m_Later)
        if (!Api::Object::op_Equality(object, nullptr))
            Api::Object::DestroyImmediate(object);
    SetManagerPtrInContext(kTimeManager, nullptr);
    QuilloTagTest::TearDown();
}

QLR_CanvasText* QuilloControlTest::Label(const char* name, GameObject* parent, Vector2f size)
{
    auto* label = static_cast<QLR_CanvasText*>(MakeGraphicOf(TorvicClassOf<QLR_CanvasText>(), name, parent, size));
    label->fontAsset = m_Font;
    return label;
}

void QuilloControlTest::DestroyLater(Api::GameObject* object)
{
    if (!Api::Object::op_Equality(object, nullptr))
        m_Later.push_back(object);
}

void QuilloControlTest::Place(GameObject& object, Api::Vector2 anchorMin, Api::Vector2 anchorMax, Api::Vector2 pivot,
                              Api::Vector2 position, Api::Vector2 size)
{
    auto* rect = WrapperOf<Api::RectTransform>(RectOf(object));
    rect->set_anchorMin(anchorMin);
    rect->set_anchorMax(anchorMax);
    rect->set_pivot(pivot);
    rect->set_anchoredPosition(position);
    rect->set_sizeDelta(size);
}
