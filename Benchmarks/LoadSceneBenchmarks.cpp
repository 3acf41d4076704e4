// Loading a level of 10000 game objects with three components each (a transform and two plain
// components) synchronously through the persistent manager from a memory file, against reading
// the same objects' data into objects made in advance. The load reports the shares of reading
// and of integration; the objects loaded in an iteration are destroyed outside the timing.
#include "Benchmarks/RuntimeBenchmarkMain.h"
#include "Runtime/BaseClasses/ClassRegistrationList.h"
#include "Runtime/BaseClasses/Component.h"
#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/BaseClasses/Transform/Transform.h"
#include "Runtime/BaseClasses/TypeRegistry.h"
#include "Runtime/Files/AsyncRead/AsyncReadManager.h"
#include "Runtime/Files/FileAccessor.h"
#include "Runtime/Misc/PreloadManager/MachTime.h"
#include "Runtime/Serialize/PathNamePersistentManager.h"
#include "Tools/DataWriter/SerializedFileWriter.h"

#include <benchmark/benchmark.h>

#include <vector>

namespace
{
// WriteLevel creates this file once during set-up, and both benchmarks read it.
constexpr const char* kLevelPath = "mem:/level";
constexpr int64_t kGameObjectCount = 10000;
constexpr int64_t kObjectsPerGameObject = 4;
constexpr int64_t kObjectCount = kGameObjectCount * kObjectsPerGameObject;

PathNamePersistentManager* g_Manager = nullptr;
// Element localID - 1 is the instance id of that local id. WriteLevel fills it, and every later
// step finds the level's objects through it.
std::vector<InstanceID> g_IDs;

// Local id 4i + 1 is game object i, 4i + 2 its transform, 4i + 3 and 4i + 4 its components.
const RuntimeType* TypeOfLocalID(int64_t localID)
{
    // Local ids start at 1, hence the subtraction: local id 6 gives 5 % 4 = 1, the transform of
    // the second game object.
    switch ((localID - 1) % kObjectsPerGameObject)
    {
    case 0: return GameObject::GetClassType();
    case 1: return Transform::GetClassType();
    default: return Vorun::Component::GetClassType();
    }
}

// Creates an empty object of the type that belongs to the local id, registered under the given
// instance id.
Object* ProduceAt(int64_t localID, InstanceID id)
{
    return Object::Produce(nullptr, TypeOfLocalID(localID), id, kMemBaseObject, kCreateObjectDefault);
}

// Components first: each detaches itself from its game object.
void DestroyLevelObjects()
{
    for (int pass = 0; pass < 2; ++pass)
    {
        for (size_t i = 0; i < g_IDs.size(); ++i)
        {
            const bool gameObject = i % kObjectsPerGameObject == 0;
            // Pass 0 skips the game objects and pass 1 skips everything else. Index 4 is a game
            // object, so it waits for pass 1, while 5, 6 and 7 go in pass 0.
            if (gameObject != (pass == 1))
                continue;
            // Looking the object up by id, not by a kept pointer, lets this run after an
            // incomplete load too: ids with no object are passed over.
            if (Object* object = LookUpRegistered(g_IDs[i]))
            {
                // Keeps the stored objects available for the next iteration.
                Object::SetIsPersistent(object, false);
                DestroySingleObject(object);
            }
        }
    }
}

// Builds the level from live objects, collects their data, destroys them and writes the file. It
// ends by having the manager open the file, which both benchmarks rely on.
bool WriteLevel()
{
    const int32_t index = g_Manager->PathNameToFileIndex(kLevelPath, true);
    for (int64_t localID = 1; localID <= kObjectCount; ++localID)
        g_IDs.push_back(g_Manager->InstanceIDForPathAndLocalID(kLevelPath, localID));
    std::vector<Object*> objects;
    for (int64_t localID = 1; localID <= kObjectCount; ++localID)
        objects.push_back(ProduceAt(localID, g_IDs[static_cast<size_t>(localID - 1)]));
    // Steps from game object to game object; the three entries after each one are its transform
    // and its two components.
    for (size_t i = 0; i < objects.size(); i += kObjectsPerGameObject)
    {
        GameObject& gameObject = *static_cast<GameObject*>(objects[i]);
        gameObject.SetName("Node");
        for (size_t c = 1; c < kObjectsPerGameObject; ++c)
            GameObject::AppendComponentUnattached(gameObject, *static_cast<Vorun::Component*>(objects[i + c]));
    }

    std::vector<TypeTree> trees;
    // The writer keeps pointers to the elements of trees, so the vector must not reallocate while
    // it is filled, and it must live until writer.Build() has run.
    trees.reserve(kObjectsPerGameObject);
    SerializedFileWriter writer;
    // The first three local ids cover the three distinct types, because the fourth object has the
    // type of the third.
    for (int64_t localID = 1; localID <= 3; ++localID)
    {
        trees.push_back(SerializedFileWriter::BuildTree(*objects[static_cast<size_t>(localID - 1)]));
        writer.types.push_back({TypeOfLocalID(localID)->persistentTypeID, &trees.back()});
    }
    SerializedFile collected(kMemSerialization);
    // The manager points at this local object while the data is written, so it is detached again
    // below before the function returns.
    g_Manager->SetWriteFile(index, &collected);
    for (int64_t localID = 1; localID <= kObjectCount; ++localID)
    {
        // Index into writer.types. The positions 0, 1, 2 and 3 within a group map to 0, 1, 2 and
        // 2, as both plain components share one type entry.
        const uint32_t type = static_cast<uint32_t>(std::min<int64_t>((localID - 1) % kObjectsPerGameObject, 2));
        writer.objects.push_back(
            {localID, type, SerializedFileWriter::WriteObjectData(*objects[static_cast<size_t>(localID - 1)])});
    }
    g_Manager->SetWriteFile(-1, nullptr);
    // The loads create their objects under these same instance ids, so the originals have to be
    // gone first.
    DestroyLevelObjects();

    const InMemoryTransfer::Bytes bytes = writer.Build();
    FileAccessor file;
    uint64_t written = 0;
    // Each step runs only if the one before it succeeded, so the file is closed before the manager
    // opens it, and a short write fails the set-up.
    return file.OpenPath(kLevelPath, kFilePermissionWrite) && file.Write(bytes.size(), bytes.data(), written) &&
           written == bytes.size() && file.Close() && g_Manager->GetSerializedFileForPath(kLevelPath) != nullptr;
}

void BM_LoadScene(benchmark::State& state)
{
    uint64_t reading = 0;
    uint64_t integrating = 0;
    for (auto _ : state)
    {
        // The lock is held across both phases, and each call is passed kLockMain as the lock its
        // caller already has.
        g_Manager->Lock(kLockMain);
        const uint64_t start = GetMachTime();
        g_Manager->LoadFileCompletelyThreaded(kLevelPath, nullptr, nullptr, -1, 0, nullptr, kLockMain);
        const uint64_t read = GetMachTime();
        g_Manager->IntegrateAllPendingObjects(kLockMain);
        const uint64_t end = GetMachTime();
        g_Manager->Unlock(kLockMain);
        reading += read - start;
        integrating += end - read;
        state.PauseTiming();
        // The last id, a component of the last game object, stands for the whole level. Reporting
        // the error does not leave the loop body, so whatever did load is still destroyed below.
        if (LookUpRegistered(g_IDs.back()) == nullptr)
            state.SkipWithError("the level did not load");
        DestroyLevelObjects();
        state.ResumeTiming();
    }
    const double total = static_cast<double>(reading + integrating);
    // Both sums are in the same clock ticks, so the units cancel: 30 ticks of reading and 10 of
    // integration give 0.75 and 0.25. With no time recorded the shares are 0.
    state.counters["loadingShare"] = total > 0 ? static_cast<double>(reading) / total : 0;
    state.counters["integrationShare"] = total > 0 ? static_cast<double>(integrating) / total : 0;
    state.counters["objects"] = benchmark::Counter(static_cast<double>(int64_t(state.iterations()) * kObjectCount),
                                                   benchmark::Counter::kIsRate);
    state.SetItemsProcessed(int64_t(state.iterations()) * kObjectCount);
}

void BM_ReadSceneObjectsRaw(benchmark::State& state)
{
    SerializedFile& file = *g_Manager->GetSerializedFileForPath(kLevelPath);
    const int32_t index = g_Manager->PathNameToFileIndex(kLevelPath, false);
    std::vector<Object*> objects(static_cast<size_t>(kObjectCount));
    for (auto _ : state)
    {
        // The objects are destroyed at the end of each iteration, so new ones are made here with
        // the clock stopped.
        state.PauseTiming();
        for (int64_t localID = 1; localID <= kObjectCount; ++localID)
            objects[static_cast<size_t>(localID - 1)] = ProduceAt(localID, g_IDs[static_cast<size_t>(localID - 1)]);
        state.ResumeTiming();
        // The read index is set once for all objects and reset to -1 afterwards; both calls fall
        // inside the timed part.
        g_Manager->SetReadFileIndex(index);
        for (int64_t localID = 1; localID <= kObjectCount; ++localID)
        {
            // Outputs that the call requires; their values are not used here.
            const TypeTree* tree;
            bool converted;
            file.ReadObjectData(localID, 1, true, &tree, &converted, *objects[static_cast<size_t>(localID - 1)]);
        }
        g_Manager->SetReadFileIndex(-1);
        state.PauseTiming();
        DestroyLevelObjects();
        state.ResumeTiming();
    }
    state.counters["objects"] = benchmark::Counter(static_cast<double>(int64_t(state.iterations()) * kObjectCount),
                                                   benchmark::Counter::kIsRate);
    state.SetItemsProcessed(int64_t(state.iterations()) * kObjectCount);
}
} // namespace

BENCHMARK(BM_LoadScene)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ReadSceneObjectsRaw)->Unit(benchmark::kMillisecond);

int main(int argc, char** argv)
{
    return RunBenchmarksInRuntime(argc, argv,
                                  {[]
                                   {
                                       TypeRegistry& registry = GetTypeRegistry();
                                       // The types must be registered before the registry is
                                       // initialized, and WriteLevel comes last because it needs
                                       // both the types and the manager.
                                       RegisterAllClasses(registry);
                                       registry.Initialize();
                                       InitTimebase();
                                       CreateAsyncReadManager();
                                       CreatePersistentManager();
                                       g_Manager = static_cast<PathNamePersistentManager*>(GetPersistentManager());
                                       return WriteLevel();
                                   },
                                   []
                                   {
                                       // Reverse order of creation: the persistent manager goes
                                       // before the read manager that was made ahead of it.
                                       DestroyPersistentManager();
                                       DestroyAsyncReadManager();
                                   }});
}
