#include "Managed/UI/UILayoutElement.h"

#include "Managed/EngineApi/core/CoreModuleAttributeHelper.h"
#include "Managed/EngineApi/core/CoreModuleDescriptiveAttributes.h"
#include "Managed/EngineApi/core/CoreModuleSerialization.h"
#include "Managed/UI/UIAssembly.h"
#include "Managed/UI/UILayoutRebuildPass.h"
#include "Managed/UI/UIPropertySetter.h"
#include "Platform/Torvic/TorvicClassBuilder.h"

#include <cstring>

namespace Managed::VorunEngine::UI
{
void LayoutElement::Construct()
{
    m_MinWidth = -1.0f;
    m_MinHeight = -1.0f;
    m_PreferredWidth = -1.0f;
    m_PreferredHeight = -1.0f;
    m_FlexibleWidth = -1.0f;
    m_FlexibleHeight = -1.0f;
    m_SizePriority = 1;
    UIComponentBase::Construct();
}

void LayoutElement::set_excludeFromLayout(bool value)
{
    if (PropertySetter::SetValue(m_ExcludeFromLayout, value))
        MarkDirty();
}
void LayoutElement::set_minWidth(float value)
{
    if (PropertySetter::SetValue(m_MinWidth, value))
        MarkDirty();
}
void LayoutElement::set_minHeight(float value)
{
    if (PropertySetter::SetValue(m_MinHeight, value))
        MarkDirty();
}
void LayoutElement::set_preferredWidth(float value)
{
    if (PropertySetter::SetValue(m_PreferredWidth, value))
        MarkDirty();
}
void LayoutElement::set_preferredHeight(float value)
{
    if (PropertySetter::SetValue(m_PreferredHeight, value))
        MarkDirty();
}
void LayoutElement::set_flexibleWidth(float value)
{
    if (PropertySetter::SetValue(m_FlexibleWidth, value))
        MarkDirty();
}
void LayoutElement::set_flexibleHeight(float value)
{
    if (PropertySetter::SetValue(m_FlexibleHeight, value))
        MarkDirty();
}
void LayoutElement::set_sizePriority(int32_t value)
{
    if (PropertySetter::SetValue(m_SizePriority, value))
        MarkDirty();
}

void LayoutElement::MarkDirty()
{
    if (TorvicCallVirtual<&UIComponentBase::IsActive>(this))
        MarkRootDirty();
}

void LayoutElement::MarkRootDirty()
{
    if (RectTransform* rect = LayoutRebuildPass::AsRect(get_transform()))
        LayoutRebuildPass::MarkLayoutRootDirty(rect);
}

void LayoutElement::OnEnable()
{
    UIComponentBase::OnEnable();
    MarkDirty();
}

void LayoutElement::OnDisable()
{
    // No longer active here, so the root is marked without the active test of MarkDirty.
    MarkRootDirty();
    UIComponentBase::OnDisable();
}

TORVIC_CLASS(kUIAssembly, LayoutElement, UIEvents::UIComponentBase, "VorunEngine.UI", "LayoutElement", kUIClass)
{
    Attribute<ComponentMenuAttribute>(
        [](ComponentMenuAttribute* attribute)
        { attribute->Construct(torvic_string_new_utf8("Layout/Layout Element", 21), 140); });
    Attribute<ComponentDependencyAttribute>([](ComponentDependencyAttribute* attribute)
                                            { attribute->ConstructWithOne(TypeOf<RectTransform>()); });
    Implements<ILayoutSizeSource>();
    Implements<ILayoutExclusion>();
    Field("m_ExcludeFromLayout", &LayoutElement::m_ExcludeFromLayout, kTorvicFieldPrivate).Attribute<SerializeField>();
    Field("m_MinWidth", &LayoutElement::m_MinWidth, kTorvicFieldPrivate).Attribute<SerializeField>();
    Field("m_MinHeight", &LayoutElement::m_MinHeight, kTorvicFieldPrivate).Attribute<SerializeField>();
    Field("m_PreferredWidth", &LayoutElement::m_PreferredWidth, kTorvicFieldPrivate).Attribute<SerializeField>();
    Field("m_PreferredHeight", &LayoutElement::m_PreferredHeight, kTorvicFieldPrivate).Attribute<SerializeField>();
    Field("m_FlexibleWidth", &LayoutElement::m_FlexibleWidth, kTorvicFieldPrivate).Attribute<SerializeField>();
    Field("m_FlexibleHeight", &LayoutElement::m_FlexibleHeight, kTorvicFieldPrivate).Attribute<SerializeField>();
    Field("m_SizePriority", &LayoutElement::m_SizePriority, kTorvicFieldPrivate).Attribute<SerializeField>();
    Constructor<&LayoutElement::Construct>();
    Virtual<&LayoutElement::get_excludeFromLayout>("get_excludeFromLayout");
    Virtual<&LayoutElement::set_excludeFromLayout>("set_excludeFromLayout");
    Virtual<&LayoutElement::get_minWidth>("get_minWidth");
    Virtual<&LayoutElement::set_minWidth>("set_minWidth");
    Virtual<&LayoutElement::get_minHeight>("get_minHeight");
    Virtual<&LayoutElement::set_minHeight>("set_minHeight");
    Virtual<&LayoutElement::get_preferredWidth>("get_preferredWidth");
    Virtual<&LayoutElement::set_preferredWidth>("set_preferredWidth");
    Virtual<&LayoutElement::get_preferredHeight>("get_preferredHeight");
    Virtual<&LayoutElement::set_preferredHeight>("set_preferredHeight");
    Virtual<&LayoutElement::get_flexibleWidth>("get_flexibleWidth");
    Virtual<&LayoutElement::set_flexibleWidth>("set_flexibleWidth");
    Virtual<&LayoutElement::get_flexibleHeight>("get_flexibleHeight");
    Virtual<&LayoutElement::set_flexibleHeight>("set_flexibleHeight");
    Virtual<&LayoutElement::get_sizePriority>("get_sizePriority");
    Virtual<&LayoutElement::set_sizePriority>("set_sizePriority");
    Virtual<&LayoutElement::ComputeHorizontalSizes>("ComputeHorizontalSizes");
    Virtual<&LayoutElement::ComputeVerticalSizes>("ComputeVerticalSizes");
    Virtual<&LayoutElement::MarkDirty>("MarkDirty", kTorvicMethodFamily);
    Method<&LayoutElement::MarkRootDirty>("MarkRootDirty", kTorvicMethodPrivate);
    Virtual<&LayoutElement::OnEnable>("OnEnable", kTorvicMethodFamily);
    Virtual<&LayoutElement::OnDisable>("OnDisable", kTorvicMethodFamily);
    Virtual<&LayoutElement::OnTransformParentChanged>("OnTransformParentChanged", kTorvicMethodFamily);
    Virtual<&LayoutElement::OnBeforeTransformParentChanged>("OnBeforeTransformParentChanged", kTorvicMethodFamily);
    Virtual<&LayoutElement::OnDidApplyAnimationProperties>("OnDidApplyAnimationProperties", kTorvicMethodFamily);
}
} // namespace Managed::VorunEngine::UI
