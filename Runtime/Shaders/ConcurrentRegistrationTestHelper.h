#pragma once
// Test-only: has eight threads register the same names, each in its own order, all starting
// together, and returns the id every thread got for every name.
#include <atomic>
#include <functional>
#include <string>
#include <thread>
#include <vector>

inline std::vector<std::vector<int32_t>>
RegisterFromEightThreads(const std::vector<std::string>& names, const std::function<int32_t(const char*)>& registerName)
{
    constexpr int32_t kThreads = 8;
    std::vector<std::vector<int32_t>> ids(kThreads, std::vector<int32_t>(names.size(), -1));
    std::atomic<int32_t> ready{0};
    std::vector<std::thread> threads;
    for (int32_t t = 0; t < kThreads; ++t)
        threads.emplace_back(
            [&, t]
            {
                ready.fetch_add(1);
                while (ready.load() < kThreads)
                    std::this_thread::yield();
                const size_t count = names.size();
                for (size_t step = 0; step < count; ++step)
                {
                    // Odd threads walk backwards, and each starts at a different name.
                    const size_t at = (t % 2 == 0) ? (step + size_t(t) * 7) % count : (count - 1 - step);
                    ids[t][at] = registerName(names[at].c_str());
                }
            });
    for (std::thread& thread : threads)
        thread.join();
    return ids;
}

// True when every thread saw the same id for each name and the ids are first, first + 1, ...
// in some order.
inline bool IdsAreDenseAndAgree(const std::vector<std::vector<int32_t>>& ids, int32_t first)
{
    const std::vector<int32_t>& reference = ids[0];
    for (const std::vector<int32_t>& other : ids)
    {
        if (other != reference)
            return false;
    }
    std::vector<bool> seen(reference.size(), false);
    for (int32_t id : reference)
    {
        const int32_t slot = id - first;
        if (slot < 0 || slot >= int32_t(seen.size()) || seen[size_t(slot)])
            return false;
        seen[size_t(slot)] = true;
    }
    return true;
}
