#pragma once
// The transfer kind that reads an object whose stored layout differs from the current class.
// The class's transfer code drives it field by field; each field is looked up by name (or a
// former name) among the stored children of the enclosing field, read at its stored position,
// converted when the stored basic type differs, and left untouched when the file lacks it.
// All reads use absolute positions in the object's byte range. A stack object of one thread.
#include "Runtime/Serialize/Transfer/BlockCachedReader.h"
#include "Runtime/Serialize/Transfer/ObjectPersistence.h"
#include "Runtime/Serialize/Transfer/SerializeTraits.h"
#include "Runtime/Serialize/Transfer/StreamingInfo.h"
#include "Runtime/Serialize/Transfer/TransferOptions.h"
#include "Runtime/Serialize/Transfer/TypeTree.h"
#include "Runtime/Utilities/ByteSwap.h"
#include "Runtime/Utilities/EngineHashMap.h"
#include "Runtime/Utilities/StoredCount.h"

#include <cstdint>
#include <cstring>
#include <type_traits>

class RenamedNameSet;

class TypeTreeCheckedRead;
// Reads the stored value at the reader's current field and writes the requested type.
using ConversionFunction = void (*)(void* destination, TypeTreeCheckedRead& reader);

class TypeTreeCheckedRead : public TransferBase<TypeTreeCheckedRead>
{
  public:
    enum FieldMatch : int32_t
    {
        kFieldAbsent = 0,
        kFieldSameType = 1,
        // Same type, fixed size, no alignment inside: the bytes may be read directly.
        kFieldSameTypeDirect = 2,
        kFieldOtherType = -1,
    };

    TypeTreeCheckedRead();

    // The caller then opens the reader (GetCachedReader().InitRead) over the object's range.
    TypeTreeCheckedRead& Begin(const TypeTree& storedTree, int64_t basePosition, int64_t byteSize, uint32_t options,
                               MemLabelId label);
    BlockCachedReader& GetCachedReader() { return m_Reader; }

    static constexpr bool IsReading() { return true; }
    static constexpr bool IsWriting() { return false; }
    static constexpr bool IsRemapping() { return false; }
    static constexpr bool kFillsEveryBasicElement = false;
    static constexpr bool IsBuildingTypeTree() { return false; }
    uint32_t GetOptions() const { return m_Options; }
    bool IsWritingFileData() const { return false; }
    bool SwapsEndian() const { return (m_Options & kTransferOptionSwapEndian) != 0; }
    MemLabelId GetMemoryLabel() const { return m_Label; }
    // A pointer the transferring owner hands to its fields' transfer code (a blob allocator).
    void* GetUserData() const { return m_UserData; }
    void SetUserData(void* userData) { m_UserData = userData; }

    // More former names of the field that the next BeginTransfer asks for, besides those of the
    // global renamed-field table (a script field's own); that call forgets them.
    void SetNextFieldFormerNames(const RenamedNameSet* formerNames) { m_NextFieldFormerNames = formerNames; }
    // A record is pushed for the three non-zero results; the caller ends it with EndTransfer.
    int32_t BeginTransfer(const char* name, const char* typeName, ConversionFunction* converter,
                          bool acceptAnyType = false);
    void EndTransfer();
    bool BeginArrayTransfer(const char* name, const char* typeName, int32_t& size);
    void EndArrayTransfer();
    bool DidEndTransfer() const { return m_Ended; }
    // Inside an array just begun: false (and the count 0, the corruption logged) for a negative
    // count or one whose stored elements cannot fit in the bytes left. Elements that store no
    // bytes at all are refused beyond maxEmptyElements.
    bool StoredCountFits(int32_t& count, int32_t maxEmptyElements);
    // The bytes of the object's range from the current field on.
    uint64_t GetBytesLeft() const { return BytesLeftAt(m_Current->position); }
    // A stored count that could not fit in the object was met; the object's data is incomplete.
    bool HasFailed() const { return m_Failed; }
    // An object found its stored data inconsistent; reported as HasFailed.
    void MarkCorrupt() { m_Failed = true; }

    void SetVersion(int32_t version) { m_Current->expectedVersion = version; }
    bool StoredVersionIsCurrent() const { return StoredVersion() == m_Current->expectedVersion; }
    bool StoredVersionEquals(int32_t version) const { return StoredVersion() == version; }
    bool StoredVersionAtMost(int32_t version) const { return StoredVersion() <= version; }
    void SetCurrentTypeName(const char* typeName) { m_Current->requestedType = typeName; }
    // Positions come from the stored tree, which records the alignment.
    void Align() {}

    void TransferTypelessSize(const char* name, int32_t& size, uint32_t metaFlags = 0);
    void TransferTypelessBytes(int32_t size, void* data);
    void TransferStreamingInfo(const char* name, StreamingInfo& info);
    // Inline: the id mapping belongs to the object model, which links this library.
    bool TransferObjectReference(const char* name, const char* typeName, InstanceID& id, uint32_t metaFlags = 0)
    {
        if (BeginTransfer(name, typeName, nullptr, true) == kFieldAbsent)
            return false;
        // With file data an absent half counts as 0; a copy in memory without "m_FileID" keeps
        // the reference it had.
        LocalSerializedObjectIdentifier stored;
        const bool hasFileID = TransferBasic("m_FileID", stored.localSerializedFileIndex, 0);
        TransferBasic("m_PathID", stored.localIdentifierInFile, 0);
        EndTransfer();
        if ((m_Options & kTransferOptionFileData) != 0)
            id = FileIDAndPathIDToInstanceID(stored);
        else if (hasFileID)
            id = stored.localSerializedFileIndex;
        return true;
    }

    // The stored value of the current field, with the stored type's width and byte order.
    template <typename T> T ReadCurrentValue()
    {
        // A stored byte other than 0 or 1 is no valid bool: true for any non-zero byte.
        if constexpr (std::is_same_v<T, bool>)
            return ReadCurrentValue<uint8_t>() != 0;
        T value{};
        ReadAt(m_Current->position, &value, sizeof(T));
        if constexpr (sizeof(T) > 1)
        {
            if (SwapsEndian())
                value = SwapBytes(value);
        }
        return value;
    }
    const char* CurrentStoredType() const { return m_Current->node.GetType(); }
    int64_t CurrentPosition() const { return m_Current->position; }
    // The stored (type name) of the current field; for converters.
    const TypeTreeIterator& CurrentStoredNode() const { return m_Current->node; }

    // TransferBase primitives.
    template <typename T> bool TransferBasic(const char* name, T& value, uint32_t metaFlags)
    {
        ConversionFunction converter = nullptr;
        const int32_t match = BeginTransfer(name, BasicTypeName<T>::kName, &converter);
        if (match == kFieldAbsent)
            return false;
        bool read = true;
        if (match > 0)
            value = ReadCurrentValue<T>();
        else if (converter != nullptr)
            converter(&value, *this);
        else
            read = false;
        EndTransfer();
        return read;
    }
    bool BeginField(const char* name, const char* typeName, uint32_t metaFlags, const void* address);
    void EndField() { EndTransfer(); }
    // Validates the stored count against the bytes left in the object before anyone resizes.
    bool BeginArray(const char* name, const char* typeName, int32_t& count, uint32_t metaFlags, size_t minElementSize);
    void EndArray();
    template <typename T> bool TransferBasicElements(const char* name, T* elements, int32_t count)
    {
        // Elements of the same basic type and fixed size lie back to back.
        const TypeTreeIterator sizeNode = m_Current->node.Children();
        const TypeTreeIterator data = sizeNode.IsNull() ? TypeTreeIterator() : NextStored(sizeNode);
        if (!data.IsNull() && CommonStringTable::Equals(data.GetType(), BasicTypeName<T>::kName) &&
            data.GetNode().m_ByteSize == static_cast<int32_t>(sizeof(T)) &&
            (data.GetNode().m_MetaFlag & (kTransferMetaAlignAfter | kTransferMetaContainsAlignedData)) == 0)
        {
            ReadAt(FirstElementPosition(), elements, sizeof(T) * static_cast<size_t>(count));
            if constexpr (std::is_same_v<T, bool>)
                NormalizeStoredBools(elements, count);
            if constexpr (sizeof(T) > 1)
            {
                if (SwapsEndian())
                    for (int32_t i = 0; i < count; ++i)
                        elements[i] = SwapBytes(elements[i]);
            }
            return true;
        }
        for (int32_t i = 0; i < count; ++i)
            TransferBasic(name, elements[i], 0);
        return true;
    }

  private:
    struct PositionRecord
    {
        TypeTreeIterator node;
        const char* requestedType = nullptr;
        int64_t position = 0;
        int32_t expectedVersion = 1;
        int64_t scanPosition = 0;
        TypeTreeIterator scanIterator;
    };
    struct ArrayRecord
    {
        int32_t elementCounter = 0;
        int64_t cachedPosition = -1;
        int32_t cachedIndex = 2147483647;
    };
    // What skipping a stored node needs of its subtree, worked out once per Begin.
    struct StoredNodeFacts
    {
        // The fewest bytes the field can occupy: an array at least its count.
        size_t minimumSize = 0;
        // The first node after the subtree.
        uint32_t subtreeEnd = 0;
        // The node or one below it is an array.
        bool holdsArray = false;
        // The stored size may stand for the field's bytes. Stored trees may carry any negative
        // size; all of them mean variable. A subtree holding an array is variable whatever it
        // claims: trusting the claim would place elements over each other, and the overlapping
        // counts would multiply the work with every level of nesting.
        bool fixedSize = false;
    };

    // A stored field not of fixed size at a position, whose skip is remembered.
    struct SkipStart
    {
        uint32_t node = 0;
        int64_t position = 0;
    };
    struct SkipStartHashPolicy
    {
        static constexpr unsigned kStartShift = 3;
        static uint32_t Hash(const SkipStart& start)
        {
            const uint64_t position = static_cast<uint64_t>(start.position);
            return core::JenkinsIntegerHash(start.node * 0x9E3779B1u ^ static_cast<uint32_t>(position) ^
                                            static_cast<uint32_t>(position >> 32));
        }
        static bool Equal(const SkipStart& a, const SkipStart& b)
        {
            return a.node == b.node && a.position == b.position;
        }
    };

    int32_t StoredVersion() const { return m_Current->node.GetNode().m_Version; }
    void ReadAt(int64_t position, void* destination, size_t size);
    int32_t ReadInt32At(int64_t position);
    // Advances a position over one stored field.
    int64_t SkipStoredField(const TypeTreeIterator& node, int64_t position);
    int64_t SkipVariableField(const TypeTreeIterator& node, int64_t position);
    void LearnStoredTree(const TypeTree& tree);
    const StoredNodeFacts& Facts(const TypeTreeIterator& node) const { return m_NodeFacts[node.GetIndex()]; }
    bool FixedWithoutAlignment(const TypeTreeIterator& node) const;
    // TypeTreeIterator::Next in constant time.
    TypeTreeIterator NextStored(const TypeTreeIterator& node) const;
    int64_t FirstElementPosition() const { return m_Current->position + 4; }
    void PushRecord(const TypeTreeIterator& node, const char* requestedType, int64_t position);
    // False (logged by the reader) for a negative count or elements that cannot fit.
    uint64_t BytesLeftAt(int64_t position) const;
    bool BytesRemain(int64_t count, size_t minElementSize, int64_t position);

    uint32_t m_Options = 0;
    MemLabelId m_Label;
    BlockCachedReader m_Reader;
    int64_t m_BasePosition = 0;
    int64_t m_ByteSize = 0;
    TypeTreeIterator m_StoredRoot;
    PositionRecord* m_Current = nullptr;
    ArrayRecord* m_CurrentArray = nullptr;
    dynamic_array<PositionRecord> m_PositionStack;
    dynamic_array<ArrayRecord> m_ArrayStack;
    dynamic_array<StoredNodeFacts> m_NodeFacts;
    dynamic_array<uint32_t> m_OpenNodes;
    // Where each skip of a field not of fixed size ended. Every step to the next field skips the
    // one just read, so without them each field would be walked once per enclosing field. Used
    // only while the reader is in bounds: out of bounds, what it reads no longer follows from the
    // position.
    EngineHashMap<SkipStart, int64_t, SkipStartHashPolicy> m_SkipEnds;
    bool m_Ended = false;
    bool m_Failed = false;
    void* m_UserData = nullptr;
    const RenamedNameSet* m_NextFieldFormerNames = nullptr;
};
