/*
 * Assembles a serialized file in memory, with the format version deciding which metadata fields
 * exist and where the metadata lies. Build lays out the object data first to learn each start,
 * then writes the metadata that records those starts, and finally joins both behind a header whose
 * sizes are filled in last. WriteObjectData and BuildTree turn live objects into the bytes and
 * type trees that Build takes, and WriteFile stores the result. A tree is held by pointer in its
 * type record, so it must outlive the Build call.
 */
#include "Tools/DataWriter/SerializedFileWriter.h"

#include "Runtime/BaseClasses/ObjectTransfer.h"
#include "Runtime/Serialize/Transfer/SerializedFileFormat.h"

#include <cstdio>

using namespace SerializedFileVersion;

// Collects the metadata in the file's byte order. `out` is open to the caller because the type
// tree writers append to the same buffer.
class SerializedFileWriter::MetadataWriter
{
  public:
    explicit MetadataWriter(bool swap) : m_Swap(swap) {}

    template <typename T> void Put(T value)
    {
        // Reverses the value's bytes when swapping: an int32 of 17 becomes 00 00 00 11 in hex.
        // Single bytes pass unchanged, as the loop then runs zero times. The swap flag is the
        // big-endian flag itself, so a little-endian host is assumed.
        uint8_t bytes[sizeof(T)];
        std::memcpy(bytes, &value, sizeof(T));
        if (m_Swap)
            for (size_t i = 0; i < sizeof(T) / 2; ++i)
                std::swap(bytes[i], bytes[sizeof(T) - 1 - i]);
        out.insert(out.end(), bytes, bytes + sizeof(T));
    }
    void PutString(const std::string& text) { out.insert(out.end(), text.c_str(), text.c_str() + text.size() + 1); }
    void PutWords(const void* words)
    {
        // Sixteen bytes are handled as four 32-bit words: swapping reverses the bytes within each
        // word but keeps the order of the words.
        uint32_t values[4];
        std::memcpy(values, words, sizeof(values));
        for (uint32_t value : values)
            Put(value);
    }
    void AlignFromStart()
    {
        // Alignment counts from the start of the metadata, not from the start of the file.
        while (out.size() % 4 != 0)
            out.push_back(0);
    }
    void PutLocalID(int32_t version, int64_t localID)
    {
        // Older versions keep only the low 32 bits of the id; wide ids are aligned to 4 first,
        // since strings and single bytes before them can leave any offset.
        if (version < kWideLocalIDs)
            Put(static_cast<int32_t>(localID));
        else
        {
            AlignFromStart();
            Put(localID);
        }
    }

    InMemoryTransfer::Bytes out;

  private:
    bool m_Swap;
};

namespace
{
void PutBigEndian32(InMemoryTransfer::Bytes& out, size_t at, uint32_t value)
{
    // The header fields are big-endian whatever order the rest of the file uses, so this swap does
    // not depend on the writer's flag. The four bytes must already exist in the buffer.
    value = __builtin_bswap32(value);
    std::memcpy(out.data() + at, &value, 4);
}

// Grows the buffer and copies the bytes in (a plain copy: gcc's bounds warning misreads the
// inlined range insert).
void Append(InMemoryTransfer::Bytes& out, const InMemoryTransfer::Bytes& bytes)
{
    const size_t at = out.size();
    out.resize(at + bytes.size());
    if (!bytes.empty())
        std::memcpy(out.data() + at, bytes.data(), bytes.size());
}

void Pad(InMemoryTransfer::Bytes& out, size_t multiple)
{
    while (out.size() % multiple != 0)
        out.push_back(0);
}
} // namespace

InMemoryTransfer::Bytes SerializedFileWriter::Build() const
{
    const int32_t v = version;
    // Object data first, so that byte starts are known; relative to the data offset, or, before
    // the metadata follows the header, to the file start after the header.
    InMemoryTransfer::Bytes data;
    size_t dataSize = 0;
    // Padding adds at most 7 bytes per object, so 8 each is enough to avoid reallocation.
    for (const WrittenObject& object : objects)
        dataSize += object.data.size() + 8;
    data.reserve(dataSize);
    std::vector<uint32_t> starts;
    starts.reserve(objects.size());
    // With objects of 5 and 3 bytes the starts are 0 and 8 in the newer layout, and kSize and
    // kSize + 8 in the older one, where data directly follows the header.
    const size_t firstStart = v >= kMetadataAfterHeader ? 0 : SerializedFileHeader::kSize;
    for (const WrittenObject& object : objects)
    {
        Pad(data, 8);
        starts.push_back(static_cast<uint32_t>(firstStart + data.size()));
        data.insert(data.end(), object.data.begin(), object.data.end());
    }

    MetadataWriter meta(bigEndian);
    if (v >= kEngineVersionString)
        meta.PutString(engineVersion);
    if (v >= kTargetPlatform)
        meta.Put(targetPlatform);
    if (v >= kTypeTreesFlag)
        meta.Put(static_cast<uint8_t>(typeTrees ? 1 : 0));
    meta.Put(static_cast<int32_t>(types.size()));
    for (const WrittenType& type : types)
    {
        meta.Put(type.classID);
        if (v >= kTypeIndexedObjects)
            meta.Put(type.stripped);
        if (v >= kTypeScriptIndex)
            meta.Put(type.scriptTypeIndex);
        if (v >= kTypeHashes)
        {
            // Only script types carry a script id, recognised by a negative class id or the
            // MonoBehaviour one.
            if (type.classID < 0 || type.classID == kMonoBehaviourClassID)
                meta.PutWords(type.scriptID.bytes);
            meta.PutWords(type.oldTypeHash.bytes);
        }
        // Versions before the flag have no way to say that trees are absent, so they get one even
        // when typeTrees is false.
        if (typeTrees || v < kTypeTreesFlag)
        {
            TypeTree rootOnly;
            rootOnly.SetTypeName(rootOnly.Root(), "");
            rootOnly.SetFieldName(rootOnly.Root(), "Base");
            const TypeTree& tree = type.tree != nullptr ? *type.tree : rootOnly;
            if (TypeTree::UsesFlatForm(v))
                InMemoryTransfer::WriteTreeFlat(tree, meta.out, bigEndian);
            else
                InMemoryTransfer::WriteTreeNested(tree.Root(), v, meta.out, bigEndian);
        }
    }
    if (v >= kTypesTrailingWord && v <= kLastTypesTrailingWord)
        meta.Put(int32_t(0));
    meta.Put(static_cast<int32_t>(objects.size()));
    for (size_t i = 0; i < objects.size(); ++i)
    {
        const WrittenObject& object = objects[i];
        // With no types at all a default record stands in, its lifetime extended by the reference.
        // Otherwise typeIndex must be below types.size(), which is not checked.
        const WrittenType& type = types.empty() ? WrittenType() : types[object.typeIndex];
        meta.PutLocalID(v, object.localID);
        meta.Put(starts[i]);
        meta.Put(static_cast<uint32_t>(object.data.size()));
        const uint32_t typeField = v >= kTypeIndexedObjects ? object.typeIndex : static_cast<uint32_t>(type.classID);
        // The override is 64 bits wide with -1 for unset, so every 32-bit value, even 4294967295,
        // can be forced.
        meta.Put(rawTypeOverride >= 0 ? static_cast<uint32_t>(rawTypeOverride) : typeField);
        // A type with class id -1 has 0xFFFFFFFF in the field above, while this 16-bit field names
        // the MonoBehaviour class.
        if (v < kTypeIndexedObjects)
            meta.Put(static_cast<uint16_t>(type.classID < 0 ? kMonoBehaviourClassID : type.classID));
        if (v <= kLastObjectDestroyedFlag)
            meta.Put(uint16_t(0));
        // From kTypeScriptIndex on, the index is written in the type record instead.
        if (v >= kScriptTypes && v < kTypeScriptIndex)
            meta.Put(type.scriptTypeIndex);
        if (v >= kObjectStripped && v < kTypeScriptIndex)
            meta.Put(type.stripped);
    }
    if (v >= kScriptTypes)
    {
        meta.Put(static_cast<int32_t>(scriptTypes.size()));
        for (const ScriptTypeReference& script : scriptTypes)
        {
            meta.Put(script.fileIndex);
            meta.PutLocalID(v, script.localID);
        }
    }
    meta.Put(static_cast<int32_t>(externals.size()));
    for (const WrittenExternal& external : externals)
    {
        if (v >= kExternalDroppedString)
            meta.PutString("");
        if (v >= kExternalGUIDs)
        {
            meta.PutWords(external.guid.data);
            meta.Put(external.type);
        }
        meta.PutString(external.path);
    }
    if (v >= kExternalGUIDs)
        meta.PutString("");

    // The header starts as zeros and is patched at the end, once the sizes are known.
    InMemoryTransfer::Bytes file(SerializedFileHeader::kSize, 0);
    file.reserve(SerializedFileHeader::kSize + meta.out.size() + 16 + data.size() + 1);
    uint32_t metadataSize;
    uint32_t dataOffset = 0;
    if (v >= kMetadataAfterHeader)
    {
        metadataSize = static_cast<uint32_t>(meta.out.size());
        Append(file, meta.out);
        // The data starts on a multiple of 16, so object starts aligned to 8 within the data are
        // also aligned to 8 in the file.
        Pad(file, 16);
        dataOffset = static_cast<uint32_t>(file.size());
        Append(file, data);
        file[SerializedFileHeader::kEndiannessOffset] = bigEndian ? 1 : 0;
    }
    else
    {
        Append(file, data);
        // Here the byte order mark leads the metadata instead of sitting in the header, and counts
        // towards its size. With 100 bytes of metadata, metadataSize is 101 and the mark lies 101
        // bytes before the end of the file.
        file.push_back(bigEndian ? 1 : 0);
        Append(file, meta.out);
        metadataSize = static_cast<uint32_t>(meta.out.size() + 1);
    }
    PutBigEndian32(file, SerializedFileHeader::kMetadataSizeOffset, metadataSize);
    PutBigEndian32(file, SerializedFileHeader::kFileSizeOffset, static_cast<uint32_t>(file.size()));
    PutBigEndian32(file, SerializedFileHeader::kVersionOffset, static_cast<uint32_t>(v));
    PutBigEndian32(file, SerializedFileHeader::kDataOffsetOffset, dataOffset);
    return file;
}

InMemoryTransfer::Bytes SerializedFileWriter::WriteObjectData(Object& object, uint32_t options)
{
    BlockMemoryCacheWriter cache(kMemTempAlloc);
    BinaryStreamWrite write(options);
    write.GetCachedWriter().InitWrite(cache);
    TransferObjectRoot(object, write);
    // Finishing comes before the size is read, so that everything the stream wrote is counted.
    write.GetCachedWriter().FinishWriting();
    InMemoryTransfer::Bytes bytes(cache.GetWrittenSize());
    // The cache holds separate fixed-size blocks, joined here into one run; for two and a half
    // blocks the last copy takes only the half.
    for (size_t offset = 0; offset < bytes.size(); offset += BlockMemoryCacheWriter::kBlockSize)
    {
        const size_t n = std::min(BlockMemoryCacheWriter::kBlockSize, bytes.size() - offset);
        std::memcpy(bytes.data() + offset, cache.GetCacheBlocks()[offset / BlockMemoryCacheWriter::kBlockSize], n);
    }
    return bytes;
}

TypeTree SerializedFileWriter::BuildTree(Object& object)
{
    TypeTree tree;
    BuildTypeTreeForObject(object, tree, 0);
    return tree;
}

bool SerializedFileWriter::WriteFile(const std::string& path, const InMemoryTransfer::Bytes& bytes)
{
    FILE* file = std::fopen(path.c_str(), "wb");
    if (file == nullptr)
        return false;
    // An empty vector may hold no buffer at all, which fwrite may not be given.
    const bool written = bytes.empty() || std::fwrite(bytes.data(), 1, bytes.size(), file) == bytes.size();
    // fclose runs first so the file is closed even after a short write, and its result counts
    // because buffered bytes may fail only then.
    return std::fclose(file) == 0 && written;
}
