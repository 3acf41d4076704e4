#pragma once
// A process-wide table from strings to ids, kept in strcmp order, that owns copies of its
// strings (label Shader, alignment 16). Guarded by its own ReadWriteSpinLock: look-ups take the
// read side, inserts the write side, and the copy of a new string is made between the two, so
// a thread never holds both. The property names, shader tags and shader keywords each keep one.
#include "Runtime/Threads/ReadWriteSpinLock.h"

#include <cstdint>
#include <cstring>
#include <map>

class ShaderStringTable
{
  public:
    // Constant-initialised, so static initialisers of other units may test Exists().
    constexpr ShaderStringTable() = default;
    ShaderStringTable(const ShaderStringTable&) = delete;
    ShaderStringTable& operator=(const ShaderStringTable&) = delete;

    // Start-up and shutdown, on the main thread while no other thread uses the table.
    void Create();
    void Destroy();
    bool Exists() const { return m_Map != nullptr; }

    // False when the string is not in the table.
    bool Find(const char* text, int32_t& id) const;

    // The id of the string, inserting it when absent. makeId(count, storedCopy) runs under the
    // write lock only for a string still absent; count is the number of strings in the table. It
    // returns the new id, or -1 to refuse the string (the copy is then freed and -1 returned).
    template <class MakeId> int32_t FindOrInsert(const char* text, MakeId makeId);

    // visit(text, id) for every string in strcmp order, under the read lock.
    template <class Visit> void ForEach(Visit visit) const;

    // Runs read() under the read lock, for data kept beside the table and changed only inside
    // makeId.
    template <class Read> decltype(auto) ReadLocked(Read read) const
    {
        ReadWriteSpinLock::AutoReadLock lock(m_Lock);
        return read();
    }

  private:
    struct TextLess
    {
        bool operator()(const char* a, const char* b) const { return std::strcmp(a, b) < 0; }
    };
    using Map = std::map<const char*, int32_t, TextLess>;

    static char* CopyText(const char* text);
    static void FreeText(const char* text);

    mutable ReadWriteSpinLock m_Lock;
    Map* m_Map = nullptr;
};

template <class MakeId> int32_t ShaderStringTable::FindOrInsert(const char* text, MakeId makeId)
{
    int32_t id = -1;
    if (Find(text, id))
        return id;
    char* copy = CopyText(text);
    ReadWriteSpinLock::AutoWriteLock lock(m_Lock);
    const auto found = m_Map->find(copy);
    if (found != m_Map->end())
    {
        // Another thread inserted it between the look-up and the write lock.
        FreeText(copy);
        return found->second;
    }
    id = makeId(static_cast<int32_t>(m_Map->size()), static_cast<const char*>(copy));
    if (id == -1)
    {
        FreeText(copy);
        return -1;
    }
    m_Map->emplace(copy, id);
    return id;
}

template <class Visit> void ShaderStringTable::ForEach(Visit visit) const
{
    ReadWriteSpinLock::AutoReadLock lock(m_Lock);
    if (m_Map == nullptr)
        return;
    for (const auto& entry : *m_Map)
        visit(entry.first, entry.second);
}
