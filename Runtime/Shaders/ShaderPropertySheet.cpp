#include "Runtime/Shaders/ShaderPropertySheet.h"

#include <cstring>

ShaderPropertySheet::ShaderPropertySheet(MemLabelId label) : m_NameIds(label), m_Descriptors(label), m_ValueBytes(label)
{
}

void ShaderPropertySheet::Release() const
{
    if (m_RefCount.fetch_sub(1, std::memory_order_acq_rel) == 1)
        delete this;
}

uint32_t ShaderPropertySheet::ElementBytes(int32_t kind)
{
    static const uint32_t kBytes[kShaderPropKindCount] = {4, 16, 64, sizeof(TexEnv), 4};
    return kBytes[kind];
}

int32_t ShaderPropertySheet::FindProperty(int32_t kind, FastPropertyName name) const
{
    for (int32_t i = m_TypeBounds[kind]; i < m_TypeBounds[kind + 1]; ++i)
    {
        if (m_NameIds[i] == name.index)
            return i;
    }
    return -1;
}

bool ShaderPropertySheet::SetValues(int32_t kind, FastPropertyName name, const void* values, int32_t count)
{
    const uint32_t bytes = ElementBytes(kind) * static_cast<uint32_t>(count);
    int32_t index = FindProperty(kind, name);
    if (index >= 0 && GetArraySize(index) == count)
    {
        std::memcpy(m_ValueBytes.data() + GetValueOffset(index), values, bytes);
        return true;
    }
    // Values start 4-aligned and are appended; a resized property leaves its old bytes behind.
    // The descriptor holds offsets below 1 MB: values past that are refused.
    const uint32_t offset = static_cast<uint32_t>(m_ValueBytes.size());
    if (offset > kOffsetMask || bytes > kOffsetMask + 1 - offset)
        return false;
    m_ValueBytes.resize_uninitialized(offset + bytes);
    std::memcpy(m_ValueBytes.data() + offset, values, bytes);
    const uint32_t descriptor = (offset & kOffsetMask) | (static_cast<uint32_t>(count) << kArraySizeShift);
    if (index < 0)
    {
        index = m_TypeBounds[kind + 1];
        m_NameIds.insert(m_NameIds.begin() + index, name.index);
        m_Descriptors.insert(m_Descriptors.begin() + index, descriptor);
        for (int32_t k = kind + 1; k <= kShaderPropKindCount; ++k)
            ++m_TypeBounds[k];
    }
    else
        m_Descriptors[index] = descriptor;
    return true;
}

void ShaderPropertySheet::SetFloat(FastPropertyName name, float value) { SetValues(kShaderPropFloat, name, &value, 1); }

void ShaderPropertySheet::SetVector(FastPropertyName name, const Vector4f& value)
{
    SetValues(kShaderPropVector, name, &value, 1);
}

void ShaderPropertySheet::SetMatrix(FastPropertyName name, const Matrix4x4f& value)
{
    SetValues(kShaderPropMatrix, name, &value, 1);
}

void ShaderPropertySheet::SetTextureWithID(FastPropertyName name, int32_t textureID, int32_t dimension,
                                           int32_t declaredDimension)
{
    const TexEnv texture{textureID, dimension, declaredDimension, 0, 0, -1, -1, -1, -1};
    SetValues(kShaderPropTexture, name, &texture, 1);
}

void ShaderPropertySheet::SetBuffer(FastPropertyName name, int32_t bufferHandle)
{
    SetValues(kShaderPropBuffer, name, &bufferHandle, 1);
}

bool ShaderPropertySheet::SetFloatArray(FastPropertyName name, const float* values, int32_t count)
{
    if (count < 1 || count > kMaxArraySize)
        return false;
    return SetValues(kShaderPropFloat, name, values, count);
}

bool ShaderPropertySheet::SetVectorArray(FastPropertyName name, const Vector4f* values, int32_t count)
{
    if (count < 1 || count > kMaxArraySize)
        return false;
    return SetValues(kShaderPropVector, name, values, count);
}

bool ShaderPropertySheet::SetMatrixArray(FastPropertyName name, const Matrix4x4f* values, int32_t count)
{
    if (count < 1 || count > kMaxArraySize)
        return false;
    return SetValues(kShaderPropMatrix, name, values, count);
}
