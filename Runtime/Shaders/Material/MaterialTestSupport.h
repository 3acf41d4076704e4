#pragma once
// Test-only: a built shader with a float, a colour and a texture property and two variants of
// one pass, for the material tests.
#include "Runtime/Shaders/ShaderAsset/ShaderTestBuilders.h"

namespace MaterialTestData
{
inline SerializedProperty Property(const char* name, int32_t type, float x, float y = 0, float z = 0, float w = 0)
{
    SerializedProperty property;
    property.m_Name = name;
    property.m_Type = type;
    property.m_DefValue[0] = x;
    property.m_DefValue[1] = y;
    property.m_DefValue[2] = z;
    property.m_DefValue[3] = w;
    return property;
}

inline SerializedShader ParsedMaterialShader(const char* name)
{
    using namespace ShaderTest;
    SerializedPass pass = NormalPass("Main", nullptr);
    pass.programs[kProgramStageVertex].m_SubPrograms.push_back(Variant({"MAT_KEY"}, 0, "vertex-key"));
    pass.programs[kProgramStageFragment].m_SubPrograms.push_back(Variant({"MAT_KEY"}, 0, "fragment-key"));
    SerializedShader parsed = ShaderOf(name, {SubShaderOf({pass})});
    parsed.m_PropInfo.m_Props = {Property("_Glossiness", kSerializedPropertyRange, 0.25f),
                                 Property("_Color", kSerializedPropertyColor, 1, 1, 1, 1),
                                 Property("_MainTex", kSerializedPropertyTexture, 0)};
    parsed.m_PropInfo.m_Props[2].m_DefTexture.m_TexDim = 2;
    return parsed;
}
} // namespace MaterialTestData
