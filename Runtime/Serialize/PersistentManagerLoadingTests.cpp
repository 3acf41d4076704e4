/*
 * Exercises loading objects from serialized files through the persistent manager, using real files
 * written to a temporary directory. WriteProbes builds probe objects and WriteFile serializes and
 * then destroys them, so whatever a test later finds under an id came from the file or was
 * produced by the manager. A load has two stages: the threaded calls read objects into a table of
 * pending entries, and integration then registers them so that LookUpRegistered finds them. A
 * dereference through ResolvePPtr runs both stages at once. The managers are created anew for each
 * test, and ids obtained through IDOf are the ones the fixture cleans up afterwards.
 */
#include "Runtime/BaseClasses/GlobalGameManagerFiles.h"
#include "Runtime/BaseClasses/Object.h"
#include "Runtime/BaseClasses/PostLoadQueue.h"
#include "Runtime/BaseClasses/PreloadData.h"
#include "Runtime/Files/AsyncRead/AsyncReadManager.h"
#include "Runtime/Files/FilesTestHelpers.h"
#include "Runtime/Serialize/FuzzSeedTestWriter.h"
#include "Runtime/Serialize/PathNamePersistentManager.h"
#include "Runtime/Serialize/SerializedTestAsset.h"
#include "Runtime/Serialize/SerializedTestProbe.h"
#include "Runtime/TestSupport/LogCapture.h"
#include "Tools/DataWriter/SerializedFileWriter.h"

#include <algorithm>
#include <gtest/gtest.h>
#include <map>
#include <string>
#include <unistd.h>

namespace
{
// Expected log text, matched through LogCapture::CountMessage. If the loader's wording changes,
// this constant has to change with it.
constexpr const char* kRecursionMessage =
    "Recursive Serialization is not supported. You can't dereference a PPtr while loading. (Constructors of C# "
    "classes may not load objects either. See stacktrace.)";
// The number in this text is kUnregisteredClassID written out by hand, so the two must be changed
// together.
constexpr const char* kUnproducibleMessage =
    "Could not produce class with ID 424242.\nThis could be caused by a class being stripped from the build even "
    "though it is needed. Try disabling 'Strip Engine Code' in Player Settings.";
constexpr int32_t kUnregisteredClassID = 424242;

// A probe as stored: its value, the local id its link names in the same file (0 for none) and
// whether its read follows the link.
struct StoredProbe
{
    // The tests fill this struct with brace lists, so field order matters: {1, 10, 3, true} is
    // local id 1 with value 10, linked to local id 3 and following that link while it is read. {3,
    // 30} leaves the link empty.
    int64_t localID;
    int32_t value;
    int64_t linkLocalID = 0;
    bool followOnRead = false;
};

class PersistentManagerLoadingTest : public testing::Test
{
  protected:
    PersistentManagerLoadingTest()
    {
        // The async read manager is created before the persistent manager and destroyed after it.
        // The cast below relies on CreatePersistentManager installing a PathNamePersistentManager.
        CreateAsyncReadManager();
        CreatePersistentManager();
        m_Manager = static_cast<PathNamePersistentManager*>(GetPersistentManager());
    }
    ~PersistentManagerLoadingTest() override
    {
        // Everything loaded is registered by now; pending leftovers are freed by the manager.
        for (InstanceID id : m_Loaded)
        {
            // The lookup is null for ids that never produced a live object. It also makes repeated
            // entries harmless: IDOf appends on each call, and once the first entry has destroyed
            // the object, later ones find nothing.
            if (Object* object = LookUpRegistered(id))
            {
                Object::SetIsPersistent(object, false);
                DestroySingleObject(object);
            }
        }
        // The managers go only after the loaded objects are destroyed. The temporary directory is
        // a member, so it outlives this body and the files still have their directory while the
        // managers shut down.
        DestroyPersistentManager();
        DestroyAsyncReadManager();
    }

    // Maps a path and local id to an instance id and records it for the destructor. The file need
    // not exist yet, which lets WriteProbes set links before anything is written. A test that gets
    // an object under an id not recorded here must destroy that object itself.
    InstanceID IDOf(const std::string& path, int64_t localID)
    {
        const InstanceID id = m_Manager->InstanceIDForPathAndLocalID(path.c_str(), localID);
        m_Loaded.push_back(id);
        return id;
    }

    // Writes the objects under their local ids, one type record per class; `foreign` local ids
    // are stored with a class no build registers.
    std::string WriteFile(const std::string& name, const std::map<int64_t, Object*>& objects,
                          const std::vector<int64_t>& foreign = {})
    {
        const std::string path = m_Directory / name;
        const int32_t index = m_Manager->PathNameToFileIndex(path.c_str(), true);
        SerializedFileWriter writer;
        std::map<const RuntimeType*, uint32_t> typeIndex;
        // writer.types keeps pointers to elements of m_Trees. Reserving room for one tree per
        // object, the most this call can add, keeps push_back from reallocating and leaving those
        // pointers dangling before Build has run.
        m_Trees.reserve(m_Trees.size() + objects.size());
        SerializedFile collected(kMemSerialization);
        // The write file stays set while the objects are serialized below. It points at a local,
        // so it must be reset to -1 and nullptr before this function returns.
        m_Manager->SetWriteFile(index, &collected);
        for (const auto& [localID, object] : objects)
        {
            const RuntimeType* type = object->GetTypeDescriptor();
            // The first object of a class supplies the type record and its tree, and later ones
            // reuse the index. Two probes therefore share type 0, and a PreloadData after them
            // gets type 1.
            if (typeIndex.count(type) == 0)
            {
                m_Trees.push_back(SerializedFileWriter::BuildTree(*object));
                typeIndex[type] = static_cast<uint32_t>(writer.types.size());
                writer.types.push_back({type->persistentTypeID, &m_Trees.back()});
            }
            writer.objects.push_back({localID, typeIndex[type], SerializedFileWriter::WriteObjectData(*object)});
        }
        m_Manager->SetWriteFile(-1, nullptr);
        if (!foreign.empty())
        {
            // The foreign record is appended last, which is why size() - 1 is its index. It has no
            // type tree, and each foreign object carries eight zero bytes as its data.
            writer.types.push_back({kUnregisteredClassID, nullptr});
            for (int64_t localID : foreign)
                writer.objects.push_back(
                    {localID, static_cast<uint32_t>(writer.types.size() - 1), InMemoryTransfer::Bytes(8, 0)});
        }
        // The map already yields ascending local ids, but the foreign ones were appended behind
        // them. With objects 1 and 3 and foreign 2 the list is 1, 3, 2 before the sort and 1, 2, 3
        // after it.
        std::sort(writer.objects.begin(), writer.objects.end(),
                  [](const WrittenObject& a, const WrittenObject& b) { return a.localID < b.localID; });
        const InMemoryTransfer::Bytes bytes = writer.Build();
        EXPECT_TRUE(SerializedFileWriter::WriteFile(path, bytes));
        WriteFuzzSeed(name, bytes);
        // Ownership of the objects passes to this function. Callers must not touch their pointers
        // after the call.
        for (const auto& entry : objects)
            DestroySingleObject(entry.second);
        return path;
    }

    std::string WriteProbes(const std::string& name, const std::vector<StoredProbe>& probes,
                            const std::vector<int64_t>& foreign = {})
    {
        // Must be the same path WriteFile forms from the name, since the link ids are tied to it.
        const std::string path = m_Directory / name;
        std::map<int64_t, Object*> objects;
        for (const StoredProbe& stored : probes)
        {
            SerializedTestProbe* probe = static_cast<SerializedTestProbe*>(Object::Produce(
                nullptr, SerializedTestProbe::GetClassType(), kInstanceIDNone, kMemBaseObject, kCreateObjectDefault));
            probe->m_Value = stored.value;
            probe->m_Link = stored.linkLocalID != 0 ? IDOf(path, stored.linkLocalID) : kInstanceIDNone;
            probe->m_FollowOnRead = stored.followOnRead ? 1 : 0;
            // Local ids have to be distinct within one file, because the map holds a single object
            // for each.
            objects[stored.localID] = probe;
        }
        for (int64_t localID : foreign)
            IDOf(path, localID);
        return WriteFile(name, objects, foreign);
    }

    // Gives null for a null object as well as for one of another class, so tests check the result
    // before using it.
    SerializedTestProbe* Probe(Object* object) { return dynamic_cast<SerializedTestProbe*>(object); }

    ScopedTemporaryDirectory m_Directory;
    PathNamePersistentManager* m_Manager;
    std::vector<InstanceID> m_Loaded;
    // Owns the trees that the writer's type records point to.
    std::vector<TypeTree> m_Trees;
};

// Dereferencing an id reads and integrates that one object. The second dereference returns the
// same pointer with the read count still 1, so a live object is not read again. An unknown local
// id and a missing file both give null.
TEST_F(PersistentManagerLoadingTest, ADereferenceLoadsTheObjectAndIntegratesItOnce)
{
    const std::string path = WriteProbes("assets", {{1, 10}, {2, 20}});
    const InstanceID id = IDOf(path, 2);

    SerializedTestProbe* probe = Probe(ResolvePPtr(id));
    ASSERT_NE(probe, nullptr);
    EXPECT_EQ(probe->GetInstanceID(), id) << "produced with its final id";
    EXPECT_EQ(probe->m_Value, 20);
    EXPECT_TRUE(probe->IsPersistent());
    EXPECT_EQ(LookUpRegistered(id), probe);
    EXPECT_EQ(probe->m_LoadingThreadCalls, 1);
    EXPECT_EQ(probe->m_CreatedOrLoadedCalls, 1);
    EXPECT_EQ(probe->m_LastMode, kLoadedByPersistentManager);
    EXPECT_EQ(m_Manager->GetPendingObjectCount(), 0u);
    EXPECT_EQ(LookUpRegistered(IDOf(path, 1)), nullptr) << "only what was asked for is loaded";

    EXPECT_EQ(ResolvePPtr(id), probe);
    EXPECT_EQ(probe->m_ReadCount, 1);
    EXPECT_EQ(ResolvePPtr(IDOf(path, 7)), nullptr) << "no such object in the file";
    EXPECT_EQ(ResolvePPtr(IDOf(m_Directory / "missing", 1)), nullptr);
}

TEST_F(PersistentManagerLoadingTest, AReadPendingObjectIsIntegratedOnDereferenceWithoutTheFile)
{
    const std::string path = WriteProbes("assets", {{1, 10}});
    const InstanceID id = IDOf(path, 1);
    ObjectLoadProgress progress;
    progress.total = 1;
    // Only the read stage runs here. The loading-thread callback has happened, while the
    // created-or-loaded callback waits for integration.
    m_Manager->LoadObjectsThreaded(&id, 1, &progress, true);

    SerializedTestProbe* pending = Probe(m_Manager->FindCompletedPendingObject(id));
    ASSERT_NE(pending, nullptr);
    EXPECT_EQ(LookUpRegistered(id), nullptr) << "a pending object is not visible through the id map";
    EXPECT_EQ(pending->m_LoadingThreadCalls, 1);
    EXPECT_EQ(pending->m_CreatedOrLoadedCalls, 0);

    // With the file unloaded and deleted, the dereference below can succeed only by integrating
    // the pending entry, which the unchanged read count of 1 confirms.
    m_Manager->UnloadFile(path.c_str(), false);
    ASSERT_EQ(unlink(path.c_str()), 0);
    EXPECT_EQ(ResolvePPtr(id), pending);
    EXPECT_EQ(pending->m_CreatedOrLoadedCalls, 1);
    EXPECT_EQ(pending->m_LastMode, kLoadedByPersistentManager);
    EXPECT_EQ(pending->m_ReadCount, 1);

    // Whoever integrates first wins; a later integration of the id does nothing.
    ASSERT_TRUE(m_Manager->TryLockIntegration());
    // Expects the integration lock to be held and releases it itself, even when the id is no
    // longer pending. The next TryLockIntegration takes the lock afresh, so that one needs its own
    // UnlockIntegration.
    m_Manager->IntegrateLoadedObject(id);
    EXPECT_EQ(pending->m_CreatedOrLoadedCalls, 1);
    ASSERT_TRUE(m_Manager->TryLockIntegration()) << "the integration mutex was released";
    m_Manager->UnlockIntegration();
}

TEST_F(PersistentManagerLoadingTest, ADereferenceDuringAReadIsRefusedAndTheReadGoesOn)
{
    const std::string path = WriteProbes("assets", {{1, 10, 3, true}, {2, 20, 3, true}, {3, 30}});
    LogCapture log;
    // The manager's whole-file loads return true on failure, so false is the success case here.
    EXPECT_FALSE(m_Manager->LoadFileCompletely(path.c_str()));

    for (int64_t localID : {1, 2})
    {
        SerializedTestProbe* probe = Probe(LookUpRegistered(IDOf(path, localID)));
        ASSERT_NE(probe, nullptr);
        // Probes 1 and 2 each try to follow their link to 3 while being read. Both attempts yield
        // null and log one message, giving two in total, but the stored link id itself survives.
        EXPECT_EQ(probe->m_FollowedDuringRead, nullptr);
        EXPECT_EQ(probe->m_Value, localID * 10) << "the reading continues with a null reference";
        EXPECT_EQ(probe->m_Link, IDOf(path, 3));
        EXPECT_EQ(probe->m_CreatedOrLoadedCalls, 1);
    }
    EXPECT_EQ(log.CountMessage(kRecursionMessage), 2u) << "once per attempt";
    EXPECT_NE(LookUpRegistered(IDOf(path, 3)), nullptr);
    // No file may remain marked as being read once the load is over, even after refused
    // dereferences.
    EXPECT_EQ(m_Manager->GetReadFileIndex(), -1);
}

TEST_F(PersistentManagerLoadingTest, AnUnregisteredClassIsReportedAndTheRestOfTheFileLoads)
{
    const std::string path = WriteProbes("assets", {{1, 10}, {3, 30}}, {2});
    const InstanceID ids[] = {IDOf(path, 1), IDOf(path, 2), IDOf(path, 3)};
    LogCapture log;
    // Local id 2 has the unregistered class. It logs one message and leaves no pending entry,
    // while 1 and 3 on either side of it load normally.
    m_Manager->LoadObjectsThreaded(ids, 3, nullptr, true);
    m_Manager->IntegrateAllPendingObjects();
    EXPECT_EQ(log.CountMessage(kUnproducibleMessage), 1u);
    EXPECT_EQ(log.GetCount(), 1u);
    for (int64_t localID : {1, 3})
    {
        SerializedTestProbe* probe = Probe(LookUpRegistered(IDOf(path, localID)));
        ASSERT_NE(probe, nullptr);
        EXPECT_EQ(probe->m_Value, localID * 10);
    }
    // The failure is not remembered: dereferencing the id tries again and logs the message a
    // second time.
    EXPECT_EQ(ResolvePPtr(ids[1]), nullptr);
    EXPECT_EQ(log.CountMessage(kUnproducibleMessage), 2u);
    EXPECT_EQ(m_Manager->GetPendingObjectCount(), 0u);

    // A whole-file load lists only the objects it can produce.
    EXPECT_FALSE(m_Manager->LoadFileCompletely(path.c_str()));
    // Still 2, so the whole-file load did not attempt the unregistered object.
    EXPECT_EQ(log.GetCount(), 2u);
    EXPECT_TRUE(m_Manager->LoadFileCompletely((m_Directory / "missing").c_str())) << "a missing file fails";
}

// Read callback that appends the id of each object read, so a test can check the order as well as
// the number. userData must point to a vector of InstanceID.
void CountObjectRead(Object& object, void* userData)
{
    static_cast<std::vector<InstanceID>*>(userData)->push_back(object.GetInstanceID());
}

TEST_F(PersistentManagerLoadingTest, ListLoadsStepTheProgressAndReadRepeatedIdsOnce)
{
    const std::string path = WriteProbes("assets", {{1, 10}, {2, 20}, {5, 50}});
    float output = -1;
    std::vector<InstanceID> read;
    ObjectLoadProgress progress;
    progress.output = &output;
    progress.maximum = 0.9f;
    progress.callbacks.push_back({&CountObjectRead, &read});

    m_Manager->LoadObjectsThreaded(nullptr, 0, &progress, true);
    EXPECT_EQ(output, -1) << "an empty list touches no progress value";

    // Four ids, of which one is repeated and one (local id 9) is not in the file. The progress
    // still reaches its maximum of 0.9 although only two objects are read. They are read as 1 then
    // 5, the order in the file, not the order of the request.
    const InstanceID ids[] = {IDOf(path, 5), IDOf(path, 1), IDOf(path, 5), IDOf(path, 9)};
    progress.total = 4;
    m_Manager->LoadObjectsThreaded(ids, 4, &progress, true);
    EXPECT_FLOAT_EQ(output, 0.9f);
    EXPECT_EQ(read, (std::vector<InstanceID>{ids[1], ids[0]})) << "file order, each object once";
    EXPECT_EQ(Probe(m_Manager->FindPendingObject(ids[0]))->m_ReadCount, 1);

    // Ids already pending or live are dropped before the steps.
    ObjectLoadProgress empty;
    empty.output = &output;
    // Both ids are still pending from the load above, so nothing is left to read.
    m_Manager->LoadObjectsThreaded(ids, 2, &empty, false);
    EXPECT_EQ(output, 1.0f) << "with total 0 the progress is 1";
    EXPECT_EQ(read.size(), 2u);
    m_Manager->IntegrateAllPendingObjects();
    EXPECT_EQ(Probe(LookUpRegistered(ids[0]))->m_CreatedOrLoadedCalls, 1);
}

TEST_F(PersistentManagerLoadingTest, ObjectsProducedForAReferenceAreReadByTheNextLoadCall)
{
    const std::string path = WriteProbes("assets", {{1, 10}, {2, 20}});
    const std::string goneFile = WriteProbes("gone", {{1, 30}});
    const InstanceID referenced = IDOf(path, 2);
    const InstanceID gone = IDOf(goneFile, 1);
    // Creates the object and a pending entry without reading its data. Asking again returns the
    // same object, and FindCompletedPendingObject ignores the entry until it has been read. A
    // local id that the file does not contain gives null.
    Object* produced = m_Manager->GetOrProduceObject(referenced);
    ASSERT_NE(produced, nullptr);
    EXPECT_EQ(m_Manager->GetOrProduceObject(referenced), produced);
    EXPECT_EQ(m_Manager->FindPendingObject(referenced), produced);
    EXPECT_EQ(m_Manager->FindCompletedPendingObject(referenced), nullptr) << "not read yet";
    EXPECT_EQ(m_Manager->GetOrProduceObject(IDOf(path, 8)), nullptr);

    // An entry whose file goes away before its read stays usable: it is finished unread.
    Object* orphan = m_Manager->GetOrProduceObject(gone);
    ASSERT_NE(orphan, nullptr);
    m_Manager->UnloadFile(goneFile.c_str(), false);
    ASSERT_EQ(unlink(goneFile.c_str()), 0);

    const InstanceID requested = IDOf(path, 1);
    // Only local id 1 is requested, yet the call also finishes the entries produced earlier: 2 is
    // read and gets its value 20, while the orphan is marked complete with a read count of 0.
    m_Manager->LoadObjectsThreaded(&requested, 1, nullptr, true);
    EXPECT_EQ(m_Manager->FindCompletedPendingObject(referenced), produced);
    EXPECT_EQ(Probe(produced)->m_Value, 20);
    EXPECT_EQ(m_Manager->FindCompletedPendingObject(gone), orphan);
    EXPECT_EQ(Probe(orphan)->m_ReadCount, 0);

    m_Manager->IntegrateAllPendingObjects();
    EXPECT_EQ(m_Manager->GetPendingObjectCount(), 0u);
    EXPECT_EQ(LookUpRegistered(referenced), produced);
    EXPECT_EQ(m_Manager->GetOrProduceObject(referenced), produced) << "the live object";
    EXPECT_EQ(Probe(produced)->m_CreatedOrLoadedCalls, 1);
    DestroySingleObject(orphan);
}

// With kLoadFilePreallocateIDs the load fills ids with a fresh block above the highest id in use.
// Each id is the base plus twice the local id, so local ids 1 and 4 lie 8 - 2 = 6 apart.
TEST_F(PersistentManagerLoadingTest, APreallocatedFileGetsOneBlockOfIdsAndNoPersistentObjects)
{
    const std::string path = WriteProbes("scene", {{1, 10}, {4, 40}});
    const int64_t localIDs[] = {1, 4};
    InstanceID ids[2] = {};
    const InstanceID before = m_Manager->GetIdentityMap().GetHighestID();
    EXPECT_FALSE(
        m_Manager->LoadFileCompletelyThreaded(path.c_str(), localIDs, ids, 2, kLoadFilePreallocateIDs, nullptr));
    EXPECT_EQ(ids[1] - ids[0], 6) << "base + 2 x local id";
    EXPECT_GT(ids[0], before);
    PostLoadQueue queue(kMemTempAlloc);
    // Moves the entries out of the pending table into the queue, which files these probes under
    // the other-asset bucket.
    m_Manager->TakePendingObjects(ids, 2, queue);
    EXPECT_EQ(m_Manager->GetPendingObjectCount(), 0u);
    ASSERT_EQ(queue.GetBucket(PostLoadQueue::kOtherAssetBucket).size(), 2u);
    for (const PostLoadItem& item : queue.GetBucket(PostLoadQueue::kOtherAssetBucket))
    {
        EXPECT_FALSE(item.object->IsPersistent());
        EXPECT_EQ(Probe(item.object)->m_Value, item.instanceID == ids[0] ? 10 : 40);
    }
    FileObjectKey key;
    EXPECT_FALSE(m_Manager->InstanceIDToFileObject(ids[0], key)) << "the range ends with the call";
    // These ids did not come from IDOf, so the fixture's destructor does not know them and the
    // test destroys the objects itself.
    queue.RegisterObjects();
    for (const PostLoadItem& item : queue.GetBucket(PostLoadQueue::kOtherAssetBucket))
        DestroySingleObject(item.object);

    EXPECT_TRUE(m_Manager->LoadFileCompletelyThreaded((m_Directory / "missing").c_str(), localIDs, ids, 2, 0, nullptr));
}

TEST_F(PersistentManagerLoadingTest, QueuedPendingObjectsIntegrateOneByOne)
{
    const std::string path = m_Directory / "assets";
    PreloadData* preload = static_cast<PreloadData*>(
        Object::Produce(nullptr, PreloadData::GetClassType(), kInstanceIDNone, kMemBaseObject, kCreateObjectDefault));
    SerializedTestProbe* probe = static_cast<SerializedTestProbe*>(Object::Produce(
        nullptr, SerializedTestProbe::GetClassType(), kInstanceIDNone, kMemBaseObject, kCreateObjectDefault));
    WriteFile("assets", {{1, probe}, {2, preload}});
    // The ids are requested in the reverse of their order in the file, and the loop below
    // integrates them in this order.
    const InstanceID ids[] = {IDOf(path, 2), IDOf(path, 1)};
    m_Manager->LoadObjectsThreaded(ids, 2, nullptr, false);
    dynamic_array<InstanceID> queued(kMemTest);
    // Copies the pending ids into the list but removes nothing. An entry leaves the table when
    // IntegrateLoadedObject handles it, hence a count of 2 here and 0 after the loop.
    m_Manager->QueuePendingForIntegration(queued);
    ASSERT_EQ(queued.size(), 2u);
    EXPECT_EQ(m_Manager->GetPendingObjectCount(), 2u) << "the table is unchanged";
    for (InstanceID id : ids)
    {
        // Taken anew for each object, because IntegrateLoadedObject gives the lock up.
        ASSERT_TRUE(m_Manager->TryLockIntegration());
        m_Manager->IntegrateLoadedObject(id);
        EXPECT_NE(LookUpRegistered(id), nullptr);
    }
    EXPECT_EQ(m_Manager->GetPendingObjectCount(), 0u);
}

// LoadPreloadData brings in the preload list at local id 1 together with the assets it names. Here
// it names 3 and 2, so 4 stays unloaded until the whole file is loaded.
TEST_F(PersistentManagerLoadingTest, GlobalManagerFilesLoadThePreloadListFirst)
{
    const std::string path = m_Directory / "globalgamemanagers.assets";
    PreloadData* preload = static_cast<PreloadData*>(
        Object::Produce(nullptr, PreloadData::GetClassType(), kInstanceIDNone, kMemBaseObject, kCreateObjectDefault));
    preload->GetAssets().push_back(IDOf(path, 3));
    preload->GetAssets().push_back(IDOf(path, 2));
    // The test writes no file of this name, and the preload still succeeds. The name only has to
    // survive the round trip.
    preload->GetDependencies().push_back(EngineString("sharedassets0.assets"));
    std::map<int64_t, Object*> objects{{1, preload}};
    for (int64_t localID : {2, 3, 4})
    {
        SerializedTestProbe* probe = static_cast<SerializedTestProbe*>(Object::Produce(
            nullptr, SerializedTestProbe::GetClassType(), kInstanceIDNone, kMemBaseObject, kCreateObjectDefault));
        probe->m_Value = static_cast<int32_t>(localID);
        objects[localID] = probe;
    }
    WriteFile("globalgamemanagers.assets", objects);
    IDOf(path, 1);
    IDOf(path, 4);

    GlobalGameManagerFiles& files = GetGlobalGameManagerFiles();
    ASSERT_TRUE(files.LoadPreloadData(path.c_str()));
    PreloadData* loaded = dynamic_cast<PreloadData*>(LookUpRegistered(IDOf(path, 1)));
    ASSERT_NE(loaded, nullptr);
    dynamic_array<InstanceID> listed(kMemTest);
    // A leftover entry that must be gone afterwards: GetAssetInstanceIDs replaces the contents of
    // the array and keeps the stored order, 3 before 2.
    listed.push_back(99);
    loaded->GetAssetInstanceIDs(listed);
    EXPECT_EQ(std::vector<InstanceID>(listed.begin(), listed.end()),
              (std::vector<InstanceID>{IDOf(path, 3), IDOf(path, 2)}));
    ASSERT_EQ(loaded->GetDependencies().size(), 1u);
    EXPECT_EQ(loaded->GetDependencies()[0], "sharedassets0.assets");
    EXPECT_TRUE(loaded->IgnoredByUnusedAssetSweep());
    EXPECT_NE(LookUpRegistered(IDOf(path, 2)), nullptr);
    EXPECT_NE(LookUpRegistered(IDOf(path, 3)), nullptr);
    EXPECT_EQ(LookUpRegistered(IDOf(path, 4)), nullptr);

    // Returns 0 on success and nonzero on failure, whereas LoadPreloadData returns true on
    // success.
    EXPECT_EQ(files.LoadFileCompletely(path.c_str()), 0);
    EXPECT_EQ(Probe(LookUpRegistered(IDOf(path, 4)))->m_Value, 4);
    EXPECT_EQ(Probe(files.LoadObject(path.c_str(), 2))->m_Value, 2);

    const std::string other = WriteProbes("other.assets", {{1, 1}});
    IDOf(other, 1);
    EXPECT_FALSE(files.LoadPreloadData(other.c_str())) << "local id 1 is not a preload list";
    EXPECT_FALSE(files.LoadPreloadData((m_Directory / "missing").c_str()));
    EXPECT_NE(files.LoadFileCompletely((m_Directory / "missing").c_str()), 0);
}

TEST_F(PersistentManagerLoadingTest, ReloadFromDiskRestoresTheStoredData)
{
    const std::string path = WriteProbes("assets", {{1, 10}});
    SerializedTestProbe* probe = Probe(ResolvePPtr(IDOf(path, 1)));
    ASSERT_NE(probe, nullptr);
    probe->m_Value = 99;
    // Reloads into the existing object, overwriting the changed 99 with the stored 10. Both load
    // callbacks run again, so each count goes from 1 to 2.
    EXPECT_TRUE(m_Manager->ReloadFromDisk(*probe));
    EXPECT_EQ(probe->m_Value, 10);
    EXPECT_EQ(probe->m_CreatedOrLoadedCalls, 2);
    EXPECT_EQ(probe->m_LoadingThreadCalls, 2);

    // An object made at run time has no stored data behind it, so the reload returns false and
    // logs the reason. It has no recorded id either, so the test destroys it.
    SerializedTestProbe* runTime = static_cast<SerializedTestProbe*>(Object::Produce(
        nullptr, SerializedTestProbe::GetClassType(), kInstanceIDNone, kMemBaseObject, kCreateObjectDefault));
    LogCapture log;
    EXPECT_FALSE(m_Manager->ReloadFromDisk(*runTime));
    EXPECT_TRUE(log.Contains("Trying to reload asset from disk that is not stored on disk"));
    DestroySingleObject(runTime);
}
} // namespace
