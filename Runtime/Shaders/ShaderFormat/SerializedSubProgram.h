#pragma once
// One compiled variant of one program stage as the parsed form describes it, with the records of
// its parameters. Parameter names are strings in memory and small integers of the pass's name
// table in the stream (SerializedPassNames.h); the keywords likewise.
#include "Runtime/Shaders/ShaderKeywordSet.h"
#include "Runtime/Utilities/EngineString.h"

#include <cstdint>
#include <vector>

struct ShaderBindChannel
{
    int8_t source = 0;
    int8_t target = 0;

    static const char* GetTypeString() { return "ShaderBindChannel"; }
    template <typename TransferFunction> void Transfer(TransferFunction& transfer);
};

struct ParserBindChannels
{
    std::vector<ShaderBindChannel> m_Channels;
    // Bit n: the program reads vertex source channel n.
    int32_t m_SourceMap = 0;

    static const char* GetTypeString() { return "ParserBindChannels"; }
    template <typename TransferFunction> void Transfer(TransferFunction& transfer);
};

// The fields every named parameter record shares.
struct NamedShaderParameter
{
    EngineString m_Name;
    int32_t m_NameIndex = -1;
    int32_t m_Index = 0;
};

struct VectorParameter : NamedShaderParameter
{
    int32_t m_ArraySize = 0;
    int8_t m_Type = 0;
    int8_t m_Dim = 0;

    static const char* GetTypeString() { return "VectorParameter"; }
    template <typename TransferFunction> void Transfer(TransferFunction& transfer);
};

struct MatrixParameter : NamedShaderParameter
{
    int32_t m_ArraySize = 0;
    int8_t m_Type = 0;
    int8_t m_RowCount = 0;

    static const char* GetTypeString() { return "MatrixParameter"; }
    template <typename TransferFunction> void Transfer(TransferFunction& transfer);
};

struct TextureParameter : NamedShaderParameter
{
    int32_t m_SamplerIndex = 0;
    bool m_MultiSampled = false;
    int8_t m_Dim = 0;

    static const char* GetTypeString() { return "TextureParameter"; }
    template <typename TransferFunction> void Transfer(TransferFunction& transfer);
};

struct BufferBinding : NamedShaderParameter
{
    static const char* GetTypeString() { return "BufferBinding"; }
    template <typename TransferFunction> void Transfer(TransferFunction& transfer);
};

struct UAVParameter : NamedShaderParameter
{
    int32_t m_OriginalIndex = 0;

    static const char* GetTypeString() { return "UAVParameter"; }
    template <typename TransferFunction> void Transfer(TransferFunction& transfer);
};

struct SamplerParameter
{
    uint32_t sampler = 0;
    int32_t bindPoint = 0;

    static const char* GetTypeString() { return "SamplerParameter"; }
    template <typename TransferFunction> void Transfer(TransferFunction& transfer);
};

struct StructParameter : NamedShaderParameter
{
    int32_t m_ArraySize = 0;
    int32_t m_StructSize = 0;
    std::vector<VectorParameter> m_VectorMembers;
    std::vector<MatrixParameter> m_MatrixMembers;

    static const char* GetTypeString() { return "StructParameter"; }
    template <typename TransferFunction> void Transfer(TransferFunction& transfer);
};

struct ConstantBuffer
{
    EngineString m_Name;
    int32_t m_NameIndex = -1;
    std::vector<MatrixParameter> m_MatrixParams;
    std::vector<VectorParameter> m_VectorParams;
    std::vector<StructParameter> m_StructParams;
    int32_t m_Size = 0;

    static const char* GetTypeString() { return "ConstantBuffer"; }
    template <typename TransferFunction> void Transfer(TransferFunction& transfer);
};

// Tiers above this one stand for every tier.
inline constexpr int32_t kShaderHardwareTierAll = 3;
// "m_BlobIndex" with all 32 bits set: no compiled entry.
inline constexpr uint32_t kNoBlobIndex = 0xFFFFFFFFu;

struct SerializedSubProgram
{
    SerializedSubProgram();

    uint32_t m_BlobIndex = kNoBlobIndex;
    ParserBindChannels m_Channels;
    std::vector<uint16_t> m_KeywordIndices;
    int32_t m_ShaderHardwareTier = kShaderHardwareTierAll;
    int32_t m_GpuProgramType = 0;
    std::vector<VectorParameter> m_VectorParams;
    std::vector<MatrixParameter> m_MatrixParams;
    std::vector<TextureParameter> m_TextureParams;
    std::vector<BufferBinding> m_BufferParams;
    std::vector<ConstantBuffer> m_ConstantBuffers;
    std::vector<BufferBinding> m_ConstantBufferBindings;
    std::vector<UAVParameter> m_UAVParams;
    std::vector<SamplerParameter> m_Samplers;
    int32_t m_ShaderRequirements = 0;

    // Derived by reading; never stored.
    ShaderKeywordSet m_Keywords;
    // Compiled code, filled from a compiled-program record.
    std::vector<uint8_t> m_ProgramCode;

    static const char* GetTypeString() { return "SerializedSubProgram"; }
    template <typename TransferFunction> void Transfer(TransferFunction& transfer);
};
