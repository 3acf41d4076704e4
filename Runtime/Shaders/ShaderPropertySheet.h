#pragma once
// The renderer's container of shader property values: floats, vectors, matrices, textures and
// buffers, each addressed by its property name id and optionally an array. Names and descriptors
// are grouped by kind (kind k occupies indices typeBounds[k] up to typeBounds[k + 1]); values are
// appended to one byte array in the order properties are added. Reference-counted; a sheet is
// filled on one thread and then only read.
#include "Runtime/Allocator/MemoryLabels.h"
#include "Runtime/Allocator/dynamic_array.h"
#include "Runtime/Math/Matrix4x4.h"
#include "Runtime/Math/Vector4.h"
#include "Runtime/Shaders/FastPropertyName.h"

#include <atomic>
#include <cstdint>

enum ShaderPropertyKind : int32_t
{
    kShaderPropFloat = 0,
    kShaderPropVector = 1,
    kShaderPropMatrix = 2,
    kShaderPropTexture = 3,
    kShaderPropBuffer = 4,
    kShaderPropKindCount = 5,
};

// The value of a texture property.
struct TexEnv
{
    int32_t textureID;
    int32_t dimension;
    // 1 accepts any dimension.
    int32_t declaredDimension;
    int32_t textureWord;
    int32_t multisampled;
    int32_t defaultTextureName;
    int32_t scaleOffsetIndex;
    int32_t texelSizeIndex;
    int32_t hdrDecodeIndex;
};
static_assert(sizeof(TexEnv) == 36);

class ShaderPropertySheet
{
  public:
    // Descriptor: byte offset of the first element in bits 0-19, array size in bits 20-29.
    static constexpr uint32_t kOffsetMask = 0xFFFFF;
    static constexpr int kArraySizeShift = 20;
    static constexpr uint32_t kArraySizeMask = 0x3FF;
    static constexpr int32_t kMaxArraySize = 1023;

    explicit ShaderPropertySheet(MemLabelId label = MemLabelId(kMemShader));
    virtual ~ShaderPropertySheet() = default;
    ShaderPropertySheet(const ShaderPropertySheet&) = delete;
    ShaderPropertySheet& operator=(const ShaderPropertySheet&) = delete;

    virtual bool HasDynamicEntries() const { return false; }

    void AddRef() const { m_RefCount.fetch_add(1, std::memory_order_relaxed); }
    // Drops one reference; the last one deletes the sheet.
    void Release() const;

    void SetFloat(FastPropertyName name, float value);
    void SetVector(FastPropertyName name, const Vector4f& value);
    void SetMatrix(FastPropertyName name, const Matrix4x4f& value);
    void SetTextureWithID(FastPropertyName name, int32_t textureID, int32_t dimension, int32_t declaredDimension = 1);
    void SetBuffer(FastPropertyName name, int32_t bufferHandle);
    // Arrays of 1 to 1023 elements; a count outside that range, or values past 1 MB, change nothing
    // and return false.
    bool SetFloatArray(FastPropertyName name, const float* values, int32_t count);
    bool SetVectorArray(FastPropertyName name, const Vector4f* values, int32_t count);
    bool SetMatrixArray(FastPropertyName name, const Matrix4x4f* values, int32_t count);

    // The index of the property of that kind and name, or -1.
    int32_t FindProperty(int32_t kind, FastPropertyName name) const;

    int32_t GetPropertyCount() const { return m_TypeBounds[kShaderPropKindCount]; }
    // Index where kind's range starts; kind may be kShaderPropKindCount (the property count).
    int32_t GetTypeBound(int32_t kind) const { return m_TypeBounds[kind]; }
    bool IsEmpty() const { return GetPropertyCount() == 0; }
    int32_t GetNameId(int32_t index) const { return m_NameIds[index]; }
    int32_t GetArraySize(int32_t index) const
    {
        return static_cast<int32_t>((m_Descriptors[index] >> kArraySizeShift) & kArraySizeMask);
    }
    uint32_t GetValueOffset(int32_t index) const { return m_Descriptors[index] & kOffsetMask; }
    const uint8_t* GetValueBytes(int32_t index) const { return m_ValueBytes.data() + GetValueOffset(index); }
    const dynamic_array<uint8_t>& GetAllValueBytes() const { return m_ValueBytes; }
    static uint32_t ElementBytes(int32_t kind);

  private:
    mutable std::atomic<int32_t> m_RefCount{1};
    int32_t m_TypeBounds[kShaderPropKindCount + 1] = {};
    dynamic_array<int32_t> m_NameIds;
    dynamic_array<uint32_t> m_Descriptors;
    dynamic_array<uint8_t> m_ValueBytes;

    // Stores count elements for the property, adding it when new or when its size changes; false
    // when the values would lie past the reach of the descriptor's offset.
    bool SetValues(int32_t kind, FastPropertyName name, const void* values, int32_t count);
};

// A short-lived sheet that render loops and draws fill per call; values under TempAlloc.
class DynamicPropertySheet : public ShaderPropertySheet
{
  public:
    DynamicPropertySheet() : ShaderPropertySheet(MemLabelId(kMemTempAlloc)) {}
};
