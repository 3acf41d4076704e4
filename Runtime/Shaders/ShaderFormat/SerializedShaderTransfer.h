/*
 * One template for each record serves reading, writing and describing it, with the differences
 * chosen at compile time through IsReading and IsWriting. A plain binary read depends on the order
 * of the calls and a checked read on their keys, so moving or renaming a call changes the format.
 * Data goes from the shader down through sub-shaders, passes and programs to the sub-programs and
 * their parameters. Maps pass through temporary lists sorted by name. Parameters carry numbers in
 * place of names, and the pass around them turns these back into text.
 */
#pragma once
// The transfer templates of the parsed-form records, in their stored order. Included by
// SerializedShader.h; the pass's name resolution runs after every read and its name table is
// rebuilt before every binary write (SerializedPassNames.h).
#include "Runtime/Serialize/Transfer/SerializeTraits.h"
#include "Runtime/Shaders/ShaderFormat/SerializedPassNames.h"
#include "Runtime/Shaders/ShaderFormat/SerializedShader.h"

#include <algorithm>
#include <cstring>
#include <string_view>

namespace SerializedShaderTransferDetail
{
template <typename First, typename Second> struct StoredPair
{
    First first;
    Second second;
    static const char* GetTypeString() { return "pair"; }
    template <typename TransferFunction> void Transfer(TransferFunction& transfer)
    {
        transfer.Transfer("first", first);
        transfer.Transfer("second", second);
    }
};

// Compares bytes as unsigned values, with a prefix before the longer name and no regard to locale,
// so the stored order does not depend on the machine. Capitals come before the underscore:
// "NAMES_TEST_ON" sorts ahead of "_Other".
inline bool NameLess(const EngineString& a, const EngineString& b)
{
    return std::string_view(a.c_str(), a.size()) < std::string_view(b.c_str(), b.size());
}

// A property name as a string: "<noninit>" stands for -1 (a constant).
template <typename TransferFunction>
void TransferPropertyName(TransferFunction& transfer, const char* key, FastPropertyName& name)
{
    EngineString text;
    if constexpr (!TransferFunction::IsReading())
        text = name.GetName();
    // When the transfer returns false the old name stays, because the reset is below this return.
    if (!transfer.Transfer(key, text) || !TransferFunction::IsReading())
        return;
    // Starting from a fresh name is what gives -1 for "<noninit>", as Init is then skipped and
    // nothing of an earlier name is left.
    name = FastPropertyName();
    if (!(text == "<noninit>"))
        name.Init(text.c_str());
}

// A value stored as SInt8 and held as int32.
template <typename TransferFunction> void TransferSmallInt(TransferFunction& transfer, const char* key, int32_t& value)
{
    // The cast keeps the low eight bits, so the value has to lie in -128..127 to come back
    // unchanged. It is copied back after a successful read alone, so a missing field leaves the
    // int32 as it was.
    int8_t stored = static_cast<int8_t>(value);
    if (transfer.Transfer(key, stored) && TransferFunction::IsReading())
        value = stored;
}
} // namespace SerializedShaderTransferDetail

template <typename TransferFunction> void SerializedShaderFloatValue::Transfer(TransferFunction& transfer)
{
    transfer.Transfer("val", val);
    SerializedShaderTransferDetail::TransferPropertyName(transfer, "name", name);
}

template <typename TransferFunction> void SerializedShaderVectorValue::Transfer(TransferFunction& transfer)
{
    transfer.Transfer("x", x);
    transfer.Transfer("y", y);
    transfer.Transfer("z", z);
    transfer.Transfer("w", w);
    SerializedShaderTransferDetail::TransferPropertyName(transfer, "name", name);
}

template <typename TransferFunction> void SerializedStencilOp::Transfer(TransferFunction& transfer)
{
    transfer.Transfer("pass", pass);
    transfer.Transfer("fail", fail);
    transfer.Transfer("zFail", zFail);
    transfer.Transfer("comp", comp);
}

template <typename TransferFunction> void SerializedShaderRTBlendState::Transfer(TransferFunction& transfer)
{
    transfer.Transfer("srcBlend", srcBlend);
    transfer.Transfer("destBlend", destBlend);
    transfer.Transfer("srcBlendAlpha", srcBlendAlpha);
    transfer.Transfer("destBlendAlpha", destBlendAlpha);
    transfer.Transfer("blendOp", blendOp);
    transfer.Transfer("blendOpAlpha", blendOpAlpha);
    transfer.Transfer("colMask", colMask);
}

template <typename TransferFunction> void SerializedTagMap::Transfer(TransferFunction& transfer)
{
    using Entry = SerializedShaderTransferDetail::StoredPair<EngineString, EngineString>;
    // Tags go through a list of strings, because an id depends on the order in which names were
    // registered and means nothing in a stream. On a read the list starts empty and the transfer
    // fills it.
    std::vector<Entry> entries;
    if constexpr (!TransferFunction::IsReading())
    {
        entries.reserve(tags.size());
        for (const auto& [name, value] : tags)
            entries.push_back({ShaderTagIDToName(name), ShaderTagIDToName(value)});
        // The order within tags depends on the ids, so this sort is what makes equal maps give
        // equal bytes.
        std::stable_sort(entries.begin(), entries.end(),
                         [](const Entry& a, const Entry& b)
                         { return SerializedShaderTransferDetail::NameLess(a.first, b.first); });
    }
    // A missing field returns here, before the clear, and leaves the present tags alone.
    if (!transfer.TransferContainer("tags", CommonStringTable::Name("map"), entries) || !TransferFunction::IsReading())
        return;
    tags.clear();
    for (const Entry& entry : entries)
        tags.emplace(ShaderTagNameToID(entry.first.c_str()), ShaderTagNameToID(entry.second.c_str()));
}

template <typename TransferFunction> void SerializedShaderDependency::Transfer(TransferFunction& transfer)
{
    transfer.Transfer("from", from);
    transfer.Transfer("to", to);
}

template <typename TransferFunction> void SerializedTextureProperty::Transfer(TransferFunction& transfer)
{
    transfer.Transfer("m_DefaultName", m_DefaultName);
    transfer.Transfer("m_TexDim", m_TexDim);
}

template <typename TransferFunction> void SerializedProperty::Transfer(TransferFunction& transfer)
{
    transfer.Transfer("m_Name", m_Name);
    transfer.Transfer("m_Description", m_Description);
    transfer.Transfer("m_Attributes", m_Attributes);
    transfer.Transfer("m_Type", m_Type);
    transfer.Transfer("m_Flags", m_Flags);
    // These are four separate fields and not an array: no count word is stored, and the bracketed
    // text is part of each key.
    transfer.Transfer("m_DefValue[0]", m_DefValue[0]);
    transfer.Transfer("m_DefValue[1]", m_DefValue[1]);
    transfer.Transfer("m_DefValue[2]", m_DefValue[2]);
    transfer.Transfer("m_DefValue[3]", m_DefValue[3]);
    transfer.Transfer("m_DefTexture", m_DefTexture);
}

template <typename TransferFunction> void SerializedShaderState::Transfer(TransferFunction& transfer)
{
    // Each blend state is a field of its own and needs its own key. Raising kRenderTargetCount
    // without adding names here would leave null keys at the end.
    static constexpr const char* kBlendNames[kRenderTargetCount] = {"rtBlend0", "rtBlend1", "rtBlend2", "rtBlend3",
                                                                    "rtBlend4", "rtBlend5", "rtBlend6", "rtBlend7"};
    transfer.SetVersion(2);
    transfer.Transfer("m_Name", m_Name);
    for (int32_t i = 0; i < kRenderTargetCount; ++i)
        transfer.Transfer(kBlendNames[i], rtBlend[i]);
    transfer.Transfer("rtSeparateBlend", rtSeparateBlend);
    // Brings zClip to a multiple of four after the flag. Without it the fields behind would shift
    // in the stream.
    transfer.Align();
    transfer.Transfer("zClip", zClip);
    transfer.Transfer("zTest", zTest);
    transfer.Transfer("zWrite", zWrite);
    transfer.Transfer("culling", culling);
    transfer.Transfer("offsetFactor", offsetFactor);
    transfer.Transfer("offsetUnits", offsetUnits);
    transfer.Transfer("alphaToMask", alphaToMask);
    transfer.Transfer("stencilOp", stencilOp);
    transfer.Transfer("stencilOpFront", stencilOpFront);
    transfer.Transfer("stencilOpBack", stencilOpBack);
    transfer.Transfer("stencilReadMask", stencilReadMask);
    transfer.Transfer("stencilWriteMask", stencilWriteMask);
    transfer.Transfer("stencilRef", stencilRef);
    transfer.Transfer("fogStart", fogStart);
    transfer.Transfer("fogEnd", fogEnd);
    transfer.Transfer("fogDensity", fogDensity);
    transfer.Transfer("fogColor", fogColor);
    transfer.Transfer("fogMode", fogMode);
    transfer.Transfer("gpuProgramID", gpuProgramID);
    transfer.Transfer("m_Tags", m_Tags);
    transfer.Transfer("m_LOD", m_LOD);
    transfer.Transfer("lighting", lighting);
    transfer.Align();
}

template <typename TransferFunction> void SerializedProgram::Transfer(TransferFunction& transfer)
{
    // The wrapper adds a level to the type tree but no bytes of its own; the list is all that the
    // stream holds here.
    transfer.Transfer("m_SubPrograms", m_SubPrograms);
}

template <typename TransferFunction> void SerializedPass::Transfer(TransferFunction& transfer)
{
    using Entry = SerializedShaderTransferDetail::StoredPair<EngineString, int32_t>;
    // Slot 0 has no stored program, hence the null. The loop below starts at the vertex stage and
    // does not reach it.
    static constexpr const char* kProgramNames[kProgramStageCount] = {nullptr,        "progVertex", "progFragment",
                                                                      "progGeometry", "progHull",   "progDomain"};
    // Must come before the table is copied below, and it also sets the numbers that the programs
    // send later. It changes the pass being written. A transfer that neither reads nor writes
    // skips it and uses the table as it stands.
    if constexpr (TransferFunction::IsWriting())
        BuildPassNameIndices(*this);
    std::vector<Entry> names;
    if constexpr (!TransferFunction::IsReading())
    {
        names.reserve(m_NameIndices.size());
        for (const auto& [name, index] : m_NameIndices)
            names.push_back({name, index});
        // Sorting moves the entries but not their numbers. "_Shared" 0, "_Other" 1 and
        // "NAMES_TEST_ON" 2 are stored as "NAMES_TEST_ON" 2, "_Other" 1 and "_Shared" 0, so a
        // number has to be looked up and cannot serve as a position.
        std::stable_sort(names.begin(), names.end(),
                         [](const Entry& a, const Entry& b)
                         { return SerializedShaderTransferDetail::NameLess(a.first, b.first); });
    }
    if (transfer.TransferContainer("m_NameIndices", CommonStringTable::Name("map"), names) &&
        TransferFunction::IsReading())
    {
        m_NameIndices.clear();
        m_NameIndices.reserve(names.size());
        for (Entry& entry : names)
            m_NameIndices.emplace_back(std::move(entry.first), entry.second);
    }
    transfer.Transfer("m_Type", m_Type);
    transfer.Transfer("m_State", m_State);
    transfer.Transfer("m_ProgramMask", m_ProgramMask);
    // Stages whose bit in m_ProgramMask is clear are stored as well, so the mask does not change
    // the layout.
    for (int32_t stage = kProgramStageVertex; stage < kProgramStageCount; ++stage)
        transfer.Transfer(kProgramNames[stage], programs[stage]);
    transfer.Transfer("m_HasInstancingVariant", m_HasInstancingVariant);
    transfer.Transfer("m_HasProceduralInstancingVariant", m_HasProceduralInstancingVariant);
    // One Align after both flags keeps them next to each other and lets m_UseName begin on a
    // multiple of four.
    transfer.Align();
    transfer.Transfer("m_UseName", m_UseName);
    transfer.Transfer("m_Name", m_Name);
    transfer.Transfer("m_TextureName", m_TextureName);
    transfer.Transfer("m_Tags", m_Tags);
    // Has to come after the table, the mask and the programs are read, since it needs all three.
    // Until it runs, the parameters of a newly read pass have numbers but no names.
    if constexpr (TransferFunction::IsReading())
        ResolvePassNames(*this);
}

template <typename TransferFunction> void SerializedSubShader::Transfer(TransferFunction& transfer)
{
    transfer.Transfer("m_Passes", m_Passes);
    transfer.Transfer("m_Tags", m_Tags);
    transfer.Transfer("m_LOD", m_LOD);
}

template <typename TransferFunction> void SerializedProperties::Transfer(TransferFunction& transfer)
{
    transfer.Transfer("m_Props", m_Props);
}

template <typename TransferFunction> void SerializedShader::Transfer(TransferFunction& transfer)
{
    transfer.Transfer("m_PropInfo", m_PropInfo);
    transfer.Transfer("m_SubShaders", m_SubShaders);
    transfer.Transfer("m_Name", m_Name);
    transfer.Transfer("m_CustomEditorName", m_CustomEditorName);
    transfer.Transfer("m_FallbackName", m_FallbackName);
    transfer.Transfer("m_Dependencies", m_Dependencies);
    transfer.Transfer("m_DisableNoSubshadersMessage", m_DisableNoSubshadersMessage);
    // Pads the end of the stream. As no field follows, a checked read may stop up to three bytes
    // short of the full size.
    transfer.Align();
}

// Sub-program records.

template <typename TransferFunction> void ShaderBindChannel::Transfer(TransferFunction& transfer)
{
    // Two bytes without padding, so the channels of a list lie close together. The owner of the
    // list does the Align; one here would change the size of each element.
    transfer.Transfer("source", source);
    transfer.Transfer("target", target);
}

template <typename TransferFunction> void ParserBindChannels::Transfer(TransferFunction& transfer)
{
    transfer.Transfer("m_Channels", m_Channels);
    // Padded twice; the second is a no-op after the first.
    transfer.Align();
    transfer.Transfer("m_SourceMap", m_SourceMap);
}

template <typename TransferFunction> void VectorParameter::Transfer(TransferFunction& transfer)
{
    // m_Name has no field here: m_NameIndex takes its place, and the pass puts the text back. The
    // record takes 3 * 4 + 1 + 1 bytes and 2 of padding, 16 in all.
    transfer.Transfer("m_NameIndex", m_NameIndex);
    transfer.Transfer("m_Index", m_Index);
    transfer.Transfer("m_ArraySize", m_ArraySize);
    transfer.Transfer("m_Type", m_Type);
    transfer.Transfer("m_Dim", m_Dim);
    transfer.Align();
}

template <typename TransferFunction> void MatrixParameter::Transfer(TransferFunction& transfer)
{
    transfer.Transfer("m_NameIndex", m_NameIndex);
    transfer.Transfer("m_Index", m_Index);
    transfer.Transfer("m_ArraySize", m_ArraySize);
    transfer.Transfer("m_Type", m_Type);
    transfer.Transfer("m_RowCount", m_RowCount);
    transfer.Align();
}

template <typename TransferFunction> void TextureParameter::Transfer(TransferFunction& transfer)
{
    transfer.Transfer("m_NameIndex", m_NameIndex);
    transfer.Transfer("m_Index", m_Index);
    transfer.Transfer("m_SamplerIndex", m_SamplerIndex);
    transfer.Transfer("m_MultiSampled", m_MultiSampled);
    transfer.Transfer("m_Dim", m_Dim);
    transfer.Align();
}

template <typename TransferFunction> void BufferBinding::Transfer(TransferFunction& transfer)
{
    transfer.Transfer("m_NameIndex", m_NameIndex);
    transfer.Transfer("m_Index", m_Index);
}

template <typename TransferFunction> void UAVParameter::Transfer(TransferFunction& transfer)
{
    transfer.Transfer("m_NameIndex", m_NameIndex);
    transfer.Transfer("m_Index", m_Index);
    transfer.Transfer("m_OriginalIndex", m_OriginalIndex);
}

template <typename TransferFunction> void SamplerParameter::Transfer(TransferFunction& transfer)
{
    // A sampler has no name and so takes no part in the pass's name table.
    transfer.Transfer("sampler", sampler);
    transfer.Transfer("bindPoint", bindPoint);
}

template <typename TransferFunction> void StructParameter::Transfer(TransferFunction& transfer)
{
    transfer.Transfer("m_NameIndex", m_NameIndex);
    transfer.Transfer("m_Index", m_Index);
    transfer.Transfer("m_ArraySize", m_ArraySize);
    transfer.Transfer("m_StructSize", m_StructSize);
    // Vectors come before matrices here, the other way round from ConstantBuffer. As both elements
    // take 16 bytes, a binary read with the two lists swapped would stay in step and give no sign
    // of the mistake.
    transfer.Transfer("m_VectorMembers", m_VectorMembers);
    transfer.Transfer("m_MatrixMembers", m_MatrixMembers);
}

template <typename TransferFunction> void ConstantBuffer::Transfer(TransferFunction& transfer)
{
    transfer.Transfer("m_NameIndex", m_NameIndex);
    transfer.Transfer("m_MatrixParams", m_MatrixParams);
    transfer.Transfer("m_VectorParams", m_VectorParams);
    transfer.Transfer("m_StructParams", m_StructParams);
    transfer.Transfer("m_Size", m_Size);
}

template <typename TransferFunction> void SerializedSubProgram::Transfer(TransferFunction& transfer)
{
    transfer.SetVersion(2);
    transfer.Transfer("m_BlobIndex", m_BlobIndex);
    transfer.Transfer("m_Channels", m_Channels);
    // Enabled keywords travel as numbers from the pass's table, so BuildPassNameIndices must have
    // filled this list before a write gets here.
    transfer.Transfer("m_KeywordIndices", m_KeywordIndices);
    // This value and the next are int32 in memory but one byte each in the stream, so the lists
    // that follow need the Align after them.
    SerializedShaderTransferDetail::TransferSmallInt(transfer, "m_ShaderHardwareTier", m_ShaderHardwareTier);
    SerializedShaderTransferDetail::TransferSmallInt(transfer, "m_GpuProgramType", m_GpuProgramType);
    transfer.Align();
    transfer.Transfer("m_VectorParams", m_VectorParams);
    transfer.Transfer("m_MatrixParams", m_MatrixParams);
    transfer.Transfer("m_TextureParams", m_TextureParams);
    transfer.Transfer("m_BufferParams", m_BufferParams);
    transfer.Transfer("m_ConstantBuffers", m_ConstantBuffers);
    transfer.Transfer("m_ConstantBufferBindings", m_ConstantBufferBindings);
    transfer.Transfer("m_UAVParams", m_UAVParams);
    transfer.Transfer("m_Samplers", m_Samplers);
    // m_ProgramCode has no field, so reading leaves it as it was.
    transfer.Transfer("m_ShaderRequirements", m_ShaderRequirements);
}
