/*
 * Turns a walk over an object's fields into a flat run of bytes that holds no names, type names or
 * version numbers. Values go through m_Writer into the block it has locked, so the writer must be
 * attached before the first value and finished after the last. An array takes three calls in
 * order: BeginArray stores the count, TransferBasicElements the elements, EndArray the padding.
 * The file data option changes the stored bytes in one place, the object references.
 */
#pragma once
// The fast write kind: fields in declaration order as raw little-endian values through the
// block-cached writer, zero padding to 4 where the transfer code aligns.
#include "Runtime/Serialize/Transfer/BlockCachedWriter.h"
#include "Runtime/Serialize/Transfer/ObjectPersistence.h"
#include "Runtime/Serialize/Transfer/SerializeTraits.h"
#include "Runtime/Serialize/Transfer/StreamingInfo.h"
#include "Runtime/Serialize/Transfer/TransferOptions.h"

#include <cstddef>
#include <cstdint>

// Cloning writes for this platform: the value a serialized file holds before it names one.
constexpr int32_t kTargetPlatformUnknown = -2;

class BinaryStreamWrite : public TransferBase<BinaryStreamWrite>
{
  public:
    explicit BinaryStreamWrite(uint32_t options = 0, int32_t targetPlatform = kTargetPlatformUnknown,
                               int32_t reserved = 0, void* userData = nullptr)
        : m_Options(options), m_UserData(userData), m_TargetPlatform(targetPlatform)
    {
    }

    // The caller attaches it to a cache writer (InitWrite) and finishes it.
    BlockCachedWriter& GetCachedWriter() { return m_Writer; }

    static constexpr bool IsReading() { return false; }
    static constexpr bool IsWriting() { return true; }
    static constexpr bool IsRemapping() { return false; }
    static constexpr bool kFillsEveryBasicElement = false;
    static constexpr bool IsBuildingTypeTree() { return false; }
    uint32_t GetOptions() const { return m_Options; }
    void* GetUserData() const { return m_UserData; }
    void SetUserData(void* userData) { m_UserData = userData; }
    bool IsWritingFileData() const { return (m_Options & kTransferOptionFileData) != 0; }
    int32_t GetTargetPlatform() const { return m_TargetPlatform; }

    // Keeps the version in memory only; nothing goes into the stream. The two comparisons below
    // therefore answer for the version last set here, or 1 before any call: after SetVersion(2),
    // StoredVersionEquals(2) is true and StoredVersionAtMost(1) is false.
    void SetVersion(int32_t version) { m_Version = version; }
    bool StoredVersionIsCurrent() const { return true; }
    bool StoredVersionEquals(int32_t version) const { return m_Version == version; }
    bool StoredVersionAtMost(int32_t version) const { return m_Version <= version; }

    void Align() { m_Writer.Align4(); }

    void TransferTypelessSize(const char* name, int32_t& size, uint32_t metaFlags = 0) { m_Writer.Write(size); }
    // Stores no length itself. A reader needs the one written by TransferTypelessSize to know
    // where the bytes end.
    void TransferTypelessBytes(int32_t size, const void* data)
    {
        m_Writer.WriteBytes(data, static_cast<size_t>(size));
        m_Writer.Align4();
    }
    void TransferStreamingInfo(const char* name, StreamingInfo& info)
    {
        info.Transfer(*this);
        m_Writer.Align4();
    }
    // Stores two values back to back with no padding between them. Without the file data option
    // they are the instance ID itself and 0, which means something only while that ID is valid.
    // With it, the ID is translated to a file index and an identifier in that file, and
    // kInstanceIDNone skips the translation and stores a default identifier.
    bool TransferObjectReference(const char* name, const char* typeName, InstanceID& id, uint32_t metaFlags = 0)
    {
        LocalSerializedObjectIdentifier stored{id, 0};
        if ((m_Options & kTransferOptionFileData) != 0)
            stored = id != kInstanceIDNone ? InstanceIDToFileIDAndPathID(id) : LocalSerializedObjectIdentifier{};
        m_Writer.Write(stored.localSerializedFileIndex);
        m_Writer.Write(stored.localIdentifierInFile);
        return true;
    }

    // TransferBase primitives.
    template <typename T> bool TransferBasic(const char* name, T& value, uint32_t metaFlags)
    {
        m_Writer.Write(value);
        return true;
    }
    // Writes nothing, so a field can be found again only by its place in the order.
    bool BeginField(const char* name, const char* typeName, uint32_t metaFlags, const void* address) { return true; }
    void EndField() {}
    bool BeginArray(const char* name, const char* typeName, int32_t& count, uint32_t metaFlags, size_t minElementSize)
    {
        m_Writer.Write(count);
        return true;
    }
    // Pads after the elements: three one-byte elements starting at offset 8 end at 11, and one
    // zero byte brings the cursor to 12.
    void EndArray() { m_Writer.Align4(); }
    // Copies the elements as one block of memory, so T's layout in memory is its stored layout.
    template <typename T> bool TransferBasicElements(const char* name, T* elements, int32_t count)
    {
        m_Writer.WriteBytes(elements, sizeof(T) * static_cast<size_t>(count));
        return true;
    }

  private:
    BlockCachedWriter m_Writer;
    uint32_t m_Options;
    void* m_UserData;
    int32_t m_TargetPlatform;
    int32_t m_Version = 1;
};
