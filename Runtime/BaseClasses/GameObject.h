#pragma once
// A scene object: an ordered list of components with the Transform at position 0, a layer, a
// tag, and its own and its hierarchy's active state. Loading threads create and read game
// objects; their repair and activation happen when the main thread integrates them.
#include "Runtime/Allocator/dynamic_array.h"
#include "Runtime/BaseClasses/ComponentPair.h"
#include "Runtime/BaseClasses/EditorExtension.h"
#include "Runtime/BaseClasses/MessageData.h"
#include "Runtime/Utilities/EngineString.h"

#include <atomic>
#include <cstdint>

class GenerateIDFunctor;
class MessageIdentifier;
class PostLoadQueue;
class Transform;

namespace Vorun
{
class Component;
}

// Activation state bits.
enum GameObjectActivationState : uint32_t
{
    kGameObjectIdle = 0,
    kGameObjectActivatingChildren = 1u << 0,
    kGameObjectActivatingComponents = 1u << 1,
    kGameObjectDeactivatingChildren = 1u << 2,
    kGameObjectDeactivatingComponents = 1u << 3,
    kGameObjectBeingDestroyed = 1u << 4,
};

// Object::OnCreatedOrLoaded modes used here.
enum : int32_t
{
    kCreatedOrLoadedDefault = 0,
    kDidLoadFromDisk = 3,
    kAddedComponentToGameObject = 4,
    kActivateAwake = 8,
};

// Hide flags given to a component that another game object owns.
constexpr int32_t kHideFlagsOfRejectedComponent = 61;

class GameObject : public EditorExtension
{
    DECLARE_OBJECT_CLASS(GameObject)
  public:
    using Container = dynamic_array<ComponentPair>;

    GameObject(MemLabelId label, ObjectCreationMode mode);
    // Components still attached lose their game object; they are not destroyed here.
    ~GameObject() override;

    void OnCreatedOrLoaded(int32_t mode) override;
    void CheckConsistency() override;
    void Reset() override;
    // Components still attached lose their game object; deliveries in progress stop.
    void CleanupOnMainThread() override;
    DECLARE_TRANSFER_FIELDS();
    const char* GetName() const override { return m_Name.c_str(); }
    void SetName(const char* name) override;
    void SetHideFlags(int32_t flags) override;

    // Lookup.
    static Vorun::Component* QueryComponentByType(const GameObject& gameObject, const RuntimeType* type);
    // The same search, inline for the script bridge's per-call paths.
    static Vorun::Component* QueryComponentByTypeInline(const GameObject& gameObject, const RuntimeType* type)
    {
        for (const ComponentPair& pair : gameObject.m_Component)
        {
            if (pair.IsOfType(type))
                return pair.component;
        }
        return nullptr;
    }
    static Vorun::Component* QueryComponentExactType(const GameObject& gameObject, const RuntimeType* type);
    // On the game object, then on the game object of each parent transform up to the root.
    static Vorun::Component* FindComponentInParents(const GameObject& gameObject, const RuntimeType* type);
    template <typename T> T* QueryComponent() const
    {
        return static_cast<T*>(QueryComponentByType(*this, T::GetClassType()));
    }
    Transform* QueryTransform() const;
    size_t GetComponentCount() const { return m_Component.size(); }
    Vorun::Component& GetComponentAtIndex(size_t index) const { return *m_Component[index].component; }
    int32_t GetComponentTypeIndexAtIndex(size_t index) const { return m_Component[index].typeIndex; }
    int32_t GetComponentIndex(const Vorun::Component* component) const;
    const Container& GetComponentContainerInternal() const { return m_Component; }
    // Loading fills the list before CheckConsistency repairs it.
    Container& GetComponentContainerForLoading() { return m_Component; }

    // Attaching and detaching.
    static void AddComponentInternal(GameObject& gameObject, Vorun::Component& component);
    static void InsertTransformAtFront(GameObject& gameObject, Transform& transform);
    static void ReplaceTransform(GameObject& gameObject, Transform& newTransform);
    static void AppendComponentUnattached(GameObject& gameObject, Vorun::Component& component);
    static void RemoveComponentAtIndex(GameObject& gameObject, size_t index);
    // The component's destructor: its pair goes, with no messages to anyone.
    void DetachDestroyedComponent(Vorun::Component& component);

    // Activation.
    // Inline: the per-frame dispatch asks it for every script behaviour.
    static bool IsActive(const GameObject& gameObject)
    {
        if (gameObject.m_IsActiveCached != 255)
            return gameObject.m_IsActiveCached != 0;
        return gameObject.ComputeIsActive();
    }
    bool IsActive() const { return IsActive(*this); }
    bool IsSelfActive() const { return m_IsActive != 0; }
    void Activate();
    void Deactivate(int32_t deactivationMode);
    void SetActive(bool active);
    static void UpdateActiveStateAfterParentChange(GameObject& gameObject);
    uint32_t GetActivationState() const { return m_ActivationState; }
    // A read stores the flag without running activation, on whichever thread loads.
    void SetSelfActiveForLoading(bool active)
    {
        m_IsActive = active ? 1 : 0;
        StoreActiveCache(255);
    }
    // Counts the stores of every game object's cached active state and the moves of components
    // between game objects: a copy of IsActive that a component took stays true to it while the
    // count is unchanged. Any thread may move it.
    static uint64_t GetActiveStateGeneration() { return s_ActiveStateGeneration.load(std::memory_order_relaxed); }
    static void AdvanceActiveStateGeneration() { s_ActiveStateGeneration.fetch_add(1, std::memory_order_relaxed); }

    // Layer and tag.
    uint32_t GetLayer() const { return m_Layer; }
    void SetLayer(uint32_t layer);
    // A read stores the layer without notifying components; false leaves it unchanged.
    bool SetLayerForLoading(uint32_t layer);
    uint32_t GetLayerMask() const { return 1u << m_Layer; }
    // The culling mask of the scene that holds the game object's transform, else of the active
    // scene; all bits set when there is neither.
    uint64_t GetSceneCullingMask() const;
    uint16_t GetTag() const { return m_Tag; }
    // A tag change moves an active game object to the list of its new tag.
    void SetTag(uint16_t tag);

    // Messages.
    uint32_t GetSupportedMessages() const { return m_SupportedMessages; }
    void UpdateSupportedMessages();
    static void SendMessageAny(GameObject& gameObject, const MessageIdentifier& message, MessageData& data);
    // True when some component's class handles the message.
    bool WillHandleMessage(const MessageIdentifier& message) const;

    // Marks each component's instance id reachable for the unreferenced-asset collector.
    void MarkDependencies(GenerateIDFunctor& collector) const;

    // Destruction and cloning. Marking for destruction: the destroy hook, then the state word
    // becomes "being destroyed" and every component is told.
    void PrepareForDestruction();
    static void CopyLayerTagActiveAndName(const GameObject& source, GameObject& destination);

    // True when exactly one transform was found, or none and one was added.
    static bool EnsureUniqueTransform(GameObject& gameObject);

    // The active lists, walked from the back: the order in which game objects became active.
    // The callback returns false to stop the walk.
    using ActiveGameObjectVisitor = bool (*)(GameObject& gameObject, void* userData);
    static void VisitActiveGameObjects(bool tagged, ActiveGameObjectVisitor visitor, void* userData);
    bool IsInActiveList() const { return m_ActiveListNode.next != nullptr; }

    static void InitializeClass();
    static void CleanupClass();

    // A link of a circular list; a list head has no owner.
    struct ActiveListNode
    {
        ActiveListNode* next = nullptr;
        ActiveListNode* previous = nullptr;
        GameObject* owner = nullptr;
    };

  private:
    // One frame per delivery in progress; the destructor marks them all, so delivery stops
    // without touching the freed game object.
    struct DeliveryFrame
    {
        DeliveryFrame* outer;
        bool destroyed;
    };

    void AttachComponent(Vorun::Component& component);
    void RunActivationWalk(int32_t deactivationMode);
    void ActivationWalkStep(int32_t deactivationMode, PostLoadQueue& awakeQueue);
    bool ComputeIsActive() const;
    void StoreActiveCache(uint8_t value) const
    {
        m_IsActiveCached = value;
        AdvanceActiveStateGeneration();
    }
    void LinkIntoActiveList();
    void UnlinkFromActiveList();
    void RemoveDuplicateComponents();
    void RemoveMissingComponents();
    void RepairComponentOwnership();
    void ReportTransformRepair(bool uniqueTransform);
    // copyValues: into takes from's local position, rotation and scale (a merge across classes).
    static void MergeTransform(Transform& from, Transform& into, bool copyValues);

    Container m_Component;
    uint32_t m_Layer = 0;
    uint16_t m_Tag = 0;
    uint8_t m_IsActive = 0;
    // 255: not computed.
    mutable uint8_t m_IsActiveCached = 255;
    uint32_t m_ActivationState = kGameObjectIdle;
    uint32_t m_SupportedMessages = 0;
    EngineString m_Name;
    ActiveListNode m_ActiveListNode;
    DeliveryFrame* m_Delivery = nullptr;

    static inline std::atomic<uint64_t> s_ActiveStateGeneration{1};
};

// The game-object-destruction hook: an optional function that PrepareForDestruction calls with the
// game object before it marks it. Null for none. Main thread.
using GameObjectDestroyHook = void (*)(GameObject& gameObject);
void SetGameObjectDestroyHook(GameObjectDestroyHook hook);
