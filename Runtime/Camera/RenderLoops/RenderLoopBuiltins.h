#pragma once
// Look-ups of the device's built-in shader values for the render loops: positions in the built-in
// block by name (-1 when the name is not a built-in of that kind), and the property ids under
// which the per-draw sheet carries them.
#include "Runtime/GfxDevice/BuiltinShaderParamNames/BuiltinShaderParamNames.h"
#include "Runtime/Shaders/FastPropertyName.h"

#include <cstdint>

inline int32_t BuiltinVectorIndex(const char* name)
{
    int32_t index = -1;
    FindBuiltinVector(name, index);
    return index;
}

inline int32_t BuiltinMatrixIndex(const char* name)
{
    int32_t index = -1;
    FindBuiltinMatrix(name, index);
    return index;
}

inline int32_t BuiltinTextureIndex(const char* name)
{
    int32_t index = -1;
    FindBuiltinTexture(name, index);
    return index;
}

// tag: one of FastPropertyName's built-in tags.
inline FastPropertyName BuiltinPropertyName(int32_t tag, int32_t index)
{
    FastPropertyName name;
    name.index = tag | index;
    return name;
}
