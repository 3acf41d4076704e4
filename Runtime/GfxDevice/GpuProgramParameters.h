#pragma once
// Everything one GPU program reads from outside: numeric parameters outside and inside constant
// buffers, arrays of structs, textures, UAVs, buffers, samplers and the built-in matrices that the
// device fills itself. Built once per program (by the shader system from serialized data, or by
// the GL ES device from reflection), then sorted and sized by ComputeValuesSize.
#include "Runtime/Allocator/dynamic_array.h"
#include "Runtime/Shaders/FastPropertyName.h"
#include "Runtime/Utilities/EngineString.h"

#include <cstddef>
#include <cstdint>
#include <vector>

class GfxDevice;
class ShaderPropertySheet;

// Sorted distinct name ids of the plain properties a program reads, for the shader system.
using PropertyNameSet = std::vector<int32_t>;

// Puts a name id into the set unless it is a built-in name (bit 30 or 31 set).
void InsertPropertyName(PropertyNameSet& names, int32_t nameId);

enum GpuProgramParameterType : int32_t
{
    kParamTypeFloat = 0,
    kParamTypeInt = 1,
    kParamTypeBool = 2,
    kParamTypeHalf = 3,
    kParamTypeUInt = 5,
};

enum ConstantBufferType : int32_t
{
    kConstantBufferOrdinary = 0,
    kConstantBufferPerInstance = 1,
    kConstantBufferBuiltin = 2,
};

enum BuiltinMatrixNumber : int32_t
{
    kBuiltinMatrixObjectToWorld = 0,
    kBuiltinMatrixWorldToObject = 1,
    kBuiltinMatrixView = 2,
    kBuiltinMatrixInvView = 3,
    kBuiltinMatrixProjection = 4,
    kBuiltinMatrixViewProjection = 5,
    kBuiltinMatrixNumberCount = 6,
};

// The word that ends each numeric section of a values block.
inline constexpr uint32_t kValuesSectionEnd = 0xFFFF;

class GpuProgramParameters
{
  public:
    enum ValueFlags : uint8_t
    {
        kValueFlagMatrix = 1,
        kValueFlagVectorized = 2,
    };

    struct ValueParameter
    {
        FastPropertyName name;
        // Byte offset inside its constant buffer, or the device's location for a global one.
        int32_t index;
        // 0 for a parameter that is not an array.
        int32_t arraySize;
        int32_t type;
        uint8_t rowCount;
        uint8_t columnCount;
        uint8_t flags;

        bool IsMatrix() const { return (flags & kValueFlagMatrix) != 0; }
        int32_t ElementCount() const { return arraySize > 0 ? arraySize : 1; }
    };

    struct TextureParameter
    {
        FastPropertyName name;
        int32_t index;
        int32_t samplerIndex;
        bool multisampled;
        // 1 accepts any dimension.
        int32_t dimension;
    };

    struct UAVParameter
    {
        FastPropertyName name;
        int32_t index;
        int32_t unremappedIndex;
    };

    struct BufferParameter
    {
        FastPropertyName name;
        int32_t index;
        // Meaningful to the GL ES device only; -1 for buffers from serialized shaders.
        int32_t extra0;
        int32_t extra1;
    };

    struct StructMember
    {
        FastPropertyName name;
        int32_t offset;
        int32_t type;
        uint8_t rowCount;
        uint8_t columnCount;
    };

    struct StructParameter
    {
        FastPropertyName name;
        // Byte offset of element 0 in the buffer.
        int32_t index;
        int32_t structSize;
        int32_t arraySize;
        dynamic_array<StructMember> members;
    };

    struct ConstantBuffer
    {
        FastPropertyName name;
        dynamic_array<ValueParameter> valueParams;
        std::vector<StructParameter> structParams;
        int32_t size = 0;
        int32_t bindIndex = -1;
        int32_t type = kConstantBufferOrdinary;
        uint32_t floatCount = 0;
        uint32_t vectorCount = 0;
        uint32_t matrixCount = 0;

        // How the device knows the buffer: size in the high half, name id in the low.
        uint64_t Key() const
        {
            return (static_cast<uint64_t>(static_cast<uint32_t>(size)) << 32) | static_cast<uint32_t>(name.index);
        }
    };

    struct BuiltinMatrixParameter
    {
        // -1 when the program does not use the matrix.
        int32_t index = -1;
        int16_t rowCount = 0;
        int16_t columnCount = 0;
        // 0 when the matrix is global.
        uint64_t constantBufferKey = 0;
        bool vectorized = false;
    };

    // A value of a resolved block that was not final when the block was written (it came from the
    // global sheet, the device's built-ins or a default): who fills it in later finds it here.
    struct DeferredPatch
    {
        // The caller's base offset plus the byte position in the values block.
        uint64_t destination;
        // The parameter's name id; for a built-in texture its number with bits 30 and 31 set.
        int32_t name;
        // Byte offset in the global sheet's values, the built-in's number, or -1 for a default.
        int32_t sourceIndex;
        // The texture unit for a texture, else 0.
        int32_t extra;
        // The sampler index for a texture, else 0.
        int16_t samplerWord;
        uint16_t available;
        uint16_t count;
    };

    enum DeferredPatchKind : int32_t
    {
        kPatchFloat = 0,
        kPatchVector = 1,
        kPatchMatrix = 2,
        kPatchTexture = 3,
        kPatchBuffer = 4,
        kPatchKindCount = 5,
    };

    struct DeferredPatches
    {
        dynamic_array<DeferredPatch> lists[kPatchKindCount];
        // Values: the patched elements; textures and buffers: the patched entries.
        uint64_t counts[kPatchKindCount] = {};
    };

    // Bits of AddMatrixParamWithFlags' word above the struct index.
    static constexpr uint64_t kMatrixFlagBit = uint64_t(1) << 32;
    static constexpr uint64_t kVectorizedFlagBit = uint64_t(1) << 33;

    GpuProgramParameters() = default;
    GpuProgramParameters(const GpuProgramParameters&) = delete;
    GpuProgramParameters& operator=(const GpuProgramParameters&) = delete;

    void AddVectorParam(const char* name, int32_t index, int32_t arraySize, int32_t type, int32_t dimension,
                        int32_t constantBufferIndex, int32_t structIndex, PropertyNameSet* names);
    void AddMatrixParam(const char* name, int32_t index, int32_t arraySize, int32_t type, int32_t rowCount,
                        int32_t columnCount, int32_t constantBufferIndex, int32_t structIndex, PropertyNameSet* names);
    // flagsAndStruct: low half the struct index, kMatrixFlagBit and kVectorizedFlagBit above it.
    void AddMatrixParamWithFlags(const char* name, int32_t index, int32_t arraySize, int32_t type, int32_t rowCount,
                                 int32_t columnCount, int32_t constantBufferIndex, uint64_t flagsAndStruct,
                                 PropertyNameSet* names);
    void AddTextureParam(const char* name, int32_t index, int32_t samplerIndex, bool multisampled, int32_t dimension,
                         PropertyNameSet* names);
    void AddUAVParam(const char* name, int32_t index, int32_t unremappedIndex, PropertyNameSet* names);
    void AddBufferParam(const char* name, int32_t index, PropertyNameSet* names, int32_t extra0, int32_t extra1);
    // Appends a constant buffer and returns its index.
    int32_t AddConstantBuffer(const char* name, int32_t size, int32_t bindIndex, int32_t type);
    // Appends an array of structs to a constant buffer and returns its struct index.
    int32_t AddStructParam(const char* name, int32_t index, int32_t structSize, int32_t arraySize,
                           int32_t constantBufferIndex);
    void AddSampler(uint32_t samplerState, uint32_t bindPoint);

    // Sorts the value parameters and sets the counts and the values size; once, after adding.
    void ComputeValuesSize();

    // Appends this program's values block with what the one sheet holds: only parameters found in
    // the sheet are written, with no zero fill; built-in buffers (type 2) get their end word alone.
    void PrepareValues(const ShaderPropertySheet& sheet, dynamic_array<uint8_t>& values) const;

    // Appends this program's values block with every value resolved through the value lookup
    // (local sheet, global sheet, built-ins, defaults; either sheet may be null): arrays are
    // zero-filled past what the source holds and missing textures get the default texture.
    // patches (or null) receives the values that did not come from the local sheet; the flag (or
    // null) is set when a default texture stood in. readBeyondSheets (or null) is set when the
    // block depends on more than the two sheets: a built-in value, a built-in or default texture,
    // or a texture replaced for its sampler (which is logged).
    void PrepareResolvedValues(const ShaderPropertySheet* localSheet, const ShaderPropertySheet* globalSheet,
                               dynamic_array<uint8_t>& values, uint64_t baseOffset, DeferredPatches* patches,
                               bool* usedDefaultTexture, bool* readBeyondSheets = nullptr) const;

    uint32_t GetFloatCount() const { return m_FloatCount; }
    uint32_t GetVectorCount() const { return m_VectorCount; }
    uint32_t GetMatrixCount() const { return m_MatrixCount; }
    uint32_t GetValuesSize() const { return m_ValuesSize; }
    const dynamic_array<ValueParameter>& GetValueParams() const { return m_ValueParams; }
    const std::vector<TextureParameter>& GetTextureParams() const { return m_TextureParams; }
    const std::vector<UAVParameter>& GetUAVParams() const { return m_UAVParams; }
    const dynamic_array<BufferParameter>& GetBufferParams() const { return m_BufferParams; }
    const dynamic_array<uint64_t>& GetSamplers() const { return m_Samplers; }
    const std::vector<ConstantBuffer>& GetConstantBuffers() const { return m_ConstantBuffers; }
    std::vector<ConstantBuffer>& GetConstantBuffers() { return m_ConstantBuffers; }
    const BuiltinMatrixParameter& GetBuiltinMatrixParam(int32_t number) const { return m_BuiltinMatrices[number]; }

  private:
    uint32_t m_FloatCount = 0;
    uint32_t m_VectorCount = 0;
    uint32_t m_MatrixCount = 0;
    uint32_t m_ValuesSize = 0;
    dynamic_array<ValueParameter> m_ValueParams;
    std::vector<TextureParameter> m_TextureParams;
    std::vector<UAVParameter> m_UAVParams;
    dynamic_array<BufferParameter> m_BufferParams;
    dynamic_array<uint64_t> m_Samplers;
    std::vector<ConstantBuffer> m_ConstantBuffers;
    BuiltinMatrixParameter m_BuiltinMatrices[kBuiltinMatrixNumberCount];

    void AddValueParam(const ValueParameter& param, int32_t constantBufferIndex, int32_t structIndex);
};

// Hand a values block's texture or sampler section to the device for a stage; each returns the
// position behind the section.
const uint8_t* ApplyTextureSection(const uint8_t* section, GfxDevice& device, int32_t stage);
const uint8_t* ApplySamplerSection(const uint8_t* section, GfxDevice& device, int32_t stage);

// The built-in matrix a parameter name stands for, or -1.
int32_t FindBuiltinMatrixNumber(const char* name);

// GL ES reflection: whether a uniform is an array. endsWithIndex0 (when given) tells whether the
// name has at least 4 characters and ends in "[0]"; the result is that, or an array size above 1.
bool IsArrayParameterName(const char* name, size_t length, int32_t arraySize, bool* endsWithIndex0);

// GL ES reflection of "struct[element].member" names. False for names that are not struct
// members (nothing written). True otherwise; error is then empty, or tells why the name cannot be
// used (nested arrays, an element that is not a number).
bool ParseStructMemberName(const char* name, EngineString& structName, EngineString& memberName, int32_t& elementIndex,
                           EngineString& error);
