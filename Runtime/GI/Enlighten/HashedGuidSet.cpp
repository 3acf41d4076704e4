/*
 * Keeps 128-bit ids in a vector that is sorted and stripped of duplicates only when it is read.
 * Append, Remove and Clear mark the order and the digest as stale, and GetSorted and GetDigest
 * rebuild them on demand, so even Contains and Size can rearrange the entries.
 */
#include "Runtime/GI/Enlighten/HashedGuidSet.h"

#include "Runtime/Utilities/SpookyHash.h"

#include <algorithm>
#include <cstring>

namespace
{
void Halves(const Hash128& h, uint64_t& first, uint64_t& second)
{
    // Read in the machine's byte order, so the sorting order isn't that of the bytes on a
    // little-endian machine.
    std::memcpy(&first, h.bytes, 8);
    std::memcpy(&second, h.bytes + 8, 8);
}
} // namespace

bool GuidLess(const Hash128& a, const Hash128& b)
{
    uint64_t a1, a2, b1, b2;
    Halves(a, a1, a2);
    Halves(b, b1, b2);
    return a1 != b1 ? a1 < b1 : a2 < b2;
}

void HashedGuidSet::Append(const Hash128& id)
{
    m_Entries.push_back(id);
    MarkChanged();
}

bool HashedGuidSet::Remove(const Hash128& id)
{
    auto it = std::find(m_Entries.begin(), m_Entries.end(), id);
    if (it == m_Entries.end())
        return false;
    *it = m_Entries.back();
    // The last entry has filled the gap, which avoids shifting but breaks the order.
    m_Entries.pop_back();
    MarkChanged();
    return true;
}

bool HashedGuidSet::Contains(const Hash128& id)
{
    const std::vector<Hash128>& sorted = GetSorted();
    return std::binary_search(sorted.begin(), sorted.end(), id, GuidLess);
}

void HashedGuidSet::Clear()
{
    m_Entries.clear();
    MarkChanged();
}

void HashedGuidSet::MarkChanged()
{
    m_SortPending = true;
    m_DigestPending = true;
}

size_t HashedGuidSet::Size() { return GetSorted().size(); }

const std::vector<Hash128>& HashedGuidSet::GetSorted()
{
    if (m_SortPending)
    {
        std::stable_sort(m_Entries.begin(), m_Entries.end(), GuidLess);
        // Removes only equal neighbours, so it relies on the sort.
        m_Entries.erase(std::unique(m_Entries.begin(), m_Entries.end()), m_Entries.end());
        m_SortPending = false;
    }
    return m_Entries;
}

GuidDigest HashedGuidSet::GetDigest()
{
    if (m_DigestPending)
    {
        // Each id is hashed with the previous result as its seed, so order matters and the sorted
        // list is used. An empty set gives {0, 0}.
        uint64_t h1 = 0, h2 = 0;
        for (const Hash128& id : GetSorted())
            SpookyHash::Hash128(id.bytes, sizeof(id.bytes), &h1, &h2);
        m_Digest = {h1, h2};
        m_DigestPending = false;
    }
    return m_Digest;
}

std::vector<Hash128> GuidsNotIn(HashedGuidSet& from, HashedGuidSet& other)
{
    std::vector<Hash128> out;
    if (from.GetDigest() == other.GetDigest())
        return out;
    const std::vector<Hash128>& a = from.GetSorted();
    const std::vector<Hash128>& b = other.GetSorted();
    // Needs both lists sorted by GuidLess: {1, 2, 3} against {2} gives {1, 3}.
    std::set_difference(a.begin(), a.end(), b.begin(), b.end(), std::back_inserter(out), GuidLess);
    return out;
}
