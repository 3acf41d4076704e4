/*
 * Decodes the binary record of a compiled GPU program into a SerializedSubProgram. A
 * bounds-checked cursor passes once over the data in a fixed order: version, type, four unused
 * words, keywords, code, channels, parameter groups and resources. The nested readers hand what
 * they decode to a SubProgramRecordBuilder that writes into the record. Each returns false as soon
 * as data runs short, and ReadCompiledProgram then discards the partly filled record and returns
 * null.
 */
#include "Runtime/Shaders/ShaderFormat/GpuPrograms/CompiledProgramReader.h"

#include "Runtime/Shaders/ShaderFormat/GpuPrograms/SubProgramRecordBuilder.h"
#include "Runtime/Shaders/ShaderKeywords.h"

#include <cstring>

namespace
{
// A cursor over the record. Lengths are compared in 64 bits, so a stated length near 2^32
// cannot wrap around the bytes left.
class RecordCursor
{
  public:
    RecordCursor(const uint8_t* data, size_t length) : m_Data(data), m_Length(length) {}

    // Little-endian, put together byte by byte, so neither the data's alignment nor the host's
    // byte order matters. On failure the value and the position stay as they were.
    bool Word(uint32_t& value)
    {
        if (Left() < 4)
            return false;
        const uint8_t* p = m_Data + m_Position;
        value = uint32_t(p[0]) | (uint32_t(p[1]) << 8) | (uint32_t(p[2]) << 16) | (uint32_t(p[3]) << 24);
        m_Position += 4;
        return true;
    }
    bool Int(int32_t& value)
    {
        uint32_t word = 0;
        if (!Word(word))
            return false;
        value = static_cast<int32_t>(word);
        return true;
    }
    bool String(EngineString& text)
    {
        uint32_t length = 0;
        if (!Word(length))
            return false;
        // A length of 6 takes 8 bytes. In 32 bits, 0xFFFFFFFE + 3 would wrap to 1 and round down
        // to 0, and so pass the check below.
        const uint64_t padded = (uint64_t(length) + 3) & ~uint64_t(3);
        // The padding must be present too, unlike in Bytes.
        if (padded > Left())
            return false;
        text = EngineString(reinterpret_cast<const char*>(m_Data + m_Position), length);
        m_Position += static_cast<size_t>(padded);
        return true;
    }
    // The code: length bytes, then padding to 4 when the padding is there.
    bool Bytes(uint32_t length, std::vector<uint8_t>& out)
    {
        if (uint64_t(length) > Left())
            return false;
        out.assign(m_Data + m_Position, m_Data + m_Position + length);
        const uint64_t padded = (uint64_t(length) + 3) & ~uint64_t(3);
        // With length 5 and 6 bytes left, padded is 8, so the position stops at the end instead of
        // passing it.
        m_Position += static_cast<size_t>(padded < Left() ? padded : Left());
        return true;
    }
    size_t Position() const { return m_Position; }

  private:
    uint64_t Left() const { return m_Position < m_Length ? m_Length - m_Position : 0; }

    const uint8_t* m_Data;
    size_t m_Length;
    size_t m_Position = 0;
};

struct NumericEntry
{
    EngineString name;
    uint32_t type, rows, columns, isMatrix, arraySize, index;
};

// withName is false for struct members, whose names the caller reads itself. The && chain reads
// the six words in stream order and stops at the first one missing.
bool ReadNumeric(RecordCursor& cursor, NumericEntry& entry, bool withName)
{
    if (withName && !cursor.String(entry.name))
        return false;
    return cursor.Word(entry.type) && cursor.Word(entry.rows) && cursor.Word(entry.columns) &&
           cursor.Word(entry.isMatrix) && cursor.Word(entry.arraySize) && cursor.Word(entry.index);
}

// A matrix passes on its rows and a vector its columns; the other dimension is dropped.
void AddNumeric(SubProgramRecordBuilder& builder, const NumericEntry& entry)
{
    if (entry.isMatrix != 0)
        builder.AddMatrixParam(entry.name, static_cast<int32_t>(entry.index), static_cast<int32_t>(entry.arraySize),
                               static_cast<int32_t>(entry.type), static_cast<int32_t>(entry.rows));
    else
        builder.AddVectorParam(entry.name, static_cast<int32_t>(entry.index), static_cast<int32_t>(entry.arraySize),
                               static_cast<int32_t>(entry.type), static_cast<int32_t>(entry.columns));
}

// Adds the struct first and then its members as ordinary parameters under dotted names: member
// "color" of struct "Light" becomes "Light.color".
bool ReadStruct(RecordCursor& cursor, SubProgramRecordBuilder& builder)
{
    EngineString name;
    uint32_t index = 0, arraySize = 0, structSize = 0, memberCount = 0;
    if (!cursor.String(name) || !cursor.Word(index) || !cursor.Word(arraySize) || !cursor.Word(structSize) ||
        !cursor.Word(memberCount))
        return false;
    builder.AddStructParam(name, static_cast<int32_t>(index), static_cast<int32_t>(arraySize),
                           static_cast<int32_t>(structSize));
    // The count is taken as stated. Each member needs at least 28 bytes, so a count too large for
    // the data ends in a failed read.
    for (uint32_t i = 0; i < memberCount; ++i)
    {
        NumericEntry member{};
        EngineString memberName;
        if (!cursor.String(memberName) || !ReadNumeric(cursor, member, false))
            return false;
        member.name = name;
        member.name += ".";
        member.name += memberName;
        AddNumeric(builder, member);
    }
    return true;
}

// For the loose group the name and size are still read, to keep the cursor in step, but no
// constant buffer is added.
bool ReadGroup(RecordCursor& cursor, SubProgramRecordBuilder& builder, uint32_t version, bool loose)
{
    EngineString name;
    uint32_t size = 0, count = 0;
    if (!cursor.String(name) || !cursor.Word(size) || !cursor.Word(count))
        return false;
    if (!loose)
        builder.AddConstantBuffer(name, static_cast<int32_t>(size));
    for (uint32_t i = 0; i < count; ++i)
    {
        NumericEntry entry{};
        if (!ReadNumeric(cursor, entry, true))
            return false;
        AddNumeric(builder, entry);
    }
    // Up to this version the group ends here. Reading a struct count anyway would swallow the
    // first word of whatever follows.
    if (version <= kCompiledProgramStructsAfter)
        return true;
    uint32_t structCount = 0;
    if (!cursor.Word(structCount))
        return false;
    for (uint32_t i = 0; i < structCount; ++i)
    {
        if (!ReadStruct(cursor, builder))
            return false;
    }
    return true;
}

// The words a and b are common to all kinds, but their meaning depends on the kind.
bool ReadResource(RecordCursor& cursor, SubProgramRecordBuilder& builder, uint32_t version)
{
    EngineString name;
    uint32_t kind = 0, a = 0, b = 0;
    if (!cursor.String(name) || !cursor.Word(kind) || !cursor.Word(a) || !cursor.Word(b))
        return false;
    switch (kind)
    {
    case 0:
    {
        uint32_t multisampled = 0;
        // Present only for textures in later versions. It has to be consumed here, or the next
        // resource would be read 4 bytes too early.
        if (version > kCompiledProgramMultisampleAfter && !cursor.Word(multisampled))
            return false;
        // b packs two values: the sampler in the upper 24 bits and the last argument in the low 8.
        // 0x00000302 gives sampler 3 and 2; 0xFFFFFF02 gives -1, for no sampler, and 2.
        const uint32_t sampler = b >> 8;
        builder.AddTextureParam(name, static_cast<int32_t>(a),
                                sampler == 0xFFFFFFu ? -1 : static_cast<int32_t>(sampler), multisampled != 0,
                                static_cast<int32_t>(b & 0xFF));
        break;
    }
    case 1: builder.AddConstantBufferBinding(name, static_cast<int32_t>(a)); break;
    case 2: builder.AddBufferParam(name, static_cast<int32_t>(a)); break;
    case 3: builder.AddUAVParam(name, static_cast<int32_t>(a), static_cast<int32_t>(b)); break;
    // Here b goes first and a second, and the name is not used.
    case 4: builder.AddSampler(b, static_cast<int32_t>(a)); break;
    // An unknown kind is passed over without failing; its name and three words are already
    // consumed, so the cursor stands at the next resource.
    default: break;
    }
    return true;
}

bool ReadRecord(RecordCursor& cursor, SerializedSubProgram& record, size_t& codeOffset, ShaderErrors* errors)
{
    uint32_t version = 0, type = 0, unused = 0;
    // The version is checked before the type is read; both limits are themselves accepted.
    if (!cursor.Word(version) || version < kCompiledProgramFirstVersion || version > kCompiledProgramLastVersion ||
        !cursor.Word(type))
        return false;
    record.m_GpuProgramType = static_cast<int32_t>(type);
    for (int i = 0; i < 4; ++i)
    {
        if (!cursor.Word(unused))
            return false;
    }
    uint32_t keywordCount = 0;
    if (!cursor.Word(keywordCount))
        return false;
    record.m_Keywords.Clear();
    for (uint32_t i = 0; i < keywordCount; ++i)
    {
        EngineString keyword;
        if (!cursor.String(keyword))
            return false;
        record.m_Keywords.Enable(ShaderKeywords::GetOrCreateIndex(keyword.c_str()));
    }
    uint32_t codeLength = 0;
    if (!cursor.Word(codeLength))
        return false;
    // Taken after the length word, so it is the offset of the first code byte from the start of
    // the data.
    codeOffset = cursor.Position();
    if (!cursor.Bytes(codeLength, record.m_ProgramCode))
        return false;
    SubProgramRecordBuilder builder(record);
    uint32_t sourceMap = 0, channelCount = 0;
    if (!cursor.Word(sourceMap) || !cursor.Word(channelCount))
        return false;
    // Merged in, so bits already set in the record remain.
    record.m_Channels.m_SourceMap |= static_cast<int32_t>(sourceMap);
    for (uint32_t i = 0; i < channelCount; ++i)
    {
        int32_t source = 0, target = 0;
        if (!cursor.Int(source) || !cursor.Int(target))
            return false;
        builder.SetChannelBinding(source, target, true, errors);
    }
    uint32_t groupCount = 0;
    if (!cursor.Word(groupCount))
        return false;
    for (uint32_t i = 0; i < groupCount; ++i)
    {
        // Group 0 is the loose one; the later groups each add a constant buffer.
        if (!ReadGroup(cursor, builder, version, i == 0))
            return false;
    }
    uint32_t resourceCount = 0;
    if (!cursor.Word(resourceCount))
        return false;
    for (uint32_t i = 0; i < resourceCount; ++i)
    {
        if (!ReadResource(cursor, builder, version))
            return false;
    }
    return true;
}
} // namespace

// Looks at the first two words only. It returns 0 when they are missing or the version is out of
// range, and a nonzero type says nothing about the rest of the record.
uint32_t GetCompiledProgramType(const uint8_t* data, size_t length)
{
    RecordCursor cursor(data, length);
    uint32_t version = 0, type = 0;
    if (!cursor.Word(version) || !cursor.Word(type) || version < kCompiledProgramFirstVersion ||
        version > kCompiledProgramLastVersion)
        return 0;
    return type;
}

std::unique_ptr<SerializedSubProgram> ReadCompiledProgram(const uint8_t* data, size_t length, size_t& codeOffset,
                                                          ShaderErrors* errors)
{
    auto record = std::make_unique<SerializedSubProgram>();
    RecordCursor cursor(data, length);
    size_t offset = 0;
    if (!ReadRecord(cursor, *record, offset, errors))
        return nullptr;
    // Written only on success; after a null return the caller's codeOffset is unchanged.
    codeOffset = offset;
    return record;
}
