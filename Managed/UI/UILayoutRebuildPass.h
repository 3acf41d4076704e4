#pragma once
// VorunEngine.UI.LayoutRebuildPass: one pooled layout rebuild of a layout root, queued in the
// canvas rebuild registry (one per root: passes are equal when their targets' hashes are). Its
// layout stage computes sizes bottom-up and applies them top-down, horizontal before vertical.
// Main thread; nothing is locked.
#include "Managed/EngineApi/core/CoreModuleGameObject.h"
#include "Managed/EngineApi/core/CoreModuleRectTransform.h"
#include "Managed/EngineApi/core/CoreModuleTypedEvents.h"
#include "Managed/UI/UIInstancePool.h"
#include "Managed/UI/UIRebuildTarget.h"
#include "Platform/Torvic/ClassLibrary/CorlibGenerics.h"

#include <cstdint>

namespace Managed::VorunEngine::UI
{
struct LayoutRebuildPass : System::Object
{
    using ComponentList = System::Collections::Generic::List<Component*>;
    // Called on one component of a rectangle.
    using ComponentAction = Events::ListenerDelegateOf<Component*>;
    using Pool = InstancePool<LayoutRebuildPass*>;

    RectTransform* target;
    int32_t targetHash;

    // Set by the class constructor.
    static inline Pool* passPool = nullptr;
    static inline ComponentAction* s_ComputeHorizontal = nullptr;
    static inline ComponentAction* s_ApplyHorizontal = nullptr;
    static inline ComponentAction* s_ComputeVertical = nullptr;
    static inline ComponentAction* s_ApplyVertical = nullptr;
    static void StaticConstruct();

    void Construct() {}
    void AssignTarget(RectTransform* rect);
    void ClearTarget();
    bool Equals(System::Object* other);
    int32_t GetHashCode() { return targetHash; }
    TorvicString* ToString();

    // Queues one pass for the layout root above rect: the highest ancestor of the unbroken
    // chain of ancestors with an active container, or rect itself when it has an active applier.
    static void MarkLayoutRootDirty(RectTransform* rect);
    // The whole layout stage for root, at once and outside the registry.
    static void RebuildLayoutNow(RectTransform* root);

    void Rebuild(RebuildStage stage);
    Transform* get_transform() { return target; }
    void OnLayoutRebuilt();
    void OnGraphicRebuilt() {}
    bool IsDestroyed();

    // Helpers shared with the size queries: a rectangle's components of an interface, and the
    // test for behaviours that are not active and enabled (non-behaviours pass).
    static void GetComponentsOf(RectTransform* rect, System::Type* type, ComponentList* list);
    static bool IsInactiveBehaviour(Component* component);
    static RectTransform* AsRect(Transform* transform);

    // Internal steps, registered as private members.
    static bool HasActiveApplier(RectTransform* rect, ComponentList* list);
    static void QueueRootRebuild(RectTransform* root);
    static void OnDrivenPropertiesReapply(RectTransform* rect);
    static void RemoveInactiveBehaviours(ComponentList* list);
    static void ComputeSizesBottomUp(RectTransform* rect, ComponentAction* action);
    static void ApplyLayoutTopDown(RectTransform* rect, ComponentAction* action);
    static void ClearPassTarget(LayoutRebuildPass* pass);
    static void ComputeHorizontal(Component* component);
    static void ApplyHorizontal(Component* component);
    static void ComputeVertical(Component* component);
    static void ApplyVertical(Component* component);
};
} // namespace Managed::VorunEngine::UI
