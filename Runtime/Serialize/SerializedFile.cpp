#include "Runtime/Serialize/SerializedFile.h"

#include "Runtime/Allocator/MemoryManager.h"
#include "Runtime/BaseClasses/Object.h"
#include "Runtime/BaseClasses/ObjectTransfer.h"
#include "Runtime/Serialize/FormerClassIDTable.h"
#include "Runtime/Serialize/SerializedMetadataReader.h"
#include "Runtime/Serialize/Transfer/BinaryStreamRead.h"
#include "Runtime/Serialize/Transfer/FileCacherRead.h"
#include "Runtime/Serialize/Transfer/ResourceImage.h"
#include "Runtime/Serialize/Transfer/SerializedFileFormat.h"
#include "Runtime/Serialize/Transfer/TypeTree.h"
#include "Runtime/Serialize/Transfer/TypeTreeBuilder.h"
#include "Runtime/Serialize/Transfer/TypeTreeCheckedRead.h"
#include "Runtime/Utilities/FormatBytes.h"
#include "Runtime/Utilities/FormatString.h"
#include "Runtime/Utilities/LogAssert.h"

#include <algorithm>
#include <cstring>

namespace
{
constexpr PersistentTypeID kBuiltinScriptReplacementClassID = 218;
constexpr int64_t kBuiltinScriptLocalID = 12000;
constexpr int32_t kBuiltinResourceHideFlags = 63;

ScriptClassNameHint g_ScriptClassNameHint = nullptr;

uint32_t ReadBigEndian32(const uint8_t* bytes)
{
    return (uint32_t(bytes[0]) << 24) | (uint32_t(bytes[1]) << 16) | (uint32_t(bytes[2]) << 8) | uint32_t(bytes[3]);
}

// The class that replaces a script behaviour: the built-in class behind the default resources'
// script, or the behaviour's own.
PersistentTypeID RemapBuiltinScriptClass(const ScriptTypeReference& script, const ExternalReference& external)
{
    const bool defaultResources = external.path == "library/vorun default resources" ||
                                  (external.guid.data[0] == 0 && external.guid.data[1] == 0 &&
                                   external.guid.data[2] == 14 && external.guid.data[3] == 0);
    return script.localID == kBuiltinScriptLocalID && defaultResources ? kBuiltinScriptReplacementClassID
                                                                       : kMonoBehaviourClassID;
}
} // namespace

void SetScriptClassNameHint(ScriptClassNameHint hint) { g_ScriptClassNameHint = hint; }

const RuntimeType* FindTypeForClassID(int32_t classID)
{
    if (classID == -1)
        return nullptr;
    return RuntimeType::GetDeserializationStubForPersistentTypeID(classID);
}

SerializedFile::SerializedFile(MemLabelId label)
    : m_Label(label), m_Types(label), m_Objects(label), m_ScriptTypes(label), m_Externals(label),
      m_VersionString(label), m_OpenProblem(label), m_MetadataProblem(label)
{
}

SerializedFile::~SerializedFile()
{
    if (m_Cacher != nullptr)
        DeleteWithLabel(m_Cacher, m_Label);
    for (ResourceImage* image : m_ResourceImages.images)
        if (image != nullptr)
            DeleteWithLabel(image, kMemFile);
    for (SerializedTypeRecord& record : m_Types)
        if (record.typeTree != nullptr)
            DeleteWithLabel(record.typeTree, kMemTypeTree);
}

void SerializedFile::Release()
{
    if (m_RefCount.fetch_sub(1, std::memory_order_acq_rel) != 1)
        return;
    const MemLabelId label = m_Label;
    DeleteWithLabel(this, label);
}

EngineString SerializedFile::GetPathName() const
{
    return m_Cacher != nullptr ? m_Cacher->GetPathName() : EngineString();
}

int32_t SerializedFile::Open(const char* path, const ResourceImageSet& images, size_t cacheBlockSize,
                             int32_t secondCacherOption, int32_t options, uint64_t startOffset, int64_t size)
{
    m_StartOffset = startOffset;
    m_Cacher = VORUN_NEW(FileCacherRead, m_Label)(m_Label, path, cacheBlockSize, secondCacherOption != 0);
    const uint64_t fileSize = m_Cacher->GetFileSize();
    m_ResourceImages = images;
    if (fileSize > SerializedFileHeader::kMaxFileSize)
    {
        const uint64_t limit = SerializedFileHeader::kMaxFileSize;
        return Refuse(
            kOpenTooLarge,
            FormatString("Serialized file size of %s (%llu bytes) exceeds maximum. File name: %s.  Serialized files "
                         "over %s (%llu bytes) cannot be loaded by the player.  Some likely ways to reduce this "
                         "are utilizing asset bundles, re-balancing asset locations, or limiting their "
                         "serialized size e.g. limiting the maximum texture sizes.",
                         FormatBytes(static_cast<int64_t>(fileSize)).c_str(), static_cast<unsigned long long>(fileSize),
                         path, FormatBytes(static_cast<int64_t>(limit)).c_str(),
                         static_cast<unsigned long long>(limit)));
    }
    m_AvailableSize = size == -1 ? fileSize : static_cast<uint64_t>(size);
    m_Options = options | static_cast<int32_t>(kTransferOptionSerializedFileRead);
    m_BigEndian = (options & kTransferOptionSwapEndian) != 0 ? 1 : 0;
    return ReadHeader();
}

int32_t SerializedFile::Refuse(int32_t result, const EngineString& problem)
{
    m_OpenProblem = problem;
    return result;
}

int32_t SerializedFile::ReadHeader()
{
    using namespace SerializedFileHeader;
    const EngineString path = GetPathName();
    const uint64_t streamSize = m_Cacher->GetFileSize();
    // The bytes of this file that the stream holds; the available size counts from the stream's start.
    const uint64_t end = std::min(m_AvailableSize, streamSize);
    const uint64_t held = end > m_StartOffset ? end - m_StartOffset : 0;
    if (held == 0)
        return Refuse(kOpenInvalid, FormatString("The serialized file '%s' is empty.", path.c_str()));
    if (held < kSize)
        return Refuse(kOpenInvalid,
                      FormatString("The serialized file '%s' is %llu bytes long, too short for its %u-byte header.",
                                   path.c_str(), static_cast<unsigned long long>(held), kSize));
    uint8_t header[kSize];
    ReadCacherRange(*m_Cacher, header, m_StartOffset, kSize);
    const uint32_t metadataSize = ReadBigEndian32(header + kMetadataSizeOffset);
    const uint32_t fileSize = ReadBigEndian32(header + kFileSizeOffset);
    const uint32_t version = ReadBigEndian32(header + kVersionOffset);
    const uint32_t dataOffset = ReadBigEndian32(header + kDataOffsetOffset);
    const auto damaged = [&]
    {
        return FormatString("The serialized file '%s' has a damaged header (format version %u, file "
                            "size %u, metadata size %u, data offset %u).",
                            path.c_str(), version, fileSize, metadataSize, dataOffset);
    };
    if (metadataSize == kInvalidSize)
        return Refuse(kOpenInvalid, damaged());
    if (version < static_cast<uint32_t>(SerializedFileVersion::kOldestReadable) ||
        version > static_cast<uint32_t>(SerializedFileVersion::kCurrent))
        return Refuse(version < static_cast<uint32_t>(SerializedFileVersion::kOldestReadable) ? kOpenInvalid
                                                                                              : kOpenVersionTooNew,
                      FormatString("The serialized file '%s' has format version %u; this player reads versions %d "
                                   "to %d.",
                                   path.c_str(), version, SerializedFileVersion::kOldestReadable,
                                   SerializedFileVersion::kCurrent));
    const auto truncated = [&]
    {
        return FormatString("The serialized file '%s' is truncated: its header gives %u bytes, the file holds %llu.",
                            path.c_str(), fileSize, static_cast<unsigned long long>(held));
    };

    uint64_t metadataStart;
    uint64_t metadataLength;
    uint64_t objectDataOffset;
    uint64_t dataEnd;
    if (version >= static_cast<uint32_t>(SerializedFileVersion::kMetadataAfterHeader))
    {
        if (dataOffset > fileSize || fileSize == 0 || fileSize == kInvalidSize)
            return Refuse(kOpenInvalid, damaged());
        if (m_StartOffset + fileSize > m_AvailableSize)
            return Refuse(kOpenInvalid, truncated());
        m_BigEndian = header[kEndiannessOffset];
        metadataStart = kSize;
        metadataLength = metadataSize;
        objectDataOffset = dataOffset;
        dataEnd = fileSize;
    }
    else
    {
        // The endianness byte is the first of the metadata-size bytes that end the file.
        if (metadataSize == 0 || fileSize < metadataSize)
            return Refuse(kOpenInvalid, damaged());
        if (m_StartOffset + fileSize > m_AvailableSize)
            return Refuse(kOpenInvalid, truncated());
        const uint64_t endiannessPosition = fileSize - metadataSize;
        ReadCacherRange(*m_Cacher, &m_BigEndian, m_StartOffset + endiannessPosition, 1);
        metadataStart = endiannessPosition + 1;
        metadataLength = metadataSize - 1;
        objectDataOffset = 0;
        dataEnd = fileSize - metadataSize;
    }
    if (m_BigEndian > 1)
        return Refuse(kOpenInvalid, damaged());
    // The metadata must lie inside the stream; the cacher would deliver zeros past its end.
    if (metadataStart + metadataLength > fileSize)
        return Refuse(kOpenInvalid, damaged());
    if (m_StartOffset + metadataStart + metadataLength > streamSize)
        return Refuse(kOpenInvalid, truncated());

    dynamic_array<uint8_t> metadata{MemLabelId(kMemSerialization)};
    metadata.resize_uninitialized(static_cast<size_t>(metadataLength));
    ReadCacherRange(*m_Cacher, metadata.data(), m_StartOffset + metadataStart, static_cast<size_t>(metadataLength));
    const bool parsed = m_BigEndian != 0
                            ? SerializedMetadataReader<true>(*this, static_cast<int32_t>(version), objectDataOffset,
                                                             metadata.data(), metadata.size(), dataEnd)
                                  .ParseMetadata()
                            : SerializedMetadataReader<false>(*this, static_cast<int32_t>(version), objectDataOffset,
                                                              metadata.data(), metadata.size(), dataEnd)
                                  .ParseMetadata();
    // A failure whose message names the file is the whole problem; any other message follows the
    // line that names it.
    if (!parsed && m_MetadataFailureNamedFile)
        return Refuse(kOpenInvalid, m_MetadataProblem);
    if (!parsed)
    {
        EngineString reason = m_MetadataProblem;
        if (!reason.empty() && reason.c_str()[reason.size() - 1] == '\n')
            reason.resize(reason.size() - 1);
        return Refuse(kOpenInvalid,
                      FormatString("The serialized file '%s' has metadata this player cannot read (format version %u, "
                                   "%llu bytes).%s%s",
                                   path.c_str(), version, static_cast<unsigned long long>(metadataLength),
                                   reason.empty() ? "" : "\n", reason.c_str()));
    }
    ApplyClassReplacements();
    m_OpenProblem.clear();
    return kOpenSucceeded;
}

uint32_t SerializedFile::FindOrCreateType(const RuntimeType* type, uint8_t stripped, int16_t scriptTypeIndex,
                                          int32_t model)
{
    const PersistentTypeID classID = type != nullptr ? type->persistentTypeID : -1;
    const bool modelMatches = model < 0 || m_Types[static_cast<size_t>(model)].GetPersistentTypeID() == classID;
    if (modelMatches)
        for (size_t i = 0; i < m_Types.size(); ++i)
        {
            const SerializedTypeRecord& record = m_Types[i];
            if (record.GetPersistentTypeID() == classID && record.stripped == stripped &&
                record.scriptTypeIndex == scriptTypeIndex)
                return static_cast<uint32_t>(i);
        }
    SerializedTypeRecord added;
    added.type = type;
    added.stripped = stripped;
    added.scriptTypeIndex = scriptTypeIndex;
    if (model >= 0)
    {
        const SerializedTypeRecord& source = m_Types[static_cast<size_t>(model)];
        if (source.oldTypeHash != Hash128())
        {
            if (source.typeTree != nullptr)
                added.typeTree = VORUN_NEW(TypeTree, kMemTypeTree)(*source.typeTree);
            added.oldTypeHash = source.oldTypeHash;
        }
    }
    m_Types.push_back(added);
    return static_cast<uint32_t>(m_Types.size() - 1);
}

int16_t SerializedFile::FindOrAddScriptType(int32_t fileIndex, int64_t localID)
{
    for (size_t i = 0; i < m_ScriptTypes.size(); ++i)
        if (m_ScriptTypes[i].fileIndex == fileIndex && m_ScriptTypes[i].localID == localID)
            return static_cast<int16_t>(i);
    m_ScriptTypes.push_back(ScriptTypeReference{fileIndex, localID});
    return static_cast<int16_t>(m_ScriptTypes.size() - 1);
}

void SerializedFile::ApplyClassReplacements()
{
    for (SerializedObjectEntry& entry : m_Objects)
    {
        const uint32_t typeIndex = entry.typeIndex;
        const SerializedTypeRecord& record = m_Types[typeIndex];
        const PersistentTypeID classID = record.GetPersistentTypeID();
        PersistentTypeID replacement = classID;
        if (classID == kMonoBehaviourClassID)
        {
            if (record.scriptTypeIndex < 0 || static_cast<size_t>(record.scriptTypeIndex) >= m_ScriptTypes.size())
                continue;
            const ScriptTypeReference& script = m_ScriptTypes[static_cast<size_t>(record.scriptTypeIndex)];
            if (script.fileIndex < 1 || static_cast<size_t>(script.fileIndex) > m_Externals.size())
                continue;
            replacement = RemapBuiltinScriptClass(script, m_Externals[static_cast<size_t>(script.fileIndex - 1)]);
        }
        else
            replacement = RemapFormerClassID(classID);
        if (replacement != classID)
            entry.typeIndex =
                FindOrCreateType(FindTypeForClassID(replacement), record.stripped, -1, static_cast<int32_t>(typeIndex));
    }
}

const SerializedObjectEntry* SerializedFile::FindObject(int64_t localID) const
{
    // Written files mostly number their objects 1, 2, 3…: the entry at the id's distance from the
    // first is tried before the search, and taken when it is the first entry of that id.
    if (!m_Objects.empty())
    {
        const uint64_t guess = static_cast<uint64_t>(localID) - static_cast<uint64_t>(m_Objects[0].localID);
        if (guess < m_Objects.size() && m_Objects[guess].localID == localID &&
            (guess == 0 || m_Objects[guess - 1].localID < localID))
            return &m_Objects[guess];
    }
    const SerializedObjectEntry* found =
        std::lower_bound(m_Objects.begin(), m_Objects.end(), localID,
                         [](const SerializedObjectEntry& entry, int64_t id) { return entry.localID < id; });
    return found != m_Objects.end() && found->localID == localID ? found : nullptr;
}

const RuntimeType* SerializedFile::ClassOfObject(int64_t localID) const
{
    const SerializedObjectEntry* entry = FindObject(localID);
    return entry != nullptr ? m_Types[entry->typeIndex].type : nullptr;
}

void SerializedFile::CollectLocalIDs(dynamic_array<int64_t>& out) const
{
    for (const SerializedObjectEntry& entry : m_Objects)
    {
        const RuntimeType* type = m_Types[entry.typeIndex].type;
        if (type != nullptr && type->factory != nullptr)
            out.push_back(entry.localID);
    }
}

bool SerializedFile::ObjectCreationInfo(int64_t localID, const RuntimeType** outType, ScriptTypeReference* outScript,
                                        MemLabelId* outLabel) const
{
    const SerializedObjectEntry* entry = FindObject(localID);
    if (entry == nullptr)
        return false;
    const SerializedTypeRecord& record = m_Types[entry->typeIndex];
    *outType = record.type;
    *outScript = ScriptTypeReference{-1, 0};
    if (record.scriptTypeIndex >= 0 && static_cast<size_t>(record.scriptTypeIndex) < m_ScriptTypes.size())
        *outScript = m_ScriptTypes[static_cast<size_t>(record.scriptTypeIndex)];
    *outLabel = m_Label;
    return true;
}

void SerializedFile::AppendExternal(const ExternalReference& external)
{
    ExternalReference& added = m_Externals.emplace_back();
    added.path = external.path;
    added.type = external.type;
    added.guid = external.guid;
}

void SerializedFile::ReadObjectData(int64_t localID, int32_t mode, bool persistent, const TypeTree** outTypeTree,
                                    bool* outConverted, Object& object)
{
    *outConverted = false;
    const SerializedObjectEntry* entry = FindObject(localID);
    if (entry == nullptr)
        return;
    SerializedTypeRecord& record = m_Types[entry->typeIndex];
    const RuntimeType* objectType = object.GetTypeDescriptor();
    if (m_HasTypeTrees && record.compareEnabled && record.equalsCurrent == -1)
        CompareStoredTree(record, object, static_cast<uint32_t>(m_Options));

    uint32_t options = static_cast<uint32_t>(m_Options) | kTransferOptionFileData;
    if (m_BigEndian)
        options |= kTransferOptionSwapEndian;
    if (mode == 1)
        options |= kTransferOptionThreaded;
    Object::SetIsPersistent(&object, persistent);
    ScriptTypeReference script;
    if (record.scriptTypeIndex >= 0 && static_cast<size_t>(record.scriptTypeIndex) < m_ScriptTypes.size())
        script = m_ScriptTypes[static_cast<size_t>(record.scriptTypeIndex)];
    const size_t start = static_cast<size_t>(m_StartOffset + entry->byteStart);
    const size_t size = entry->byteSize;
    ResourceImage* const* images = m_ResourceImages.images;

    // Big-endian objects can only be read through their stored tree, even when it equals the
    // current layout.
    const bool differs = record.typeTree != nullptr && record.equalsCurrent != 0;
    const bool checked = differs || (m_BigEndian && record.typeTree != nullptr);
    if (checked)
    {
        if (differs)
            object.Reset();
        TypeTreeCheckedRead reader;
        reader.Begin(*record.typeTree, static_cast<int64_t>(start), static_cast<int64_t>(size), options,
                     object.GetMemoryLabel());
        reader.GetCachedReader().InitRead(*m_Cacher, start, size);
        reader.GetCachedReader().SetResourceImageGroup(images);
        TransferObjectRoot(object, reader);
        const size_t consumed = reader.GetCachedReader().EndRead() - start;
        if (consumed > size)
            ReportSizeMismatch(object, objectType, size, consumed, script);
        *outConverted = differs;
    }
    else if (!m_BigEndian)
    {
        BinaryStreamRead reader(options);
        reader.GetCachedReader().InitRead(*m_Cacher, start, size);
        reader.GetCachedReader().SetResourceImageGroup(images);
        TransferObjectRoot(object, reader);
        const size_t consumed = reader.GetCachedReader().EndRead() - start;
        if (consumed != size)
            ReportSizeMismatch(object, objectType, size, consumed, script);
    }
    else
    {
        ErrorStringObject(FormatString("The object %lld of the file '%s' is stored big-endian without a type tree and "
                                       "cannot be read.",
                                       static_cast<long long>(localID), GetPathName().c_str())
                              .c_str(),
                          object.GetInstanceID());
    }
    *outTypeTree = record.typeTree;
    if ((m_Options & kTransferOptionBuiltinResourceFile) != 0)
        object.SetHideFlags(kBuiltinResourceHideFlags);
}

void SerializedFile::CompareStoredTree(SerializedTypeRecord& record, Object& object, uint32_t options)
{
    if (record.typeTree == nullptr)
    {
        record.equalsCurrent = 1;
        return;
    }
    TypeTree current(kMemTypeTree);
    BuildTypeTreeForObject(object, current, options | kTransferOptionCompareLayout);
    record.equalsCurrent = TypeTreeIterator::Equals(current.Root(), record.typeTree->Root()) ? 0 : 1;
}

void SerializedFile::ReportSizeMismatch(const Object& object, const RuntimeType* type, size_t expected, size_t read,
                                        const ScriptTypeReference& script)
{
    EngineString message;
    if (type != nullptr && type->persistentTypeID == kMonoBehaviourClassID)
    {
        EngineString scriptName("script unknown or not yet loaded");
        const InstanceID scriptID = FileIDAndPathIDToInstanceID({script.fileIndex, script.localID});
        const Object* loaded = Object::IDToPointerThreadSafe(scriptID, kIDToPointerLocked);
        EngineString className;
        if (loaded != nullptr && g_ScriptClassNameHint != nullptr && g_ScriptClassNameHint(*loaded, className))
            scriptName = FormatString("probably %s?", className.c_str());
        message = FormatString("A script behaviour (%s) has a different serialization layout when loading. (Read %d "
                               "bytes but expected %d bytes)\nDid you #ifdef VORUN_EDITOR a section of your serialized "
                               "properties in any of your scripts?",
                               scriptName.c_str(), static_cast<int>(read), static_cast<int>(expected));
    }
    else if (type == nullptr)
        message = FormatString("Mismatched serialization in an unknown class. (Read %d bytes but expected %d bytes)",
                               static_cast<int>(read), static_cast<int>(expected));
    else if (type->factory != nullptr)
        message =
            FormatString("Mismatched serialization in the builtin class '%s'. (Read %d bytes but expected %d bytes)",
                         type->className, static_cast<int>(read), static_cast<int>(expected));
    else
        message = FormatString("Mismatched serialization in the unknown class with type id '%d'. (Read %d bytes but "
                               "expected %d bytes)",
                               type->persistentTypeID, static_cast<int>(read), static_cast<int>(expected));
    ErrorStringObject(message.c_str(), object.GetInstanceID());
}
