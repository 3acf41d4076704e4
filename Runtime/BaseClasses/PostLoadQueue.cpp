/*
 * Sorts objects into buckets by class and makes their OnCreatedOrLoaded calls bucket by bucket, so
 * the bucket number decides who goes first whatever the order of adding. Add picks the bucket from
 * the object's class; for loaded objects RegisterObjects must come before a run, because the runs
 * find objects again by instance id. RunAll sorts each bucket by id, while RunAllOrdered sorts the
 * script behaviours alone. The queue holds plain pointers and does not own the objects.
 */
#include "Runtime/BaseClasses/PostLoadQueue.h"

#include "Runtime/BaseClasses/Component.h"
#include "Runtime/BaseClasses/ExecutionOrderTable.h"
#include "Runtime/BaseClasses/ExecutionRestrictions.h"
#include "Runtime/BaseClasses/GameManager.h"
#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/BaseClasses/Object.h"
#include "Runtime/BaseClasses/Transform/Transform.h"
#include "Runtime/Primitives/VorunAssert.h"

#include <algorithm>

namespace
{
// Classes that may be missing from a build; a missing one is null and its rule matches nothing.
struct ClassesFoundByName
{
    const RuntimeType* monoBehaviour = RuntimeType::FindTypeByName("MonoBehaviour");
    const RuntimeType* animator = RuntimeType::FindTypeByName("Animator");
    const RuntimeType* rigidbody = RuntimeType::FindTypeByName("Rigidbody");
    const RuntimeType* canvas = RuntimeType::FindTypeByName("Canvas");
    const RuntimeType* material = RuntimeType::FindTypeByName("Material");
    const RuntimeType* shader = RuntimeType::FindTypeByName("Shader");
    const RuntimeType* texture = RuntimeType::FindTypeByName("Texture");
};

// Looked up on first use, after start-up has numbered the registry.
const ClassesFoundByName& GetClassesFoundByName()
{
    // The language runs this initialisation once even when several threads arrive together, which
    // matters because a loading thread may be the first to add. The results then stay fixed: a
    // class registered after the first call is not noticed.
    static const ClassesFoundByName s_Classes;
    return s_Classes;
}

// How many objects ahead the loops over a bucket start loading the table buckets they will touch.
constexpr size_t kLoadAhead = 8;

// Matches the one class and none derived from it: a class derived from MonoBehaviour fails here
// and falls through to the component bucket, 14.
bool IsExactly(const RuntimeType* type, const RuntimeType* candidate)
{
    return candidate != nullptr && type == candidate;
}

bool IsOrDerives(const RuntimeType* type, const RuntimeType* base)
{
    return base != nullptr && type->IsDerivedFrom(base);
}

// Checks the id before touching item.object, since the stored pointer dangles once an earlier call
// has destroyed the object.
void CallIfLive(const PostLoadItem& item, int32_t mode)
{
    // An object never registered can not be looked up again; it runs as added.
    if (item.instanceID == kInstanceIDNone || ResolvePPtr(item.instanceID) != nullptr)
        item.object->OnCreatedOrLoaded(mode);
}
} // namespace

PostLoadQueue::PostLoadQueue(MemLabelId label)
{
    // The array's elements start default-constructed, so each is swapped with an empty temporary
    // built with the label.
    for (dynamic_array<PostLoadItem>& bucket : m_Buckets)
        dynamic_array<PostLoadItem>(label).swap(bucket);
}

void PostLoadQueue::Reserve(size_t n)
{
    for (int32_t bucket = kGameManagerBucket + 1; bucket < kBucketCount; ++bucket)
        m_Buckets[bucket].reserve(n);
}

void PostLoadQueue::Add(Object& object)
{
    const RuntimeType* type = RuntimeType::GetTypeByIndex(object.GetRuntimeTypeIndex());
    if (type == nullptr)
        type = object.GetTypeDescriptor();
    m_Buckets[BucketForType(type)].push_back({&object, object.GetInstanceID(), type});
}

void PostLoadQueue::Clear()
{
    for (dynamic_array<PostLoadItem>& bucket : m_Buckets)
        bucket.clear_dealloc();
}

// Rules are tried from top to bottom and the first match wins. The transform and script behaviour
// rules must stay above the component rule: both kinds are components and would otherwise land in
// bucket 14.
int32_t PostLoadQueue::BucketForType(const RuntimeType* type)
{
    VORUN_ASSERT(type != nullptr, "every queued object has a class");
    const ClassesFoundByName& byName = GetClassesFoundByName();
    if (type->IsDerivedFrom(Transform::GetClassType()))
        return kTransformBucket;
    if (IsExactly(type, byName.monoBehaviour))
        return kScriptBehaviourBucket;
    if (type == GameObject::GetClassType())
        return kGameObjectBucket;
    if (IsExactly(type, byName.animator))
        return kAnimatorBucket;
    if (IsExactly(type, byName.rigidbody))
        return kRigidbodyBucket;
    if (IsExactly(type, byName.canvas))
        return kCanvasBucket;
    if (type->IsDerivedFrom(Vorun::Component::GetClassType()))
        return kComponentBucket;
    if (type->IsDerivedFrom(GameManager::GetClassType()))
        return kGameManagerBucket;
    if (IsExactly(type, byName.material))
        return kMaterialBucket;
    if (IsExactly(type, byName.shader))
        return kShaderBucket;
    if (IsOrDerives(type, byName.texture))
        return kTextureBucket;
    return kOtherAssetBucket;
}

void PostLoadQueue::RegisterObjects()
{
    VORUN_ASSERT_MAIN_THREAD();
    // One hold of the lock covers the whole batch.
    LockObjectCreation();
    for (dynamic_array<PostLoadItem>& bucket : m_Buckets)
    {
        for (size_t i = 0; i < bucket.size(); ++i)
        {
            // With 20 items, i = 0 prefetches item 8 and i = 11 prefetches item 19; from i = 12 on
            // nothing lies far enough ahead.
            if (i + kLoadAhead < bucket.size())
            {
                const PostLoadItem& ahead = bucket[i + kLoadAhead];
                Object::PrefetchRegistration(ahead.object, ahead.instanceID, ahead.type);
            }
            Object::UpdateTypeIndexAndRegister(bucket[i].object);
        }
    }
    UnlockObjectCreation();
}

void PostLoadQueue::RunBucket(int32_t bucket, int32_t mode)
{
    VORUN_ASSERT_MAIN_THREAD();
    dynamic_array<PostLoadItem>& items = m_Buckets[bucket];
    std::sort(items.begin(), items.end(),
              [](const PostLoadItem& a, const PostLoadItem& b) { return a.instanceID < b.instanceID; });
    const bool restricted = bucket == kGameObjectBucket;
    // The new value replaces the caller's restrictions instead of adding to them, so the old value
    // is kept and put back after the loop.
    const uint32_t previous = restricted ? SetExecutionRestrictions(kExecutionRestrictionSendMessageWarns) : 0;
    for (size_t i = 0; i < items.size(); ++i)
    {
        if (i + kLoadAhead < items.size())
            PrefetchLookUp(items[i + kLoadAhead].instanceID);
        // Looked up afresh for each item, because any call before this one may have destroyed it.
        if (Object* object = ResolvePPtr(items[i].instanceID))
            object->OnCreatedOrLoaded(mode);
    }
    if (restricted)
        SetExecutionRestrictions(previous);
}

void PostLoadQueue::RunAll()
{
    for (int32_t bucket = 0; bucket < kBucketCount; ++bucket)
        RunBucket(bucket, kDidLoadFromDisk);
}

void PostLoadQueue::SortScriptBehavioursByExecutionOrder()
{
    dynamic_array<PostLoadItem>& items = m_Buckets[kScriptBehaviourBucket];
    if (items.size() < 2)
        return;
    const ExecutionOrderTable& table = GetExecutionOrderTable();
    // Ids -10 and -12 with order 0 and id -20 with order -5 run as -20, -10, -12.
    std::sort(items.begin(), items.end(),
              [&table](const PostLoadItem& a, const PostLoadItem& b)
              {
                  const int32_t orderA = table.GetExecutionOrderForInstanceID(a.instanceID);
                  const int32_t orderB = table.GetExecutionOrderForInstanceID(b.instanceID);
                  if (orderA != orderB)
                      return orderA < orderB;
                  return a.instanceID > b.instanceID;
              });
}

void PostLoadQueue::RunAllOrdered(int32_t mode)
{
    VORUN_ASSERT_MAIN_THREAD();
    for (int32_t bucket = 0; bucket < kBucketCount; ++bucket)
    {
        // Sorted only now, after the calls of the earlier buckets have been made.
        if (bucket == kScriptBehaviourBucket)
            SortScriptBehavioursByExecutionOrder();
        for (const PostLoadItem& item : m_Buckets[bucket])
            CallIfLive(item, mode);
    }
}

// Calls straight through, with no lookup by id and no message restriction.
void RunOnCreatedOrLoaded(Object& object, int32_t mode) { object.OnCreatedOrLoaded(mode); }
