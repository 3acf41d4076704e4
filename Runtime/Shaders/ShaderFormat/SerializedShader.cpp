/*
 * Sets the blend state's defaults that differ from zero and reserves parameter lists so the first
 * appends need no reallocation.
 */
#include "Runtime/Shaders/ShaderFormat/SerializedShader.h"

SerializedShaderRTBlendState::SerializedShaderRTBlendState()
{
    srcBlend.val = 1.0f;
    srcBlendAlpha.val = 1.0f;
    colMask.val = 15.0f;
}

SerializedShaderState::SerializedShaderState() = default;

SerializedSubProgram::SerializedSubProgram()
{
    m_VectorParams.reserve(8);
    m_MatrixParams.reserve(4);
    m_TextureParams.reserve(4);
}
