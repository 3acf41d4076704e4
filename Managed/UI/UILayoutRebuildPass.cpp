/*
 * Finds the topmost rectangle affected by a layout change, queues one rebuild for it and carries
 * that rebuild out. MarkLayoutRootDirty climbs through parents with active containers and hands
 * the root to QueueRootRebuild, which takes a pass from a pool and offers it to
 * CanvasRebuildRegistry. Rebuild then walks the tree four times, computing sizes from the children
 * up and applying them from the parents down, first for widths and then for heights. A pass goes
 * back to the pool when the registry refuses it, when its layout is done, or at the end of
 * RebuildLayoutNow.
 */
#include "Managed/UI/UILayoutRebuildPass.h"

#include "Managed/UI/UIAssembly.h"
#include "Managed/UI/UICanvasRebuildRegistry.h"
#include "Managed/UI/UILayoutInterfaces.h"
#include "Managed/UI/UIPooledLists.h"
#include "Platform/Torvic/ClassLibrary/CorlibPredicates.h"

#include <string>

namespace Managed::VorunEngine::UI
{
namespace
{
using Lists = PooledLists<Component*>;

// Wraps a function in a delegate by setting its method and no target. StaticConstruct makes the
// four actions once, so the walks allocate none.
template <auto F> LayoutRebuildPass::ComponentAction* NewAction()
{
    auto* action = reinterpret_cast<LayoutRebuildPass::ComponentAction*>(
        torvic_object_new(LayoutRebuildPass::ComponentAction::Class()));
    if (action == nullptr)
        TorvicThrow(TorvicClassOf<System::OutOfMemoryException>(), nullptr);
    action->method = TorvicMethodOf<F>();
    return action;
}

// Whether one entry is a live behaviour that is active and enabled.
bool HasActiveBehaviour(LayoutRebuildPass::ComponentList* list)
{
    // A component that is not a Behaviour does not count here, whereas RemoveInactiveBehaviours
    // keeps such a component in its list.
    for (int32_t i = 0; i < list->get_Count(); ++i)
    {
        Component* component = list->get_Item(i);
        if (!VorunEngine::Object::op_Equality(component, nullptr) &&
            torvic_class_has_parent(component->klass, TorvicClassOf<Behaviour>()) &&
            static_cast<Behaviour*>(component)->get_isActiveAndEnabled())
            return true;
    }
    return false;
}

bool Implements(Component* component, TorvicClass* interface)
{
    return component != nullptr && torvic_class_is_assignable_from(interface, component->klass);
}
} // namespace

void LayoutRebuildPass::StaticConstruct()
{
    // A repeated call does nothing, which also keeps the handler below from being added to the
    // event twice.
    if (passPool != nullptr)
        return;
    auto* release = reinterpret_cast<Pool::Callback*>(torvic_object_new(Pool::CallbackClass()));
    if (release == nullptr)
        TorvicThrow(TorvicClassOf<System::OutOfMemoryException>(), nullptr);
    release->method = TorvicMethodOf<&LayoutRebuildPass::ClearPassTarget>();
    // No callback on taking a pass, but one on releasing it: ClearPassTarget drops the target, so
    // an idle pass does not hold on to a rectangle.
    passPool = Pool::New(nullptr, release);
    s_ComputeHorizontal = NewAction<&LayoutRebuildPass::ComputeHorizontal>();
    s_ApplyHorizontal = NewAction<&LayoutRebuildPass::ApplyHorizontal>();
    s_ComputeVertical = NewAction<&LayoutRebuildPass::ComputeVertical>();
    s_ApplyVertical = NewAction<&LayoutRebuildPass::ApplyVertical>();
    auto* reapply = reinterpret_cast<RectTransformReapplyDrivenPropertiesHandler*>(
        torvic_object_new(TorvicClassOf<RectTransformReapplyDrivenPropertiesHandler>()));
    if (reapply == nullptr)
        TorvicThrow(TorvicClassOf<System::OutOfMemoryException>(), nullptr);
    reapply->method = TorvicMethodOf<&LayoutRebuildPass::OnDrivenPropertiesReapply>();
    // From here on the engine's request to reapply driven properties ends in MarkLayoutRootDirty
    // for the rectangle concerned.
    RectTransform::add_reapplyDrivenProperties(reapply);
}

void LayoutRebuildPass::AssignTarget(RectTransform* rect)
{
    target = rect;
    // The hash is taken once and stored, so Equals can compare without asking the target again. A
    // null target gives 0.
    targetHash = rect != nullptr ? TorvicCallVirtual<&System::Object::GetHashCode>(rect) : 0;
}

void LayoutRebuildPass::ClearTarget()
{
    target = nullptr;
    targetHash = 0;
}

void LayoutRebuildPass::ClearPassTarget(LayoutRebuildPass* pass)
{
    if (pass == nullptr)
        TorvicRaiseNullReference();
    pass->ClearTarget();
}

// Compares by hash alone: another object is equal when its hash code matches the stored hash of
// this pass's target. Null is never equal.
bool LayoutRebuildPass::Equals(System::Object* other)
{
    return other != nullptr && TorvicCallVirtual<&System::Object::GetHashCode>(other) == targetHash;
}

TorvicString* LayoutRebuildPass::ToString()
{
    std::u16string text = u"(Layout rebuild pass for) ";
    // The name is added only when there is a target and its ToString gives a string, so a cleared
    // pass yields just the prefix.
    if (TorvicString* name = target != nullptr ? TorvicCallVirtual<&System::Object::ToString>(target) : nullptr)
        text.append(name->chars, static_cast<size_t>(name->length));
    return torvic_string_new_utf16(text.data(), static_cast<int32_t>(text.size()));
}

// Gives null for a null or plain Transform instead of raising. The climb to the root and the walks
// down both treat that null as the end of the branch.
RectTransform* LayoutRebuildPass::AsRect(Transform* transform)
{
    if (transform == nullptr || !torvic_class_has_parent(transform->klass, TorvicClassOf<RectTransform>()))
        return nullptr;
    return static_cast<RectTransform*>(transform);
}

void LayoutRebuildPass::GetComponentsOf(RectTransform* rect, System::Type* type, ComponentList* list)
{
    rect->GetComponents(type, reinterpret_cast<System::Collections::Generic::List_1*>(list));
}

bool LayoutRebuildPass::IsInactiveBehaviour(Component* component)
{
    // Null and components that are not Behaviours have no enabled state, so they answer false and
    // stay in the list.
    if (component == nullptr || !torvic_class_has_parent(component->klass, TorvicClassOf<Behaviour>()))
        return false;
    return !static_cast<Behaviour*>(component)->get_isActiveAndEnabled();
}

void LayoutRebuildPass::MarkLayoutRootDirty(RectTransform* rect)
{
    // The pool and the four actions exist only once StaticConstruct has run, and QueueRootRebuild
    // below uses the pool.
    torvic_class_init(TorvicClassOf<LayoutRebuildPass>());
    if (VorunEngine::Object::op_Equality(rect, nullptr) ||
        VorunEngine::Object::op_Equality(rect->get_gameObject(), nullptr))
        return;
    ComponentList* list = Lists::Get();
    RectTransform* root = rect;
    bool climbing = true;
    RectTransform* parent = AsRect(rect->get_parent());
    while (climbing && !VorunEngine::Object::op_Equality(parent, nullptr) &&
           !VorunEngine::Object::op_Equality(parent->get_gameObject(), nullptr))
    {
        // Stays false unless the parent has an active container, so the first parent without one
        // ends the climb, even if there are containers further up. For a rectangle in group B,
        // inside group A, under a plain canvas rectangle, the root moves to B, then to A, and
        // stops there.
        climbing = false;
        GetComponentsOf(parent, TypeOf<ILayoutContainer>(), list);
        if (HasActiveBehaviour(list))
        {
            climbing = true;
            root = parent;
        }
        parent = AsRect(parent->get_parent());
    }
    // A root above rect was chosen for its active container, so it is queued without another test.
    // If the climb found none, rect is queued only when it has an active applier itself; otherwise
    // there is nothing to lay out. The pooled list is reused for that test.
    if (root != rect || HasActiveApplier(rect, list))
        QueueRootRebuild(root);
    Lists::Release(list);
}

// Overwrites the caller's list with the appliers of rect, so the caller must be done with its
// earlier contents.
bool LayoutRebuildPass::HasActiveApplier(RectTransform* rect, ComponentList* list)
{
    if (VorunEngine::Object::op_Equality(rect, nullptr) ||
        VorunEngine::Object::op_Equality(rect->get_gameObject(), nullptr))
        return false;
    GetComponentsOf(rect, TypeOf<ILayoutApplier>(), list);
    return HasActiveBehaviour(list);
}

void LayoutRebuildPass::QueueRootRebuild(RectTransform* root)
{
    if (VorunEngine::Object::op_Equality(root, nullptr))
        return;
    LayoutRebuildPass* pass = passPool->Get();
    // The target has to be set before the pass is offered, since it is what identifies the pass.
    // If the registry takes it, the pass stays out of the pool until OnLayoutRebuilt; if not, it
    // is returned here at once.
    pass->AssignTarget(root);
    if (!CanvasRebuildRegistry::TryQueueLayoutRebuild(reinterpret_cast<IRebuildTarget*>(pass)))
        passPool->Release(pass);
}

void LayoutRebuildPass::OnDrivenPropertiesReapply(RectTransform* rect) { MarkLayoutRootDirty(rect); }

// Does the rebuild within the call, without the registry and its queue. The given rectangle is
// used as the root as it is; no climb to a higher group takes place.
void LayoutRebuildPass::RebuildLayoutNow(RectTransform* root)
{
    torvic_class_init(TorvicClassOf<LayoutRebuildPass>());
    LayoutRebuildPass* pass = passPool->Get();
    pass->AssignTarget(root);
    pass->Rebuild(RebuildStage::Layout);
    passPool->Release(pass);
}

void LayoutRebuildPass::Rebuild(RebuildStage stage)
{
    if (stage != RebuildStage::Layout)
        return;
    // Widths are applied before heights are computed, so a height that depends on the final width
    // can use it. Each compute step precedes its apply step because the appliers use the computed
    // sizes.
    ComputeSizesBottomUp(target, s_ComputeHorizontal);
    ApplyLayoutTopDown(target, s_ApplyHorizontal);
    ComputeSizesBottomUp(target, s_ComputeVertical);
    ApplyLayoutTopDown(target, s_ApplyVertical);
}

// Ends the pass's time in the registry. Releasing clears the target, so the pass must not be used
// for that rectangle afterwards.
void LayoutRebuildPass::OnLayoutRebuilt() { passPool->Release(this); }

// Uses the engine's equality, under which a destroyed object equals null even while the reference
// is still set.
bool LayoutRebuildPass::IsDestroyed() { return VorunEngine::Object::op_Equality(target, nullptr); }

void LayoutRebuildPass::RemoveInactiveBehaviours(ComponentList* list)
{
    // Runs backwards because RemoveAt shifts later entries down. Going forwards over two inactive
    // entries, removing index 0 would move the second one there and the loop would go on at index
    // 1, missing it.
    for (int32_t i = list->get_Count() - 1; i >= 0; --i)
        if (IsInactiveBehaviour(list->get_Item(i)))
            list->RemoveAt(i);
}

void LayoutRebuildPass::ComputeSizesBottomUp(RectTransform* rect, ComponentAction* action)
{
    if (VorunEngine::Object::op_Equality(rect, nullptr))
        return;
    // Every level of the recursion takes its own list, because the entries are still needed after
    // the children have been visited.
    ComponentList* list = Lists::Get();
    GetComponentsOf(rect, TypeOf<ILayoutSizeSource>(), list);
    RemoveInactiveBehaviours(list);
    // A rectangle with neither an active size source nor a container ends the walk, and nothing
    // below it is computed.
    bool descend = list->get_Count() > 0;
    if (!descend)
    {
        // A container, enabled or not, still lets the walk reach the sources below it.
        ComponentList* containers = Lists::Get();
        GetComponentsOf(rect, TypeOf<ILayoutContainer>(), containers);
        descend = containers->get_Count() > 0;
        Lists::Release(containers);
    }
    if (descend)
    {
        // Children come first, so that a group adding up its children's sizes finds them already
        // computed for this axis.
        for (int32_t i = 0; i < rect->get_childCount(); ++i)
            ComputeSizesBottomUp(AsRect(rect->GetChild(i)), action);
        for (int32_t i = 0; i < list->get_Count(); ++i)
            System::TorvicInvokeDelegate(action, list->get_Item(i));
    }
    Lists::Release(list);
}

void LayoutRebuildPass::ApplyLayoutTopDown(RectTransform* rect, ComponentAction* action)
{
    if (VorunEngine::Object::op_Equality(rect, nullptr))
        return;
    ComponentList* list = Lists::Get();
    GetComponentsOf(rect, TypeOf<ILayoutApplier>(), list);
    RemoveInactiveBehaviours(list);
    // Without an active applier the children are not visited either. This matches the climb in
    // MarkLayoutRootDirty, which stops at a parent without an active container.
    if (list->get_Count() > 0)
    {
        TorvicClass* selfSizing = TorvicClassOf<ISelfSizingLayout>();
        // Appliers that change their own rectangle run first, so the containers in the second loop
        // place children in the final size. The children follow last, as their own layout depends
        // on the size given to them here.
        for (int32_t i = 0; i < list->get_Count(); ++i)
            if (Implements(list->get_Item(i), selfSizing))
                System::TorvicInvokeDelegate(action, list->get_Item(i));
        for (int32_t i = 0; i < list->get_Count(); ++i)
            if (!Implements(list->get_Item(i), selfSizing))
                System::TorvicInvokeDelegate(action, list->get_Item(i));
        for (int32_t i = 0; i < rect->get_childCount(); ++i)
            ApplyLayoutTopDown(AsRect(rect->GetChild(i)), action);
    }
    Lists::Release(list);
}

// The cast relies on the list holding only components found by this interface. The call goes
// through the class's slots, so the component's own override runs; the three functions below work
// the same way.
void LayoutRebuildPass::ComputeHorizontal(Component* component)
{
    TorvicCallVirtual<&ILayoutSizeSource::ComputeHorizontalSizes>(reinterpret_cast<ILayoutSizeSource*>(component));
}

void LayoutRebuildPass::ApplyHorizontal(Component* component)
{
    TorvicCallVirtual<&ILayoutApplier::ApplyHorizontalLayout>(reinterpret_cast<ILayoutApplier*>(component));
}

void LayoutRebuildPass::ComputeVertical(Component* component)
{
    TorvicCallVirtual<&ILayoutSizeSource::ComputeVerticalSizes>(reinterpret_cast<ILayoutSizeSource*>(component));
}

void LayoutRebuildPass::ApplyVertical(Component* component)
{
    TorvicCallVirtual<&ILayoutApplier::ApplyVerticalLayout>(reinterpret_cast<ILayoutApplier*>(component));
}

// Managed code sees the type as an IRebuildTarget, the form in which QueueRootRebuild hands a pass
// to the registry.
TORVIC_CLASS(kUIAssembly, LayoutRebuildPass, System::Object, "VorunEngine.UI", "LayoutRebuildPass", kUIClass)
{
    Implements<IRebuildTarget>();
    Field("target", &LayoutRebuildPass::target, kTorvicFieldPrivate);
    Field("targetHash", &LayoutRebuildPass::targetHash, kTorvicFieldPrivate);
    StaticField("passPool", &LayoutRebuildPass::passPool, kTorvicFieldPrivate);
    StaticField("computeHorizontal", &LayoutRebuildPass::s_ComputeHorizontal, kTorvicFieldPrivate);
    StaticField("applyHorizontal", &LayoutRebuildPass::s_ApplyHorizontal, kTorvicFieldPrivate);
    StaticField("computeVertical", &LayoutRebuildPass::s_ComputeVertical, kTorvicFieldPrivate);
    StaticField("applyVertical", &LayoutRebuildPass::s_ApplyVertical, kTorvicFieldPrivate);
    // This is what torvic_class_init triggers before the static entry points touch the pool.
    StaticConstructor<&LayoutRebuildPass::StaticConstruct>();
    Constructor<&LayoutRebuildPass::Construct>();
    Method<&LayoutRebuildPass::AssignTarget>("AssignTarget", kTorvicMethodPrivate);
    Method<&LayoutRebuildPass::ClearTarget>("ClearTarget", kTorvicMethodPrivate);
    Virtual<&LayoutRebuildPass::Equals>("Equals");
    Virtual<&LayoutRebuildPass::GetHashCode>("GetHashCode");
    Virtual<&LayoutRebuildPass::ToString>("ToString");
    Method<&LayoutRebuildPass::MarkLayoutRootDirty>("MarkLayoutRootDirty");
    Method<&LayoutRebuildPass::RebuildLayoutNow>("RebuildLayoutNow");
    Virtual<&LayoutRebuildPass::Rebuild>("Rebuild");
    Virtual<&LayoutRebuildPass::get_transform>("get_transform");
    Virtual<&LayoutRebuildPass::OnLayoutRebuilt>("OnLayoutRebuilt");
    Virtual<&LayoutRebuildPass::OnGraphicRebuilt>("OnGraphicRebuilt");
    Virtual<&LayoutRebuildPass::IsDestroyed>("IsDestroyed");
    Method<&LayoutRebuildPass::HasActiveApplier>("HasActiveApplier", kTorvicMethodPrivate);
    Method<&LayoutRebuildPass::QueueRootRebuild>("QueueRootRebuild", kTorvicMethodPrivate);
    Method<&LayoutRebuildPass::OnDrivenPropertiesReapply>("OnDrivenPropertiesReapply", kTorvicMethodPrivate);
    Method<&LayoutRebuildPass::ClearPassTarget>("ClearPassTarget", kTorvicMethodPrivate);
    Method<&LayoutRebuildPass::ComputeHorizontal>("ComputeHorizontal", kTorvicMethodPrivate);
    Method<&LayoutRebuildPass::ApplyHorizontal>("ApplyHorizontal", kTorvicMethodPrivate);
    Method<&LayoutRebuildPass::ComputeVertical>("ComputeVertical", kTorvicMethodPrivate);
    Method<&LayoutRebuildPass::ApplyVertical>("ApplyVertical", kTorvicMethodPrivate);
}
} // namespace Managed::VorunEngine::UI
