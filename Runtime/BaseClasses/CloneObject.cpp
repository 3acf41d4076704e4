/*
 * Copies an object in stages: produce new objects, carry the fields over, redirect references,
 * rename, optionally place, then activate. A transform subtree is copied as one hierarchy whose
 * slots are then given new game objects and components; assets and the other components pass their
 * fields through an in-memory stream. A TempRemapTable of source and copy ids links the stages. It
 * has to be complete before the first reference is remapped, because a reference may lead to any
 * object of the set, and it is sorted before it is searched.
 */
#include "Runtime/BaseClasses/CloneObject.h"

#include "Runtime/Allocator/FreeTempMemory.h"
#include "Runtime/BaseClasses/Component.h"
#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/BaseClasses/Object.h"
#include "Runtime/BaseClasses/PostLoadQueue.h"
#include "Runtime/BaseClasses/Transform/RectTransform.h"
#include "Runtime/BaseClasses/Transform/Transform.h"
#include "Runtime/BaseClasses/Transform/TransformChangeDispatch.h"
#include "Runtime/Primitives/VorunAssert.h"
#include "Runtime/Serialize/Transfer/BinaryStreamRead.h"
#include "Runtime/Serialize/Transfer/BinaryStreamWrite.h"
#include "Runtime/Serialize/Transfer/BlockMemoryCacheWriter.h"
#include "Runtime/Serialize/Transfer/MemoryCacherReadBlocks.h"
#include "Runtime/Serialize/Transfer/ReferenceRemapTransfer.h"

#include <cstddef>
#include <cstring>

namespace
{
// The copy's fields are written and read in memory, without the links between game objects,
// components and transforms, which the copies already have.
constexpr uint32_t kCloneWriteOptions = kTransferOptionOmitComponentLinks;
// The read and remap passes skip the serialization callbacks; the write options do not ask for
// that.
constexpr uint32_t kCloneReadOptions =
    kTransferOptionCloneRead | kTransferOptionOmitComponentLinks | kTransferOptionSkipSerializationCallbacks;
constexpr uint32_t kCloneRemapOptions = kTransferOptionOmitComponentLinks | kTransferOptionSkipSerializationCallbacks;
constexpr size_t kCloneReadBlockSize = 256;
constexpr const char* kCloneNameSuffix = "(Clone)";

ScriptBehaviourCloneBinder g_ScriptBehaviourCloneBinder = nullptr;

// The two per-slot arrays of a subtree copy, in one scoped temporary block: the transforms first,
// so they are aligned, then the slot map.
class CloneScratch
{
  public:
    // The transforms are indexed by copy slot and the map by source slot, hence two capacities.
    // With 8-byte pointers, a copy capacity of 4 and a source capacity of 10 give 32 + 40 = 72
    // bytes, and the map begins at byte 32.
    CloneScratch(uint32_t copyCapacity, uint32_t sourceCapacity)
        : m_SourcesBytes(sizeof(Transform*) * copyCapacity), m_Memory(m_SourcesBytes + sizeof(int32_t) * sourceCapacity)
    {
    }

    Transform** Sources() { return m_Memory.As<Transform*>(); }
    int32_t* SourceToCopy() { return reinterpret_cast<int32_t*>(m_Memory.As<std::byte>() + m_SourcesBytes); }

  private:
    // Must stay declared before m_Memory: members are initialised in declaration order, and the
    // size of the block is computed from this value.
    size_t m_SourcesBytes;
    FreeTempMemory m_Memory;
};

// The slot copy of CopySubtree keeps only the interest the copy can have: systems that follow
// classes, and the rect hierarchy system, and no filed renderer. Every copy starts with hasChanged
// set.
void ApplyCloneFilters(TransformHierarchy& copy, uint32_t count)
{
    const TransformChangeDispatch& dispatch = GetTransformChangeDispatch();
    const uint64_t perType = dispatch.GetPerTypeSystemsMask();
    const uint64_t hasChanged = dispatch.GetHasChangedMask();
    const int32_t rectSystem = RectTransform::GetHierarchySystem();
    // A negative system index means there is no bit to keep; testing it first also avoids a shift
    // by a negative amount.
    const uint32_t rectBit = rectSystem >= 0 ? 1u << rectSystem : 0u;
    // Rebuilt from the filtered slots, so the totals hold no bit that the filter has removed.
    copy.combinedChangeMask = 0;
    copy.combinedInterestMask = 0;
    for (uint32_t slot = 0; slot < count; ++slot)
    {
        // Interest is narrowed first because the change mask is cut to it on the next line. With
        // perType 0110, hasChanged 0100, interest 0111 and change 0001, interest becomes 0110 and
        // change 0100: the old change has lost its listener, and hasChanged is added.
        copy.interestMask[slot] &= perType;
        copy.changeMask[slot] = copy.interestMask[slot] & (copy.changeMask[slot] | hasChanged);
        copy.hierarchyInterestMask[slot] &= rectBit;
        copy.rendererEntry[slot] = 0;
        copy.combinedChangeMask |= copy.changeMask[slot];
        copy.combinedInterestMask |= copy.interestMask[slot];
    }
}

// Makes the game object and one new component for each of the source's, at the same index, and
// records all their id pairs. Component fields still hold their initial values on return;
// CloneObjectGraph fills them later.
GameObject* ProduceGameObjectCopy(GameObject& source, TempRemapTable& table)
{
    Object* produced = Object::Produce(GameObject::GetClassType(), GameObject::GetClassType(), kInstanceIDNone,
                                       kMemBaseObject, kCreateObjectDefaultNoLock);
    GameObject& copy = *static_cast<GameObject*>(produced);
    table.Add(source.GetInstanceID(), copy.GetInstanceID());
    GameObject::CopyLayerTagActiveAndName(source, copy);
    GameObject::Container& components = copy.GetComponentContainerForLoading();
    components.resize_initialized(source.GetComponentCount());
    for (size_t i = 0; i < source.GetComponentCount(); ++i)
    {
        Vorun::Component& sourceComponent = source.GetComponentAtIndex(i);
        Vorun::Component* component = static_cast<Vorun::Component*>(ProduceCloneOf(sourceComponent));
        components[i] = ComponentPair::FromComponent(component);
        // The links are set by hand here because the stream and remap passes leave them out.
        component->SetGameObjectInternal(&copy);
        table.Add(sourceComponent.GetInstanceID(), component->GetInstanceID());
    }
    return &copy;
}

// A component leads to its owner. Null means the object is copied alone, which covers assets and
// also a component without a game object.
GameObject* GameObjectToCopy(Object& source)
{
    if (source.Is(GameObject::GetClassType()))
        return static_cast<GameObject*>(&source);
    if (source.Is(Vorun::Component::GetClassType()))
        return static_cast<Vorun::Component&>(source).GetGameObjectPtr();
    return nullptr;
}

Transform* TransformOfCopy(Object& copy)
{
    GameObject* gameObject = GameObjectToCopy(copy);
    return gameObject != nullptr ? gameObject->QueryComponent<Transform>() : nullptr;
}

// Compares the type itself, so a RectTransform is not exactly a Transform, whereas Is accepts
// subclasses.
bool IsExactly(const Object& object, const RuntimeType* type) { return object.GetTypeDescriptor() == type; }

// References arrive in the copy with the source's targets; the caller remaps them afterwards. The
// cache is lent by the caller and serves one object after another.
void CopyFieldsThroughStream(Object& source, Object& copy, BlockMemoryCacheWriter& cache)
{
    BinaryStreamWrite write(kCloneWriteOptions);
    write.GetCachedWriter().InitWrite(cache);
    source.TransferFields(write);
    // The writer has to finish before the length is taken from the cache.
    write.GetCachedWriter().FinishWriting();
    const size_t length = cache.GetWrittenSize();

    // An object that writes no fields may leave the cache without a block, so there is no block
    // list to ask for.
    MemoryCacherReadBlocks blocks(cache.GetBlockCount() != 0 ? cache.GetCacheBlocks() : nullptr, length,
                                  kCloneReadBlockSize);
    BinaryStreamRead read(kCloneReadOptions);
    read.GetCachedReader().InitRead(blocks, 0, length);
    copy.TransferFields(read);
    read.GetCachedReader().EndRead();
}

// For a component, both name calls go to its game object, so the owner gets the suffix. Copying a
// copy adds a second one.
void AppendCloneSuffix(Object& copy)
{
    EngineString name(copy.GetName());
    name.append(kCloneNameSuffix);
    copy.SetName(name.c_str());
}
} // namespace

void SetScriptBehaviourCloneBinder(ScriptBehaviourCloneBinder binder) { g_ScriptBehaviourCloneBinder = binder; }

Object* ProduceCloneOf(Object& source)
{
    // The source's own type descriptor is passed, so a reference to a base class still yields the
    // derived class.
    Object* copy = Object::Produce(Object::GetClassType(), source.GetTypeDescriptor(), kInstanceIDNone, kMemBaseObject,
                                   kCreateObjectDefaultNoLock);
    VORUN_ASSERT(copy != nullptr, "every clone source has a concrete class");
    // Bound now, so that the copy's managed fields can be read.
    if (g_ScriptBehaviourCloneBinder != nullptr && source.IsScriptBehaviourQuery())
        g_ScriptBehaviourCloneBinder(*copy, source);
    return copy;
}

// The hierarchy block is duplicated first, which leaves the source's transforms in the copied
// slots. The first loop swaps in the new transforms while noting both directions of the mapping,
// and the second translates parent slots.
void CloneTransformSubtree(Transform& root, TempRemapTable& table)
{
    const TransformAccess access = root.GetTransformAccess();
    const TransformHierarchy& source = *access.hierarchy;
    const uint32_t count = source.subtreeSize[access.index];
    TransformHierarchy* copy = TransformHierarchy::Create(count, MemLabelId(kMemTransform));
    TransformHierarchy::CopySubtree(source, int32_t(access.index), *copy);
    ApplyCloneFilters(*copy, count);

    CloneScratch scratch(copy->capacity, source.capacity);
    Transform** sources = scratch.Sources();
    int32_t* sourceToCopy = scratch.SourceToCopy();
    for (int32_t slot = 0; slot != -1; slot = copy->NextInChain(slot))
    {
        // Read before the slot is overwritten below; the sources array then holds the remaining
        // link from this slot to its source.
        Transform* sourceTransform = copy->transforms[slot];
        sources[slot] = sourceTransform;
        sourceToCopy[sourceTransform->GetTransformAccessUnsynced().index] = slot;
        GameObject* gameObject = ProduceGameObjectCopy(sourceTransform->GetGameObject(), table);
        copy->transforms[slot] = gameObject->QueryComponent<Transform>();
    }
    // The root's parent lies outside the subtree and has no entry in the map, so the root is set
    // apart and the loop starts at the slot after it.
    copy->parentIndex[0] = -1;
    for (int32_t slot = copy->NextInChain(0); slot != -1; slot = copy->NextInChain(slot))
        copy->parentIndex[slot] = sourceToCopy[source.parentIndex[sources[slot]->GetTransformAccessUnsynced().index]];
    Transform::RebuildClonedTransforms(*copy, sources, sourceToCopy, 0);
    // Queued last, when the slots hold the copied transforms and their new parents.
    GetTransformChangeDispatch().QueueHierarchyChanges(*copy);
}

// A game object reached here must have a Transform, since the result of the query is dereferenced
// unchecked. Copying starts at that transform even if the source is some other component.
void ProduceCloneTargets(Object& source, TempRemapTable& table)
{
    table.Reserve(TempRemapTable::kInitialCapacity);
    GameObject* gameObject = GameObjectToCopy(source);
    // Held across the whole production, because the objects are produced with the no-lock mode.
    LockObjectCreation();
    if (gameObject != nullptr)
        CloneTransformSubtree(*gameObject->QueryComponent<Transform>(), table);
    else
        table.Add(source.GetInstanceID(), ProduceCloneOf(source)->GetInstanceID());
    UnlockObjectCreation();
    table.SortBySource();
}

Object* CloneObjectGraph(Object& source, TempRemapTable& table)
{
    ProduceCloneTargets(source, table);
    BlockMemoryCacheWriter cache(kMemTempAlloc);
    RemapFunctorTempRemapTable functor(table);
    ReferenceRemapTransfer remap(kCloneRemapOptions, true, &functor);
    // All copies exist by now, so a reference to an object later in the table can already be
    // redirected.
    for (const TempRemapPair& pair : table)
    {
        Object* original = ResolvePPtr(pair.source);
        // The subtree copy already carries the game objects' and plain transforms' state.
        if (IsExactly(*original, Transform::GetClassType()) || IsExactly(*original, GameObject::GetClassType()))
            continue;
        Object* copy = ResolvePPtr(pair.copy);
        CopyFieldsThroughStream(*original, *copy, cache);
        // An id found in the table becomes the copy's id, and one that is not found stays as it
        // is.
        copy->TransferFields(remap);
    }
    // Looks up the object that was asked for, so cloning a component returns the component's copy
    // and not its game object.
    const TempRemapPair* own = table.Find(source.GetInstanceID());
    return own != nullptr ? ResolvePPtr(own->copy) : nullptr;
}

Object* CloneObject(Object& source)
{
    TempRemapTable table;
    Object* copy = CloneObjectGraph(source, table);
    if (copy != nullptr)
        AppendCloneSuffix(*copy);
    // Comes after the rename, so creation calls see the final name. The pointer goes in by
    // reference and may be replaced.
    ActivateClones(copy, table);
    return copy;
}

// The caller keeps the table and has to pass it to ActivateClones, as CloneObjectAt does, for the
// copies to get their creation calls.
Object* CloneObjectPlaced(Object& source, const Vector3f& position, const Quaternionf& rotation, TempRemapTable& table)
{
    Object* copy = CloneObjectGraph(source, table);
    if (copy == nullptr)
        return nullptr;
    Transform* transform = TransformOfCopy(*copy);
    AppendCloneSuffix(*copy);
    if (transform == nullptr)
        return copy;
    // A rect copy gets a creation call before it is moved and a rect update after, both ahead of
    // the activation pass.
    const bool rect = IsExactly(*transform, RectTransform::GetClassType());
    if (rect)
        static_cast<RectTransform*>(transform)->OnCreatedOrLoaded(kCreatedOrLoadedDefault);
    // Position and rotation apply to the root transform, also when the copy returned is another
    // component; children follow through their local values.
    transform->SetPosition(position);
    transform->SetRotation(rotation);
    if (rect)
        RectTransform::UpdateAllRectTransforms();
    return copy;
}

Object* CloneObjectAt(Object& source, const Vector3f& position, const Quaternionf& rotation)
{
    TempRemapTable table;
    Object* copy = CloneObjectPlaced(source, position, rotation, table);
    ActivateClones(copy, table);
    return copy;
}

void ActivateClones(Object*& copy, const TempRemapTable& table)
{
    PostLoadQueue queue(kMemTempAlloc);
    queue.Reserve(table.size());
    // The owner is noted before the creation calls, since the transform itself may have been
    // replaced when they return.
    GameObject* transformOwner = nullptr;
    if (copy != nullptr && copy->Is(Transform::GetClassType()))
        transformOwner = static_cast<Transform*>(copy)->GetGameObjectPtr();
    for (const TempRemapPair& pair : table)
    {
        Object* each = ResolvePPtr(pair.copy);
        if (each == nullptr)
            continue;
        // Flags are cleared on each copy before the queue runs, so no creation call in this pass
        // sees the source's flags.
        each->SetHideFlags(0);
        queue.Add(*each);
    }
    queue.RunAllOrdered(kAddedComponentToGameObject);
    if (transformOwner != nullptr)
        copy = transformOwner->QueryComponent<Transform>();
}
