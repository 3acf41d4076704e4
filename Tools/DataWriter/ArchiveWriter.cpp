/*
 * Packs named data nodes into archive bytes held in memory. The nodes are joined into one stream,
 * the stream is cut into blocks that are compressed separately, and a header with size tables
 * tells a reader how to undo both. Integers are written high byte first through the Append
 * helpers, and sizes known only later are written as zero and patched in place. WriteArchive makes
 * the configurable layout, while the two ForTests functions make the layouts with the VorunWeb,
 * VorunRaw and VorunArchive signatures.
 */
#include "Tools/DataWriter/ArchiveWriter.h"

#include "Runtime/Files/ArchiveStorageFormat.h"

#include <algorithm>
#include <cstring>

namespace
{
// Joins the node data without padding, so a node's offset is the sum of the sizes before it. The
// directories count on that.
ByteVector Concatenate(const std::vector<ArchiveWriterNode>& nodes)
{
    ByteVector stream;
    for (const ArchiveWriterNode& node : nodes)
        stream.insert(stream.end(), node.data.begin(), node.data.end());
    return stream;
}

// Packs blocks and the blocks info alike. Values other than 1, 2 and 3 return a plain copy.
ByteVector Encode(const uint8_t* data, size_t size, uint32_t compression)
{
    switch (compression)
    {
    case 1: return CompressLzma(data, size);
    case 2: return CompressLz4(data, size);
    case 3: return CompressLz4(data, size, true);
    default: return ByteVector(data, data + size);
    }
}

struct EncodedBlock
{
    uint32_t uncompressedSize;
    ByteVector stored;
    uint16_t flags;
};

// Cuts the stream without regard to node borders. A stream of 300 bytes with a block size of 128
// gives blocks of 128, 128 and 44, and an empty stream gives none. The block size is the loop's
// step and must be above zero.
std::vector<EncodedBlock> EncodeBlocks(const ByteVector& stream, const ArchiveWriterOptions& options)
{
    std::vector<EncodedBlock> blocks;
    for (size_t at = 0; at < stream.size(); at += options.blockSize)
    {
        const size_t size = std::min<size_t>(options.blockSize, stream.size() - at);
        EncodedBlock block;
        block.uncompressedSize = static_cast<uint32_t>(size);
        block.stored = Encode(stream.data() + at, size, options.blockCompression);
        // The low bits name the compression and 0x40 marks a streamed block, so streamed blocks of
        // compression 3 carry 0x43.
        block.flags = static_cast<uint16_t>(options.blockCompression | (options.streamed ? 0x40 : 0));
        blocks.push_back(std::move(block));
    }
    return blocks;
}
} // namespace

// Offsets refer to the uncompressed stream: nodes of 10 and 20 bytes are listed at 0 and 10.
void AppendNodeDirectory(ByteVector& out, const std::vector<ArchiveWriterNode>& nodes)
{
    AppendU32(out, static_cast<uint32_t>(nodes.size()));
    uint64_t offset = 0;
    for (const ArchiveWriterNode& node : nodes)
    {
        AppendU64(out, offset);
        AppendU64(out, node.data.size());
        AppendU32(out, node.flags);
        AppendString(out, node.path);
        offset += node.data.size();
    }
}

void AppendU16(ByteVector& out, uint16_t value)
{
    out.push_back(static_cast<uint8_t>(value >> 8));
    out.push_back(static_cast<uint8_t>(value));
}

// Writes the high byte first: 0x01020304 becomes 01 02 03 04.
void AppendU32(ByteVector& out, uint32_t value)
{
    for (int shift = 24; shift >= 0; shift -= 8)
        out.push_back(static_cast<uint8_t>(value >> shift));
}

void AppendU64(ByteVector& out, uint64_t value)
{
    AppendU32(out, static_cast<uint32_t>(value >> 32));
    AppendU32(out, static_cast<uint32_t>(value));
}

// The zero byte is the only end mark, so the text must not contain one itself.
void AppendString(ByteVector& out, const std::string& text)
{
    out.insert(out.end(), text.begin(), text.end());
    out.push_back(0);
}

// Overwrites a value written earlier, in the byte order of AppendU32. The four bytes must already
// exist, as the vector is not grown.
void PutU32(ByteVector& out, size_t at, uint32_t value)
{
    for (int i = 0; i < 4; ++i)
        out[at + i] = static_cast<uint8_t>(value >> (24 - 8 * i));
}

ByteVector WriteArchive(const std::vector<ArchiveWriterNode>& nodes, const ArchiveWriterOptions& options)
{
    const ByteVector stream = Concatenate(nodes);
    const std::vector<EncodedBlock> blocks = EncodeBlocks(stream, options);

    // The info opens with 16 fixed bytes that are not computed from the data. The block table
    // follows, with 10 bytes per block.
    ByteVector info(16, 0x5A);
    AppendU32(info, static_cast<uint32_t>(blocks.size()));
    for (const EncodedBlock& block : blocks)
    {
        AppendU32(info, block.uncompressedSize);
        AppendU32(info, static_cast<uint32_t>(block.stored.size()));
        AppendU16(info, block.flags);
    }
    if (options.directoryInBlocksInfo)
    {
        AppendNodeDirectory(info, nodes);
    }
    const ByteVector storedInfo = Encode(info.data(), info.size(), options.blocksInfoCompression);

    // These bits are separate from the block flags: here 0x40 says that the directory is part of
    // the info, not that something is streamed.
    uint32_t flags = options.blocksInfoCompression;
    if (options.directoryInBlocksInfo)
        flags |= 0x40;
    if (options.blocksInfoAtEnd)
        flags |= 0x80;
    if (options.webCompatibleHeader)
        flags |= 0x100;

    ByteVector out;
    AppendString(out, options.signature);
    AppendU32(out, options.version);
    AppendString(out, options.playerVersion);
    AppendString(out, options.engineRevision);
    // The total size is known only at the end, so its place is remembered and zeros hold it.
    const size_t sizeField = out.size();
    AppendU64(out, 0);
    AppendU32(out, static_cast<uint32_t>(storedInfo.size()));
    AppendU32(out, static_cast<uint32_t>(info.size()));
    AppendU32(out, flags);
    // The reader's header length, which counts the signature as "VorunFS".
    const size_t headerLength = options.playerVersion.size() + options.engineRevision.size() +
                                (options.webCompatibleHeader ? kArchiveWebCompatibleHeaderFixedSize
                                                             : std::strlen("VorunFS") + kArchiveHeaderFixedSize);
    // Pads with zeros up to the length the reader expects. The maximum keeps resize from cutting
    // off fields already written when the signature is longer.
    out.resize(std::max(out.size(), headerLength), 0);

    if (!options.blocksInfoAtEnd)
        out.insert(out.end(), storedInfo.begin(), storedInfo.end());
    for (const EncodedBlock& block : blocks)
        out.insert(out.end(), block.stored.begin(), block.stored.end());
    if (options.blocksInfoAtEnd)
        out.insert(out.end(), storedInfo.begin(), storedInfo.end());
    const uint64_t size = out.size();
    for (int i = 0; i < 8; ++i)
        out[sizeField + i] = static_cast<uint8_t>(size >> (56 - 8 * i));
    return out;
}

// Writes the stream layout, in which the directory is itself the start of the stream and is
// compressed with the data when web is set.
ByteVector WriteLegacyStreamArchiveForTests(const std::vector<ArchiveWriterNode>& nodes, bool web, uint32_t version)
{
    ByteVector directory;
    // Offsets count from the start of the stream, so the directory's own length is needed first.
    // One node with path "a" takes 4 + 1 + 1 + 8 = 14 bytes, and its data starts at 14.
    size_t directorySize = 4;
    for (const ArchiveWriterNode& node : nodes)
        directorySize += node.path.size() + 1 + 8;
    AppendU32(directory, static_cast<uint32_t>(nodes.size()));
    uint32_t offset = static_cast<uint32_t>(directorySize);
    for (const ArchiveWriterNode& node : nodes)
    {
        AppendString(directory, node.path);
        AppendU32(directory, offset);
        AppendU32(directory, static_cast<uint32_t>(node.data.size()));
        offset += static_cast<uint32_t>(node.data.size());
    }
    ByteVector stream = directory;
    const ByteVector bytes = Concatenate(nodes);
    stream.insert(stream.end(), bytes.begin(), bytes.end());

    ByteVector stored = stream;
    if (web)
    {
        // Properties, the 8-byte little-endian size the reader hides, then the raw stream.
        const ByteVector lzma = CompressLzma(stream.data(), stream.size());
        stored.assign(lzma.begin(), lzma.begin() + kLzmaPropertiesSize);
        for (uint64_t i = 0; i < kHiddenLzmaSizeField; ++i)
            stored.push_back(static_cast<uint8_t>(uint64_t(stream.size()) >> (8 * i)));
        stored.insert(stored.end(), lzma.begin() + kLzmaPropertiesSize, lzma.end());
    }

    ByteVector out;
    AppendString(out, web ? "VorunWeb" : "VorunRaw");
    AppendU32(out, version);
    AppendString(out, "5.x.x");
    AppendString(out, "2018.1.6f1");
    if (version >= ArchiveVersion::kStreamHashAndCRC)
        out.insert(out.end(), 20, 0x33);
    AppendU32(out, 0);
    const size_t headerSizeField = out.size();
    AppendU32(out, 0);
    AppendU32(out, 1);
    AppendU32(out, 1);
    AppendU32(out, static_cast<uint32_t>(stored.size()));
    AppendU32(out, static_cast<uint32_t>(stream.size()));
    const size_t fileSizeField = out.size();
    if (version >= ArchiveVersion::kStreamFileSize)
        AppendU32(out, 0);
    if (version >= ArchiveVersion::kStreamReservedWord)
        AppendU32(out, 0);
    // Taken before the payload is added, so the header size is also the position where the stored
    // stream begins.
    PutU32(out, headerSizeField, static_cast<uint32_t>(out.size()));
    out.insert(out.end(), stored.begin(), stored.end());
    // Patched only when the field was written; for lower versions the remembered position belongs
    // to whatever follows.
    if (version >= ArchiveVersion::kStreamFileSize)
        PutU32(out, fileSizeField, static_cast<uint32_t>(out.size()));
    return out;
}

ByteVector WriteLegacyArchiveForTests(const std::vector<ArchiveWriterNode>& nodes, uint32_t version,
                                      uint32_t blockCompression, uint32_t blockSize)
{
    ArchiveWriterOptions options;
    options.blockCompression = blockCompression;
    options.blockSize = blockSize;
    const ByteVector stream = Concatenate(nodes);
    const std::vector<EncodedBlock> blocks = EncodeBlocks(stream, options);

    ByteVector out;
    AppendString(out, "VorunArchive");
    // The position right after this 8-byte field: the signature and its zero byte take 13 bytes,
    // so the value is 21.
    const uint64_t mainHeader = out.size() + 8;
    AppendU64(out, mainHeader);
    AppendU32(out, version);
    AppendString(out, "5.x.x");
    AppendString(out, "2018.1.6f1");
    out.insert(out.end(), 16 + 8, 0x44);
    // The length of the main header from mainHeader on; the added 4 counts this word itself.
    AppendU32(out, static_cast<uint32_t>(out.size() + 4 - mainHeader));

    const size_t dataOffsetField = out.size();
    AppendU32(out, 0);
    AppendNodeDirectory(out, nodes);
    AppendU32(out, static_cast<uint32_t>(blocks.size()));
    if (!blocks.empty())
    {
        // Block borders are running totals from a base other than zero: sizes 128, 128 and 44 give
        // 1000, 1128, 1256 and 1300, so a block's size is the difference between neighbours.
        const uint64_t base = 1000;
        AppendU64(out, base);
        uint64_t end = base;
        for (const EncodedBlock& block : blocks)
            AppendU64(out, end += block.uncompressedSize);
    }
    uint64_t storedOffset = 0;
    // Runs one step past the last block. The closing entry holds the total stored size with
    // compression 0, so the last block's stored length can be found by subtraction too.
    for (size_t i = 0; i <= blocks.size(); ++i)
    {
        AppendU64(out, storedOffset);
        AppendU32(out, i < blocks.size() ? blockCompression : 0);
        AppendU32(out, 0);
        if (i < blocks.size())
            storedOffset += blocks[i].stored.size();
    }
    // The stored blocks start here, and the offsets in the table above count from this point.
    PutU32(out, dataOffsetField, static_cast<uint32_t>(out.size()));
    for (const EncodedBlock& block : blocks)
        out.insert(out.end(), block.stored.begin(), block.stored.end());
    return out;
}
