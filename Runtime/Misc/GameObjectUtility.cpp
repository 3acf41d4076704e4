/*
 * Destroys game objects by walking their transform hierarchy twice. The first walk marks each game
 * object and runs component callbacks, so it holds ids only; the second runs no scripts and
 * collects plain pointers, children first, for one DeleteObjects call. The activation state links
 * the two: a marked game object is taken by the second walk and refused if its destruction is
 * requested again. Objects of other types skip all this and go straight to DestroySingleObject.
 */
#include "Runtime/Misc/GameObjectUtility.h"

#include "Runtime/BaseClasses/Component.h"
#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/Misc/BatchDeleteObjects.h"
#include "Runtime/Serialize/ObjectPersistence.h"
#include "Runtime/Transform/Transform.h"
#include "Runtime/Utilities/LogAssert.h"

namespace
{
// Deactivation that reaches every component of the hierarchy before anything is destroyed.
constexpr int32_t kDeactivateForDestruction = 2;
// The persistent manager forgets a destroyed object entirely.
constexpr int32_t kUnpersistForDestruction = 1;
constexpr uint32_t kActivationInProgress = kGameObjectActivatingChildren | kGameObjectActivatingComponents |
                                           kGameObjectDeactivatingChildren | kGameObjectDeactivatingComponents;

const char kActivationInProgressMessage[] = "Cannot destroy GameObject while it is being activated or deactivated.";
const char kDestroyedTwiceMessage[] =
    "Destroying object multiple times. Don't use DestroyImmediate on the same object in OnDisable or OnDestroy.";

bool IsActivationInProgress(const GameObject& gameObject)
{
    return (gameObject.GetActivationState() & kActivationInProgress) != 0;
}

// Compares the whole state, not one bit: a marked game object that also carries an activation bit
// does not count. DestroyObjectHighLevel tests the single bit instead, so it refuses in both
// cases.
bool IsMarkedForDestruction(const GameObject& gameObject)
{
    return gameObject.GetActivationState() == kGameObjectBeingDestroyed;
}

// Null both for an id that is no longer registered and for one that belongs to an object of
// another type.
GameObject* LookUpGameObject(InstanceID id)
{
    Object* object = LookUpRegistered(id);
    return object != nullptr && object->Is(GameObject::GetClassType()) ? static_cast<GameObject*>(object) : nullptr;
}

// Depth first from the root. The components' callbacks may destroy parts of the hierarchy, so
// the walk goes by instance id. Returns the number of objects marked, components included.
size_t MarkHierarchyForDestruction(InstanceID rootID)
{
    size_t count = 0;
    dynamic_array<InstanceID> pending(kMemTempAlloc);
    pending.push_back(rootID);
    while (!pending.empty())
    {
        GameObject* gameObject = LookUpGameObject(pending.back());
        pending.pop_back();
        if (gameObject == nullptr)
            continue;
        // The children are not pushed either, so everything below a busy game object stays
        // unmarked and uncounted.
        if (IsActivationInProgress(*gameObject))
        {
            ErrorStringObject(kActivationInProgressMessage, gameObject->GetInstanceID());
            continue;
        }
        gameObject->PrepareForDestruction();
        // Read after the callbacks, which may have changed the component list. A game object with
        // a transform and one other component adds 2 + 1 = 3.
        count += gameObject->GetComponentCount() + 1;
        if (Transform* transform = gameObject->QueryTransform())
        {
            // Pushed last to first, so that the first child is on top of the stack and is visited
            // first.
            for (size_t i = transform->GetChildCount(); i-- > 0;)
            {
                if (GameObject* child = transform->GetChild(i).GetGameObjectPtr())
                    pending.push_back(child->GetInstanceID());
            }
        }
    }
    return count;
}

// The persistent manager lets go of the object while it still exists; here the pointer is only
// stored, and deletion follows once the whole array is complete.
void AppendForDestruction(Object& object, dynamic_array<Object*>& doomed)
{
    if (object.IsPersistent())
        GetObjectPersistence().MakeObjectUnpersistent(object.GetInstanceID(), kUnpersistForDestruction);
    doomed.push_back(&object);
}

// Children before their parents, each game object's components in list order before it. Only
// marked game objects are taken; nothing runs scripts here, so pointers stay valid.
void CollectMarkedHierarchy(GameObject& root, dynamic_array<Object*>& doomed)
{
    // One level of the walk; `nextChild` is where it resumes when a child's subtree is done. For a
    // root with children a and c, where a has a child b, the order is b, a, c, root.
    struct Visit
    {
        GameObject* gameObject;
        size_t nextChild;
    };
    dynamic_array<Visit> stack(kMemTempAlloc);
    stack.push_back({&root, 0});
    while (!stack.empty())
    {
        Visit& top = stack.back();
        Transform* transform = top.gameObject->QueryTransform();
        if (transform != nullptr && top.nextChild < transform->GetChildCount())
        {
            // The index advances before the push, because growing the stack may move its elements
            // and leave `top` dangling. After a push the loop starts over and fetches `top` again.
            GameObject* child = transform->GetChild(top.nextChild++).GetGameObjectPtr();
            if (child == nullptr)
                continue;
            // A busy child is reported and left out with everything below it; a child that is
            // merely unmarked is left out silently.
            if (IsActivationInProgress(*child))
                ErrorStringObject(kActivationInProgressMessage, child->GetInstanceID());
            else if (IsMarkedForDestruction(*child))
                stack.push_back({child, 0});
            continue;
        }
        GameObject& gameObject = *top.gameObject;
        stack.pop_back();
        for (size_t i = 0; i < gameObject.GetComponentCount(); ++i)
            AppendForDestruction(gameObject.GetComponentAtIndex(i), doomed);
        AppendForDestruction(gameObject, doomed);
    }
}
} // namespace

void DestroyObjectHighLevel(Object* object, bool forceDestroy)
{
    if (object == nullptr)
        return;
    if (!object->Is(GameObject::GetClassType()))
    {
        DestroySingleObject(object);
        return;
    }
    GameObject& gameObject = *static_cast<GameObject*>(object);
    if ((gameObject.GetActivationState() & kGameObjectBeingDestroyed) != 0)
    {
        ErrorStringObject(kDestroyedTwiceMessage, gameObject.GetInstanceID());
        return;
    }
    if (IsActivationInProgress(gameObject))
    {
        ErrorStringObject(kActivationInProgressMessage, gameObject.GetInstanceID());
        return;
    }
    DestroyGameObjectHierarchy(gameObject);
}

void DestroyGameObjectHierarchy(GameObject& gameObject)
{
    // Taken before any callback runs: afterwards the reference may be dangling, and only the id
    // can tell whether the root still exists.
    const InstanceID rootID = gameObject.GetInstanceID();
    gameObject.Deactivate(kDeactivateForDestruction);
    // Deactivation and the destruction callbacks run script code, which may destroy the root.
    if (LookUpRegistered(rootID) != &gameObject)
        return;
    const size_t count = MarkHierarchyForDestruction(rootID);
    if (LookUpRegistered(rootID) != &gameObject)
        return;
    // Done after the last callback and before collecting, so the surviving parent does not keep a
    // child that is about to be deleted.
    if (Transform* transform = gameObject.QueryTransform())
        transform->RemoveFromParent();
    // The count is zero when the root itself was skipped as busy; there is nothing to hand over
    // then.
    if (count == 0 || !IsMarkedForDestruction(gameObject))
        return;

    // The count only sizes the array. Callbacks may have destroyed parts of the hierarchy after
    // they were counted, so the number handed over is the array's own size.
    dynamic_array<Object*> doomed(kMemTempAlloc);
    doomed.reserve(count);
    CollectMarkedHierarchy(gameObject, doomed);
    DeleteObjects(doomed.data(), doomed.size());
}
