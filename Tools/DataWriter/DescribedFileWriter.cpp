/*
 * Collects described objects and turns them into the bytes of one serialized file. AddObject has
 * WriteDescribedFields encode the object, which calls back into Resolve for described references;
 * Resolve notes them in m_References, where ScriptTypeOf then looks up the script. Objects may be
 * added in any id order, since Build sorts them before m_Writer lays out the file. The type
 * entries point to the prototypes' trees, so the prototypes must live until Build.
 */
#include "Tools/DataWriter/DescribedFileWriter.h"

#include <algorithm>
#include <cstring>

bool DescribedFileWriter::AddObject(const ClassPrototype& prototype, int64_t localID, const rapidjson::Value* fields,
                                    const std::string& path, const DataConverterRegistry& converters,
                                    const PayloadFileLoader& loadFile, std::string& error,
                                    const std::vector<uint8_t>* defaults)
{
    if (localID == 0)
    {
        error = path + ".id: 0 names no object";
        return false;
    }
    if (HasObject(localID))
    {
        error = path + ".id: " + std::to_string(localID) + " is already used in " + m_Name;
        return false;
    }
    FieldWriteContext context{*this, converters, loadFile, &prototype.formerNames};
    WrittenObject object;
    object.localID = localID;
    m_FieldsPath.assign(path).append(".fields");
    // References from this index on belong to the object being written, which limits the script
    // search to them.
    const size_t firstReference = m_References.size();
    if (!WriteDescribedFields(prototype.tree, defaults != nullptr ? *defaults : prototype.defaults, fields,
                              m_FieldsPath, context, object.data, error))
        return false;
    const int16_t scriptType = ScriptTypeOf(prototype, fields, firstReference);
    // The key includes the script type, so two behaviours with different scripts get separate type
    // entries. The index offered is the current count, which is the place the new entry takes:
    // with three types stored, it is 3.
    auto [type, added] =
        m_TypeIndices.emplace(std::make_pair(&prototype, scriptType), static_cast<uint32_t>(m_Writer.types.size()));
    if (added)
        m_Writer.types.push_back({prototype.type->persistentTypeID, &prototype.tree, scriptType});
    object.typeIndex = type->second;
    // Rising ids need only a sorted vector. The first smaller id moves all of them to the set for
    // good: after 1 and 5, adding 3 puts 1, 5 and 3 there. An equal id was refused above.
    if (m_Ascending && !m_AscendingIDs.empty() && localID < m_AscendingIDs.back())
    {
        m_UnorderedIDs.insert(m_AscendingIDs.begin(), m_AscendingIDs.end());
        m_Ascending = false;
    }
    if (m_Ascending)
        m_AscendingIDs.push_back(localID);
    else
        m_UnorderedIDs.insert(localID);
    m_Writer.objects.push_back(std::move(object));
    return true;
}

// Gives the index of the object's script in the file's script list, adding it on first use, or -1
// if there is none.
int16_t DescribedFileWriter::ScriptTypeOf(const ClassPrototype& prototype, const rapidjson::Value* fields,
                                          size_t firstReference)
{
    if (std::strcmp(prototype.type->className, "MonoBehaviour") != 0 || fields == nullptr || !fields->IsObject())
        return -1;
    const auto script = fields->FindMember("m_Script");
    if (script == fields->MemberEnd())
        return -1;
    for (size_t index = firstReference; index < m_References.size(); ++index)
    {
        const DescribedReference& reference = m_References[index];
        // Matched by address, which works because the writer passes on the description's own value
        // and not a copy.
        if (reference.request != &script->value)
            continue;
        const ScriptTypeReference written{reference.fileID, reference.localID};
        std::vector<ScriptTypeReference>& scripts = m_Writer.scriptTypes;
        auto found = std::find_if(scripts.begin(), scripts.end(),
                                  [&written](const ScriptTypeReference& known)
                                  { return known.fileIndex == written.fileIndex && known.localID == written.localID; });
        if (found == scripts.end())
            found = scripts.insert(scripts.end(), written);
        return static_cast<int16_t>(found - scripts.begin());
    }
    return -1;
}

bool DescribedFileWriter::HasObject(int64_t localID) const
{
    if (m_Ascending)
        return std::binary_search(m_AscendingIDs.begin(), m_AscendingIDs.end(), localID);
    return m_UnorderedIDs.count(localID) != 0;
}

std::vector<uint8_t> DescribedFileWriter::Build()
{
    // Local ids are unique, so the order is total.
    std::sort(m_Writer.objects.begin(), m_Writer.objects.end(),
              [](const WrittenObject& a, const WrittenObject& b) { return a.localID < b.localID; });
    return m_Writer.Build();
}

bool DescribedFileWriter::Resolve(const rapidjson::Value& request, int32_t& fileID, int64_t& pathID, std::string& error)
{
    // The caller must have checked that "ref" is present, as rapidjson's operator[] requires it.
    const rapidjson::Value& ref = request["ref"];
    if (!ref.IsInt64() || ref.GetInt64() == 0)
    {
        error = "expected a non-zero local id in \"ref\"";
        return false;
    }
    // Without a "file" member, the reference points into this file.
    std::string file = m_Name;
    for (auto member = request.MemberBegin(); member != request.MemberEnd(); ++member)
    {
        const std::string key(member->name.GetString(), member->name.GetStringLength());
        if (key == "file")
        {
            if (!member->value.IsString())
            {
                error = "expected a file name in \"file\"";
                return false;
            }
            file.assign(member->value.GetString(), member->value.GetStringLength());
        }
        else if (key != "ref")
        {
            error = "a reference holds only \"ref\" and \"file\", not \"" + key + "\"";
            return false;
        }
    }
    fileID = 0;
    if (file != m_Name)
    {
        size_t index = 0;
        while (index < m_Writer.externals.size() && m_Writer.externals[index].path != file)
            ++index;
        if (index == m_Writer.externals.size())
            m_Writer.externals.push_back({file, GUID(), 0});
        // 0 means this file, so externals count from 1: the second one gets 2.
        fileID = static_cast<int32_t>(index + 1);
    }
    pathID = ref.GetInt64();
    m_References.push_back({&request, fileID, pathID});
    return true;
}
