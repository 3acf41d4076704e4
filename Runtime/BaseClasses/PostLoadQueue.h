#pragma once
// Objects that arrive together (a scene, one synchronous load, the copies of a clone) get their
// OnCreatedOrLoaded call in a fixed order of classes: managers, game objects, transforms,
// assets, components, script behaviours last. A loading thread may fill a queue; the objects are
// registered and called on the main thread.
#include "Runtime/Allocator/MemoryLabels.h"
#include "Runtime/Allocator/dynamic_array.h"
#include "Runtime/Serialize/Transfer/InstanceID.h"

#include <cstddef>
#include <cstdint>

class Object;
struct RuntimeType;

struct PostLoadItem
{
    Object* object;
    // As they were when the object was added.
    InstanceID instanceID;
    const RuntimeType* type;
};

class PostLoadQueue
{
  public:
    // Buckets in call order; 6, 9, 10, 12, 13 and 16 stay empty.
    static constexpr int32_t kBucketCount = 18;
    static constexpr int32_t kGameManagerBucket = 0;
    static constexpr int32_t kGameObjectBucket = 1;
    static constexpr int32_t kTransformBucket = 2;
    static constexpr int32_t kTextureBucket = 3;
    static constexpr int32_t kShaderBucket = 4;
    static constexpr int32_t kMaterialBucket = 5;
    static constexpr int32_t kOtherAssetBucket = 7;
    static constexpr int32_t kCanvasBucket = 8;
    static constexpr int32_t kRigidbodyBucket = 11;
    static constexpr int32_t kComponentBucket = 14;
    static constexpr int32_t kAnimatorBucket = 15;
    static constexpr int32_t kScriptBehaviourBucket = 17;

    explicit PostLoadQueue(MemLabelId label);

    // Room for n items in each bucket but the managers'.
    void Reserve(size_t n);
    void Add(Object& object);
    void Clear();

    // Loaded objects are not in the instance-id map until this enters them, under the
    // object-creation lock.
    void RegisterObjects();

    // Ascending instance id; an object destroyed by an earlier call is skipped. Message sending
    // is restricted while the game objects run.
    void RunBucket(int32_t bucket, int32_t mode);
    // Every bucket in the loaded-from-disk mode.
    void RunAll();
    // For objects already registered: buckets keep the order of adding, except the script
    // behaviours, which run by execution order and, within one order, larger id first.
    void RunAllOrdered(int32_t mode);

    static int32_t BucketForType(const RuntimeType* type);
    const dynamic_array<PostLoadItem>& GetBucket(int32_t bucket) const { return m_Buckets[bucket]; }

  private:
    void SortScriptBehavioursByExecutionOrder();

    dynamic_array<PostLoadItem> m_Buckets[kBucketCount];
};

void RunOnCreatedOrLoaded(Object& object, int32_t mode);
