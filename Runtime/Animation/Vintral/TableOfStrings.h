#pragma once
// The table of strings of a blob owner ("m_TOS"): name ids of the blob to their names. Stored as
// a "map" of "pair" entries ("first" the id, "second" the aligned string), written in ascending
// id order; on reading the table is emptied and an id met twice keeps its first entry.
#include "Runtime/Serialize/Transfer/SerializeTraits.h"
#include "Runtime/Utilities/EngineString.h"

#include <cstdint>
#include <map>
#include <vector>

namespace vintral
{
using TableOfStrings = std::map<uint32_t, EngineString>;

struct TableOfStringsEntry
{
    uint32_t first = 0;
    EngineString second;

    static const char* GetTypeString() { return "pair"; }
    template <typename TransferFunction> void Transfer(TransferFunction& transfer)
    {
        transfer.Transfer("first", first);
        transfer.Transfer("second", second);
        transfer.Align();
    }
};
} // namespace vintral

// An id and a string length at least.
template <> constexpr size_t MinStoredSize<vintral::TableOfStringsEntry>() { return 8; }

namespace vintral
{
template <typename TransferFunction> void TransferTableOfStrings(TransferFunction& transfer, TableOfStrings& table)
{
    if constexpr (TransferFunction::IsRemapping())
        return;
    else
    {
        std::vector<TableOfStringsEntry> entries;
        if constexpr (TransferFunction::IsWriting())
        {
            entries.reserve(table.size());
            for (const auto& [id, name] : table)
                entries.push_back({id, name});
        }
        if (!transfer.TransferContainer("m_TOS", "map", entries))
            return;
        if constexpr (TransferFunction::IsReading())
        {
            table.clear();
            for (TableOfStringsEntry& entry : entries)
                table.emplace(entry.first, std::move(entry.second));
        }
    }
}
} // namespace vintral
