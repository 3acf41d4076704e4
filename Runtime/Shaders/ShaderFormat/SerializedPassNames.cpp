/*
 * Converts a pass between names held in its records and small integers that refer to one table,
 * m_NameIndices. ResolvePassNames builds an IndexToName lookup and walks the programs to fill in
 * names and keyword sets; BuildPassNameIndices walks the same lists with a NameToIndex that
 * refills the table as it meets names. Both walks visit only stages whose bit is set in
 * m_ProgramMask. A record list added to one walk must be added to the other, or its names are lost
 * or keep stale indices.
 */
#include "Runtime/Shaders/ShaderFormat/SerializedPassNames.h"

#include "Runtime/Shaders/ShaderFormat/SerializedShader.h"
#include "Runtime/Shaders/ShaderKeywords.h"

#include <string>
#include <string_view>
#include <unordered_map>

namespace
{
// Holds pointers to the strings inside the pass's m_NameIndices, so that table must stay unchanged
// for as long as this object is used.
class IndexToName
{
  public:
    explicit IndexToName(const SerializedPass& pass)
    {
        // The binding must be a reference, since the address taken has to be that of the table's
        // own string and not of a loop copy. If an index occurs twice, emplace keeps the first
        // name.
        for (const auto& [name, index] : pass.m_NameIndices)
            m_Names.emplace(index, &name);
    }
    void Resolve(NamedShaderParameter& record) const { Resolve(record.m_NameIndex, record.m_Name); }
    void Resolve(int32_t index, EngineString& name) const
    {
        // Records added by SubProgramRecordBuilder carry -1 and already hold their name, which
        // must stay.
        if (index == -1)
            return;
        const auto found = m_Names.find(index);
        if (found != m_Names.end())
            name = *found->second;
    }
    // Returns null for an unknown index, which lets the keyword loop skip it.
    const EngineString* Find(int32_t index) const
    {
        const auto found = m_Names.find(index);
        return found != m_Names.end() ? found->second : nullptr;
    }

  private:
    std::unordered_map<int32_t, const EngineString*> m_Names;
};

template <typename Record> void ResolveAll(const IndexToName& table, std::vector<Record>& records)
{
    for (Record& record : records)
        table.Resolve(record);
}

// Gives each distinct name the next free integer, so the names A, B, A get 0, 1, 0. The map serves
// the lookups and the pass's table receives the same pairs in index order.
class NameToIndex
{
  public:
    // Old entries have to go first, because numbering restarts at 0 and would clash with them.
    explicit NameToIndex(SerializedPass& pass) : m_Pass(pass) { m_Pass.m_NameIndices.clear(); }
    int32_t IndexOf(const EngineString& name)
    {
        const std::string key(name.c_str(), name.size());
        const auto found = m_Indices.find(key);
        if (found != m_Indices.end())
            return found->second;
        // Taken before the insertion, so the first name gets 0.
        const int32_t index = static_cast<int32_t>(m_Indices.size());
        m_Indices.emplace(key, index);
        m_Pass.m_NameIndices.emplace_back(name, index);
        return index;
    }
    template <typename Record> void Assign(std::vector<Record>& records)
    {
        for (Record& record : records)
            record.m_NameIndex = IndexOf(record.m_Name);
    }

  private:
    SerializedPass& m_Pass;
    std::unordered_map<std::string, int32_t> m_Indices;
};
} // namespace

void ResolvePassNames(SerializedPass& pass)
{
    const IndexToName table(pass);
    for (int32_t stage = 0; stage < kProgramStageCount; ++stage)
    {
        if (!pass.HasStage(stage))
            continue;
        for (SerializedSubProgram& sub : pass.programs[stage].m_SubPrograms)
        {
            ResolveAll(table, sub.m_VectorParams);
            ResolveAll(table, sub.m_MatrixParams);
            ResolveAll(table, sub.m_TextureParams);
            ResolveAll(table, sub.m_UAVParams);
            for (ConstantBuffer& buffer : sub.m_ConstantBuffers)
            {
                table.Resolve(buffer.m_NameIndex, buffer.m_Name);
                ResolveAll(table, buffer.m_VectorParams);
                ResolveAll(table, buffer.m_MatrixParams);
                for (StructParameter& structure : buffer.m_StructParams)
                {
                    table.Resolve(structure);
                    ResolveAll(table, structure.m_VectorMembers);
                    ResolveAll(table, structure.m_MatrixMembers);
                }
            }
            ResolveAll(table, sub.m_ConstantBufferBindings);
            ResolveAll(table, sub.m_BufferParams);
            // The set is rebuilt from the stored indices alone; keywords enabled earlier do not
            // survive.
            sub.m_Keywords.Clear();
            for (const uint16_t index : sub.m_KeywordIndices)
            {
                // Two numberings meet here: the stored index is a position in this pass's table,
                // while the set uses the index ShaderKeywords gives to the name, creating one if
                // needed.
                if (const EngineString* name = table.Find(index))
                    sub.m_Keywords.Enable(ShaderKeywords::GetOrCreateIndex(name->c_str()));
            }
        }
    }
}

// The order of the walk decides the integers, so moving a line here changes the stored table
// though the names still resolve.
void BuildPassNameIndices(SerializedPass& pass)
{
    NameToIndex table(pass);
    for (int32_t stage = 0; stage < kProgramStageCount; ++stage)
    {
        if (!pass.HasStage(stage))
            continue;
        for (SerializedSubProgram& sub : pass.programs[stage].m_SubPrograms)
        {
            table.Assign(sub.m_VectorParams);
            table.Assign(sub.m_MatrixParams);
            table.Assign(sub.m_TextureParams);
            table.Assign(sub.m_UAVParams);
            // The names of all buffers are numbered before any of their members. With new names,
            // buffers P holding a and Q holding b give P 0, Q 1, a 2, b 3; a single loop would
            // give a 1 and Q 2.
            for (ConstantBuffer& buffer : sub.m_ConstantBuffers)
                buffer.m_NameIndex = table.IndexOf(buffer.m_Name);
            for (ConstantBuffer& buffer : sub.m_ConstantBuffers)
            {
                table.Assign(buffer.m_VectorParams);
                table.Assign(buffer.m_MatrixParams);
                for (StructParameter& structure : buffer.m_StructParams)
                {
                    structure.m_NameIndex = table.IndexOf(structure.m_Name);
                    table.Assign(structure.m_VectorMembers);
                    table.Assign(structure.m_MatrixMembers);
                }
            }
            table.Assign(sub.m_ConstantBufferBindings);
            table.Assign(sub.m_BufferParams);
            sub.m_KeywordIndices.clear();
            // Keywords are visited by ascending ShaderKeywords index, so the order in which they
            // were enabled has no effect.
            for (int32_t keyword = 0; keyword < ShaderKeywordSet::kMaxKeywords; ++keyword)
            {
                // Keyword indices are stored in 16 bits, so a keyword's position in the table must
                // not exceed 65535.
                if (sub.m_Keywords.IsEnabled(keyword))
                    sub.m_KeywordIndices.push_back(
                        static_cast<uint16_t>(table.IndexOf(ShaderKeywords::GetKeywordName(keyword))));
            }
        }
    }
}
