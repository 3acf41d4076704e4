/*
 * Sizes a rectangle from one stored ratio of width to height. The setters, the dimension-change
 * callback and the pending frame update all end in ApplyRatio, which either derives one side from
 * the other or stretches the rectangle over its parent and corrects one side through the size
 * delta. Enabling only raises m_UpdatePending, and Update turns that into a single ApplyRatio. The
 * registrations at the end expose the mode enum and the component to the managed type system.
 */
#include "Managed/UI/UIAspectRatioFitter.h"

#include "Managed/EngineApi/core/CoreModuleAttributeHelper.h"
#include "Managed/EngineApi/core/CoreModuleDescriptiveAttributes.h"
#include "Managed/EngineApi/core/CoreModuleRectTransform.h"
#include "Managed/EngineApi/core/CoreModuleSerialization.h"
#include "Managed/UI/UIAssembly.h"
#include "Managed/UI/UILayoutRebuildPass.h"
#include "Managed/UI/UIPropertySetter.h"
#include "Platform/Torvic/TorvicClassBuilder.h"

namespace Managed::VorunEngine::UI
{
void AspectRatioFitter::Construct()
{
    m_Ratio = 1.0f;
    UIComponentBase::Construct();
}

RectTransform* AspectRatioFitter::get_rectTransform()
{
    // Tested as a bare pointer, so the lookup repeats only until it finds a rectangle; after that
    // the same one is kept.
    if (m_Rect == nullptr)
        m_Rect = GetComponent<RectTransform>();
    return m_Rect;
}

void AspectRatioFitter::set_ratioMode(AspectRatioMode value)
{
    if (PropertySetter::SetValue(m_RatioMode, value))
        ApplyRatio();
}

void AspectRatioFitter::set_ratio(float value)
{
    if (PropertySetter::SetValue(m_Ratio, value))
        ApplyRatio();
}

void AspectRatioFitter::Update()
{
    // OnEnable raises this flag, so an idle frame costs one test and each enabling leads to one
    // deferred apply.
    if (!m_UpdatePending)
        return;
    m_UpdatePending = false;
    ApplyRatio();
}

void AspectRatioFitter::OnDisable()
{
    // The size stays as last applied; only the tracker is released and the layout root told to lay
    // out again.
    m_DrivenTracker.Clear();
    LayoutRebuildPass::MarkLayoutRootDirty(get_rectTransform());
}

Vector2 AspectRatioFitter::ParentSize() { return get_rectTransform()->GetParentRectSize(); }

float AspectRatioFitter::SizeDeltaForSize(float size, int32_t axis)
{
    RectTransform* rect = get_rectTransform();
    // The anchors already give the rectangle a share of the parent, and the delta is what remains.
    // With anchors 0 to 1 in a parent 400 wide, a size of 200 gives 200 - 400 * 1 = -200; with
    // both anchors at one point the delta is the size itself.
    return size -
           ParentSize().get_Item(axis) * (rect->get_anchorMax().get_Item(axis) - rect->get_anchorMin().get_Item(axis));
}

void AspectRatioFitter::ApplyRatio()
{
    // While inactive nothing is touched. A mode or ratio set meanwhile is only stored, and takes
    // effect through the update that follows enabling.
    if (!TorvicCallVirtual<&UIComponentBase::IsActive>(this))
        return;
    m_DrivenTracker.Clear();
    RectTransform* rect = get_rectTransform();
    switch (m_RatioMode)
    {
    case AspectRatioMode::HeightFromWidth:
        // The width is the input and stays as it is: 200 wide at ratio 2 becomes 100 high. The
        // next case is the inverse.
        rect->SetSizeKeepingAnchors(RectTransformSizeAxis::Vertical, rect->get_rect().width / m_Ratio);
        break;
    case AspectRatioMode::WidthFromHeight:
        rect->SetSizeKeepingAnchors(RectTransformSizeAxis::Horizontal, rect->get_rect().height * m_Ratio);
        break;
    case AspectRatioMode::FitInsideParent:
    case AspectRatioMode::CoverParent:
    {
        // Stretched over the parent, so the size delta is the difference to the parent's size.
        rect->set_anchorMin({0.0f, 0.0f});
        // The anchors must be in place before SizeDeltaForSize is called, because it reads them
        // back from the rectangle.
        rect->set_anchorMax({1.0f, 1.0f});
        rect->set_anchoredPosition({0.0f, 0.0f});
        const Vector2 parent = ParentSize();
        Vector2 sizeDelta = {0.0f, 0.0f};
        // True when the parent is wider than the ratio asks for: 400 by 100 at ratio 2 gives 200 <
        // 400.
        const bool wide = parent.y * m_Ratio < parent.x;
        // Fitting in a wide parent or covering a narrow one keeps the full height and computes the
        // width; the other two pairings keep the full width and compute the height. In the 400 by
        // 100 parent at ratio 2, fitting gives 200 by 100 with delta (-200, 0), covering gives 400
        // by 200 with delta (0, 100).
        if (wide != (m_RatioMode == AspectRatioMode::FitInsideParent))
            sizeDelta.y = SizeDeltaForSize(parent.x / m_Ratio, 1);
        else
            sizeDelta.x = SizeDeltaForSize(parent.y * m_Ratio, 0);
        rect->set_sizeDelta(sizeDelta);
        break;
    }
    default: break;
    }
}

TORVIC_CLASS(kUIAssembly, AspectRatioMode, System::Enum, "", "AspectRatioMode",
             kTorvicTypeNestedPublic | kTorvicTypeSealed)
{
    NestedIn<AspectRatioFitter>();
    Value("None", AspectRatioMode::None);
    Value("HeightFromWidth", AspectRatioMode::HeightFromWidth);
    Value("WidthFromHeight", AspectRatioMode::WidthFromHeight);
    Value("FitInsideParent", AspectRatioMode::FitInsideParent);
    Value("CoverParent", AspectRatioMode::CoverParent);
}

TORVIC_CLASS(kUIAssembly, AspectRatioFitter, UIEvents::UIComponentBase, "VorunEngine.UI", "AspectRatioFitter", kUIClass)
{
    Attribute<ComponentMenuAttribute>(
        [](ComponentMenuAttribute* attribute)
        { attribute->Construct(torvic_string_new_utf8("Layout/Aspect Ratio Fitter", 26), 142); });
    Attribute<ComponentDependencyAttribute>([](ComponentDependencyAttribute* attribute)
                                            { attribute->ConstructWithOne(TypeOf<RectTransform>()); });
    Implements<ISelfSizingLayout>();
    // Only the mode and the ratio are serialized; the cached rectangle, the pending flag and the
    // tracker are rebuilt at run time.
    Field("m_RatioMode", &AspectRatioFitter::m_RatioMode, kTorvicFieldPrivate).Attribute<SerializeField>();
    Field("m_Ratio", &AspectRatioFitter::m_Ratio, kTorvicFieldPrivate).Attribute<SerializeField>();
    Field("m_Rect", &AspectRatioFitter::m_Rect, kTorvicFieldPrivate | kTorvicFieldNotSerialized);
    Field("m_UpdatePending", &AspectRatioFitter::m_UpdatePending, kTorvicFieldPrivate | kTorvicFieldNotSerialized);
    Field("m_DrivenTracker", &AspectRatioFitter::m_DrivenTracker, kTorvicFieldPrivate | kTorvicFieldNotSerialized);
    Constructor<&AspectRatioFitter::Construct>();
    Method<&AspectRatioFitter::get_ratioMode>("get_ratioMode");
    Method<&AspectRatioFitter::set_ratioMode>("set_ratioMode");
    Method<&AspectRatioFitter::get_ratio>("get_ratio");
    Method<&AspectRatioFitter::set_ratio>("set_ratio");
    Method<&AspectRatioFitter::get_rectTransform>("get_rectTransform", kTorvicMethodPrivate);
    Virtual<&AspectRatioFitter::ApplyHorizontalLayout>("ApplyHorizontalLayout");
    Virtual<&AspectRatioFitter::ApplyVerticalLayout>("ApplyVerticalLayout");
    Method<&AspectRatioFitter::MarkDirty>("MarkDirty", kTorvicMethodFamily);
    Virtual<&AspectRatioFitter::OnEnable>("OnEnable", kTorvicMethodFamily);
    Method<&AspectRatioFitter::Update>("Update", kTorvicMethodFamily);
    Virtual<&AspectRatioFitter::OnDisable>("OnDisable", kTorvicMethodFamily);
    Virtual<&AspectRatioFitter::OnRectTransformDimensionsChange>("OnRectTransformDimensionsChange",
                                                                 kTorvicMethodFamily);
    Method<&AspectRatioFitter::ApplyRatio>("ApplyRatio", kTorvicMethodPrivate);
    Method<&AspectRatioFitter::ParentSize>("ParentSize", kTorvicMethodPrivate);
    Method<&AspectRatioFitter::SizeDeltaForSize>("SizeDeltaForSize", kTorvicMethodPrivate);
}
} // namespace Managed::VorunEngine::UI
