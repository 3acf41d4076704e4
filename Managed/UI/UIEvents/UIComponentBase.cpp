/*
 * Describes the UI component base class to the managed runtime, binding each C++ method to the
 * name under which it is found there. The class is abstract, so it serves only through derived
 * components. Its methods are registered as virtual, which lets a derived class replace just the
 * messages it needs.
 */
#include "Managed/UI/UIEvents/UIComponentBase.h"

#include "Managed/UI/UIAssembly.h"
#include "Platform/Torvic/TorvicClassBuilder.h"

namespace Managed::VorunEngine::UIEvents
{
TORVIC_CLASS(UI::kUIAssembly, UIComponentBase, MonoBehaviour, "VorunEngine.UIEvents", "UIComponentBase",
             UI::kUIClass | kTorvicTypeAbstract)
{
    Constructor<&UIComponentBase::Construct>();
    Virtual<&UIComponentBase::Awake>("Awake", kTorvicMethodFamily);
    Virtual<&UIComponentBase::OnEnable>("OnEnable", kTorvicMethodFamily);
    Virtual<&UIComponentBase::Start>("Start", kTorvicMethodFamily);
    Virtual<&UIComponentBase::OnDisable>("OnDisable", kTorvicMethodFamily);
    Virtual<&UIComponentBase::OnDestroy>("OnDestroy", kTorvicMethodFamily);
    // IsActive and IsDestroyed are registered without kTorvicMethodFamily, unlike the message
    // methods around them, because other code asks these questions while the messages are meant
    // for the class and its descendants.
    Virtual<&UIComponentBase::IsActive>("IsActive");
    Virtual<&UIComponentBase::OnRectTransformDimensionsChange>("OnRectTransformDimensionsChange", kTorvicMethodFamily);
    Virtual<&UIComponentBase::OnBeforeTransformParentChanged>("OnBeforeTransformParentChanged", kTorvicMethodFamily);
    Virtual<&UIComponentBase::OnTransformParentChanged>("OnTransformParentChanged", kTorvicMethodFamily);
    Virtual<&UIComponentBase::OnDidApplyAnimationProperties>("OnDidApplyAnimationProperties", kTorvicMethodFamily);
    Virtual<&UIComponentBase::OnCanvasGroupChanged>("OnCanvasGroupChanged", kTorvicMethodFamily);
    Virtual<&UIComponentBase::OnCanvasHierarchyChanged>("OnCanvasHierarchyChanged", kTorvicMethodFamily);
    Virtual<&UIComponentBase::IsDestroyed>("IsDestroyed");
}
} // namespace Managed::VorunEngine::UIEvents
