#pragma once
// One serialized file of described objects: each object's bytes from DescribedFieldWriter, the
// file's types in order of first use, its externals in order of first reference. References are
// remembered with their JSON paths, so that the folder can report dangling ones once every file
// is known. Main thread.
#include "Tools/DataWriter/ClassPrototypes.h"
#include "Tools/DataWriter/DescribedFieldWriter.h"
#include "Tools/DataWriter/SerializedFileWriter.h"

#include <map>
#include <set>
#include <string>
#include <utility>
#include <vector>

// The JSON value that asked for the reference names it in messages (DescriptionPaths.h).
struct DescribedReference
{
    const rapidjson::Value* request = nullptr;
    // 0 for this file, else 1 + the external's index.
    int32_t fileID = 0;
    int64_t localID = 0;
};

class DescribedFileWriter : public ReferenceResolver
{
  public:
    explicit DescribedFileWriter(std::string name) : m_Name(std::move(name)) {}

    const std::string& Name() const { return m_Name; }
    // path: the object's JSON path ("scenes[0].objects[3]"); fields may be null; defaults, when
    // given, replace the prototype's bytes (an object builder's). False with the error, e.g. for a
    // local id already taken.
    bool AddObject(const ClassPrototype& prototype, int64_t localID, const rapidjson::Value* fields,
                   const std::string& path, const DataConverterRegistry& converters, const PayloadFileLoader& loadFile,
                   std::string& error, const std::vector<uint8_t>* defaults = nullptr);
    bool HasObject(int64_t localID) const;
    size_t ObjectCount() const { return m_Writer.objects.size(); }
    const std::vector<DescribedReference>& References() const { return m_References; }
    // The file a reference's file id names.
    const std::string& FileName(int32_t fileID) const
    {
        return fileID == 0 ? m_Name : m_Writer.externals[static_cast<size_t>(fileID - 1)].path;
    }

    // The file, its objects in ascending local id (sorted in place, not copied).
    std::vector<uint8_t> Build();

    bool Resolve(const rapidjson::Value& request, int32_t& fileID, int64_t& pathID, std::string& error) override;

  private:
    std::string m_Name;
    SerializedFileWriter m_Writer;
    // The index in the file's script types of the script a behaviour's "m_Script" names (added on
    // first use), so that the reader can bind the script when it produces the behaviour; -1 for
    // other objects.
    int16_t ScriptTypeOf(const ClassPrototype& prototype, const rapidjson::Value* fields, size_t firstReference);

    // One type entry per prototype and script: script behaviours of different classes have trees of
    // their own.
    std::map<std::pair<const ClassPrototype*, int16_t>, uint32_t> m_TypeIndices;
    // Local ids in the order added; while they ascend (the usual case) they are searched there,
    // after the first one out of order in the set.
    std::vector<int64_t> m_AscendingIDs;
    std::set<int64_t> m_UnorderedIDs;
    bool m_Ascending = true;
    // Reused for every object's path, so that no object allocates one.
    std::string m_FieldsPath;
    std::vector<DescribedReference> m_References;
};
