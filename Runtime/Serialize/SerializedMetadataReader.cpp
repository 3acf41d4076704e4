/*
 * Turns a metadata buffer into the type, object, script type and external tables of the
 * SerializedFile it was given. ParseMetadata calls the other parsers in stored order, because each
 * read starts where the last one left m_Cursor, and the format version decides which fields are
 * present. The object table needs the type table before it: entries refer to type records, and
 * older formats also need the raw class id map and the m_TypeSeen flags, which run parallel to
 * m_Types. A false return ends the parse but does not undo what was already stored in the file.
 */
#include "Runtime/Serialize/SerializedMetadataReader.h"

#include "Runtime/Allocator/MemoryManager.h"
#include "Runtime/Serialize/Transfer/FileCacherRead.h"
#include "Runtime/Serialize/Transfer/SerializedFileFormat.h"
#include "Runtime/Serialize/Transfer/TransferOptions.h"
#include "Runtime/Serialize/Transfer/TypeTree.h"
#include "Runtime/Utilities/ByteSwap.h"
#include "Runtime/Utilities/FormatString.h"
#include "Runtime/Utilities/LogAssert.h"
#include "Runtime/Utilities/StoredCount.h"

#include <cstring>

using namespace SerializedFileVersion;

namespace
{
// Lower bounds of the stored records, so that a damaged count fails before anything is sized by
// it: a type record holds at least its int32 class id, an object entry its 32-bit local id, byte
// start, byte size and type, a script type its file index and 32-bit local id.
constexpr size_t kMinTypeRecordSize = 4;
// Four 32-bit fields. Formats with wide local ids store at least 20 bytes, so the bound is lower
// than needed there but never too strict.
constexpr size_t kMinObjectEntrySize = 16;
constexpr size_t kMinScriptTypeSize = 8;
// Hashes and GUIDs are stored as 32-bit words.
constexpr size_t kHashWords = sizeof(Hash128::bytes) / sizeof(uint32_t);
// ParseExternals reads GUIDs with kHashWords, so both types must have the same size.
static_assert(sizeof(GUID::data) == sizeof(Hash128::bytes));
} // namespace

// Returns false in every case, so that a caller can fail with one return statement. Without a
// message m_MetadataProblem keeps its value.
template <bool kSwap> bool SerializedMetadataReader<kSwap>::Fail(const char* message)
{
    // The open reports it once, with the file's name (SerializedFile::GetOpenProblem).
    if (message != nullptr)
        m_File.m_MetadataProblem = EngineString(message, m_File.m_Label);
    return false;
}

template <bool kSwap> bool SerializedMetadataReader<kSwap>::FailNamingFile(const char* message)
{
    m_File.m_MetadataFailureNamedFile = true;
    return Fail(message);
}

// A failed read changes neither the cursor nor the value. The size is compared with the bytes
// left, so no pointer past m_End is ever formed.
template <bool kSwap> template <typename T> bool SerializedMetadataReader<kSwap>::Read(T& value)
{
    if (static_cast<size_t>(m_End - m_Cursor) < sizeof(T))
        return false;
    // The cursor can stand at any offset, for example after a string or a one-byte flag, so the
    // value is copied rather than read through a cast pointer.
    std::memcpy(&value, m_Cursor, sizeof(T));
    m_Cursor += sizeof(T);
    if constexpr (kSwap && sizeof(T) > 1)
        value = SwapBytes(value);
    return true;
}

// Swaps within each word but keeps the order of the words, which is why hashes and GUIDs are not
// read as plain bytes.
template <bool kSwap> bool SerializedMetadataReader<kSwap>::ReadWords(uint32_t* words, size_t count)
{
    for (size_t i = 0; i < count; ++i)
        if (!Read(words[i]))
            return false;
    return true;
}

template <bool kSwap> bool SerializedMetadataReader<kSwap>::ReadString(EngineString& text)
{
    if (m_Cursor == m_End)
        return false;
    // The search stops at m_End, so an unterminated string fails instead of running out of the
    // buffer.
    const void* terminator = std::memchr(m_Cursor, 0, static_cast<size_t>(m_End - m_Cursor));
    if (terminator == nullptr)
        return false;
    const size_t length = static_cast<size_t>(static_cast<const uint8_t*>(terminator) - m_Cursor);
    text.assign(reinterpret_cast<const char*>(m_Cursor), length);
    // Steps over the terminator as well: "abc" has length 3 and moves the cursor by 4, an empty
    // string moves it by 1.
    m_Cursor += length + 1;
    return true;
}

template <bool kSwap> bool SerializedMetadataReader<kSwap>::AlignFromStart()
{
    const size_t offset = static_cast<size_t>(m_Cursor - m_Begin);
    // The outer mask turns a padding of 4 into 0: offset 5 gives 3, offset 8 gives 4 and then 0.
    const size_t padding = (4 - (offset & 3)) & 3;
    if (static_cast<size_t>(m_End - m_Cursor) < padding)
        return false;
    m_Cursor += padding;
    return true;
}

template <bool kSwap> bool SerializedMetadataReader<kSwap>::ReadLocalID(int64_t& localID)
{
    if (m_Version < kWideLocalIDs)
    {
        int32_t narrow;
        if (!Read(narrow))
            return false;
        // Widening keeps the sign, so a stored -1 stays -1 in 64 bits.
        localID = narrow;
        return true;
    }
    // Only wide ids are aligned. The padding comes before the id, so it depends on where the
    // preceding field ended.
    return AlignFromStart() && Read(localID);
}

template <bool kSwap> bool SerializedMetadataReader<kSwap>::ParseMetadata()
{
    SerializedFile& file = m_File;
    if (m_Version >= kEngineVersionString && !ReadString(file.m_VersionString))
        return false;
    if (m_Version >= kTargetPlatform)
    {
        if (!Read(file.m_TargetPlatform))
            return false;
        if (file.m_TargetPlatform != SerializedFile::kTargetPlatform)
            return Fail(
                FormatString("The file can not be loaded because it was created for another build target that "
                             "is not compatible with this platform.\nPlease make sure to build AssetBundles "
                             "using the build target platform that it is used by.\nFile's Build target is: %d\n",
                             file.m_TargetPlatform)
                    .c_str());
    }
    // Formats older than the flag have a type tree in every record, so the default must be
    // non-zero before ParseTypeRecord tests it.
    file.m_HasTypeTrees = 1;
    if (m_Version >= kTypeTreesFlag && !Read(file.m_HasTypeTrees))
        return false;

    int32_t typeCount;
    if (!Read(typeCount))
        return false;
    // Entries that name a raw class id fall back to the first type record.
    if (m_Version < kTypeIndexedObjects && typeCount <= 0)
        return Fail("Unable to load type information from this file.");
    // Also refuses a negative count. With 40 bytes left, at most 10 records are accepted.
    if (!CountFitsInBytes(typeCount, kMinTypeRecordSize, BytesLeft()))
        return false;
    file.m_Types.resize_initialized(static_cast<size_t>(typeCount), SerializedTypeRecord());
    // A zero flag means that the record still lacks its stripped flag and script type index, which
    // the first object entry using it supplies. Newer formats store both in the record, so their
    // flags start at 1.
    m_TypeSeen.resize_initialized(static_cast<size_t>(typeCount), m_Version >= kTypeScriptIndex ? 1 : 0);
    for (int32_t i = 0; i < typeCount; ++i)
    {
        int32_t rawClassID;
        if (!ParseTypeRecord(file.m_Types[static_cast<size_t>(i)], rawClassID))
            return false;
        // Kept in record order, so when two records share a raw class id the lookup finds the
        // first.
        if (m_Version < kTypeIndexedObjects)
            m_RawClassIDToType.push_back({rawClassID, static_cast<uint32_t>(i)});
    }
    // The word is read only to move the cursor to the object count.
    if (m_Version >= kTypesTrailingWord && m_Version <= kLastTypesTrailingWord)
    {
        int32_t skipped;
        if (!Read(skipped))
            return false;
    }
    if (!ParseObjects())
        return false;
    // Has to follow ParseObjects, since a file without objects passes whatever its version string
    // says.
    if (!CheckVersionString())
        return false;
    if (m_Version >= kScriptTypes && !ParseScriptTypes())
        return false;
    if (!ParseExternals())
        return false;
    if (m_Version >= kExternalGUIDs)
    {
        EngineString userInformation{MemLabelId(kMemTempAlloc)};
        if (!ReadString(userInformation))
            return false;
    }
    // Bytes left over are a failure too: they mean that the fields were not laid out as the
    // version says.
    return m_Cursor == m_End;
}

template <bool kSwap>
bool SerializedMetadataReader<kSwap>::ParseTypeRecord(SerializedTypeRecord& record, int32_t& rawClassID)
{
    if (!Read(rawClassID))
        return false;
    int32_t classID = rawClassID;
    if (m_Version >= kTypeIndexedObjects && !Read(record.stripped))
        return false;
    if (m_Version >= kTypeScriptIndex && !Read(record.scriptTypeIndex))
        return false;
    // Older formats use various negative ids, all treated as -1 here. The caller still gets the
    // stored number: for -5 the map holds -5, which object entries name, while the record is
    // handled as -1.
    if (m_Version < kTypeIndexedObjects && classID < 0)
        classID = -1;
    if (m_Version >= kTypeHashes)
    {
        // The script hash is present only for these two ids. Reading it for another class, or
        // missing it here, would shift every later field.
        if ((classID == -1 || classID == kMonoBehaviourClassID) &&
            !ReadWords(reinterpret_cast<uint32_t*>(record.scriptID.bytes), kHashWords))
            return false;
        if (!ReadWords(reinterpret_cast<uint32_t*>(record.oldTypeHash.bytes), kHashWords))
            return false;
    }
    record.type = FindTypeForClassID(classID);
    if (!m_File.m_HasTypeTrees)
        return true;
    record.typeTree = VORUN_NEW(TypeTree, kMemTypeTree)(MemLabelId(kMemTypeTree));
    // The tree has to leave m_Cursor just behind itself, because the next record starts there.
    return record.typeTree->Read(m_Cursor, m_End, m_Version, kSwap);
}

// Finds the type record for an entry that names a raw class id, then reconciles the record's type
// with the entry's own 16-bit class id, which wins when they differ.
template <bool kSwap>
bool SerializedMetadataReader<kSwap>::ResolveLegacyType(SerializedObjectEntry& entry, int32_t rawClassID,
                                                        uint16_t classID, uint8_t stripped, int16_t scriptTypeIndex)
{
    uint32_t typeIndex = 0;
    for (const RawClassIDType& pair : m_RawClassIDToType)
        if (pair.rawClassID == rawClassID)
        {
            typeIndex = pair.typeIndex;
            break;
        }
    const RuntimeType* entryType = FindTypeForClassID(classID);
    SerializedTypeRecord& record = m_File.m_Types[typeIndex];
    // The first entry to reach such a record gives it its type. A later entry of another class
    // then takes the branch below.
    if (record.type == nullptr || record.GetPersistentTypeID() == -1)
    {
        record.type = entryType;
        record.compareEnabled = 0;
    }
    if (record.type != entryType)
    {
        // This can grow m_Types, so the record reference must not be used afterwards; the new type
        // is reached through its index.
        typeIndex = m_File.FindOrCreateType(entryType, stripped, scriptTypeIndex, -1);
        m_File.m_Types[typeIndex].compareEnabled = 0;
        // Keeps the flags parallel to m_Types. An added type counts as seen because the call
        // already gave it its stripped flag and script type index.
        m_TypeSeen.resize_initialized(m_File.m_Types.size(), 1);
    }
    entry.typeIndex = typeIndex;
    return true;
}

// Finds the script of an object whose format has no script type table: adds up the sizes of the
// type tree's top-level fields until m_Script, then reads the reference from the object's data at
// that offset.
template <bool kSwap>
bool SerializedMetadataReader<kSwap>::ExtractScriptReference(const SerializedObjectEntry& entry,
                                                             int16_t& scriptTypeIndex)
{
    const TypeTree* tree = m_File.m_Types[entry.typeIndex].typeTree;
    if (tree == nullptr)
        return Fail("Script extraction failure");
    uint64_t offset = 0;
    for (TypeTreeIterator child = tree->Root().Children(); !child.IsNull(); child = child.Next())
    {
        if (std::strcmp(child.GetName(), "m_Script") == 0)
        {
            // The reference's file id and path id, both int32.
            int32_t reference[2];
            if (offset + sizeof(reference) > entry.byteSize)
                return Fail("Script extraction failure");
            // Expects byteStart to include the data offset already, so ParseObjects must rebase
            // the entry before calling this.
            ReadCacherRange(*m_File.m_Cacher, reference,
                            static_cast<size_t>(m_File.m_StartOffset + entry.byteStart + offset), sizeof(reference));
            if constexpr (kSwap)
                for (int32_t& word : reference)
                    word = SwapBytes(word);
            scriptTypeIndex = m_File.FindOrAddScriptType(reference[0], reference[1]);
            return true;
        }
        const int32_t size = child.GetNode().m_ByteSize;
        // A negative size gives no fixed length, so the position of the following fields cannot be
        // computed.
        if (size < 0)
            return Fail("Script extraction failure");
        offset += static_cast<uint32_t>(size);
        // A one-byte field at offset 12 ends at 13, and the next one starts at 16.
        if ((child.GetNode().m_MetaFlag & kTransferMetaAlignAfter) != 0)
            offset = (offset + 3) & ~uint64_t(3);
    }
    return Fail("Script extraction failure");
}

template <bool kSwap> bool SerializedMetadataReader<kSwap>::ParseObjects()
{
    SerializedFile& file = m_File;
    int32_t count;
    if (!Read(count))
        return false;
    if (!CountFitsInBytes(count, kMinObjectEntrySize, BytesLeft()))
        return false;
    file.m_Objects.reserve(static_cast<size_t>(count));
    const EngineString invalid = FormatString("Invalid serialized file. File: \"%s\"", file.GetPathName().c_str());
    for (int32_t i = 0; i < count; ++i)
    {
        SerializedObjectEntry entry{};
        uint32_t type = 0;
        uint16_t classID = 0;
        uint16_t destroyed = 0;
        int16_t scriptTypeIndex = -1;
        uint8_t stripped = 0;
        if (!ReadLocalID(entry.localID) || !Read(entry.byteStart) || !Read(entry.byteSize) || !Read(type))
            return false;
        if (m_Version < kTypeIndexedObjects && !Read(classID))
            return false;
        if (m_Version <= kLastObjectDestroyedFlag && !Read(destroyed))
            return false;
        if (m_Version >= kScriptTypes && m_Version < kTypeScriptIndex && !Read(scriptTypeIndex))
            return false;
        if (m_Version >= kObjectStripped && m_Version < kTypeScriptIndex && !Read(stripped))
            return false;

        if (m_Version < kTypeIndexedObjects)
            ResolveLegacyType(entry, static_cast<int32_t>(type), classID, stripped, scriptTypeIndex);
        else if (type >= file.m_Types.size())
            // Outside the format: the entry would name a type that does not exist.
            return FailNamingFile(invalid.c_str());
        else
            entry.typeIndex = type;

        const uint64_t start = uint64_t(entry.byteStart) + m_DataOffset;
        // Computed in 64 bits and checked before the narrowing below. With a data offset of 4096,
        // byte start 100 and size 50, the object ends at 4246, which must not exceed m_DataEnd.
        if (start + entry.byteSize > SerializedFileHeader::kMaxFileSize || start + entry.byteSize > m_DataEnd)
            return false;
        entry.byteStart = static_cast<uint32_t>(start);

        if (m_Version < kTypeScriptIndex)
        {
            // An entry without a script type index of its own takes it from its object data.
            if (m_Version < kScriptTypes &&
                file.m_Types[entry.typeIndex].GetPersistentTypeID() == kMonoBehaviourClassID &&
                !ExtractScriptReference(entry, scriptTypeIndex))
                return false;
            SerializedTypeRecord& record = file.m_Types[entry.typeIndex];
            uint8_t& seen = m_TypeSeen[entry.typeIndex];
            // The first entry defines the record and later ones are compared with it. A different
            // stripped flag is an error, while a different script type index moves the entry to
            // another type: if the first has index 0 and the second 1, the record keeps 0.
            if (!seen)
            {
                record.stripped = stripped;
                record.scriptTypeIndex = scriptTypeIndex;
                seen = 1;
            }
            if (record.stripped != stripped)
                return FailNamingFile(invalid.c_str());
            if (record.scriptTypeIndex != scriptTypeIndex)
            {
                entry.typeIndex = file.FindOrCreateType(record.type, stripped, scriptTypeIndex, -1);
                m_TypeSeen.resize_initialized(file.m_Types.size(), 1);
            }
        }
        file.m_Objects.push_back(entry);
    }
    return true;
}

template <bool kSwap> bool SerializedMetadataReader<kSwap>::CheckVersionString()
{
    const SerializedFile& file = m_File;
    // Without type trees nothing in the file describes the stored layout, so the version has to
    // match, except for files with no objects and builtin resources.
    if (file.m_Objects.empty() || file.m_HasTypeTrees || (file.m_Options & kTransferOptionBuiltinResourceFile) != 0)
        return true;
    const char* version = file.m_VersionString.c_str();
    const char* lineFeed = std::strchr(version, '\n');
    // With a line feed only the text after the first one counts, and it must be exactly "2".
    const bool matches = lineFeed != nullptr ? std::strcmp(lineFeed + 1, "2") == 0
                                             : std::strcmp(version, SerializedFile::kEngineVersion) == 0;
    if (matches)
        return true;
    return FailNamingFile(
        FormatString("Invalid serialized file version. File: \"%s\". Expected version: %s. Actual version: %s.",
                     file.GetPathName().c_str(), SerializedFile::kEngineVersion, version)
            .c_str());
}

// Older formats skip this; their list is built by ExtractScriptReference through
// FindOrAddScriptType.
template <bool kSwap> bool SerializedMetadataReader<kSwap>::ParseScriptTypes()
{
    int32_t count;
    if (!Read(count) || !CountFitsInBytes(count, kMinScriptTypeSize, BytesLeft()))
        return false;
    for (int32_t i = 0; i < count; ++i)
    {
        ScriptTypeReference reference;
        if (!Read(reference.fileIndex) || !ReadLocalID(reference.localID))
            return false;
        m_File.m_ScriptTypes.push_back(reference);
    }
    return true;
}

template <bool kSwap> bool SerializedMetadataReader<kSwap>::ParseExternals()
{
    int32_t count;
    // One byte is the least an external takes, the terminator of an empty path.
    if (!Read(count) || !CountFitsInBytes(count, 1, BytesLeft()))
        return false;
    EngineString dropped{MemLabelId(kMemTempAlloc)};
    for (int32_t i = 0; i < count; ++i)
    {
        // Appended before it is read, so a failure leaves a partly filled last entry.
        ExternalReference& external = m_File.m_Externals.emplace_back();
        if (m_Version >= kExternalDroppedString && !ReadString(dropped))
            return false;
        if (m_Version >= kExternalGUIDs && (!ReadWords(external.guid.data, kHashWords) || !Read(external.type)))
            return false;
        if (!ReadString(external.path))
            return false;
    }
    return true;
}

// The member templates are defined in this file only, so both forms must be instantiated here for
// other files to link.
template class SerializedMetadataReader<false>;
template class SerializedMetadataReader<true>;
