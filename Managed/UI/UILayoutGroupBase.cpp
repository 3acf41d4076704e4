/*
 * Gathers the child rectangles that a layout group arranges, keeps size totals per axis, and turns
 * padding and child anchor into insets for placing children. LayoutRebuildPass drives a group
 * through its class slots, the horizontal axis before the vertical one, so the list filled by
 * ComputeHorizontalSizes is there for the later steps. Derived groups store their results with
 * SetTotals, and the size properties report them to whoever lays out the group. Changes go to
 * MarkDirty, which marks the layout root at once or, during a layout pass, through a coroutine one
 * frame later. The closing blocks register both types with the runtime.
 */
#include "Managed/UI/UILayoutGroupBase.h"

#include "Managed/EngineApi/core/CoreModuleAttributeHelper.h"
#include "Managed/EngineApi/core/CoreModuleDescriptiveAttributes.h"
#include "Managed/EngineApi/core/CoreModuleSerialization.h"
#include "Managed/EngineApi/core/CoreModuleStoredCalls.h"
#include "Managed/UI/UIAssembly.h"
#include "Managed/UI/UICanvasRebuildRegistry.h"
#include "Managed/UI/UILayoutRebuildPass.h"
#include "Managed/UI/UIPooledLists.h"
#include "Platform/Torvic/ClassLibrary/CorlibGenericInterfaces.h"
#include "Platform/Torvic/TorvicClassBuilder.h"

namespace Managed::VorunEngine::UI
{
namespace
{
using ComponentLists = PooledLists<Component*>;

// Raises the managed out-of-memory exception instead of returning null, so callers may use the
// result unchecked.
RectOffset* NewOffset()
{
    auto* offset = reinterpret_cast<RectOffset*>(torvic_object_new(TorvicClassOf<RectOffset>()));
    if (offset == nullptr)
        TorvicThrow(TorvicClassOf<System::OutOfMemoryException>(), nullptr);
    offset->Construct();
    return offset;
}

// The padding, which a script may have set to null: reading it then raises, as managed code does.
RectOffset* PaddingOf(LayoutGroupBase* group)
{
    if (group->m_Padding == nullptr)
        TorvicRaiseNullReference();
    return group->m_Padding;
}
} // namespace

void LayoutGroupBase::Construct()
{
    // The padding and the child list are set before the base constructor runs. The test after it
    // makes a second padding only when the field is null by then.
    m_Padding = NewOffset();
    m_LaidOutChildren = ChildList::New();
    UIComponentBase::Construct();
    if (m_Padding == nullptr)
        m_Padding = NewOffset();
}

RectTransform* LayoutGroupBase::get_rectTransform()
{
    // Looked up on first use and then kept in m_Rect, which nothing in this class resets. The test
    // is a plain pointer comparison, not the engine's own equality.
    if (m_Rect == nullptr)
        m_Rect = GetComponent<RectTransform>();
    return m_Rect;
}

// A child is left out when it is null, inactive in the hierarchy, or has exclusions that all ask
// to be left out. One exclusion answering false keeps it in: the answers true and false give true,
// the answers true and true give false. Whether an exclusion component is itself enabled is not
// asked.
bool LayoutGroupBase::TakesPart(RectTransform* child, System::Collections::Generic::List<Component*>* exclusions)
{
    if (VorunEngine::Object::op_Equality(child, nullptr) || !child->get_gameObject()->get_activeInHierarchy())
        return false;
    // The caller passes the same list for every child and nobody clears it in between, so this
    // relies on the lookup replacing the contents. Leftover entries would count against the next
    // child.
    LayoutRebuildPass::GetComponentsOf(child, TypeOf<ILayoutExclusion>(), exclusions);
    if (exclusions->get_Count() == 0)
        return true;
    for (int32_t i = 0; i < exclusions->get_Count(); ++i)
    {
        auto* exclusion = reinterpret_cast<ILayoutExclusion*>(exclusions->get_Item(i));
        if (!TorvicCallVirtual<&ILayoutExclusion::get_excludeFromLayout>(exclusion))
            return true;
    }
    return false;
}

void LayoutGroupBase::ComputeHorizontalSizes()
{
    // The list object is reused across rebuilds; without this, each rebuild would add the same
    // children once more.
    m_LaidOutChildren->Clear();
    auto* exclusions = ComponentLists::Get();
    RectTransform* rect = get_rectTransform();
    const int32_t count = rect->get_childCount();
    for (int32_t i = 0; i < count; ++i)
    {
        // AsRect gives null for a child with a plain Transform and TakesPart turns null away, so
        // the list holds rectangles only, in sibling order.
        RectTransform* child = LayoutRebuildPass::AsRect(rect->GetChild(i));
        if (TakesPart(child, exclusions))
            m_LaidOutChildren->Add(child);
    }
    ComponentLists::Release(exclusions);
    m_DrivenTracker.Clear();
}

// Axis 0 is stored in x and axis 1 in y, matching how GetTotalMin and its siblings read them.
// SetTotals(50, 80, 1, 0) makes get_minWidth return 50 and leaves the heights as they were.
void LayoutGroupBase::SetTotals(float min, float preferred, float flexible, int32_t axis)
{
    m_TotalMin.set_Item(axis, min);
    m_TotalPreferred.set_Item(axis, preferred);
    m_TotalFlexible.set_Item(axis, flexible);
}

float LayoutGroupBase::GetAnchorFraction(int32_t axis)
{
    // The anchor's number counts row by row with three columns to a row, so the remainder is the
    // column and the quotient the row. Value 5 gives 5 % 3 = 2, hence 1 on axis 0, and 5 / 3 = 1,
    // hence 0.5 on axis 1. The division has to stay in integers; a float quotient would give
    // fractions between the three steps.
    const auto anchor = static_cast<int32_t>(m_ChildAnchor);
    return static_cast<float>(axis == 0 ? anchor % 3 : anchor / 3) * 0.5f;
}

float LayoutGroupBase::PaddingSum(int32_t axis)
{
    RectOffset* padding = PaddingOf(this);
    return static_cast<float>(axis == 0 ? padding->get_horizontal() : padding->get_vertical());
}

float LayoutGroupBase::PaddingStart(int32_t axis)
{
    RectOffset* padding = PaddingOf(this);
    return static_cast<float>(axis == 0 ? padding->get_left() : padding->get_top());
}

float LayoutGroupBase::OwnSize(int32_t axis)
{
    const Rect rect = get_rectTransform()->get_rect();
    return axis == 0 ? rect.width : rect.height;
}

float LayoutGroupBase::GetAlignedStart(int32_t axis, float requiredSpaceWithoutPadding)
{
    return GetAlignedStartWithin(axis, OwnSize(axis), requiredSpaceWithoutPadding);
}

float LayoutGroupBase::GetAlignedStartWithin(int32_t axis, float ownSize, float requiredSpaceWithoutPadding)
{
    // With an own size of 200, left and right padding of 10 and 20 and a block of 100, the surplus
    // is 70; an anchor fraction of 0.5 gives 10 + 35 = 45. The surplus is not clamped: at an own
    // size of 100 it is -30, and a fraction of 1 starts the block at -20, outside the group's
    // edge.
    const float surplus = ownSize - (PaddingSum(axis) + requiredSpaceWithoutPadding);
    return PaddingStart(axis) + surplus * GetAnchorFraction(axis);
}

void LayoutGroupBase::PlaceChild(RectTransform* child, int32_t axis, float pos)
{
    if (child == nullptr)
        return;
    // The size delta on this axis is handed back as the size, so the child is moved without taking
    // a new size from the group.
    PlaceChildSized(child, axis, pos, child->get_sizeDelta().get_Item(axis));
}

void LayoutGroupBase::PlaceChildSized(RectTransform* child, int32_t axis, float pos, float size)
{
    if (child == nullptr)
        return;
    // Any axis other than 0 counts as vertical. The position is a distance from the chosen edge,
    // so a larger value on axis 1 moves the child down.
    child->PlaceAtParentEdge(axis == 0 ? RectTransformParentEdge::Left : RectTransformParentEdge::Top, pos, size);
}

bool LayoutGroupBase::get_isRootGroup()
{
    Transform* parent = get_transform()->get_parent();
    if (VorunEngine::Object::op_Equality(parent, nullptr))
        return true;
    // Asks just for the presence of a container on the direct parent, whether or not it is
    // enabled. MarkLayoutRootDirty is stricter and climbs through active containers only.
    return VorunEngine::Object::op_Equality(parent->GetComponent(TypeOf<ILayoutContainer>()), nullptr);
}

void LayoutGroupBase::MarkOwnRootDirty() { LayoutRebuildPass::MarkLayoutRootDirty(get_rectTransform()); }

void LayoutGroupBase::MarkDirty()
{
    // An inactive group marks nothing; OnEnable marks it once it comes back.
    if (!TorvicCallVirtual<&UIComponentBase::IsActive>(this))
        return;
    // While the registry runs its layout pass the request is put off by one frame through the
    // coroutine, so the queue being worked through gets no new entry from here.
    if (CanvasRebuildRegistry::InLayoutPass())
        StartCoroutine(MarkDirtyNextFrame(get_rectTransform()));
    else
        MarkOwnRootDirty();
}

System::Collections::IEnumerator* LayoutGroupBase::MarkDirtyNextFrame(RectTransform* rect)
{
    auto* routine = reinterpret_cast<LayoutGroupBaseMarkDirtyRoutine*>(
        torvic_object_new(TorvicClassOf<LayoutGroupBaseMarkDirtyRoutine>()));
    if (routine == nullptr)
        TorvicThrow(TorvicClassOf<System::OutOfMemoryException>(), nullptr);
    // The state is not set here or in the empty constructor: the routine counts on a new object
    // starting with state 0, which MoveNext takes as its first step.
    routine->rect = rect;
    return reinterpret_cast<System::Collections::IEnumerator*>(routine);
}

bool LayoutGroupBaseMarkDirtyRoutine::MoveNext()
{
    const int32_t s = state;
    // Set to finished before any work, so a routine that ends or throws does no more on a later
    // call. The first call then moves to state 1 and yields null, the second marks the root and
    // returns false.
    state = -1;
    if (s == 0)
    {
        current = nullptr;
        state = 1;
        return true;
    }
    if (s == 1)
        LayoutRebuildPass::MarkLayoutRootDirty(rect);
    return false;
}

void LayoutGroupBaseMarkDirtyRoutine::Reset() { TorvicThrow(TorvicClassOf<System::NotSupportedException>(), nullptr); }

void LayoutGroupBase::OnEnable()
{
    UIComponentBase::OnEnable();
    MarkDirty();
}

void LayoutGroupBase::OnDisable()
{
    // The driven properties are let go before the root is marked, and the base class is told last.
    m_DrivenTracker.Clear();
    // No longer active here, so the root is marked without the active test of MarkDirty.
    MarkOwnRootDirty();
    UIComponentBase::OnDisable();
}

void LayoutGroupBase::OnRectTransformDimensionsChange()
{
    // A size change alters the space available to the children, which is why a root group has to
    // be laid out again.
    UIComponentBase::OnRectTransformDimensionsChange();
    // A nested group is re-laid out by its parent group.
    if (get_isRootGroup())
        MarkDirty();
}

// Registered as abstract: a concrete group has to fill the three abstract slots below, which have
// no body here.
TORVIC_CLASS(kUIAssembly, LayoutGroupBase, UIEvents::UIComponentBase, "VorunEngine.UI", "LayoutGroupBase",
             kUIClass | kTorvicTypeAbstract)
{
    // Makes the engine add a RectTransform along with the group, which get_rectTransform and its
    // users count on.
    Attribute<ComponentDependencyAttribute>([](ComponentDependencyAttribute* attribute)
                                            { attribute->ConstructWithOne(TypeOf<RectTransform>()); });
    Implements<ILayoutSizeSource>();
    // The role that get_isRootGroup and MarkLayoutRootDirty search for on parents. It includes
    // ILayoutApplier, so the apply steps of a rebuild find the group as well.
    Implements<ILayoutContainer>();
    Field("m_Padding", &LayoutGroupBase::m_Padding, kTorvicFieldFamily).Attribute<SerializeField>();
    // Data saved under the older key m_Alignment still loads into this field.
    Field("m_ChildAnchor", &LayoutGroupBase::m_ChildAnchor, kTorvicFieldFamily)
        .Attribute<SerializeField>()
        .Attribute<Serialization::FormerlySerializedAsAttribute>(Events::OlderKey("m_Alignment"));
    // This field and the ones after it are working state that is found or computed again at run
    // time, so they are kept out of saved data.
    Field("m_Rect", &LayoutGroupBase::m_Rect, kTorvicFieldPrivate | kTorvicFieldNotSerialized);
    Field("m_DrivenTracker", &LayoutGroupBase::m_DrivenTracker, kTorvicFieldFamily | kTorvicFieldNotSerialized);
    Field("m_TotalMin", &LayoutGroupBase::m_TotalMin, kTorvicFieldPrivate | kTorvicFieldNotSerialized);
    Field("m_TotalPreferred", &LayoutGroupBase::m_TotalPreferred, kTorvicFieldPrivate | kTorvicFieldNotSerialized);
    Field("m_TotalFlexible", &LayoutGroupBase::m_TotalFlexible, kTorvicFieldPrivate | kTorvicFieldNotSerialized);
    Field("m_LaidOutChildren", &LayoutGroupBase::m_LaidOutChildren, kTorvicFieldPrivate | kTorvicFieldNotSerialized);
    Constructor<&LayoutGroupBase::Construct>();
    Method<&LayoutGroupBase::get_padding>("get_padding");
    Method<&LayoutGroupBase::set_padding>("set_padding");
    Method<&LayoutGroupBase::get_childAnchor>("get_childAnchor");
    Method<&LayoutGroupBase::set_childAnchor>("set_childAnchor");
    Method<&LayoutGroupBase::get_rectTransform>("get_rectTransform", kTorvicMethodFamily);
    Method<&LayoutGroupBase::get_laidOutChildren>("get_laidOutChildren", kTorvicMethodFamily);
    Virtual<&LayoutGroupBase::ComputeHorizontalSizes>("ComputeHorizontalSizes");
    Abstract<&LayoutGroupBase::ComputeVerticalSizes>("ComputeVerticalSizes");
    Virtual<&LayoutGroupBase::get_minWidth>("get_minWidth");
    Virtual<&LayoutGroupBase::get_preferredWidth>("get_preferredWidth");
    Virtual<&LayoutGroupBase::get_flexibleWidth>("get_flexibleWidth");
    Virtual<&LayoutGroupBase::get_minHeight>("get_minHeight");
    Virtual<&LayoutGroupBase::get_preferredHeight>("get_preferredHeight");
    Virtual<&LayoutGroupBase::get_flexibleHeight>("get_flexibleHeight");
    Virtual<&LayoutGroupBase::get_sizePriority>("get_sizePriority");
    Abstract<&LayoutGroupBase::ApplyHorizontalLayout>("ApplyHorizontalLayout");
    Abstract<&LayoutGroupBase::ApplyVerticalLayout>("ApplyVerticalLayout");
    Method<&LayoutGroupBase::GetTotalMin>("GetTotalMin", kTorvicMethodFamily);
    Method<&LayoutGroupBase::GetTotalPreferred>("GetTotalPreferred", kTorvicMethodFamily);
    Method<&LayoutGroupBase::GetTotalFlexible>("GetTotalFlexible", kTorvicMethodFamily);
    Method<&LayoutGroupBase::SetTotals>("SetTotals", kTorvicMethodFamily);
    Method<&LayoutGroupBase::GetAlignedStart>("GetAlignedStart", kTorvicMethodFamily);
    Method<&LayoutGroupBase::GetAnchorFraction>("GetAnchorFraction", kTorvicMethodFamily);
    Method<&LayoutGroupBase::PaddingSum>("PaddingSum", kTorvicMethodPrivate);
    Method<&LayoutGroupBase::PaddingStart>("PaddingStart", kTorvicMethodPrivate);
    Method<&LayoutGroupBase::PlaceChild>("PlaceChild", kTorvicMethodFamily);
    // Registered under the same managed name as the method above, as its overload with an explicit
    // size; in C++ the two need different names.
    Method<&LayoutGroupBase::PlaceChildSized>("PlaceChild", kTorvicMethodFamily);
    Method<&LayoutGroupBase::OwnSize>("OwnSize", kTorvicMethodPrivate);
    Method<&LayoutGroupBase::GetAlignedStartWithin>("GetAlignedStartWithin", kTorvicMethodPrivate);
    Method<&LayoutGroupBase::get_isRootGroup>("get_isRootGroup");
    Method<&LayoutGroupBase::MarkDirty>("MarkDirty", kTorvicMethodFamily);
    Virtual<&LayoutGroupBase::OnEnable>("OnEnable", kTorvicMethodFamily);
    Virtual<&LayoutGroupBase::OnDisable>("OnDisable", kTorvicMethodFamily);
    Virtual<&LayoutGroupBase::OnDidApplyAnimationProperties>("OnDidApplyAnimationProperties", kTorvicMethodFamily);
    Virtual<&LayoutGroupBase::OnRectTransformDimensionsChange>("OnRectTransformDimensionsChange", kTorvicMethodFamily);
    Virtual<&LayoutGroupBase::OnTransformChildrenChanged>("OnTransformChildrenChanged", kTorvicMethodFamily);
    Method<&LayoutGroupBase::MarkDirtyNextFrame>("MarkDirtyNextFrame", kTorvicMethodPrivate);
    Method<&LayoutGroupBase::MarkOwnRootDirty>("MarkOwnRootDirty", kTorvicMethodPrivate);
    Method<&LayoutGroupBase::TakesPart>("TakesPart", kTorvicMethodPrivate);
}

// The coroutine object is visible to managed code only as a private class nested in the group. Its
// three fields are all that survives between two calls of MoveNext.
TORVIC_CLASS(kUIAssembly, LayoutGroupBaseMarkDirtyRoutine, System::Object, "", "<MarkDirtyNextFrame>d__0",
             kTorvicTypeNestedPrivate | kTorvicTypeSealed)
{
    NestedIn<LayoutGroupBase>();
    Implements<System::Collections::IEnumerator>();
    Implements<System::IDisposable>();
    Field("state", &LayoutGroupBaseMarkDirtyRoutine::state, kTorvicFieldPrivate);
    Field("current", &LayoutGroupBaseMarkDirtyRoutine::current, kTorvicFieldPrivate);
    Field("rect", &LayoutGroupBaseMarkDirtyRoutine::rect, kTorvicFieldPrivate);
    Constructor<&LayoutGroupBaseMarkDirtyRoutine::Construct>();
    Virtual<&LayoutGroupBaseMarkDirtyRoutine::MoveNext>("MoveNext");
    Virtual<&LayoutGroupBaseMarkDirtyRoutine::get_Current>("get_Current");
    Virtual<&LayoutGroupBaseMarkDirtyRoutine::Reset>("Reset");
    // Disposing sets the state to -1, so a routine dropped before its second step no longer marks
    // anything.
    Virtual<&LayoutGroupBaseMarkDirtyRoutine::Dispose>("Dispose");
}
} // namespace Managed::VorunEngine::UI
