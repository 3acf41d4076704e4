#pragma once
// Writes serialized files of any supported format version (2 to 17) in either byte order, from
// type records, object data and the tables of the metadata. Object data comes from the engine's own
// transfers (WriteObjectData) or is given as bytes.
#include "Runtime/BaseClasses/Object.h"
#include "Runtime/Serialize/SerializedFile.h"
#include "Runtime/Serialize/Transfer/InMemoryTransfer.h"
#include "Runtime/Serialize/Transfer/SerializedFileFormat.h"

#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

struct WrittenType
{
    int32_t classID = -1;
    // Written when the file has type trees; null writes a root node "Base" alone.
    const TypeTree* tree = nullptr;
    int16_t scriptTypeIndex = -1;
    uint8_t stripped = 0;
    Hash128 scriptID{};
    Hash128 oldTypeHash{};
};

struct WrittenObject
{
    int64_t localID = 0;
    // Index into the writer's types.
    uint32_t typeIndex = 0;
    InMemoryTransfer::Bytes data;
};

struct WrittenExternal
{
    std::string path;
    GUID guid;
    int32_t type = 0;
};

class SerializedFileWriter
{
  public:
    int32_t version = SerializedFileVersion::kCurrent;
    bool bigEndian = false;
    bool typeTrees = true;
    std::string engineVersion = SerializedFile::kEngineVersion;
    int32_t targetPlatform = SerializedFile::kTargetPlatform;
    std::vector<WrittenType> types;
    std::vector<WrittenObject> objects;
    std::vector<ScriptTypeReference> scriptTypes;
    std::vector<WrittenExternal> externals;
    // A written raw type field replaces the type index of every object when set (malformed files).
    int64_t rawTypeOverride = -1;

    InMemoryTransfer::Bytes Build() const;
    // The object's fields through the binary stream write (file data: references as stored).
    static InMemoryTransfer::Bytes WriteObjectData(Object& object, uint32_t options = kTransferOptionFileData);
    static TypeTree BuildTree(Object& object);
    static bool WriteFile(const std::string& path, const InMemoryTransfer::Bytes& bytes);

  private:
    class MetadataWriter;
};
