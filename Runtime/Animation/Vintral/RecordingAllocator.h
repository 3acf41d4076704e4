#pragma once
// An allocator for tests and benchmarks: heap blocks, with every request and release recorded so tests can check
// sizes, alignments and release orders.
#include "Runtime/Animation/Vintral/Allocator.h"

#include <cstdint>
#include <cstdlib>
#include <vector>

namespace vintral
{
namespace memory
{
class RecordingAllocator : public Allocator
{
  public:
    struct Request
    {
        size_t size;
        size_t alignment;
        void* block;
        bool live;
    };

    ~RecordingAllocator()
    {
        for (const Request& r : requests)
            if (r.live)
                std::free(r.block);
    }
    void* Allocate(size_t size, size_t alignment) override
    {
        if (requests.size() >= failFrom)
            return nullptr;
        const size_t rounded = (size + alignment - 1) / alignment * alignment;
        void* block = std::aligned_alloc(alignment, rounded == 0 ? alignment : rounded);
        requests.push_back({size, alignment, block, true});
        return block;
    }
    // Releases and records which request (by index) a block came from.
    void Deallocate(void* pointer) override
    {
        for (size_t i = requests.size(); i-- > 0;)
            if (requests[i].live && requests[i].block == pointer)
            {
                requests[i].live = false;
                releases.push_back(i);
                std::free(pointer);
                return;
            }
        unknownReleases += 1;
    }
    size_t LiveCount() const
    {
        size_t n = 0;
        for (const Request& r : requests)
            n += r.live ? 1 : 0;
        return n;
    }

    std::vector<Request> requests;
    std::vector<size_t> releases;
    int unknownReleases = 0;
    // Requests from this many on fail (return null, not recorded).
    size_t failFrom = SIZE_MAX;
};

// Runs create with the allocator failing from its first request on, then from its second and so
// on until create succeeds (then destroy). Returns the failure points after which a failed
// create left blocks behind or freed blocks it did not own.
template <typename Create, typename Destroy> std::vector<size_t> LeaksOnFailure(Create create, Destroy destroy)
{
    std::vector<size_t> leaks;
    for (size_t limit = 0;; ++limit)
    {
        RecordingAllocator allocator;
        allocator.failFrom = limit;
        auto* record = create(allocator);
        if (record != nullptr)
        {
            destroy(record, allocator);
            return leaks;
        }
        if (allocator.LiveCount() != 0 || allocator.unknownReleases != 0)
            leaks.push_back(limit);
    }
}
} // namespace memory
} // namespace vintral
