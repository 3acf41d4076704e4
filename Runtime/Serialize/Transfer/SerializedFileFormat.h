#pragma once
// The stored layout of a serialized file, shared by its reader, the type-tree reader and the
// test writers: the header's fields and the format versions at which the metadata changes.
#include <cstdint>

// The header at the file start; every integer big-endian.
namespace SerializedFileHeader
{
inline constexpr uint32_t kSize = 20;
inline constexpr uint32_t kMetadataSizeOffset = 0;
inline constexpr uint32_t kFileSizeOffset = 4;
inline constexpr uint32_t kVersionOffset = 8;
// Start of the object data; from SerializedFileVersion::kMetadataAfterHeader on.
inline constexpr uint32_t kDataOffsetOffset = 12;
// One byte: 0 little-endian, 1 big-endian; from SerializedFileVersion::kMetadataAfterHeader on.
inline constexpr uint32_t kEndiannessOffset = 16;
// A metadata or file size with every bit set marks a damaged header.
inline constexpr uint32_t kInvalidSize = 0xFFFFFFFFu;
// Sizes and object positions are 32-bit, so no file or object range ends beyond this.
inline constexpr uint64_t kMaxFileSize = 0xFFFFFFFFull;
} // namespace SerializedFileHeader

// Format versions. A field named here is stored from its version on; a "Last" name is the last
// version that still stores it.
namespace SerializedFileVersion
{
// Versions 0 and 1 are refused.
inline constexpr int32_t kOldestReadable = 2;
inline constexpr int32_t kCurrent = 17;

// Nested type-tree nodes: version 2 alone stores one skipped word after the byte size, version 3
// alone stores neither index nor meta flags.
inline constexpr int32_t kNestedNodeSkippedWord = 2;
inline constexpr int32_t kNestedNodeWithoutIndex = 3;
// Type trees in the flat form: version 10 alone, then from 12 on; 11 went back to the nested form.
inline constexpr int32_t kFlatTreesOnce = 10;
inline constexpr int32_t kFlatTrees = 12;

// Externals store a GUID and a type, and the metadata ends with a user-information string.
inline constexpr int32_t kExternalGUIDs = 5;
// Externals start with a string that is dropped.
inline constexpr int32_t kExternalDroppedString = 6;
inline constexpr int32_t kEngineVersionString = 7;
// One word after the type records, skipped.
inline constexpr int32_t kTypesTrailingWord = 7;
inline constexpr int32_t kLastTypesTrailingWord = 13;
inline constexpr int32_t kTargetPlatform = 8;
// The metadata follows the header, which holds the data offset and the endianness byte. Before
// it, the endianness byte and the metadata end the file and object starts count from byte 0.
inline constexpr int32_t kMetadataAfterHeader = 9;
// Object entries store a 16-bit destroyed flag.
inline constexpr int32_t kLastObjectDestroyedFlag = 10;
// The script-type table, and each object entry's script type index.
inline constexpr int32_t kScriptTypes = 11;
// The type-trees-present flag; without it every type record has a tree.
inline constexpr int32_t kTypeTreesFlag = 13;
// Type records store their old type hash, and script types their script id before it.
inline constexpr int32_t kTypeHashes = 13;
// Local ids are 64-bit and aligned to 4 from the metadata start; before, 32-bit.
inline constexpr int32_t kWideLocalIDs = 14;
// Object entries store a stripped flag.
inline constexpr int32_t kObjectStripped = 15;
// Object entries name their type record by index and type records store the stripped flag.
// Before, entries name a raw class id and their 16-bit class id, and a negative class id marks a
// script type.
inline constexpr int32_t kTypeIndexedObjects = 16;
// Type records store the script type index; object entries no longer store it nor the stripped
// flag.
inline constexpr int32_t kTypeScriptIndex = 17;
} // namespace SerializedFileVersion

// Type records of this class store a script id hash.
inline constexpr int32_t kMonoBehaviourClassID = 114;
