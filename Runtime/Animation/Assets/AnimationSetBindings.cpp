/*
 * Merges the curve bindings of several clips into one set of slots and records, for each clip,
 * which of its curves feeds which slot. CreateAnimationSetBindings first collects the distinct
 * bindings in an EntrySet, where Observe marks them constant or varying. It then sorts them,
 * numbers them by kind through AssignSlot, and lets BindClip fill the table of each clip. Curve
 * numbers are never stored in the bindings: they come from adding up CurvesOf in binding order,
 * and both passes over a clip must count alike. The result lives in the caller's allocator and is
 * either complete or null.
 */
#include "Runtime/Animation/Assets/AnimationSetBindings.h"

#include "Runtime/Animation/Assets/AnimationSetBindingOrder.h"
#include "Runtime/Animation/Assets/Motion.h"
#include "Runtime/Animation/Vintral/BuiltinValueNames.h"
#include "Runtime/Animation/Vintral/ClipEvaluation.h"
#include "Runtime/Animation/Vintral/ValueArrayMemory.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <new>
#include <unordered_map>
#include <vector>

using namespace vintral;

namespace
{
constexpr float kConstantTolerance = 1e-6f;

// One slot of the set. The kind stays kLastType and the index -1 for a binding that gets no slot,
// and values holds up to four floats because a quaternion has four curves.
struct SetEntry
{
    GenericBinding binding;
    uint32_t kind = kLastType;
    int32_t index = -1;
    int32_t state = kBindingUnseen;
    float values[4] = {};
};

// The curves of one binding: a transform binding has one per component, every other one.
int32_t CurvesOf(const GenericBinding& binding)
{
    return binding.typeID == kTransformClassID ? CurveCountForBinding(binding.attribute) : 1;
}

// A clip numbers its streamed curves first, then the dense ones, then the constants, so a curve
// number below animated is a moving one.
struct ClipCurves
{
    uint32_t animated = 0;
    uint32_t constantCount = 0;
    const float* constants = nullptr;
};

// A clip without data gives zero counts and a null pointer, and Observe then treats its bindings
// as varying.
ClipCurves CurvesOfClip(const ClipMuscleConstant& constant)
{
    ClipCurves curves;
    if (const Clip* clip = constant.m_Clip.Get())
    {
        curves.animated = clip->m_StreamedClip.curveCount + clip->m_DenseClip.m_CurveCount;
        curves.constantCount = clip->m_ConstantClip.m_DataCount;
        curves.constants = clip->m_ConstantClip.data.Get();
    }
    return curves;
}

// Keeps the bindings in the order they were first seen, with a hash index beside them. The index
// stores positions instead of pointers because the vector moves its entries as it grows. For the
// same reason a reference from Insert is good just until the next Insert.
class EntrySet
{
  public:
    SetEntry& Insert(const GenericBinding& binding)
    {
        if (SetEntry* found = Find(binding))
            return *found;
        m_Index.emplace(SetBindingHash(binding), m_Entries.size());
        m_Entries.push_back(SetEntry{binding});
        return m_Entries.back();
    }
    SetEntry* Find(const GenericBinding& binding)
    {
        // Different bindings can share a hash, so the whole range is compared.
        const auto range = m_Index.equal_range(SetBindingHash(binding));
        for (auto it = range.first; it != range.second; ++it)
            if (SameSetBinding(m_Entries[it->second].binding, binding))
                return &m_Entries[it->second];
        return nullptr;
    }
    std::vector<SetEntry>& Entries() { return m_Entries; }

  private:
    std::vector<SetEntry> m_Entries;
    std::unordered_multimap<uint32_t, size_t> m_Index;
};

// Updates an entry with what one clip does to it. Once varying, an entry stays varying. Bindings
// outside transforms are varying from the start, so constant values are gathered for transforms
// alone.
void Observe(SetEntry& entry, uint32_t curve, const ClipCurves& curves)
{
    const GenericBinding& binding = entry.binding;
    if (curve < curves.animated || binding.typeID != kTransformClassID)
    {
        entry.state = kBindingVarying;
        return;
    }
    const uint32_t count = uint32_t(CurvesOf(binding));
    // Position in the clip's constant list. With 10 animated curves, a position binding at curve
    // 12 starts at constant 2 and needs constants 2 to 4, so the clip must hold at least 5.
    const uint32_t first = curve - curves.animated;
    // Values the clip does not hold cannot be shared as constants.
    if (first + count > curves.constantCount)
    {
        entry.state = kBindingVarying;
        return;
    }
    const float* values = curves.constants + first;
    // The first clip to hold the binding supplies the reference values, and later clips are
    // compared with those, not with each other. The comparison is written as a negation so that a
    // NaN also counts as varying.
    if (entry.state == kBindingUnseen)
    {
        std::copy(values, values + count, entry.values);
        entry.state = kBindingConstant;
    }
    else if (entry.state == kBindingConstant)
        for (uint32_t i = 0; i < count; ++i)
            if (!(std::fabs(values[i] - entry.values[i]) <= kConstantTolerance))
                entry.state = kBindingVarying;
}

struct SlotCounts
{
    uint32_t position = 0, rotation = 0, scale = 0, floats = 0, integers = 0;
};

// Takes the next free index of the slot's kind. Entries must arrive in sorted order, since that
// gives the varying slots of a kind the lower indices.
void AssignSlot(SetEntry& entry, SlotCounts& counts)
{
    const GenericBinding& binding = entry.binding;
    auto assign = [&](uint32_t kind, uint32_t& counter)
    {
        entry.kind = kind;
        entry.index = int32_t(counter++);
    };
    // A transform binding with another attribute matches no branch and stays without a slot, as
    // does an animator parameter in the last test below.
    if (binding.typeID == kTransformClassID)
    {
        if (binding.attribute == kBindPosition)
            assign(kPositionType, counts.position);
        else if (IsRotationAttribute(binding.attribute))
            assign(kQuaternionType, counts.rotation);
        else if (binding.attribute == kBindScale)
            assign(kScaleType, counts.scale);
    }
    else if (binding.isPPtrCurve != 0)
        assign(kIntType, counts.integers);
    else if (!(binding.typeID == kAnimatorClassID && binding.customType == kAnimatorParameterBinding))
        assign(kFloatType, counts.floats);
}

// An empty list gives null and is not a failure. The flag is set on failure but never cleared, so
// one flag can serve a row of calls. The bytes are copied with memcpy, so T must be trivially
// copyable.
template <typename T> T* CopyToAllocator(const std::vector<T>& list, memory::Allocator& allocator, bool& failed)
{
    if (list.empty())
        return nullptr;
    T* copy = static_cast<T*>(allocator.Allocate(sizeof(T) * list.size(), alignof(T)));
    if (copy == nullptr)
        failed = true;
    else
        std::memcpy(copy, list.data(), sizeof(T) * list.size());
    return copy;
}

int16_t* NewSlotArray(uint32_t count, int16_t fill, memory::Allocator& allocator, bool& failed)
{
    // A kind without slots needs no array: no entry of that kind exists, so nothing will index it.
    if (count == 0)
        return nullptr;
    auto* array = static_cast<int16_t*>(allocator.Allocate(sizeof(int16_t) * count, 2));
    if (array == nullptr)
        failed = true;
    else
        std::fill(array, array + count, fill);
    return array;
}

// Fills one clip's record, leaving -1 in the curve arrays where the clip lacks a slot of the set.
// False means an array could not be allocated; the ones already made stay in the record and the
// caller tears down the whole set.
bool BindClip(ClipBindingEntry& record, const AnimationSetClipSource& clip, EntrySet& set, const SlotCounts& counts,
              memory::Allocator& allocator)
{
    bool failed = false;
    // One size for each array in the order of the array constants. Rotations take three:
    // quaternion curves, Euler curves and Euler orders.
    const uint32_t sizes[kClipBindingArrayCount] = {counts.position, counts.rotation, counts.rotation, counts.rotation,
                                                    counts.scale,    counts.floats,   counts.integers, counts.integers};
    // Orders and reference flags start at 0 because they hold values, not curve numbers.
    for (int32_t a = 0; a < kClipBindingArrayCount; ++a)
        record.m_Arrays[a] =
            NewSlotArray(sizes[a], a == kEulerOrders || a == kObjectReferenceFlags ? 0 : -1, allocator, failed);
    if (failed)
        return false;
    // The running number of the clip's next curve. A position, a quaternion and a float in that
    // order start at curves 0, 3 and 7.
    uint32_t curve = 0, afterVarying = 0;
    for (uint32_t b = 0; b < clip.m_BindingCount; ++b)
    {
        const GenericBinding& binding = clip.m_Bindings[b];
        // Find cannot return null here, because the caller inserted the bindings of this same clip
        // in its first pass.
        const SetEntry& entry = *set.Find(binding);
        auto store = [&](int32_t array)
        {
            int16_t& slot = record.m_Arrays[array][entry.index];
            // If two bindings of the clip fall into one slot, the first one keeps it.
            if (slot == -1)
                slot = int16_t(curve);
        };
        switch (entry.kind)
        {
        case kPositionType: store(kPositionCurves); break;
        case kQuaternionType:
            // The clip's own attribute is tested, not the entry's: the entry keeps the form of the
            // first clip that had the rotation, while this clip may store the other one.
            if (binding.attribute == kBindEulerRotation)
            {
                store(kEulerCurves);
                record.m_Arrays[kEulerOrders][entry.index] = binding.customType;
            }
            else
                store(kQuaternionCurves);
            break;
        case kScaleType: store(kScaleCurves); break;
        case kFloatType: store(kFloatCurves); break;
        case kIntType:
            store(kIntegerCurves);
            if (binding.isPPtrCurve != 0)
                record.m_Arrays[kObjectReferenceFlags][entry.index] = 1;
            break;
        default: break;
        }
        curve += uint32_t(CurvesOf(binding));
        // The state is that of the whole set, so a curve that is constant in this clip still
        // counts if another clip makes the slot vary. With a varying position followed by a
        // constant quaternion, the count stops at 3 of the 7 curves.
        if (entry.state == kBindingVarying)
            afterVarying = curve;
    }
    uint32_t count = afterVarying;
    // The count must also reach any curve the clip's index array refers to. An index of 9 raises
    // it to at least 10, and -1 adds nothing.
    for (const int32_t index : clip.m_RuntimeAsset->m_IndexArray)
        count = std::max(count, uint32_t(std::max(index + 1, 0)));
    record.m_Count = count;
    return true;
}

// Floats, then object references (by attribute), then transforms (by path), each in slot order.
ValueArrayConstant* BuildValueConstant(const std::vector<SetEntry*>& slots, memory::Allocator& allocator)
{
    std::vector<ValueConstant> values;
    for (const uint32_t kind : {uint32_t(kFloatType), uint32_t(kIntType)})
        for (const SetEntry* entry : slots)
            if (entry->kind == kind)
                values.push_back({entry->binding.attribute, kind, uint32_t(entry->index)});
    // Transform values are identified by path, so position, rotation and scale of one transform
    // share an id and differ in kind.
    for (const SetEntry* entry : slots)
        if (entry->kind == kPositionType || entry->kind == kQuaternionType || entry->kind == kScaleType)
            values.push_back({entry->binding.path, entry->kind, uint32_t(entry->index)});
    // Made even when there are no values, so null from here means that the allocation failed.
    ValueArrayConstant* constant = NewValueArrayConstant(kLastType, uint32_t(values.size()), allocator);
    if (constant != nullptr && !values.empty())
        std::copy(values.begin(), values.end(), constant->m_ValueArray.Get());
    return constant;
}
} // namespace

// Clips lay their curves out by these counts, so a change here shifts the numbers of all curves
// that follow in a clip.
int32_t CurveCountForBinding(uint32_t attribute)
{
    switch (attribute)
    {
    case kBindQuaternionRotation: return 4;
    case kBindPosition:
    case kBindScale:
    case kBindEulerRotation: return 3;
    default: return 1;
    }
}

// Clip i of the input is entry i of the table, also when it has no asset. The result must be
// released with DestroyAnimationSetBindings and the same allocator.
AnimationSetBindings* CreateAnimationSetBindings(const AnimationSetClipSource* clips, uint32_t count,
                                                 memory::Allocator& allocator)
{
    ClipBindingTable* table = CreateClipBindingTable(count, allocator);
    void* memory =
        table != nullptr ? allocator.Allocate(sizeof(AnimationSetBindings), alignof(AnimationSetBindings)) : nullptr;
    if (memory == nullptr)
    {
        DestroyClipBindingTable(table, allocator);
        return nullptr;
    }
    auto* bindings = new (memory) AnimationSetBindings();
    bindings->m_ClipSet = table;
    table->m_BuildMark = 4;

    EntrySet set;
    for (uint32_t i = 0; i < count; ++i)
    {
        const AnimationSetClipSource& clip = clips[i];
        // Stored before the test below, so a missing clip keeps its place in the table with a null
        // asset and adds no bindings.
        table->m_Entries[i].m_Clip = clip.m_RuntimeAsset;
        if (clip.m_RuntimeAsset == nullptr)
            continue;
        if (ClipHasMotionCurves(*clip.m_RuntimeAsset) || ClipHasRootCurves(*clip.m_RuntimeAsset))
            table->m_HasRootMotion = 1;
        table->m_Entries[i].m_ObjectReferences = clip.m_ObjectReferences;
        // The count is forced to 0 without a list, so the two fields cannot disagree.
        table->m_Entries[i].m_ObjectReferenceCount =
            clip.m_ObjectReferences != nullptr ? clip.m_ObjectReferenceCount : 0;
        const ClipCurves curves = CurvesOfClip(*clip.m_RuntimeAsset);
        uint32_t curve = 0;
        for (uint32_t b = 0; b < clip.m_BindingCount; ++b)
        {
            Observe(set.Insert(clip.m_Bindings[b]), curve, curves);
            // Advances by the size of the clip's own binding and not the entry's, since a merged
            // rotation may take four curves in one clip and three in another.
            curve += uint32_t(CurvesOf(clip.m_Bindings[b]));
        }
    }

    // Pointers into the entries are taken only now, after the last Insert, because an earlier one
    // could have moved them.
    std::vector<SetEntry*> slots;
    for (SetEntry& entry : set.Entries())
        slots.push_back(&entry);
    // A stable sort keeps bindings that compare equal in the order they were first seen, so the
    // same clips give the same layout.
    std::stable_sort(slots.begin(), slots.end(),
                     [](const SetEntry* a, const SetEntry* b)
                     { return SetBindingPrecedes(a->binding, a->state, b->binding, b->state); });
    SlotCounts counts;
    std::vector<GenericBinding> floats, objectReferences;
    std::vector<TransformBinding> transforms;
    std::vector<float> constants;
    for (SetEntry* entry : slots)
    {
        AssignSlot(*entry, counts);
        if (entry->binding.typeID == kTransformClassID)
        {
            transforms.push_back({entry->binding.path, entry->binding.attribute});
            // Varying entries sort before constant ones, so the last varying transform leaves the
            // count of all of them here, and they form the front of the transform list.
            if (entry->state == kBindingVarying)
                bindings->m_AnimatedTransformCount = int32_t(transforms.size());
            else
                constants.insert(constants.end(), entry->values, entry->values + CurvesOf(entry->binding));
        }
        else if (entry->kind == kIntType)
            objectReferences.push_back(entry->binding);
        else if (entry->kind == kFloatType)
            floats.push_back(entry->binding);
    }

    bool failed = false;
    // Runs after all slots are numbered, because BindClip sizes its arrays from the final counts.
    // It stops at the first failure.
    for (uint32_t i = 0; i < count && !failed; ++i)
        if (clips[i].m_RuntimeAsset != nullptr)
            failed = !BindClip(table->m_Entries[i], clips[i], set, counts, allocator);
    table->m_Bindings = BuildValueConstant(slots, allocator);
    failed = failed || table->m_Bindings == nullptr;
    // The lookup gives a place in the value array, while the table needs the slot index stored
    // there. It becomes -1 when no value has the id.
    const int32_t gravity = LookupValueIndexByID(table->m_Bindings, GetBuiltinValueNameID(kGravityWeightNameIndex));
    table->m_GravityWeightIndex =
        gravity < 0 ? -1 : int32_t(table->m_Bindings->m_ValueArray[uint32_t(gravity)].m_Index);

    bindings->m_FloatBindingCount = floats.size();
    bindings->m_FloatBindings = CopyToAllocator(floats, allocator, failed);
    bindings->m_ObjectReferenceBindingCount = objectReferences.size();
    bindings->m_ObjectReferenceBindings = CopyToAllocator(objectReferences, allocator, failed);
    bindings->m_TransformBindingCount = transforms.size();
    bindings->m_TransformBindings = CopyToAllocator(transforms, allocator, failed);
    bindings->m_ConstantValueCount = constants.size();
    bindings->m_ConstantValues = CopyToAllocator(constants, allocator, failed);
    // Checked once for all the allocations above. The partly filled object goes through the normal
    // destroy function, which skips lists that are null.
    if (failed)
    {
        DestroyAnimationSetBindings(bindings, allocator);
        return nullptr;
    }
    return bindings;
}

// Resolves the ids and hands over to the version above. An id that is none, does not resolve or is
// not a Motion leaves a default source in its place, so later clips keep their positions.
AnimationSetBindings* CreateAnimationSetBindings(const dynamic_array<InstanceID>& clips, memory::Allocator& allocator)
{
    std::vector<AnimationSetClipSource> sources(clips.size());
    for (size_t i = 0; i < clips.size(); ++i)
    {
        Object* object = clips[i] != kInstanceIDNone ? ResolvePPtr(clips[i]) : nullptr;
        if (object != nullptr && object->GetTypeDescriptor()->IsDerivedFrom(Motion::GetClassType()))
            sources[i] = static_cast<Motion*>(object)->GetAnimationSetClipSource();
    }
    return CreateAnimationSetBindings(sources.data(), uint32_t(sources.size()), allocator);
}

// Accepts null. The allocator must be the one the set was created with.
void DestroyAnimationSetBindings(AnimationSetBindings* bindings, memory::Allocator& allocator)
{
    if (bindings == nullptr)
        return;
    DestroyClipBindingTable(bindings->m_ClipSet, allocator);
    // A list is null when it was empty or could not be allocated.
    for (void* list :
         {static_cast<void*>(bindings->m_FloatBindings), static_cast<void*>(bindings->m_FlaggedIntegerBindings),
          static_cast<void*>(bindings->m_ObjectReferenceBindings), static_cast<void*>(bindings->m_TransformBindings),
          static_cast<void*>(bindings->m_ConstantValues)})
        if (list != nullptr)
            allocator.Deallocate(list);
    // Goes last, because the table and the lists are reached through it.
    allocator.Deallocate(bindings);
}
