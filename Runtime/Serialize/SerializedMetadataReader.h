#pragma once
// Parses a serialized file's metadata from one buffer with a cursor bounded by its end. The
// swapped form converts every int16, int32 and int64 from big-endian and each 32-bit word of
// hashes and GUIDs; single bytes and strings are read unchanged.
#include "Runtime/Serialize/SerializedFile.h"

#include <cstddef>
#include <cstdint>

template <bool kSwap> class SerializedMetadataReader
{
  public:
    SerializedMetadataReader(SerializedFile& file, int32_t version, uint64_t dataOffset, const uint8_t* metadata,
                             size_t size, uint64_t dataEnd)
        : m_File(file), m_Version(version), m_DataOffset(dataOffset), m_Begin(metadata), m_Cursor(metadata),
          m_End(metadata + size), m_DataEnd(dataEnd)
    {
    }

    // True exactly when every field was read and the cursor stands at the metadata end.
    bool ParseMetadata();

  private:
    template <typename T> bool Read(T& value);
    bool ReadWords(uint32_t* words, size_t count);
    bool ReadString(EngineString& text);
    // Padding to the next multiple of 4 counted from the metadata start.
    bool AlignFromStart();
    bool ReadLocalID(int64_t& localID);
    uint64_t BytesLeft() const { return static_cast<uint64_t>(m_End - m_Cursor); }

    bool ParseTypeRecord(SerializedTypeRecord& record, int32_t& rawClassID);
    bool ParseObjects();
    bool ResolveLegacyType(SerializedObjectEntry& entry, int32_t rawClassID, uint16_t classID, uint8_t stripped,
                           int16_t scriptTypeIndex);
    bool ExtractScriptReference(const SerializedObjectEntry& entry, int16_t& scriptTypeIndex);
    bool CheckVersionString();
    bool ParseScriptTypes();
    bool ParseExternals();
    // The message, when there is one, becomes part of the open's problem.
    bool Fail(const char* message = nullptr);
    // For a message that names the file: it is the open's whole problem.
    bool FailNamingFile(const char* message);

    SerializedFile& m_File;
    int32_t m_Version;
    uint64_t m_DataOffset;
    const uint8_t* m_Begin;
    const uint8_t* m_Cursor;
    const uint8_t* m_End;
    uint64_t m_DataEnd;
    // Before version 16 object entries name their type by the raw class id of a record.
    struct RawClassIDType
    {
        int32_t rawClassID;
        uint32_t typeIndex;
    };
    dynamic_array<RawClassIDType> m_RawClassIDToType{MemLabelId(kMemTempAlloc)};
    dynamic_array<uint8_t> m_TypeSeen{MemLabelId(kMemTempAlloc)};
};
