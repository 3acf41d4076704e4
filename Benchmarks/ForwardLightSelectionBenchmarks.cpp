// Forward light selection for 100k objects lit by 8 lights each (Important, Auto and Not
// Important point lights, pixel-light limit 4) against a plain loop that appends the same light
// pointers and floats to a reserved buffer: the least work any selection must do.
#include "Runtime/Camera/RenderNodeQueue/RenderNodeQueue.h"
#include "Runtime/Lighting/ForwardLightSelection.h"
#include "Runtime/Lighting/SharedLightData.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstring>
#include <random>
#include <vector>

namespace
{
// A scene built once holds 32 point lights, 100,000 nodes and one flat array of light lists, each
// sorted by falling importance. Both benchmarks walk the objects in order, read the eight entries
// that start at object * 8 and write one block per object into a byte buffer. They clear that
// buffer at the start of each iteration, so it holds the blocks of one pass at most.
constexpr int kObjectCount = 100000;
constexpr int kLightsPerObject = 8;

// The scene owns one reference to each light's shared data, taken by Create and given back in the
// destructor.
struct SelectionScene
{
    VisibleLights visible;
    std::vector<LightImportance> lists;
    std::vector<RenderNode> nodes;

    SelectionScene() : nodes(kObjectCount)
    {
        // The fixed seed gives the same scene on each run with the same standard library, so
        // results stay comparable.
        std::mt19937 random(7);
        std::uniform_real_distribution<float> place(-50.0f, 50.0f);
        std::uniform_real_distribution<float> score(0.0f, 10.0f);
        constexpr int kLightCount = 32;
        for (int i = 0; i < kLightCount; ++i)
        {
            VisibleLight& light = visible.lights.emplace_back();
            light.light = SharedLightData::Create(kMemDefault);
            light.light->m_Type = kLightPoint;
            Matrix4x4f world, inverse;
            world.SetTranslate(Vector3f(place(random), place(random), place(random)));
            // For a pure translation, the inverse is the translation by the negated position.
            inverse.SetTranslate(-world.GetPosition());
            light.light->SetTransform(world, inverse);
            light.type = kLightPoint;
            // Lights 0, 8, 16 and 24 get mode 1, lights 7, 15, 23 and 31 get mode 2, and the other
            // 24 get mode 0.
            light.renderMode = i % 8 == 0 ? 1 : i % 8 == 7 ? 2 : 0;
            light.cullingMask = 0xffffffffu;
        }
        for (int object = 0; object < kObjectCount; ++object)
        {
            nodes[size_t(object)] = RenderNode{};
            nodes[size_t(object)].worldBounds = AABB(Vector3f(place(random), 0.0f, place(random)), Vector3f(1, 1, 1));
            LightImportance entries[kLightsPerObject];
            for (int k = 0; k < kLightsPerObject; ++k)
            {
                // Drawn with replacement, so one object's list can name the same light twice.
                const int32_t index = int32_t(random() % kLightCount);
                const int32_t mode = visible.lights[size_t(index)].renderMode;
                // Scores lie between 0 and 10, so an offset of 1000 keeps the modes in separate
                // bands. A score of 3.5 becomes 1003.5 in mode 1, stays 3.5 in mode 0 and becomes
                // -996.5 in mode 2.
                entries[k] = {index, score(random) + (mode == 1 ? 1000.0f : mode == 2 ? -1000.0f : 0.0f)};
            }
            // After this sort, mode 1 lights lead the list and mode 2 lights end it, whatever
            // their scores.
            std::sort(std::begin(entries), std::end(entries),
                      [](const LightImportance& a, const LightImportance& b) { return a.importance > b.importance; });
            lists.insert(lists.end(), std::begin(entries), std::end(entries));
        }
    }
    ~SelectionScene()
    {
        for (VisibleLight& light : visible.lights)
            light.light->Release();
    }
};

SelectionScene& Scene()
{
    static SelectionScene scene;
    return scene;
}

void BM_ComputeForwardLightsBlock(benchmark::State& state)
{
    SelectionScene& scene = Scene();
    dynamic_array<uint8_t> buffer{MemLabelId(kMemDefault)};
    ForwardLightSelectFlags flags;
    // Half the length of each list, so not all eight lights of an object fit within the limit.
    flags.pixelLightLimit = 4;
    for (auto _ : state)
    {
        buffer.clear();
        for (int object = 0; object < kObjectCount; ++object)
            ComputeForwardLightsBlock(buffer, &scene.lists[size_t(object) * kLightsPerObject], kLightsPerObject,
                                      scene.visible, scene.nodes[size_t(object)], {}, nullptr, false, flags, 0.0f);
        benchmark::DoNotOptimize(buffer.data());
    }
    state.SetItemsProcessed(state.iterations() * kObjectCount);
}
BENCHMARK(BM_ComputeForwardLightsBlock)->Unit(benchmark::kMillisecond);

// The limit: each object's block header, its light pointers and occlusion floats appended.
void BM_PlainAppendLoop(benchmark::State& state)
{
    SelectionScene& scene = Scene();
    std::vector<uint8_t> buffer;
    const size_t blockSize = ForwardLightsBlock::GetBlockSize(kLightsPerObject);
    // Room for all blocks is reserved up front, so the resize calls in the loop never reallocate.
    buffer.reserve(blockSize * kObjectCount);
    for (auto _ : state)
    {
        buffer.clear();
        for (int object = 0; object < kObjectCount; ++object)
        {
            const size_t offset = buffer.size();
            // The resize also zeroes the new bytes, and that is part of the time measured.
            buffer.resize(offset + blockSize);
            ForwardLightsBlock header{};
            header.additionalLightCount = kLightsPerObject;
            std::memcpy(buffer.data() + offset, &header, sizeof(header));
            // The block is laid out as header, eight pointers, then eight floats. With 8-byte
            // pointers the floats start 64 bytes after the first pointer.
            const VisibleLight** lights =
                reinterpret_cast<const VisibleLight**>(buffer.data() + offset + sizeof(header));
            float* occlusion = reinterpret_cast<float*>(lights + kLightsPerObject);
            const LightImportance* list = &scene.lists[size_t(object) * kLightsPerObject];
            for (int k = 0; k < kLightsPerObject; ++k)
            {
                // The address stays valid because the light array no longer changes once the scene
                // is built.
                lights[k] = &scene.visible.lights[size_t(list[k].lightIndex)];
                // The importance only supplies a float to copy; no occlusion is computed here.
                occlusion[k] = list[k].importance;
            }
        }
        benchmark::DoNotOptimize(buffer.data());
    }
    state.SetItemsProcessed(state.iterations() * kObjectCount);
}
BENCHMARK(BM_PlainAppendLoop)->Unit(benchmark::kMillisecond);
} // namespace

BENCHMARK_MAIN();
