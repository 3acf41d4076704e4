#pragma once
// Named converters that turn a binary payload of a description into the bytes of a byte-array
// field: {"base64": "..."} uses "base64"; {"file": "PATH", "as": NAME} reads the file (relative
// to the description's folder) and hands its bytes to the converter NAME ("raw" keeps them).
// Asset classes register the converters their payloads need. Registration on the main thread
// before any description is written.
#include <rapidjson/document.h>

#include <cstdint>
#include <functional>
#include <map>
#include <string>
#include <vector>

// Reads a payload file named by a description; false with the error text. Tools read from the
// description's folder; the fuzz target refuses every file.
using PayloadFileLoader = std::function<bool(const std::string& path, std::vector<uint8_t>& bytes, std::string& error)>;

struct ConverterInput
{
    // The whole converter object, e.g. {"base64": "..."}.
    const rapidjson::Value& request;
    const PayloadFileLoader& loadFile;
};

// Fills out with the field's bytes; false with a message (the caller puts the path in front).
using DataConverter = bool (*)(const ConverterInput& input, std::vector<uint8_t>& out, std::string& error);

// Builds the stored bytes of a whole object from the JSON value of the key it claims (e.g. a
// shader's "shader" description or a mesh's "mesh" geometry); the object's "fields" then apply on
// top. False with a message.
using DescribedObjectBuilder = bool (*)(const rapidjson::Value& description, std::vector<uint8_t>& bytes,
                                        std::string& error);

// The same for builders that read payload files named in the description (a texture's images).
using DescribedObjectFileBuilder = bool (*)(const rapidjson::Value& description, const PayloadFileLoader& loadFile,
                                            std::vector<uint8_t>& bytes, std::string& error);

// The resource file beside the serialized file being written ("<file>.resS"), where objects may
// keep bulk bytes (a texture's pixels) that they name by offset and size.
struct ResourceStreamFile
{
    std::string name;
    std::vector<uint8_t> bytes;

    // Appends at an offset aligned to 16 bytes and returns that offset.
    uint32_t Append(const uint8_t* data, size_t size);
};

// The same for builders that may also put bytes into the resource file; without one (null) a
// description that asks for it is an error.
using DescribedObjectStreamBuilder = bool (*)(const rapidjson::Value& description, const PayloadFileLoader& loadFile,
                                              ResourceStreamFile* stream, std::vector<uint8_t>& bytes,
                                              std::string& error);

struct DescribedObjectBuilderEntry
{
    std::string key;
    DescribedObjectBuilder build = nullptr;
    DescribedObjectFileBuilder buildWithFiles = nullptr;
    DescribedObjectStreamBuilder buildWithStream = nullptr;

    bool Build(const rapidjson::Value& description, const PayloadFileLoader& loadFile, std::vector<uint8_t>& bytes,
               std::string& error, ResourceStreamFile* stream = nullptr) const
    {
        if (buildWithStream != nullptr)
            return buildWithStream(description, loadFile, stream, bytes, error);
        return buildWithFiles != nullptr ? buildWithFiles(description, loadFile, bytes, error)
                                         : build(description, bytes, error);
    }
};

class GeneratedPayloadFiles;

// Expands one entry of an object list, {"file": PATH, "as": NAME, "id": LOCAL ID, ...}, into the
// descriptions of several objects, appended to `objects` (an array) with `allocator`. Payload
// files that those descriptions name and the expander makes go to `generated`. False with a
// message (the caller puts the entry's path in front).
using DescribedObjectExpander = bool (*)(const rapidjson::Value& entry, const PayloadFileLoader& loadFile,
                                         GeneratedPayloadFiles& generated, rapidjson::Value& objects,
                                         rapidjson::Document::AllocatorType& allocator, std::string& error);

class DataConverterRegistry
{
  public:
    // With "base64" and "raw", and the object builders of the asset classes (shaders, meshes).
    DataConverterRegistry();

    // A later registration of the same name replaces the earlier one.
    void Register(const std::string& name, DataConverter converter);
    const DataConverter* Find(const std::string& name) const;

    // Object builders by class name; a later registration of the class replaces the earlier one.
    void RegisterObjectBuilder(const std::string& className, const std::string& key, DescribedObjectBuilder build);
    void RegisterObjectBuilder(const std::string& className, const std::string& key, DescribedObjectFileBuilder build);
    void RegisterObjectBuilder(const std::string& className, const std::string& key,
                               DescribedObjectStreamBuilder build);
    const DescribedObjectBuilderEntry* FindObjectBuilder(const std::string& className) const;

    // Expanders of object-list entries by their "as" name; a later registration replaces.
    void RegisterObjectExpander(const std::string& name, DescribedObjectExpander expand);
    DescribedObjectExpander FindObjectExpander(const std::string& name) const;

    // Whether the JSON object asks for a converter rather than describing a record or a reference.
    static bool IsConverterObject(const rapidjson::Value& value);
    // The converter's name a request selects: "base64", or the value of "as"; empty when malformed.
    static std::string SelectedName(const rapidjson::Value& request);

  private:
    std::map<std::string, DataConverter> m_Converters;
    std::map<std::string, DescribedObjectBuilderEntry> m_ObjectBuilders;
    std::map<std::string, DescribedObjectExpander> m_ObjectExpanders;
};

// Loads from the folder the description lives in ("" for the current folder).
PayloadFileLoader FolderPayloadLoader(const std::string& folder);
