#pragma once
// One rotation curve of an animation clip in packed form: key times in hundredths of a second
// as differences, each key's rotation in 32 bits and its slopes quantised to 6 bits.
#include "Runtime/Graphics/Mesh/VertexData/PackedBitVector.h"
#include "Runtime/Math/PathCurve.h"
#include "Runtime/Utilities/EngineString.h"

#include <cstdint>
#include <type_traits>

struct CompressedAnimationCurve
{
    using is_trivially_relocatable = std::true_type;
    EngineString m_Path;
    PackedIntVector m_Times;
    PackedQuatVector m_Values;
    PackedFloatVector m_Slopes;
    int32_t m_PreInfinity = 0;
    int32_t m_PostInfinity = 0;

    CompressedAnimationCurve() : m_Path(MemLabelId(kMemAnimation)) {}

    // Times are measured from the smaller of 0 and the first key's time, so keys before 0 are
    // shifted to start at 0. Out-slopes are stored only when some in-slope is not a number.
    static void CompressQuatCurve(CompressedAnimationCurve& compressed, const QuaternionCurve& curve);
    // False, with the curve left without keys, when the vectors do not hold the bits their item
    // counts need or disagree on the key count.
    static bool DecompressQuatCurve(const CompressedAnimationCurve& compressed, QuaternionCurve& curve);

    static const char* GetTypeString() { return "CompressedAnimationCurve"; }
    template <typename TransferFunction> void Transfer(TransferFunction& transfer)
    {
        transfer.Transfer("m_Path", m_Path);
        transfer.Transfer("m_Times", m_Times);
        transfer.Transfer("m_Values", m_Values);
        transfer.Transfer("m_Slopes", m_Slopes);
        transfer.Transfer("m_PreInfinity", m_PreInfinity);
        transfer.Transfer("m_PostInfinity", m_PostInfinity);
    }
};
