#pragma once
// The fast read kind: fields in declaration order as raw little-endian values, aligned to 4
// where the transfer code asks, through the block-cached reader. Used when the stored layout
// equals the current class (and by cloning). Counts read from the stream are checked against
// the bytes left in the object before anything is resized.
#include "Runtime/Serialize/Transfer/BlockCachedReader.h"
#include "Runtime/Serialize/Transfer/ObjectPersistence.h"
#include "Runtime/Serialize/Transfer/SerializeTraits.h"
#include "Runtime/Serialize/Transfer/StreamingInfo.h"
#include "Runtime/Serialize/Transfer/TransferOptions.h"
#include "Runtime/Utilities/StoredCount.h"

#include <cstddef>
#include <cstdint>
#include <type_traits>

class BinaryStreamRead : public TransferBase<BinaryStreamRead>
{
  public:
    explicit BinaryStreamRead(uint32_t options = 0, void* userData = nullptr) : m_Options(options), m_UserData(userData)
    {
    }

    // The caller opens it over the object's range (InitRead) and closes it (EndRead).
    BlockCachedReader& GetCachedReader() { return m_Reader; }

    static constexpr bool IsReading() { return true; }
    static constexpr bool IsWriting() { return false; }
    static constexpr bool IsRemapping() { return false; }
    static constexpr bool kFillsEveryBasicElement = true;
    static constexpr bool IsBuildingTypeTree() { return false; }
    uint32_t GetOptions() const { return m_Options; }
    void* GetUserData() const { return m_UserData; }
    void SetUserData(void* userData) { m_UserData = userData; }
    bool IsWritingFileData() const { return false; }
    // A count that could not fit in the object was met; the object's data is incomplete.
    bool HasFailed() const { return m_Failed; }
    // An object found its stored data inconsistent; reported as HasFailed.
    void MarkCorrupt() { m_Failed = true; }

    // The stored layout is the current one: the stored version is the version being set.
    void SetVersion(int32_t version) { m_Version = version; }
    bool StoredVersionIsCurrent() const { return true; }
    bool StoredVersionEquals(int32_t version) const { return m_Version == version; }
    bool StoredVersionAtMost(int32_t version) const { return m_Version <= version; }

    void ReadDirect(void* destination, size_t size) { m_Reader.ReadBytes(destination, size); }
    void Align() { m_Reader.Align4(); }
    void AlignDirect() { m_Reader.Align4(); }

    void TransferTypelessSize(const char* name, int32_t& size, uint32_t metaFlags = 0);
    // A null destination skips the bytes; aligns to 4 after them.
    void TransferTypelessBytes(int32_t size, void* data);
    void TransferStreamingInfo(const char* name, StreamingInfo& info);
    bool TransferObjectReference(const char* name, const char* typeName, InstanceID& id, uint32_t metaFlags = 0)
    {
        int32_t fileID = 0;
        int64_t pathID = 0;
        m_Reader.Read(fileID);
        m_Reader.Read(pathID);
        id = (m_Options & kTransferOptionFileData) != 0 ? FileIDAndPathIDToInstanceID({fileID, pathID}) : fileID;
        return true;
    }

    // TransferBase primitives.
    template <typename T> bool TransferBasic(const char* name, T& value, uint32_t metaFlags)
    {
        if constexpr (std::is_same_v<T, bool>)
        {
            // A stored byte other than 0 or 1 is no valid bool: true for any non-zero byte.
            uint8_t stored = 0;
            m_Reader.Read(stored);
            value = stored != 0;
        }
        else
            m_Reader.Read(value);
        return true;
    }
    bool BeginField(const char* name, const char* typeName, uint32_t metaFlags, const void* address) { return true; }
    void EndField() {}
    bool BeginArray(const char* name, const char* typeName, int32_t& count, uint32_t metaFlags, size_t minElementSize)
    {
        m_Reader.Read(count);
        return CountFits(count, minElementSize);
    }
    void EndArray() { m_Reader.Align4(); }
    template <typename T> bool TransferBasicElements(const char* name, T* elements, int32_t count)
    {
        m_Reader.ReadBytes(elements, sizeof(T) * static_cast<size_t>(count));
        if constexpr (std::is_same_v<T, bool>)
            NormalizeStoredBools(elements, count);
        return true;
    }

    // The bytes of the object's range after the cursor.
    uint64_t GetBytesLeft() const
    {
        const size_t position = m_Reader.GetAbsolutePosition();
        return position < m_Reader.GetRangeEnd() ? m_Reader.GetRangeEnd() - position : 0;
    }
    // False (and the count 0) for a negative count or one whose elements cannot fit in the
    // bytes left; the reader logs the corruption and yields zeros from then on.
    bool CountFits(int32_t& count, size_t minElementSize)
    {
        // Blocks are clamped to the object's range, so what the block holds certainly remains.
        if (CountFitsInBytes(count, minElementSize, m_Reader.BytesLeftInBlock()) ||
            CountFitsInBytes(count, minElementSize, GetBytesLeft()))
            return true;
        ReportBadCount(count, minElementSize);
        count = 0;
        return false;
    }

  private:
    void ReportBadCount(int32_t count, size_t minElementSize);

    BlockCachedReader m_Reader;
    uint32_t m_Options;
    void* m_UserData;
    int32_t m_Version = 1;
    bool m_Failed = false;
};
