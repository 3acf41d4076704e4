#pragma once
// One serialized file: its header and metadata are parsed completely at open time (types with
// optional stored type trees, the object table sorted by local id, script types, externals);
// afterwards single objects are read on request into already created objects. One thread at a
// time; only the reference count is atomic.
#include "Runtime/Allocator/MemoryLabels.h"
#include "Runtime/Allocator/dynamic_array.h"
#include "Runtime/BaseClasses/RuntimeType.h"
#include "Runtime/Utilities/EngineString.h"
#include "Runtime/Utilities/GUID.h"
#include "Runtime/Utilities/Hash128.h"
#include "Runtime/Utilities/dynamic_block_array.h"

#include <atomic>
#include <cstdint>

class FileCacherRead;
class Object;
class ResourceImage;
class TypeTree;

struct SerializedTypeRecord
{
    const RuntimeType* type = nullptr;
    Hash128 scriptID;
    Hash128 oldTypeHash;
    uint8_t stripped = 0;
    // Cleared when the reader corrected the record's class from an object entry.
    uint8_t compareEnabled = 1;
    int16_t scriptTypeIndex = -1;
    // Owned; null when the file has no type trees.
    TypeTree* typeTree = nullptr;
    // -1 not yet compared with the current layout, 0 equal, 1 different.
    int32_t equalsCurrent = -1;

    PersistentTypeID GetPersistentTypeID() const { return type != nullptr ? type->persistentTypeID : -1; }
};

struct SerializedObjectEntry
{
    int64_t localID;
    // Absolute: the data offset is included.
    uint32_t byteStart;
    uint32_t byteSize;
    uint32_t typeIndex;
};

struct ScriptTypeReference
{
    int32_t fileIndex = -1;
    int64_t localID = 0;
};

struct ExternalReference
{
    EngineString path{MemLabelId(kMemString)};
    int32_t type = 0;
    GUID guid;
};

// The companion images "resG", "res" and "resS", owned by the file.
struct ResourceImageSet
{
    ResourceImage* images[3] = {};
};

// Gives the full class name of a script object; false when the object is not a script. The
// script class installs it when it registers; without it, no script is ever named.
using ScriptClassNameHint = bool (*)(const Object& object, EngineString& className);
// Main thread, during start-up, before any file is read.
void SetScriptClassNameHint(ScriptClassNameHint hint);

class SerializedFile
{
  public:
    static constexpr int32_t kTargetPlatform = 9;
    static constexpr const char* kEngineVersion = "2018.1.6f1";

    enum OpenResult : int32_t
    {
        kOpenSucceeded = 0,
        kOpenInvalid = -1,
        kOpenVersionTooNew = 1,
        kOpenTooLarge = 2,
    };

    explicit SerializedFile(MemLabelId label);
    SerializedFile(const SerializedFile&) = delete;
    SerializedFile& operator=(const SerializedFile&) = delete;

    // Takes ownership of the images. size -1: the file's size.
    int32_t Open(const char* path, const ResourceImageSet& images, size_t cacheBlockSize, int32_t secondCacherOption,
                 int32_t options, uint64_t startOffset = 0, int64_t size = -1);
    void Retain() { m_RefCount.fetch_add(1, std::memory_order_relaxed); }
    // The last reference destroys and frees the file.
    void Release();

    // Mode 1: the persistent manager's read. The converted flag tells that the stored tree was
    // used because the layout differs from the current class.
    void ReadObjectData(int64_t localID, int32_t mode, bool persistent, const TypeTree** outTypeTree,
                        bool* outConverted, Object& object);

    bool HasObject(int64_t localID) const { return FindObject(localID) != nullptr; }
    const RuntimeType* ClassOfObject(int64_t localID) const;
    void CollectLocalIDs(dynamic_array<int64_t>& out) const;
    int64_t LargestLocalID() const { return m_Objects.empty() ? 0 : m_Objects.back().localID; }
    bool ObjectCreationInfo(int64_t localID, const RuntimeType** outType, ScriptTypeReference* outScript,
                            MemLabelId* outLabel) const;
    void AppendExternal(const ExternalReference& external);
    const SerializedObjectEntry* FindObject(int64_t localID) const;

    size_t GetExternalCount() const { return m_Externals.size(); }
    const ExternalReference& GetExternal(size_t index) const { return m_Externals[index]; }
    const dynamic_array<ScriptTypeReference>& GetScriptTypes() const { return m_ScriptTypes; }
    const dynamic_array<SerializedTypeRecord>& GetTypes() const { return m_Types; }
    const dynamic_array<SerializedObjectEntry>& GetObjects() const { return m_Objects; }
    int32_t GetOptions() const { return m_Options; }
    int32_t GetTargetPlatform() const { return m_TargetPlatform; }
    bool IsBigEndian() const { return m_BigEndian != 0; }
    bool HasTypeTrees() const { return m_HasTypeTrees != 0; }
    const EngineString& GetVersionString() const { return m_VersionString; }
    ResourceImage* GetResourceImage(int index) const { return m_ResourceImages.images[index]; }
    MemLabelId GetMemoryLabel() const { return m_Label; }
    EngineString GetPathName() const;
    // Why the last open failed, naming the file; empty after a success. The open logs nothing: its
    // caller reports this, once per file.
    const EngineString& GetOpenProblem() const { return m_OpenProblem; }

    // Logs the size-mismatch message of the class. A script behaviour's message names its
    // script's class when the script reference resolves to an object the script-name hint
    // knows (SetScriptClassNameHint).
    static void ReportSizeMismatch(const Object& object, const RuntimeType* type, size_t expected, size_t read,
                                   const ScriptTypeReference& script = ScriptTypeReference());

    // Use Release.
    ~SerializedFile();

  private:
    template <bool kSwap> friend class SerializedMetadataReader;
    int32_t ReadHeader();
    int32_t Refuse(int32_t result, const EngineString& problem);
    void ApplyClassReplacements();
    // Records whether the object's current layout equals the record's stored tree: 0 equal, 1
    // different or no stored tree.
    static void CompareStoredTree(SerializedTypeRecord& record, Object& object, uint32_t options);
    uint32_t FindOrCreateType(const RuntimeType* type, uint8_t stripped, int16_t scriptTypeIndex, int32_t model);
    int16_t FindOrAddScriptType(int32_t fileIndex, int64_t localID);

    MemLabelId m_Label;
    dynamic_array<SerializedTypeRecord> m_Types;
    uint64_t m_StartOffset = 0;
    uint64_t m_AvailableSize = 0;
    dynamic_array<SerializedObjectEntry> m_Objects;
    uint8_t m_BigEndian = 0;
    int32_t m_Options = 0;
    uint8_t m_HasTypeTrees = 1;
    int32_t m_TargetPlatform = -2;
    dynamic_array<ScriptTypeReference> m_ScriptTypes;
    dynamic_block_array<ExternalReference, 1024> m_Externals;
    EngineString m_VersionString;
    EngineString m_OpenProblem;
    // What the metadata reader found wrong, and whether its text names the file.
    EngineString m_MetadataProblem;
    bool m_MetadataFailureNamedFile = false;
    FileCacherRead* m_Cacher = nullptr;
    ResourceImageSet m_ResourceImages;
    std::atomic<int32_t> m_RefCount{1};
};

// Null for -1; else the registered class or the placeholder type of an unregistered id.
const RuntimeType* FindTypeForClassID(int32_t classID);
