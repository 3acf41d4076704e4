// The UI system's list-backed set as compiled scripts use it, next to the same swap-remove set
// over std::unordered_map and std::vector, in one process.
#include "Managed/UI/UIListBackedSet.h"
#include "Platform/Torvic/TorvicApi.h"

#include <benchmark/benchmark.h>

#include <cstdint>
#include <unordered_map>
#include <vector>

namespace
{
constexpr int kCount = 10000;

using Managed::System::Object;

// The items (in a managed array, which the collector sees), and a removal order drawn once
// from a fixed seed.
struct Inputs
{
    TorvicArrayOf<Object*>* items;
    std::vector<int32_t> removalOrder;
};

const Inputs& SharedInputs()
{
    static const Inputs inputs = []
    {
        torvic_init("TORVIC Root Domain", "unused_application_configuration");
        Inputs made;
        made.items = Managed::System::Collections::Generic::TorvicNewArrayOf<Object*>(kCount);
        for (int i = 0; i < kCount; ++i)
        {
            TorvicArrayAt(made.items, i) = reinterpret_cast<Object*>(torvic_object_new(TorvicClassOf<Object>()));
            made.removalOrder.push_back(i);
        }
        uint32_t state = 12345u;
        for (int i = kCount - 1; i > 0; --i)
        {
            state = state * 1664525u + 1013904223u;
            std::swap(made.removalOrder[i], made.removalOrder[(state >> 8) % static_cast<uint32_t>(i + 1)]);
        }
        return made;
    }();
    return inputs;
}

// The peer: an item-to-position map and the items, removal moving the last item into the gap.
class PlainSet
{
  public:
    bool AddIfAbsent(Object* item)
    {
        if (!m_Positions.emplace(item, static_cast<int32_t>(m_Items.size())).second)
            return false;
        m_Items.push_back(item);
        return true;
    }
    bool Contains(Object* item) const { return m_Positions.count(item) != 0; }
    bool Remove(Object* item)
    {
        auto found = m_Positions.find(item);
        if (found == m_Positions.end())
            return false;
        const int32_t index = found->second;
        m_Positions.erase(found);
        Object* moved = m_Items.back();
        if (moved != item)
        {
            m_Items[index] = moved;
            m_Positions[moved] = index;
        }
        m_Items.pop_back();
        return true;
    }

  private:
    std::unordered_map<Object*, int32_t> m_Positions;
    std::vector<Object*> m_Items;
};

// Per item: an add-if-absent, a repeated one, a membership test and a removal in shuffled order.
template <class Set> void RunSetWork(benchmark::State& state, Set& set)
{
    const Inputs& inputs = SharedInputs();
    Object** items = reinterpret_cast<Object**>(reinterpret_cast<TorvicArray*>(inputs.items)->elements);
    for (auto _ : state)
    {
        int32_t hits = 0;
        for (int i = 0; i < kCount; ++i)
            hits += set.AddIfAbsent(items[i]);
        for (int i = 0; i < kCount; ++i)
            hits += set.AddIfAbsent(items[i]);
        for (int i = 0; i < kCount; ++i)
            hits += set.Contains(items[i]);
        for (int32_t index : inputs.removalOrder)
            hits += set.Remove(items[index]);
        benchmark::DoNotOptimize(hits);
    }
    state.SetItemsProcessed(state.iterations() * kCount);
}

void BM_ListBackedSet(benchmark::State& state)
{
    SharedInputs();
    auto* set = Managed::VorunEngine::UI::ListBackedSet<Object*>::New();
    RunSetWork(state, *set);
}
BENCHMARK(BM_ListBackedSet);

void BM_ListBackedSet_PlainCpp(benchmark::State& state)
{
    PlainSet set;
    RunSetWork(state, set);
}
BENCHMARK(BM_ListBackedSet_PlainCpp);
} // namespace

BENCHMARK_MAIN();
