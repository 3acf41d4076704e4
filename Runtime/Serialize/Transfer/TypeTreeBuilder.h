#pragma once
// The transfer kind that builds a TypeTree instead of moving data: every visited field becomes a
// node, byte sizes are summed bottom-up and alignment requests are recorded in the meta flags.
// A stack object of one thread.
#include "Runtime/Serialize/Transfer/InstanceID.h"
#include "Runtime/Serialize/Transfer/SerializeTraits.h"
#include "Runtime/Serialize/Transfer/StreamingInfo.h"
#include "Runtime/Serialize/Transfer/TransferOptions.h"
#include "Runtime/Serialize/Transfer/TypeTree.h"

#include <cstddef>
#include <cstdint>

class TypeTreeBuilder : public TransferBase<TypeTreeBuilder>
{
  public:
    // The object's address and size let the builder record native field offsets.
    TypeTreeBuilder(TypeTree& tree, uint32_t options, const void* object = nullptr, size_t objectSize = 0);
    // Fields inside a script's managed instance get its offsets with bit 31 set.
    void SetManagedInstanceRange(const void* instance, size_t size);

    static constexpr bool IsReading() { return false; }
    static constexpr bool IsWriting() { return false; }
    static constexpr bool IsRemapping() { return false; }
    static constexpr bool kFillsEveryBasicElement = false;
    static constexpr bool IsBuildingTypeTree() { return true; }
    uint32_t GetOptions() const { return m_Options; }
    bool IsWritingFileData() const { return false; }
    // A pointer the transferring owner hands to its fields' transfer code (a blob allocator).
    void* GetUserData() const { return m_UserData; }
    void SetUserData(void* userData) { m_UserData = userData; }

    void BeginTransfer(const char* name, const char* typeName, const void* address, uint32_t metaFlags);
    void EndTransfer();
    // An array node with its "size" child.
    void BeginArrayTransfer(const char* name, const char* typeName, const void* sizeAddress, uint32_t metaFlags);
    void EndArrayTransfer();
    void SetVersion(int32_t version) { m_Tree.Node(m_Current).m_Version = static_cast<uint16_t>(version); }
    // The last child of the current node is followed by padding to a multiple of 4.
    void Align();
    void SetByteSize(int32_t size) { m_Tree.Node(m_Current).m_ByteSize = size; }
    // Ors flags into the node just begun; fields begun after it inherit them.
    void AddMetaFlags(uint32_t metaFlags) { m_Tree.Node(m_Current).m_MetaFlag |= metaFlags; }

    // Versions are always current while building.
    bool StoredVersionIsCurrent() const { return true; }
    bool StoredVersionEquals(int32_t version) const
    {
        return m_Tree.GetNodes()[m_Current.GetIndex()].m_Version == version;
    }
    bool StoredVersionAtMost(int32_t version) const
    {
        return m_Tree.GetNodes()[m_Current.GetIndex()].m_Version <= version;
    }

    void TransferTypelessSize(const char* name, int32_t& size, uint32_t metaFlags = 0);
    void TransferTypelessBytes(int32_t size, void* data) { m_TypelessPending = false; }
    void TransferStreamingInfo(const char* name, StreamingInfo& info);
    // "m_FileID" ("int") and "m_PathID" ("SInt64") under a node of the reference's type name.
    bool TransferObjectReference(const char* name, const char* typeName, InstanceID& id, uint32_t metaFlags = 0);
    // The two children of a reference, under the reference node the caller has begun.
    void TransferObjectReferenceFields();

    // TransferBase primitives.
    template <typename T> bool TransferBasic(const char* name, T& value, uint32_t metaFlags)
    {
        BeginTransfer(name, BasicTypeName<T>::kName, &value, metaFlags);
        SetByteSize(static_cast<int32_t>(sizeof(T)));
        EndTransfer();
        return true;
    }
    bool BeginField(const char* name, const char* typeName, uint32_t metaFlags, const void* address)
    {
        BeginTransfer(name, typeName, address, metaFlags);
        return true;
    }
    void EndField() { EndTransfer(); }
    // The count becomes 1: the caller visits one default element.
    bool BeginArray(const char* name, const char* typeName, int32_t& count, uint32_t metaFlags, size_t minElementSize);
    void EndArray();
    template <typename T> bool TransferBasicElements(const char* name, T* elements, int32_t count)
    {
        return TransferBasic(name, elements[0], 0);
    }

    TypeTree& GetTypeTree() { return m_Tree; }

  private:
    TypeTree& m_Tree;
    TypeTreeIterator m_Current;
    uint32_t m_Options;
    int32_t m_FieldIndex = 0;
    const char* m_ObjectStart;
    size_t m_ObjectSize;
    const char* m_ManagedStart = nullptr;
    size_t m_ManagedSize = 0;
    bool m_TypelessPending = false;
    void* m_UserData = nullptr;
};
