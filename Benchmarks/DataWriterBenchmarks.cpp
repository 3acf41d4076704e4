// Writing a scene of 100000 game objects with a transform each into a serialized file in memory
// through the description writer (JSON text parsed, every object assigned along its type tree,
// references resolved and checked, the file assembled), against the binary stream write of the
// same objects, made in advance, alone: the limit of the path.
#include "Benchmarks/RuntimeBenchmarkMain.h"
#include "Runtime/BaseClasses/AddComponent.h"
#include "Runtime/BaseClasses/ClassRegistrationList.h"
#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/BaseClasses/ObjectTransfer.h"
#include "Runtime/BaseClasses/Transform/Transform.h"
#include "Runtime/BaseClasses/TypeRegistry.h"
#include "Runtime/Serialize/Transfer/BinaryStreamWrite.h"
#include "Runtime/Serialize/Transfer/BlockMemoryCacheWriter.h"
#include "Tools/DataWriter/DataFolderBuilder.h"
#include "Tools/DataWriter/DescriptionDocument.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <string>
#include <vector>

namespace
{
// Setup registers the classes, then builds the same scene twice: as JSON text in g_Description and
// as live objects in g_Objects. The first benchmark turns the text into data-folder files on every
// iteration, and the second streams the live objects through one writer into a memory cache.
// Neither adds to or replaces the shared globals, so every iteration starts from the same input.
// Registration has to come before MakeObjects, which produces its objects by class type.
constexpr int64_t kGameObjectCount = 100000;
// Counts a game object and its transform separately, 200,000 in all. Both benchmarks report this
// number, so their rates compare object for object.
constexpr int64_t kObjectCount = 2 * kGameObjectCount;

std::string g_Description;
std::vector<Object*> g_Objects;

// Game object i at local id 2i + 1, its transform at 2i + 2.
std::string SceneDescription()
{
    std::string objects;
    // Reserves 24,000,000 bytes to cut down on regrowth. This is only a hint: longer text still
    // fits, at the cost of another allocation.
    objects.reserve(static_cast<size_t>(kGameObjectCount) * 240);
    for (int64_t i = 0; i < kGameObjectCount; ++i)
    {
        // Ids run from 1 without gaps: i = 0 gives 1 and 2, i = 99,999 gives 199,999 and 200,000.
        const std::string gameObject = std::to_string(2 * i + 1);
        const std::string transform = std::to_string(2 * i + 2);
        // The comma goes before every pair but the first, because JSON allows none after the last
        // element.
        if (i > 0)
            objects += ",\n";
        // The component ref names an id that appears only in the next entry, and that entry refers
        // back to this one. Each pair is therefore a cycle with one forward reference.
        objects += "{\"class\": \"GameObject\", \"id\": " + gameObject + ", \"fields\": {\"m_Name\": \"Object" +
                   std::to_string(i) +
                   "\", \"m_IsActive\": true, \"m_Component\": [{\"component\": {\"ref\": " + transform + "}}]}},\n";
        objects += "{\"class\": \"Transform\", \"id\": " + transform +
                   ", \"fields\": {\"m_GameObject\": {\"ref\": " + gameObject +
                   "}, \"m_LocalPosition\": {\"x\": " + std::to_string(i) + ", \"y\": 1.5, \"z\": -2}}}";
    }
    return "{\"scenes\": [{\"path\": \"Assets/Scenes/Large.vorun\", \"objects\": [\n" + objects + "]}]}";
}

// Mirrors SceneDescription: the same names, the same positions (i, 1.5, -2) and the same order of
// game object then transform. A change to either function needs the same change in the other, or
// the two benchmarks no longer write the same scene.
void MakeObjects()
{
    for (int64_t i = 0; i < kGameObjectCount; ++i)
    {
        // The static_cast is unchecked, so the class type passed to Produce must match the type
        // cast to.
        GameObject& gameObject = *static_cast<GameObject*>(Object::Produce(
            nullptr, GameObject::GetClassType(), kInstanceIDNone, kMemBaseObject, kCreateObjectDefault));
        Transform& transform = *static_cast<Transform*>(
            Object::Produce(nullptr, Transform::GetClassType(), kInstanceIDNone, kMemBaseObject, kCreateObjectDefault));
        gameObject.SetName(("Object" + std::to_string(i)).c_str());
        AddComponent(gameObject, transform);
        transform.SetLocalPosition(Vector3f(static_cast<float>(i), 1.5f, -2.0f));
        g_Objects.push_back(&gameObject);
        g_Objects.push_back(&transform);
    }
}

void BM_DescriptionWrite(benchmark::State& state)
{
    size_t bytes = 0;
    double parsing = 0;
    double total = 0;
    for (auto _ : state)
    {
        const auto start = std::chrono::steady_clock::now();
        // Document and file list are made anew in each iteration and destroyed after the end time
        // is taken. Their release counts in the benchmark's reported time, but not in
        // parsingShare.
        DescriptionDocument description;
        std::string error;
        std::vector<DataFolderFile> files;
        const bool parsed = description.Parse(g_Description, "large.json", error);
        const auto afterParse = std::chrono::steady_clock::now();
        // The build is skipped when parsing failed. The return is needed as well, since
        // SkipWithError does not leave the function by itself.
        if (!parsed || !BuildDataFolder(description.Root(), DataFolderOptions(), files, error))
        {
            state.SkipWithError(error.c_str());
            return;
        }
        // fileBytes reports the third file of the result, so a change in the order of the built
        // files changes what the counter measures.
        bytes = files[2].bytes.size();
        benchmark::DoNotOptimize(files.data());
        const auto end = std::chrono::steady_clock::now();
        parsing += std::chrono::duration<double>(afterParse - start).count();
        total += std::chrono::duration<double>(end - start).count();
    }
    state.counters["fileBytes"] = static_cast<double>(bytes);
    // The fraction of the summed time spent in Parse: 0.2 s of 0.5 s gives 0.4. The test avoids
    // dividing by zero when no time was added up.
    state.counters["parsingShare"] = total > 0 ? parsing / total : 0;
    // kIsRate divides the count by the elapsed time, so the counter reads as objects per second.
    state.counters["objects"] = benchmark::Counter(static_cast<double>(int64_t(state.iterations()) * kObjectCount),
                                                   benchmark::Counter::kIsRate);
    state.SetItemsProcessed(int64_t(state.iterations()) * kObjectCount);
}

void BM_BinaryStreamWriteAlone(benchmark::State& state)
{
    for (auto _ : state)
    {
        BlockMemoryCacheWriter cache(kMemTempAlloc);
        BinaryStreamWrite write(kTransferOptionFileData);
        write.GetCachedWriter().InitWrite(cache);
        for (Object* object : g_Objects)
        {
            TransferObjectRoot(*object, write);
            // Pads the stream after each object, so the next one starts at an aligned offset.
            write.Align();
        }
        // The writer is finished before the size is read, so the size is not taken from a write
        // still in progress.
        write.GetCachedWriter().FinishWriting();
        benchmark::DoNotOptimize(cache.GetWrittenSize());
    }
    state.counters["objects"] = benchmark::Counter(static_cast<double>(int64_t(state.iterations()) * kObjectCount),
                                                   benchmark::Counter::kIsRate);
    state.SetItemsProcessed(int64_t(state.iterations()) * kObjectCount);
}
} // namespace

BENCHMARK(BM_DescriptionWrite)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_BinaryStreamWriteAlone)->Unit(benchmark::kMillisecond);

int main(int argc, char** argv)
{
    return RunBenchmarksInRuntime(argc, argv,
                                  {[]
                                   {
                                       TypeRegistry& registry = GetTypeRegistry();
                                       RegisterAllClasses(registry);
                                       registry.Initialize();
                                       g_Description = SceneDescription();
                                       MakeObjects();
                                       return true;
                                   },
                                   []
                                   {
                                       for (Object* object : g_Objects)
                                           if (object->Is(Transform::GetClassType()))
                                               DestroySingleObject(object);
                                       for (Object* object : g_Objects)
                                           if (object->Is(GameObject::GetClassType()))
                                               DestroySingleObject(object);
                                   }});
}
