#pragma once
// The record of one clone operation: for each copied object, its source's instance id and the
// copy's. Filled unsorted while the copies are produced, then sorted by source id for lookup.
// Lives only for the operation, on the main thread.
#include "Runtime/Allocator/dynamic_array.h"
#include "Runtime/Serialize/Transfer/InstanceID.h"
#include "Runtime/Serialize/Transfer/ReferenceRemapTransfer.h"

#include <algorithm>
#include <cstddef>

struct TempRemapPair
{
    InstanceID source;
    InstanceID copy;
};

class TempRemapTable
{
  public:
    static constexpr size_t kInitialCapacity = 64;

    TempRemapTable() : m_Pairs(kMemTempAlloc) {}

    void Reserve(size_t count) { m_Pairs.reserve(count); }
    void Add(InstanceID source, InstanceID copy) { m_Pairs.push_back(TempRemapPair{source, copy}); }
    // Source ids are unique, so the order is total.
    void SortBySource()
    {
        std::sort(m_Pairs.begin(), m_Pairs.end(),
                  [](const TempRemapPair& a, const TempRemapPair& b) { return a.source < b.source; });
    }
    // After SortBySource: the pair of `source`, or null when it was not copied.
    const TempRemapPair* Find(InstanceID source) const
    {
        const TempRemapPair* found =
            std::lower_bound(m_Pairs.begin(), m_Pairs.end(), source,
                             [](const TempRemapPair& pair, InstanceID key) { return pair.source < key; });
        return found != m_Pairs.end() && found->source == source ? found : nullptr;
    }

    size_t size() const { return m_Pairs.size(); }
    const TempRemapPair* begin() const { return m_Pairs.begin(); }
    const TempRemapPair* end() const { return m_Pairs.end(); }

  private:
    dynamic_array<TempRemapPair> m_Pairs;
};

// References to a source of the copied set move to its copy; all others keep their target.
class RemapFunctorTempRemapTable : public GenerateIDFunctor
{
  public:
    explicit RemapFunctorTempRemapTable(const TempRemapTable& table) : m_Table(table) {}

    InstanceID MapInstanceID(InstanceID id, uint32_t) override
    {
        const TempRemapPair* pair = m_Table.Find(id);
        return pair != nullptr ? pair->copy : id;
    }

  private:
    const TempRemapTable& m_Table;
};
