/*
 * Sets the starting values of a parameter block and writes vectors by name. Names are resolved at
 * each call, so nothing is written before the name index is built.
 */
#include "Runtime/GfxDevice/BuiltinParamValues.h"

#include <cstring>

void SetBuiltinVector(BuiltinParamValues& values, const char* name, const Vector4f& value)
{
    int32_t index = -1;
    if (FindBuiltinVector(name, index))
        values.vectors[index] = value;
}

void InitBuiltinParamValues(BuiltinParamValues& block)
{
    // Comes first, as it would wipe the non-zero defaults set below.
    std::memset(&block, 0, sizeof(block));
    for (int i = 8; i < 16; ++i)
        block.vectors[i].x = 1.0f;
    for (BuiltinTextureEntry& entry : block.textures)
        entry = BuiltinTextureEntry{{0, 0, 1, 0, 0, -1}};
}
