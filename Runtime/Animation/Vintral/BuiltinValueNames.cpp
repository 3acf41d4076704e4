/*
 * Builds, on first use, a table that pairs each built-in value name with the CRC32 of its text,
 * and serves ids from it by index.
 */
#include "Runtime/Animation/Vintral/BuiltinValueNames.h"

#include "Runtime/Utilities/CRC32.h"

#include <cstring>

namespace vintral
{
namespace
{
// The position in this list is the index that callers pass, so inserting or reordering names
// changes which id an index yields. The list must fill the whole array: a missing entry would be a
// null pointer, which strlen cannot take.
constexpr const char* kNames[kBuiltinValueNameCount] = {
    "T",
    "Q",
    "S",
    "A",
    "B",
    "C",
    "D",
    "E",
    "X",
    "Y",
    "Z",
    "W",
    "Result",
    "Min",
    "Max",
    "Value",
    "MinMin",
    "MinMax",
    "MaxMin",
    "MaxMax",
    "In",
    "Out",
    "RangeA",
    "RangeB",
    "RangeC",
    "RangeD",
    "RangeE",
    "WeightA",
    "WeightB",
    "WeightC",
    "WeightD",
    "WeightE",
    "OutA",
    "OutB",
    "OutC",
    "OutD",
    "OutE",
    "Num",
    "Den",
    "Rem",
    "DampTime",
    "DeltaTime",
    "PreviousValue",
    "GravityWeight",
    "SrcRefX",
    "DstRefX",
    "SrcPivotX",
    "DstPivotX",
    "RefWeight",
    "PivotWeight",
    "XI",
    "XO",
    "Condition",
    "StateTime",
    "StateSpeed",
    "StateExitTime",
    "DoTransition",
    "NextStateStartTime",
    "TransitionDuration",
    "TransitionOffset",
    "TransitionStartTime",
    "StateMachineWeight",
    "TransitionTime",
    "BlendWeight",
    "StateWeight",
    "StabilizeFeet",
    "RootX",
    "LeftFoot.WeightT",
    "LeftFoot.WeightR",
    "RightFoot.WeightT",
    "RightFoot.WeightR",
    "ComputeSource",
    "LookAt",
    "LeftFootX",
    "RightFootX",
    "LeftFootSpeedT",
    "LeftFootSpeedQ",
    "RightFootSpeedT",
    "RightFootSpeedQ",
    "LeftFootStableT",
    "LeftFootStableQ",
    "RightFootStableT",
    "RightFootStableQ",
    "RootSpeedT",
    "RootSpeedQ",
    "RootStableT",
    "RootStableQ",
    "LeftFootProjX",
    "RightFootProjX",
    "PlantFeet",
    "LeftFootSafeX",
    "RightFootSafeX",
    "PositionX",
    "PositionY",
    "PositionZ",
    "QuaternionX",
    "QuaternionY",
    "QuaternionZ",
    "QuaternionW",
    "ScaleX",
    "ScaleY",
    "ScaleZ",
    "DynamicCurve",
};

struct Table
{
    BuiltinValueName entries[kBuiltinValueNameCount] = {};
    Table()
    {
        // The hash covers the characters without the terminating zero. Entries keep pointers to
        // the literals, which live as long as the program.
        for (uint32_t i = 0; i < kBuiltinValueNameCount; ++i)
            entries[i] = {CRC32(kNames[i], std::strlen(kNames[i])), kNames[i]};
    }
};
} // namespace

const BuiltinValueName* GetBuiltinValueNameTable()
{
    // The function-local static is the thread-safe guard: a second caller waits until it is built.
    static const Table s_Table;
    // The pointer stays valid after the call because the table is static; it leads to
    // kBuiltinValueNameCount entries in list order, not sorted by id.
    return s_Table.entries;
}

// The index must be below kBuiltinValueNameCount; 12, for example, yields the CRC32 of Result.
uint32_t GetBuiltinValueNameID(uint32_t index) { return GetBuiltinValueNameTable()[index].id; }
} // namespace vintral
