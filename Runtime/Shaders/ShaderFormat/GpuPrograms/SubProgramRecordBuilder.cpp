/*
 * Appends parsed items to the SerializedSubProgram given to the builder, choosing the destination
 * list by the calls made so far. Before the first AddConstantBuffer, vector and matrix parameters
 * go to the record's own lists; afterwards they go to the newest buffer or to one of its structs.
 * There is no way back to the loose state, so loose parameters must be added first, and a buffer's
 * structs before their members. Textures, buffers, samplers and channels go to the record whatever
 * the current buffer is.
 */
#include "Runtime/Shaders/ShaderFormat/GpuPrograms/SubProgramRecordBuilder.h"

#include "Runtime/Shaders/ShaderErrors.h"

#include <cstdio>
#include <string_view>

namespace
{
// Works for any record type with a name, a name index and an index. The index -1 marks a name that
// is held directly and has no entry in a pass's name table. The returned reference is valid only
// until the same list grows again, so callers fill the remaining fields at once.
template <typename Record> Record& Append(std::vector<Record>& list, const EngineString& name, int32_t index)
{
    Record& record = list.emplace_back();
    record.m_Name = name;
    record.m_NameIndex = -1;
    record.m_Index = index;
    return record;
}
} // namespace

void SubProgramRecordBuilder::AddConstantBuffer(const EngineString& name, int32_t size)
{
    ConstantBuffer& buffer = m_Record.m_ConstantBuffers.emplace_back();
    buffer.m_Name = name;
    buffer.m_Size = size;
    // CurrentBuffer calls back() only once this is set, so it never does so on an empty list.
    m_HasBuffer = true;
}

void SubProgramRecordBuilder::AddConstantBufferBinding(const EngineString& name, int32_t index)
{
    Append(m_Record.m_ConstantBufferBindings, name, index);
}

// Splits at the first dot: "Light.color" gives the struct "Light" and the member "color", and
// "S.a.b" gives the member "a.b". The member is written only on a match; on null the caller must
// use the full name. If two structs share a name, the first one gets the members.
StructParameter* SubProgramRecordBuilder::FindStructMember(const EngineString& name, EngineString& member)
{
    ConstantBuffer* buffer = CurrentBuffer();
    if (buffer == nullptr)
        return nullptr;
    const std::string_view text(name.c_str(), name.size());
    const size_t dot = text.find('.');
    if (dot == std::string_view::npos)
        return nullptr;
    const std::string_view structName = text.substr(0, dot);
    for (StructParameter& structure : buffer->m_StructParams)
    {
        if (std::string_view(structure.m_Name.c_str(), structure.m_Name.size()) == structName)
        {
            // For "Light.color" the dot is at 5 and the size is 11, so 11 - 5 - 1 = 5 characters
            // are copied. A name ending in the dot gives an empty member.
            member = EngineString(text.data() + dot + 1, text.size() - dot - 1);
            return &structure;
        }
    }
    return nullptr;
}

void SubProgramRecordBuilder::AddVectorParam(const EngineString& name, int32_t index, int32_t arraySize, int32_t type,
                                             int32_t dim)
{
    EngineString member;
    VectorParameter* record = nullptr;
    // The struct lookup must come first: a dotted name without a matching struct falls through to
    // the buffer's list and keeps its dot.
    if (StructParameter* structure = FindStructMember(name, member))
        record = &Append(structure->m_VectorMembers, member, index);
    else if (ConstantBuffer* buffer = CurrentBuffer())
        record = &Append(buffer->m_VectorParams, name, index);
    else
        record = &Append(m_Record.m_VectorParams, name, index);
    record->m_ArraySize = arraySize;
    // Type and dimension are kept in 8 bits, so only -128 to 127 survive unchanged.
    record->m_Type = static_cast<int8_t>(type);
    record->m_Dim = static_cast<int8_t>(dim);
}

void SubProgramRecordBuilder::AddMatrixParam(const EngineString& name, int32_t index, int32_t arraySize, int32_t type,
                                             int32_t rowCount)
{
    EngineString member;
    MatrixParameter* record = nullptr;
    if (StructParameter* structure = FindStructMember(name, member))
        record = &Append(structure->m_MatrixMembers, member, index);
    else if (ConstantBuffer* buffer = CurrentBuffer())
        record = &Append(buffer->m_MatrixParams, name, index);
    else
        record = &Append(m_Record.m_MatrixParams, name, index);
    record->m_ArraySize = arraySize;
    record->m_Type = static_cast<int8_t>(type);
    record->m_RowCount = static_cast<int8_t>(rowCount);
}

void SubProgramRecordBuilder::AddStructParam(const EngineString& name, int32_t index, int32_t arraySize,
                                             int32_t structSize)
{
    ConstantBuffer* buffer = CurrentBuffer();
    if (buffer == nullptr)
        return;
    StructParameter& structure = Append(buffer->m_StructParams, name, index);
    structure.m_ArraySize = arraySize;
    structure.m_StructSize = structSize;
}

void SubProgramRecordBuilder::AddTextureParam(const EngineString& name, int32_t index, int32_t samplerIndex,
                                              bool multisampled, int32_t dim)
{
    TextureParameter& record = Append(m_Record.m_TextureParams, name, index);
    record.m_SamplerIndex = samplerIndex;
    record.m_MultiSampled = multisampled;
    record.m_Dim = static_cast<int8_t>(dim);
}

void SubProgramRecordBuilder::AddBufferParam(const EngineString& name, int32_t index)
{
    Append(m_Record.m_BufferParams, name, index);
}

void SubProgramRecordBuilder::AddUAVParam(const EngineString& name, int32_t index, int32_t originalIndex)
{
    Append(m_Record.m_UAVParams, name, index).m_OriginalIndex = originalIndex;
}

void SubProgramRecordBuilder::AddSampler(uint32_t sampler, int32_t bindPoint)
{
    m_Record.m_Samplers.push_back({sampler, bindPoint});
}

// Target -1 and targets 13 to 28 accept any source, even a negative one. Otherwise sources 0 to 3
// may only go to the target of the same number, and sources 4 to 11 to any of the targets 4 to 12.
// So (5, 12) and (12, 20) pass, while (2, 5) and (12, 5) fail.
bool SubProgramRecordBuilder::IsValidChannelBinding(int32_t source, int32_t target)
{
    if ((source == 0 && target == 0) || target == -1 || (target >= 13 && target <= 28))
        return true;
    if ((source == 1 || source == 2 || source == 3) && target == source)
        return true;
    return source >= 4 && source <= 11 && target >= 4 && target <= 12;
}

// Keeps at most one channel per target, the last source winning. Without validation any pair is
// stored.
void SubProgramRecordBuilder::SetChannelBinding(int32_t source, int32_t target, bool validate, ShaderErrors* errors)
{
    if (validate && !IsValidChannelBinding(source, target))
    {
        if (errors != nullptr)
        {
            // The longest text, with two 11-character numbers, is 52 characters plus the
            // terminator, so it fits.
            char text[64];
            std::snprintf(text, sizeof(text), "Invalid channel binding (%d to %d)", source, target);
            errors->AddError(text, -1, false);
        }
        return;
    }
    // Target -1 adds no channel but still marks the source as used in the map below.
    if (target != -1)
    {
        bool replaced = false;
        for (ShaderBindChannel& channel : m_Record.m_Channels.m_Channels)
        {
            if (channel.target == target)
            {
                // The replaced source keeps its bit in the map, which only gains bits here.
                channel.source = static_cast<int8_t>(source);
                replaced = true;
                break;
            }
        }
        if (!replaced)
            m_Record.m_Channels.m_Channels.push_back({static_cast<int8_t>(source), static_cast<int8_t>(target)});
    }
    // A source outside the word's 32 bits has no bit to set.
    if (source >= 0 && source < 32)
        m_Record.m_Channels.m_SourceMap |= static_cast<int32_t>(1u << source);
}
