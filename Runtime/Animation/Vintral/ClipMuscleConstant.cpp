/*
 * Sets up new clip records, moves older stored ones to the current layout and adds up curve
 * counts.
 */
#include "Runtime/Animation/Vintral/ClipMuscleConstant.h"

namespace vintral
{
ClipMuscleConstant::ClipMuscleConstant()
{
    for (int32_t& index : m_IndexArray)
        index = -1;
}

void ClipMuscleConstant::UpgradeFromStoredVersion(int32_t storedVersion)
{
    if (storedVersion <= 1)
        m_LoopTime = m_LoopBlend;
    // Runs from the top down so that no slot is overwritten before it is moved: 196 goes to 199
    // first, 48 to 51 last.
    if (storedVersion <= 2)
        for (int32_t i = 196; i >= 48; --i)
            m_IndexArray[i + 3] = m_IndexArray[i];
}

uint32_t ClipCurveCount(const Clip& clip)
{
    return clip.m_StreamedClip.curveCount + clip.m_DenseClip.m_CurveCount + clip.m_ConstantClip.m_DataCount;
}

uint32_t ClipCurveCount(const ClipMuscleConstant& constant)
{
    const Clip* clip = constant.m_Clip.Get();
    return clip == nullptr ? 0 : ClipCurveCount(*clip);
}
} // namespace vintral
