#pragma once
// A set of 128-bit identifiers with a digest: appended and removed in any order, sorted (and
// reduced to one entry per identifier) before ordered access, and hashed (SpookyHash V2 chained
// over the sorted identifiers, seeds 0; the empty set gives (0, 0)) so that two sets compare by
// one digest each. Identifiers order by their first 64-bit half, then the second, unsigned.
// Main thread.
#include "Runtime/Utilities/Hash128.h"

#include <cstdint>
#include <vector>

struct GuidDigest
{
    uint64_t first = 0;
    uint64_t second = 0;
    bool operator==(const GuidDigest&) const = default;
};

// The order of identifiers: first 64-bit half, then second, unsigned.
bool GuidLess(const Hash128& a, const Hash128& b);

struct GuidLessThan
{
    bool operator()(const Hash128& a, const Hash128& b) const { return GuidLess(a, b); }
};

class HashedGuidSet
{
  public:
    void Append(const Hash128& id);
    // False when the identifier is not in the set.
    bool Remove(const Hash128& id);
    bool Contains(const Hash128& id);
    void Clear();
    // Marks the set changed: it is sorted and hashed again when next asked.
    void MarkChanged();
    size_t Size();
    // Sorted, one entry per identifier.
    const std::vector<Hash128>& GetSorted();
    GuidDigest GetDigest();

  private:
    std::vector<Hash128> m_Entries;
    bool m_SortPending = false;
    GuidDigest m_Digest;
    bool m_DigestPending = false;
};

// The identifiers only in `from` (not in `other`), in order; empty when the digests agree.
std::vector<Hash128> GuidsNotIn(HashedGuidSet& from, HashedGuidSet& other);
