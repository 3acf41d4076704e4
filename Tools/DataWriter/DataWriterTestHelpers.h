#pragma once
// Test-only: descriptions from JSON text, written into memory, and the objects of a written file
// read back through the engine's serialized-file reader.
#include "Runtime/Allocator/MemoryManager.h"
#include "Runtime/Serialize/SerializedFile.h"
#include "Tools/DataWriter/DataFileDump.h"
#include "Tools/DataWriter/DataFolderBuilder.h"
#include "Tools/DataWriter/DescriptionDocument.h"
#include "Tools/DataWriter/SerializedFileWriter.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace DataWriterTest
{
// The folder's files, or the error text (empty on success).
inline std::string Build(const std::string& json, std::vector<DataFolderFile>& files)
{
    DescriptionDocument description;
    std::string error;
    if (!description.Parse(json, "test.json", error))
        return error;
    DataFolderOptions options;
    options.loadFile = [](const std::string& path, std::vector<uint8_t>& bytes, std::string& message)
    {
        message = path + ": no payload files in this test";
        return false;
    };
    BuildDataFolder(description.Root(), options, files, error);
    return error;
}

inline const DataFolderFile* FindFile(const std::vector<DataFolderFile>& files, const std::string& name)
{
    for (const DataFolderFile& file : files)
        if (file.name == name)
            return &file;
    return nullptr;
}

inline bool WriteBytes(const std::string& path, const std::vector<uint8_t>& bytes)
{
    return SerializedFileWriter::WriteFile(path, bytes);
}

// The dump of a file's bytes stored at path.
inline rapidjson::Document DumpBytes(const std::string& path, const std::vector<uint8_t>& bytes)
{
    rapidjson::Document dump;
    EXPECT_TRUE(WriteBytes(path, bytes));
    std::string error;
    EXPECT_TRUE(DumpSerializedFile(path, dump, error)) << error;
    return dump;
}

// The object with the local id among a dump's objects, or null.
inline const rapidjson::Value* DumpedObject(const rapidjson::Value& dump, int64_t localID)
{
    for (const rapidjson::Value& object : dump["objects"].GetArray())
        if (object["id"].GetInt64() == localID)
            return &object;
    return nullptr;
}

// Every member the description gives is in the dump with an equal value (numbers by value).
inline bool Covers(const rapidjson::Value& dumped, const rapidjson::Value& described)
{
    if (described.IsObject() && dumped.IsObject())
    {
        for (auto member = described.MemberBegin(); member != described.MemberEnd(); ++member)
        {
            const auto found = dumped.FindMember(member->name);
            if (found == dumped.MemberEnd() || !Covers(found->value, member->value))
                return false;
        }
        return true;
    }
    if (described.IsArray() && dumped.IsArray())
    {
        if (described.Size() != dumped.Size())
            return false;
        for (rapidjson::SizeType i = 0; i < described.Size(); ++i)
            if (!Covers(dumped[i], described[i]))
                return false;
        return true;
    }
    if (described.IsNumber() && dumped.IsNumber())
        return described.GetDouble() == dumped.GetDouble();
    return described == dumped;
}
} // namespace DataWriterTest
