/*
 * Composes the generic curve names into one static table and hashes each of them, so that a slot
 * can be turned into a name and a name's hash back into a slot. The build appends the groups in a
 * fixed order, and that order alone decides the slot numbers. The name array also serves as the
 * sign that the table is built: look-ups fail while it is empty. No lock guards the table, so
 * building and freeing must not overlap with look-ups.
 */
#include "Runtime/Animation/Vintral/GenericCurveNames.h"

#include "Runtime/Allocator/dynamic_array.h"
#include "Runtime/Animation/Vintral/HandPoses.h"
#include "Runtime/Animation/Vintral/Human.h"
#include "Runtime/Utilities/CRC32.h"
#include "Runtime/Utilities/EngineString.h"

#include <initializer_list>

namespace vintral
{
namespace
{
struct SlotHash
{
    int32_t slot;
    uint32_t hash;
};

struct GenericCurveNameTable
{
    dynamic_array<EngineString> names{MemLabelId(kMemDynamicArray)};
    SlotHash hashes[kGenericCurveSlotCount] = {};
};

GenericCurveNameTable& Table()
{
    static GenericCurveNameTable s_Table;
    return s_Table;
}

const char* const kRootNames[14] = {"MotionT.x", "MotionT.y", "MotionT.z", "MotionQ.x", "MotionQ.y",
                                    "MotionQ.z", "MotionQ.w", "RootT.x",   "RootT.y",   "RootT.z",
                                    "RootQ.x",   "RootQ.y",   "RootQ.z",   "RootQ.w"};
const char* const kVectorSuffixes[3] = {".x", ".y", ".z"};
const char* const kQuaternionSuffixes[4] = {".x", ".y", ".z", ".w"};
// Same goal order as the goal chains of the human tables; reordering it would renumber slots 14 to
// 41.
const int32_t kGoalBones[kHumanGoalCount] = {kLeftFoot, kRightFoot, kLeftHand, kRightHand};
const char* const kHandPrefixes[2] = {"LeftHand.", "RightHand."};
} // namespace

void BuildGenericCurveNames()
{
    GenericCurveNameTable& table = Table();
    table.names.clear();
    // Starts every slot as an empty string, because add appends; a rebuild therefore does not
    // extend the old names.
    table.names.resize_initialized(kGenericCurveSlotCount, EngineString());
    int32_t slot = 0;
    auto add = [&](std::initializer_list<const char*> parts)
    {
        EngineString& name = table.names[static_cast<size_t>(slot++)];
        for (const char* part : parts)
            name.append(part);
    };
    // Slot ranges by group: 14 root names fill 0-13, 4 goals of 7 fill 14-41, 55 muscles fill
    // 42-96, 2 * 5 * 4 finger muscles fill 97-136 and 21 * 3 translations fill 137-199.
    for (const char* name : kRootNames)
        add({name});
    for (int32_t bone : kGoalBones)
    {
        for (const char* suffix : kVectorSuffixes)
            add({BoneNameOf(bone), "T", suffix});
        for (const char* suffix : kQuaternionSuffixes)
            add({BoneNameOf(bone), "Q", suffix});
    }
    for (int32_t muscle = 0; muscle < kHumanMuscleCount; ++muscle)
        add({MuscleNameOf(muscle)});
    for (const char* hand : kHandPrefixes)
        for (int32_t finger = 0; finger < kFingerCount; ++finger)
            for (int32_t muscle = 0; muscle < kFingerMuscleCount; ++muscle)
                add({hand, GetFingerName(finger), ".", GetFingerMuscleName(muscle)});
    for (int32_t dof = 0; dof < kHumanTDoFCount; ++dof)
        for (const char* suffix : kVectorSuffixes)
            add({BoneNameOf(TranslationDoFBone(dof)), "TDOF", suffix});

    // Hashing waits until all the names are complete, since each one is appended in parts.
    for (int32_t i = 0; i < kGenericCurveSlotCount; ++i)
    {
        const EngineString& name = table.names[static_cast<size_t>(i)];
        table.hashes[i] = SlotHash{i, CRC32(name.c_str(), name.size())};
    }
}

void FreeGenericCurveNames()
{
    GenericCurveNameTable& table = Table();
    // Only the names are released; the hashes keep their old values in the static table.
    table.names.clear_dealloc();
}

const char* GenericCurveName(int32_t slot)
{
    const GenericCurveNameTable& table = Table();
    if (slot < 0 || static_cast<size_t>(slot) >= table.names.size())
        return nullptr;
    return table.names[static_cast<size_t>(slot)].c_str();
}

int32_t GenericCurveSlotFromHash(uint32_t hash)
{
    const GenericCurveNameTable& table = Table();
    // Without this test, hashes left from before a free, or the zeros from before the first build,
    // could still match.
    if (table.names.empty())
        return -1;
    for (const SlotHash& entry : table.hashes)
        if (entry.hash == hash)
            return entry.slot;
    return -1;
}
} // namespace vintral
