/*
 * Sets a record's output pointer after testing that its low four address bits are zero.
 */
#include "Runtime/Graphics/Mesh/AnimatorSkinningJobData.h"

#include "Runtime/Utilities/LogAssert.h"

void AnimatorSkinningJobData::SetOutput(Matrix4x4f* matrices)
{
    if ((reinterpret_cast<uintptr_t>(matrices) & 15u) != 0)
        ErrorString("Skin matrices must be 16-byte aligned");
    output = matrices;
}
