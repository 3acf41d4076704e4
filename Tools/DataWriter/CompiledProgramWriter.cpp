/*
 * Serialises a program description into a flat run of 32-bit words and padded strings, and joins
 * such records behind an offset table. Each list goes out as a count word and then its items, with
 * no tags, so the order of the calls is the format and a reader needs the version to know which
 * words are present. The output vector stays at a multiple of 4 between fields, which the padding
 * relies on. The three public functions share no state, and the result of one can serve as input
 * to the next.
 */
#include "Tools/DataWriter/CompiledProgramWriter.h"

#include <lz4.h>

namespace
{
// Low byte first on any host: 0x01020304 goes out as 04 03 02 01.
void PutWord(std::vector<uint8_t>& out, uint32_t value)
{
    for (int shift = 0; shift < 32; shift += 8)
        out.push_back(static_cast<uint8_t>(value >> shift));
}

// Pads by the total length of out rather than by size, so the data has to start at a multiple of 4
// for the zeros to belong to it. Five bytes get three zeros, and an empty input adds nothing.
void PutPadded(std::vector<uint8_t>& out, const void* data, size_t size)
{
    const auto* bytes = static_cast<const uint8_t*>(data);
    out.insert(out.end(), bytes, bytes + size);
    while (out.size() % 4 != 0)
        out.push_back(0);
}

// The length word is the size without padding, so "abcde" becomes the word 5, five bytes and three
// zeros, 12 bytes in all.
void PutString(std::vector<uint8_t>& out, const std::string& text)
{
    PutWord(out, static_cast<uint32_t>(text.size()));
    PutPadded(out, text.data(), text.size());
}

// Leaves the name out, so callers write it with PutString just before these six words.
void PutNumericWords(std::vector<uint8_t>& out, const CompiledProgramNumeric& numeric)
{
    PutWord(out, numeric.type);
    PutWord(out, numeric.rows);
    PutWord(out, numeric.columns);
    PutWord(out, numeric.isMatrix ? 1 : 0);
    PutWord(out, numeric.arraySize);
    PutWord(out, numeric.index);
}
} // namespace

std::vector<uint8_t> WriteCompiledProgram(const CompiledProgramDescription& description)
{
    std::vector<uint8_t> out;
    PutWord(out, description.version);
    PutWord(out, description.programType);
    for (int i = 0; i < 4; ++i)
        PutWord(out, 0);
    PutWord(out, static_cast<uint32_t>(description.keywords.size()));
    for (const std::string& keyword : description.keywords)
        PutString(out, keyword);
    PutString(out, description.code);
    PutWord(out, description.sourceMap);
    PutWord(out, static_cast<uint32_t>(description.channels.size()));
    for (const auto& [source, target] : description.channels)
    {
        PutWord(out, static_cast<uint32_t>(source));
        PutWord(out, static_cast<uint32_t>(target));
    }
    PutWord(out, static_cast<uint32_t>(description.groups.size()));
    for (const CompiledProgramGroup& group : description.groups)
    {
        PutString(out, group.name);
        PutWord(out, group.size);
        PutWord(out, static_cast<uint32_t>(group.parameters.size()));
        for (const CompiledProgramNumeric& parameter : group.parameters)
        {
            PutString(out, parameter.name);
            PutNumericWords(out, parameter);
        }
        // Up to this version a group ends after its parameters, without even a zero struct count,
        // and structs in the description are dropped.
        if (description.version <= 201703279)
            continue;
        PutWord(out, static_cast<uint32_t>(group.structs.size()));
        for (const CompiledProgramStruct& structure : group.structs)
        {
            PutString(out, structure.name);
            PutWord(out, structure.index);
            PutWord(out, structure.arraySize);
            PutWord(out, structure.structSize);
            PutWord(out, static_cast<uint32_t>(structure.members.size()));
            for (const CompiledProgramNumeric& member : structure.members)
            {
                PutString(out, member.name);
                PutNumericWords(out, member);
            }
        }
    }
    PutWord(out, static_cast<uint32_t>(description.resources.size()));
    for (const CompiledProgramResource& resource : description.resources)
    {
        PutString(out, resource.name);
        PutWord(out, resource.kind);
        PutWord(out, resource.a);
        PutWord(out, resource.b);
        // Only kind 0 above this version has a fourth word, so a reader must look at the kind
        // before it can find the next resource.
        if (resource.kind == 0 && description.version > 201708219)
            PutWord(out, resource.multisampled ? 1 : 0);
    }
    return out;
}

std::vector<uint8_t> WriteProgramData(const std::vector<std::vector<uint8_t>>& entries)
{
    std::vector<uint8_t> out;
    PutWord(out, static_cast<uint32_t>(entries.size()));
    // Offsets count from the start of the block, past the count word and 8 bytes per entry.
    // Entries of 5 and 8 bytes get offsets 20 and 28: the table ends at 20, and 5 is rounded up to
    // 8.
    uint32_t offset = static_cast<uint32_t>(4 + entries.size() * 8);
    for (const std::vector<uint8_t>& entry : entries)
    {
        PutWord(out, offset);
        PutWord(out, static_cast<uint32_t>(entry.size()));
        // This rounding has to match the padding of PutPadded below, or the later offsets would
        // miss their entries.
        offset += static_cast<uint32_t>((entry.size() + 3) & ~size_t(3));
    }
    for (const std::vector<uint8_t>& entry : entries)
        PutPadded(out, entry.data(), entry.size());
    return out;
}

std::vector<uint8_t> CompressProgramData(const std::vector<uint8_t>& data)
{
    std::vector<uint8_t> out(static_cast<size_t>(LZ4_compressBound(static_cast<int>(data.size()))));
    const int written =
        LZ4_compress_default(reinterpret_cast<const char*>(data.data()), reinterpret_cast<char*>(out.data()),
                             static_cast<int>(data.size()), static_cast<int>(out.size()));
    // A result of 0 means that LZ4 failed, which callers see as an empty vector. The block does
    // not record the original size, so that has to be kept elsewhere for decoding.
    out.resize(written > 0 ? static_cast<size_t>(written) : 0);
    return out;
}
