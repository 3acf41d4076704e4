/*
 * Fits a rectangle to its content and requests a new layout when the fit may have changed. The
 * mode setters, OnEnable and OnRectTransformDimensionsChange go through MarkDirty, which marks the
 * layout root. In the rebuild, ApplyHorizontalLayout and ApplyVerticalLayout each end in FitAxis,
 * which does the sizing; the horizontal step has to come first because it also clears the driven
 * tracker for both.
 */
#include "Managed/UI/UIContentSizeFitter.h"

#include "Managed/EngineApi/core/CoreModuleAttributeHelper.h"
#include "Managed/EngineApi/core/CoreModuleDescriptiveAttributes.h"
#include "Managed/EngineApi/core/CoreModuleRectTransform.h"
#include "Managed/EngineApi/core/CoreModuleSerialization.h"
#include "Managed/UI/UIAssembly.h"
#include "Managed/UI/UILayoutRebuildPass.h"
#include "Managed/UI/UILayoutSizeQuery.h"
#include "Managed/UI/UIPropertySetter.h"
#include "Platform/Torvic/TorvicClassBuilder.h"

namespace Managed::VorunEngine::UI
{
RectTransform* ContentSizeFitter::get_rectTransform()
{
    // Looked up on first use and then kept; the test is on the reference alone, so a stored
    // rectangle is not looked up again.
    if (m_Rect == nullptr)
        m_Rect = GetComponent<RectTransform>();
    return m_Rect;
}

void ContentSizeFitter::set_widthFit(SizeFitMode value)
{
    // The layout is marked only when SetValue returns true, so a write it reports as no change
    // costs no rebuild.
    if (PropertySetter::SetValue(m_WidthFit, value))
        MarkDirty();
}

void ContentSizeFitter::set_heightFit(SizeFitMode value)
{
    if (PropertySetter::SetValue(m_HeightFit, value))
        MarkDirty();
}

void ContentSizeFitter::MarkDirty()
{
    // A virtual call, so a derived class's IsActive decides. Nothing is lost while the component
    // is inactive, since OnEnable marks the layout when it comes back.
    if (TorvicCallVirtual<&UIComponentBase::IsActive>(this))
        LayoutRebuildPass::MarkLayoutRootDirty(get_rectTransform());
}

void ContentSizeFitter::OnDisable()
{
    m_DrivenTracker.Clear();
    // No longer active here, so the root is marked without the active test of MarkDirty.
    LayoutRebuildPass::MarkLayoutRootDirty(get_rectTransform());
}

void ContentSizeFitter::FitAxis(int32_t axis)
{
    // Axis 0 is the width; any other value reads the height mode.
    const SizeFitMode mode = axis == 0 ? m_WidthFit : m_HeightFit;
    // None writes nothing, so the size on this axis stays under the control of whatever else sets
    // it.
    if (mode == SizeFitMode::None)
        return;
    RectTransform* rect = get_rectTransform();
    // With a minimum of 40 and a preferred size of 120, Minimum gives 40 and Preferred 120; an
    // undefined mode such as 7 also gives 120.
    const float size = mode == SizeFitMode::Minimum ? LayoutSizeQuery::GetMinSize(rect, axis)
                                                    : LayoutSizeQuery::GetPreferredSize(rect, axis);
    // The cast needs the enum to number the horizontal axis 0 and the vertical axis 1, as the axis
    // argument does.
    rect->SetSizeKeepingAnchors(static_cast<RectTransformSizeAxis>(axis), size);
}

TORVIC_CLASS(kUIAssembly, SizeFitMode, System::Enum, "", "SizeFitMode", kTorvicTypeNestedPublic | kTorvicTypeSealed)
{
    NestedIn<ContentSizeFitter>();
    Value("None", SizeFitMode::None);
    Value("Minimum", SizeFitMode::Minimum);
    Value("Preferred", SizeFitMode::Preferred);
}

TORVIC_CLASS(kUIAssembly, ContentSizeFitter, UIEvents::UIComponentBase, "VorunEngine.UI", "ContentSizeFitter", kUIClass)
{
    // 26 is the length of the menu path in bytes and has to change with the text.
    Attribute<ComponentMenuAttribute>(
        [](ComponentMenuAttribute* attribute)
        { attribute->Construct(torvic_string_new_utf8("Layout/Content Size Fitter", 26), 141); });
    // The class uses its rectangle without a null test, so the object must have a RectTransform;
    // this declares that need.
    Attribute<ComponentDependencyAttribute>([](ComponentDependencyAttribute* attribute)
                                            { attribute->ConstructWithOne(TypeOf<RectTransform>()); });
    Implements<ISelfSizingLayout>();
    Field("m_WidthFit", &ContentSizeFitter::m_WidthFit, kTorvicFieldFamily).Attribute<SerializeField>();
    Field("m_HeightFit", &ContentSizeFitter::m_HeightFit, kTorvicFieldFamily).Attribute<SerializeField>();
    // The rectangle and the tracker are run-time state and stay out of the saved data, unlike the
    // two modes above.
    Field("m_Rect", &ContentSizeFitter::m_Rect, kTorvicFieldPrivate | kTorvicFieldNotSerialized);
    Field("m_DrivenTracker", &ContentSizeFitter::m_DrivenTracker, kTorvicFieldPrivate | kTorvicFieldNotSerialized);
    Constructor<&ContentSizeFitter::Construct>();
    Method<&ContentSizeFitter::get_widthFit>("get_widthFit");
    Method<&ContentSizeFitter::set_widthFit>("set_widthFit");
    Method<&ContentSizeFitter::get_heightFit>("get_heightFit");
    Method<&ContentSizeFitter::set_heightFit>("set_heightFit");
    Method<&ContentSizeFitter::get_rectTransform>("get_rectTransform", kTorvicMethodPrivate);
    Virtual<&ContentSizeFitter::ApplyHorizontalLayout>("ApplyHorizontalLayout");
    Virtual<&ContentSizeFitter::ApplyVerticalLayout>("ApplyVerticalLayout");
    Method<&ContentSizeFitter::MarkDirty>("MarkDirty", kTorvicMethodFamily);
    Virtual<&ContentSizeFitter::OnEnable>("OnEnable", kTorvicMethodFamily);
    Virtual<&ContentSizeFitter::OnDisable>("OnDisable", kTorvicMethodFamily);
    Virtual<&ContentSizeFitter::OnRectTransformDimensionsChange>("OnRectTransformDimensionsChange",
                                                                 kTorvicMethodFamily);
    Method<&ContentSizeFitter::FitAxis>("FitAxis", kTorvicMethodPrivate);
}
} // namespace Managed::VorunEngine::UI
