// BM_TrackerQueue: the tracker's offline queue of 1,000 stored hits of 300 characters, saved with
// HitQueueStore::Save and loaded back with HitQueueStore::Load through player preferences kept in
// memory (the stored text itself, no copy), against RapidJSON writing the same two-string entries
// to text and parsing them back to strings.
#include "Managed/PluginScripts/HitQueueStore.h"
#include "Platform/Torvic/TorvicInternal.h"

#include <benchmark/benchmark.h>
#include <rapidjson/document.h>
#include <rapidjson/stringbuffer.h>
#include <rapidjson/writer.h>

#include <cstdint>
#include <string>
#include <unordered_map>
#include <vector>

namespace
{
using Managed::HitQueueStore;
using Managed::QueuedHit;

constexpr int kHits = 1000;
constexpr size_t kPayloadLength = 300;
// The base of the time values. Hit i gets kTicks + i, so no two hits share a value, and the sums
// stay far below the int64_t limit.
constexpr int64_t kTicks = 638000000000000000;

// Stands in for the preferences' storage. The map is allocated once and deliberately lives until
// the process ends, so no destructor runs on it at exit.
std::unordered_map<std::u16string, TorvicString*>& Prefs()
{
    static auto* prefs = new std::unordered_map<std::u16string, TorvicString*>;
    return *prefs;
}
// Copies the characters by length, so keys compare by content. Two separate managed strings with
// the same text find the same entry.
std::u16string Key(TorvicString* key) { return std::u16string(key->chars, static_cast<size_t>(key->length)); }

bool HasKey(TorvicString* key) { return Prefs().count(Key(key)) != 0; }
// Hands back the stored string object itself, or the caller's fallback when the key is absent.
TorvicString* GetString(TorvicString* key, TorvicString* fallback)
{
    const auto found = Prefs().find(Key(key));
    return found != Prefs().end() ? found->second : fallback;
}
bool SetString(TorvicString* key, TorvicString* value)
{
    // The collector does not see this map: a handle keeps the stored text.
    static uint32_t s_Kept = 0;
    // Zero means no handle has been taken yet, so the first call frees nothing. Later calls let go
    // of the previous text before taking a handle on the new one, which keeps saved text from
    // accumulating over the iterations.
    if (s_Kept != 0)
        torvic_gchandle_free(s_Kept);
    s_Kept = torvic_gchandle_new(reinterpret_cast<TorvicObject*>(value), false);
    Prefs()[Key(key)] = value;
    return true;
}
void DeleteKey(TorvicString* key) { Prefs().erase(Key(key)); }

// A form-encoded hit of exactly 300 characters, different per index.
std::string Payload(int index)
{
    std::string text = "v=1&property=UA-000000-1&client=ABCDEFGHdevice&app=Vorun+App&version=1.0&kind=event"
                       "&category=Device&action=Model&label=iPhone10%2c3&nocache=" +
                       std::to_string(index);
    // Pads with the current length as the value. For index 0 the text starts at 141 characters, so
    // the first filler is &x=141; 27 fillers of 6 characters bring it to 303, and the resize cuts
    // it to 300. The index sits well before the cut, so payloads stay distinct.
    while (text.size() < kPayloadLength)
        text += "&x=" + std::to_string(text.size());
    text.resize(kPayloadLength);
    return text;
}

// Built on first use and then shared, so both benchmarks store exactly the same text.
const std::vector<std::string>& Payloads()
{
    static const std::vector<std::string> payloads = []
    {
        std::vector<std::string> made;
        for (int i = 0; i < kHits; ++i)
            made.push_back(Payload(i));
        return made;
    }();
    return payloads;
}

// Starts the managed runtime and builds the queue on the first call; later calls return the same
// list. The runtime must be running before any managed object is made, and the preference
// functions must be registered before Save or Load uses them.
HitQueueStore::Hits* StoredHits()
{
    static HitQueueStore::Hits* hits = []
    {
        torvic_init("TORVIC Root Domain", nullptr);
        // Each name has to match the managed method's full signature, since the runtime finds the
        // native function by that text. The cast drops the C++ type, so the parameter lists must
        // agree as well.
        torvic_add_internal_call("VorunEngine.PlayerPrefs::HasKey(System.String)",
                                 reinterpret_cast<const void*>(&HasKey));
        torvic_add_internal_call("VorunEngine.PlayerPrefs::GetString(System.String,System.String)",
                                 reinterpret_cast<const void*>(&GetString));
        torvic_add_internal_call("VorunEngine.PlayerPrefs::TrySetSetString(System.String,System.String)",
                                 reinterpret_cast<const void*>(&SetString));
        torvic_add_internal_call("VorunEngine.PlayerPrefs::DeleteKey(System.String)",
                                 reinterpret_cast<const void*>(&DeleteKey));
        HitQueueStore::Hits* made = HitQueueStore::Hits::New();
        // The collector does not see the native static, so a handle roots the list. It is taken
        // before the list is filled and never released, which also keeps the added hits alive for
        // the rest of the process.
        torvic_gchandle_new(reinterpret_cast<TorvicObject*>(made), false);
        for (int i = 0; i < kHits; ++i)
        {
            // Allocation does not run a constructor here; Construct sets the payload and the time
            // afterwards, and only then is the hit added.
            auto* hit = reinterpret_cast<QueuedHit*>(torvic_object_new(TorvicClassOf<QueuedHit>()));
            const std::string& payload = Payloads()[static_cast<size_t>(i)];
            hit->Construct(torvic_string_new_utf8(payload.data(), payload.size()), kTicks + i);
            made->Add(hit);
        }
        return made;
    }();
    return hits;
}

void BM_TrackerQueue(benchmark::State& state)
{
    HitQueueStore::Hits* hits = StoredHits();
    for (auto _ : state)
    {
        HitQueueStore::Save(hits);
        HitQueueStore::Hits* loaded = HitQueueStore::Load();
        // SkipWithError does not leave the function: the rest of this iteration still runs, and
        // the loop ends at its next check. The test covers the number of hits, not their content.
        if (loaded->get_Count() != kHits)
            state.SkipWithError("the queue did not load back whole");
        benchmark::DoNotOptimize(loaded);
    }
    state.SetItemsProcessed(state.iterations() * kHits);
}
BENCHMARK(BM_TrackerQueue)->Unit(benchmark::kMillisecond);

void BM_TrackerQueueRapidJson(benchmark::State& state)
{
    const std::vector<std::string>& payloads = Payloads();
    std::vector<std::string> ticks;
    // The numbers are turned into text ahead of the loop, so the timed part writes ready strings,
    // though it does parse them back to integers.
    for (int i = 0; i < kHits; ++i)
        ticks.push_back(std::to_string(kTicks + i));
    for (auto _ : state)
    {
        // The buffer, writer and document are new in each iteration, so their allocations are part
        // of the measured time.
        rapidjson::StringBuffer text;
        rapidjson::Writer<rapidjson::StringBuffer> writer(text);
        writer.StartArray();
        for (int i = 0; i < kHits; ++i)
        {
            writer.StartArray();
            const std::string& payload = payloads[static_cast<size_t>(i)];
            // The length is passed along, so the writer need not search for the terminator. The
            // finished text is an array of pairs such as ["v=1&...", "638000000000000000"].
            writer.String(payload.data(), static_cast<rapidjson::SizeType>(payload.size()));
            writer.String(ticks[static_cast<size_t>(i)].data(),
                          static_cast<rapidjson::SizeType>(ticks[static_cast<size_t>(i)].size()));
            writer.EndArray();
        }
        writer.EndArray();
        rapidjson::Document document;
        document.Parse(text.GetString(), text.GetSize());
        std::vector<std::pair<std::string, int64_t>> loaded;
        loaded.reserve(kHits);
        // Copies each payload out of the document, because the parsed strings end with it at the
        // close of the iteration. The number needs a 64-bit conversion.
        for (const rapidjson::Value& entry : document.GetArray())
            loaded.emplace_back(std::string(entry[0].GetString(), entry[0].GetStringLength()),
                                std::stoll(entry[1].GetString()));
        if (loaded.size() != static_cast<size_t>(kHits))
            state.SkipWithError("the text did not parse back whole");
        benchmark::DoNotOptimize(loaded.data());
    }
    state.SetItemsProcessed(state.iterations() * kHits);
}
BENCHMARK(BM_TrackerQueueRapidJson)->Unit(benchmark::kMillisecond);
} // namespace

// The library's plain main is enough, because StoredHits starts the runtime itself when it is
// first needed.
BENCHMARK_MAIN();
