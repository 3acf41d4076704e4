/*
 * Writes small serialized files of probe objects into a temporary directory and loads them back
 * through LoadOperation, LoadResourceOperation and the resource manager's preloading. A global
 * environment registers the classes once, while every test gets fresh read and persistent managers
 * and a file of five probes from its fixture. Tests name probes by their zero-based index in
 * m_IDs, and a probe's m_Value is that index plus one. The resource fixture lays paths and
 * dependencies over the same probes. The probes' static members outlive a test, so a test that
 * relies on them sets them before it loads.
 */
#include "Runtime/Misc/PreloadManager/LoadOperation.h"

#include "Runtime/BaseClasses/ClassRegistration.h"
#include "Runtime/BaseClasses/ManagerContext.h"
#include "Runtime/BaseClasses/ObjectModelStartup.h"
#include "Runtime/Files/AsyncRead/AsyncReadManager.h"
#include "Runtime/Files/FilesTestHelpers.h"
#include "Runtime/Misc/PreloadManager/LoadIntegrationQueues.h"
#include "Runtime/Misc/PreloadManager/LoadResourceOperation.h"
#include "Runtime/Misc/PreloadManager/PreloadManager.h"
#include "Runtime/Misc/PreloadManager/ResourceManager.h"
#include "Runtime/Serialize/ObjectStreamTestHelpers.h"
#include "Runtime/Serialize/PathNamePersistentManager.h"
#include "Runtime/Serialize/SerializedTestProbe.h"
#include "Tools/DataWriter/SerializedFileWriter.h"

#include <gtest/gtest.h>

#include <atomic>
#include <latch>
#include <sched.h>
#include <string>
#include <thread>
#include <vector>

namespace LoadOperationTests
{

// Registered under the script asset's class name: on load it records whether another object
// was loaded before it.
class ScriptAssetProbe : public SerializedTestProbe
{
    DECLARE_OBJECT_CLASS(ScriptAssetProbe)
  public:
    ScriptAssetProbe(MemLabelId label, ObjectCreationMode mode) : SerializedTestProbe(label, mode) {}
    void OnCreatedOrLoaded(int32_t mode) override
    {
        SerializedTestProbe::OnCreatedOrLoaded(mode);
        s_WatchedWasLoaded = LookUpRegistered(s_Watched) != nullptr;
    }

    // Has to be set before the script is loaded, because the look-up happens inside
    // OnCreatedOrLoaded and is not repeated later.
    static inline InstanceID s_Watched = kInstanceIDNone;
    static inline bool s_WatchedWasLoaded = false;
};
IMPLEMENT_OBJECT_CLASS_FULL(ScriptAssetProbe, SerializedTestProbe, "MonoScript", "", "Core", 30004, kClassFlagsNone,
                            TypeCallbacks{})

// Registered under the texture base's class name, so that loads integrate it while they load; the
// one of value 2 has an upload running until s_Record moves past s_Fence. Integrations are
// recorded by value.
class UploadingAssetProbe : public SerializedTestProbe
{
    DECLARE_OBJECT_CLASS(UploadingAssetProbe)
  public:
    // Used both for the registration and for the type entry in the written file, so that the two
    // agree.
    static constexpr PersistentTypeID kClassID = 30005;
    UploadingAssetProbe(MemLabelId label, ObjectCreationMode mode) : SerializedTestProbe(label, mode) {}
    void OnCreatedOrLoaded(int32_t mode) override
    {
        SerializedTestProbe::OnCreatedOrLoaded(mode);
        s_Integrated.push_back(m_Value);
    }

    static inline std::atomic<int32_t> s_Record{7};
    // A record of 7 against this fence still counts as uploading; 8 is the first value that ends
    // the wait.
    static constexpr int32_t s_Fence = 7;
    static inline std::vector<int32_t> s_Integrated;
};
IMPLEMENT_OBJECT_CLASS_FULL(UploadingAssetProbe, SerializedTestProbe, "Texture", "", "Core",
                            UploadingAssetProbe::kClassID, kClassFlagsNone, TypeCallbacks{})

namespace
{
class LoadOperationObjectModel : public testing::Environment
{
  public:
    void SetUp() override
    {
        InitializeObjectModel(
            [](TypeRegistry& registry)
            {
                // These have to be registered before a fixture runs, since WriteProbes already
                // produces a SerializedTestProbe through its class type.
                REGISTER_CLASS(SerializedTestProbe);
                REGISTER_CLASS(ScriptAssetProbe);
                REGISTER_CLASS(UploadingAssetProbe);
                RegisterResourceManagerClass(registry);
            });
    }
    void TearDown() override { CleanupObjectModel(); }
};
// The test framework takes ownership of the environment, so nothing here deletes it. Its SetUp
// runs before the first test and its TearDown after the last.
testing::Environment* const g_Environment = testing::AddGlobalTestEnvironment(new LoadOperationObjectModel);

constexpr int kProbeCount = 5;

// Stands in for the sleeps of CompleteAllOperations and Stop: the duration is ignored and the
// processor is merely offered to the loading thread, which keeps the polling loops quick.
void YieldInsteadOfSleeping(double) { sched_yield(); }

class LoadOperationTest : public testing::Test
{
  protected:
    LoadOperationTest()
    {
        // The persistent manager comes after the read manager and goes before it in the
        // destructor. WriteProbes comes last because it needs both m_Manager and m_Path to obtain
        // the instance ids.
        CreateAsyncReadManager();
        CreatePersistentManager();
        m_Manager = static_cast<PathNamePersistentManager*>(GetPersistentManager());
        m_Path = m_Directory / "assets";
        WriteProbes();
    }
    ~LoadOperationTest() override
    {
        // Covers ids that a test appended to m_IDs as well as the five of the fixture. Ids that
        // were never integrated have no registered object and are skipped. This runs while the
        // persistent manager still exists.
        for (InstanceID id : m_IDs)
        {
            if (Object* object = LookUpRegistered(id))
            {
                Object::SetIsPersistent(object, false);
                DestroySingleObject(object);
            }
        }
        DestroyPersistentManager();
        DestroyAsyncReadManager();
    }

    // Probes with values 1 to kProbeCount under the same local ids.
    void WriteProbes()
    {
        SerializedFileWriter writer;
        // One probe serves as the template for all five objects: its value is changed and its data
        // written again on each pass, so index 0 holds local id 1 and value 1, and index 4 holds
        // local id 5 and value 5.
        SerializedTestProbe* probe = static_cast<SerializedTestProbe*>(Object::Produce(
            nullptr, SerializedTestProbe::GetClassType(), kInstanceIDNone, kMemBaseObject, kCreateObjectDefault));
        m_Tree = SerializedFileWriter::BuildTree(*probe);
        // The writer is given a pointer to the tree, which therefore has to stay alive until Build
        // has run.
        writer.types.push_back({SerializedTestProbe::kClassID, &m_Tree});
        for (int32_t localID = 1; localID <= kProbeCount; ++localID)
        {
            probe->m_Value = localID;
            writer.objects.push_back({localID, 0, SerializedFileWriter::WriteObjectData(*probe)});
            // The id is derived from path and local id alone, so it can be asked for before the
            // file is written below.
            m_IDs.push_back(m_Manager->InstanceIDForPathAndLocalID(m_Path.c_str(), localID));
        }
        DestroySingleObject(probe);
        EXPECT_TRUE(SerializedFileWriter::WriteFile(m_Path, writer.Build()));
    }

    // The caller holds the first reference and gives it up with Release, whether or not the
    // operation also went through a PreloadManager.
    LoadOperation* NewOperation()
    {
        LoadOperation* operation = VORUN_NEW(LoadOperation, kMemTest)(MemLabelId(kMemTest), *m_Manager);
        for (InstanceID id : m_IDs)
            operation->GetObjectList().push_back(id);
        return operation;
    }

    // Null until the object has been integrated, which lets the tests tell an object that was only
    // read from one that is live.
    SerializedTestProbe* Live(size_t index)
    {
        return static_cast<SerializedTestProbe*>(LookUpRegistered(m_IDs[index]));
    }

    ScopedTemporaryDirectory m_Directory;
    PathNamePersistentManager* m_Manager;
    std::string m_Path;
    TypeTree m_Tree;
    std::vector<InstanceID> m_IDs;
};

TEST_F(LoadOperationTest, PerformReadsTheListAndTheMainThreadIntegratesItWithinTheBudget)
{
    LoadOperation* operation = NewOperation();
    operation->Perform();
    EXPECT_FLOAT_EQ(operation->GetProgress(), 1.0f);
    EXPECT_TRUE(operation->GetObjectList().empty());
    // All five objects have been read but wait for integration, so none of them can be looked up
    // yet.
    EXPECT_EQ(m_Manager->GetPendingObjectCount(), static_cast<size_t>(kProbeCount));
    EXPECT_EQ(Live(0), nullptr);

    EXPECT_FALSE(operation->IntegrateTimeSliced(0)) << "a budget of 0 ms integrates nothing";
    EXPECT_EQ(m_Manager->GetPendingObjectCount(), static_cast<size_t>(kProbeCount));

    // The integration mutex held elsewhere: the frame gives up instead of waiting.
    std::latch locked(1);
    std::latch release(1);
    std::thread holder(
        [&]
        {
            m_Manager->Lock(kLockIntegration);
            locked.count_down();
            release.wait();
            m_Manager->Unlock(kLockIntegration);
        });
    locked.wait();
    // The huge budget rules out time as the reason for the false result. Had the step waited for
    // the mutex, the test would hang here, since the holder is released only after the step
    // returns.
    EXPECT_FALSE(operation->IntegrateTimeSliced(1000000));
    release.count_down();
    holder.join();
    EXPECT_EQ(m_Manager->GetPendingObjectCount(), static_cast<size_t>(kProbeCount));

    EXPECT_TRUE(operation->IntegrateTimeSliced(1000000));
    EXPECT_EQ(m_Manager->GetPendingObjectCount(), 0u);
    for (size_t i = 0; i < m_IDs.size(); ++i)
    {
        SerializedTestProbe* probe = Live(i);
        ASSERT_NE(probe, nullptr);
        EXPECT_EQ(probe->m_Value, static_cast<int32_t>(i + 1));
        // A single call shows that the slices which gave up earlier left no object half integrated
        // or integrated twice.
        EXPECT_EQ(probe->m_CreatedOrLoadedCalls, 1);
        EXPECT_EQ(probe->m_LastMode, kLoadedByPersistentManager);
    }
    // The same zero budget returned false above while five objects were pending; with empty queues
    // it reports completion.
    EXPECT_TRUE(operation->IntegrateTimeSliced(0)) << "nothing left";
    // Called by hand because no PreloadManager drives this operation; otherwise FinishOperation
    // makes this call.
    operation->IntegrateMainThread();
    operation->Release();
}

// Answers the upload query for every object the queues ask about. Value 2 yields s_Record with
// fence 7; value 1 and objects of other classes yield null and fence 0, meaning there is no upload
// to wait for.
const std::atomic<int32_t>* ProbeUploadState(const Object& object, int32_t& fence)
{
    const auto* probe = dynamic_cast<const UploadingAssetProbe*>(&object);
    const bool uploading = probe != nullptr && probe->m_Value == 2;
    fence = uploading ? UploadingAssetProbe::s_Fence : 0;
    return uploading ? &UploadingAssetProbe::s_Record : nullptr;
}

// A texture still uploading waits without holding up the frame, and the objects integrated while
// loading wait behind it; once its upload is done it goes in first.
TEST_F(LoadOperationTest, ATextureWaitsForItsUploadAndThenIntegratesFirst)
{
    SerializedFileWriter writer;
    auto* probe = static_cast<SerializedTestProbe*>(Object::Produce(
        nullptr, UploadingAssetProbe::GetClassType(), kInstanceIDNone, kMemBaseObject, kCreateObjectDefault));
    const TypeTree tree = SerializedFileWriter::BuildTree(*probe);
    writer.types.push_back({UploadingAssetProbe::kClassID, &tree});
    const std::string path = m_Directory / "uploading";
    for (int32_t value : {1, 2})
    {
        probe->m_Value = value;
        writer.objects.push_back({value, 0, SerializedFileWriter::WriteObjectData(*probe)});
        // Appended to m_IDs so that the fixture's destructor destroys these objects too. They land
        // at indices 5 and 6, behind the five probes.
        m_IDs.push_back(m_Manager->InstanceIDForPathAndLocalID(path.c_str(), value));
    }
    DestroySingleObject(probe);
    ASSERT_TRUE(SerializedFileWriter::WriteFile(path, writer.Build()));

    // The query is static and would affect later tests, so it is set back to null once the load is
    // integrated.
    LoadIntegrationQueues::SetUploadStateQuery(&ProbeUploadState);
    UploadingAssetProbe::s_Record = UploadingAssetProbe::s_Fence;
    // Cleared after the template probe was produced, so that just the integrations of the load
    // below are recorded.
    UploadingAssetProbe::s_Integrated.clear();
    LoadOperation* operation = VORUN_NEW(LoadOperation, kMemTest)(MemLabelId(kMemTest), *m_Manager);
    // With seven ids in m_IDs, this is index 5, the object of value 1; the next line adds index 6,
    // the one still uploading.
    operation->GetObjectList().push_back(m_IDs[m_IDs.size() - 2]);
    operation->GetObjectList().push_back(m_IDs.back());
    operation->Perform();
    EXPECT_FALSE(operation->IntegrateTimeSliced(1000000));
    // Value 1 has no upload of its own, yet it stays pending too, because it may not overtake the
    // waiting texture.
    EXPECT_EQ(m_Manager->GetPendingObjectCount(), 2u);
    EXPECT_TRUE(UploadingAssetProbe::s_Integrated.empty());
    EXPECT_TRUE(m_Manager->TryLockIntegration()) << "the integration mutex is not taken while waiting";
    m_Manager->UnlockIntegration();

    UploadingAssetProbe::s_Record = UploadingAssetProbe::s_Fence + 1;
    EXPECT_TRUE(operation->IntegrateTimeSliced(1000000));
    EXPECT_EQ(m_Manager->GetPendingObjectCount(), 0u);
    // The list held value 1 before value 2, so the reversed order shows that the texture whose
    // upload was awaited goes in ahead of the rest.
    EXPECT_EQ(UploadingAssetProbe::s_Integrated, (std::vector<int32_t>{2, 1}));
    LoadIntegrationQueues::SetUploadStateQuery(nullptr);
    operation->IntegrateMainThread();
    operation->Release();
}

TEST_F(LoadOperationTest, AQueuedLoadCompletesThroughThePreloadManager)
{
    PreloadManager manager(PreloadTiming{&GetMachTime, &YieldInsteadOfSleeping});
    LoadOperation* operation = NewOperation();
    operation->SetLoadInListOrder(false);
    // Queuing does not start the loading thread. The first step inside CompleteAllOperations does,
    // once it sees a waiting operation.
    manager.AddToQueue(*operation);
    manager.CompleteAllOperations();
    EXPECT_TRUE(operation->IsDone());
    // The one reference left is the one NewOperation handed out; the queue's own was dropped when
    // the operation finished.
    EXPECT_EQ(operation->GetRefCount(), 1) << "the manager let go of its reference";
    for (size_t i = 0; i < m_IDs.size(); ++i)
        ASSERT_NE(Live(i), nullptr);
    operation->Release();
    manager.Stop();
}

// Resources by path over the written probes: "a/b" lists probes 0 and 1, "c" probe 2. Probe 0
// depends on 3 and 1, probe 3 back on 0; probe 4 on 2.
class LoadResourceOperationTest : public LoadOperationTest
{
  protected:
    LoadResourceOperationTest()
    {
        m_Resources = static_cast<ResourceManager*>(
            Object::Produce(nullptr, ResourceManager::GetClassType(), 0, kMemBaseObject, kCreateObjectDefault));
        // The two entries of "a/b" are added with "c" between them, so finding them together and
        // in the order 0, 1 depends on how the resource manager arranges its entries.
        m_Resources->AddResource(EngineString("a/b"), m_IDs[0]);
        m_Resources->AddResource(EngineString("c"), m_IDs[2]);
        m_Resources->AddResource(EngineString("a/b"), m_IDs[1]);
        // The records go in from the highest index to the lowest, which leaves real work for
        // SortDependentAssets. It has to run after the last record is added and before
        // dependencies are collected.
        AddDependencies(4, {2});
        AddDependencies(3, {0});
        AddDependencies(0, {3, 1});
        m_Resources->SortDependentAssets();
        // CollectResourceObjects finds the resource manager through this context slot and lists
        // nothing while the slot is null.
        SetManagerPtrInContext(kResourceManager, m_Resources);
    }
    ~LoadResourceOperationTest() override
    {
        // Loads are completed while the resource manager is still in its slot. The slot is emptied
        // before the object is destroyed, so it never refers to a dead manager, and the base
        // destructor destroys the loaded probes afterwards.
        GetPreloadManager().CompleteAllOperations();
        DestroyPreloadManager();
        SetManagerPtrInContext(kResourceManager, nullptr);
        DestroySingleObject(m_Resources);
    }

    // Appends one record and does not sort, so callers run SortDependentAssets once they have
    // added all of theirs.
    void AddDependencies(size_t index, std::initializer_list<size_t> dependencies)
    {
        ResourceManager_Dependency record;
        record.m_Object = m_IDs[index];
        for (size_t dependency : dependencies)
            record.m_Dependencies.push_back(m_IDs[dependency]);
        m_Resources->GetDependentAssets().push_back(record);
    }

    std::vector<InstanceID> IDs(std::initializer_list<size_t> indices) const
    {
        std::vector<InstanceID> ids;
        for (size_t index : indices)
            ids.push_back(m_IDs[index]);
        return ids;
    }

    // The object list a load of the path reads (the loading thread empties the operation's own
    // list once it has read it, so the list is collected apart from the operation).
    std::vector<InstanceID> Collected(const char* path)
    {
        dynamic_array<InstanceID> list(kMemTempAlloc);
        CollectResourceObjects(EngineString(path), list);
        return std::vector<InstanceID>(list.begin(), list.end());
    }

    // Runs a load of the path to its end.
    void Load(const char* path)
    {
        // Creation already queues the operation on the global manager, so completing that
        // manager's operations is enough. The returned reference is still the caller's and is
        // released at the end.
        LoadResourceOperation* operation = CreateLoadResourceOperation(EngineString(path));
        GetPreloadManager().CompleteAllOperations();
        EXPECT_TRUE(operation->IsDone());
        operation->Release();
    }

    ResourceManager* m_Resources = nullptr;
};

TEST_F(LoadResourceOperationTest, PathsFindEveryEntryInStoredOrderIgnoringTheQuerysCase)
{
    std::vector<InstanceID> found;
    for (auto range = m_Resources->FindResourcesByPath(EngineString("A/B")); range.first != range.second; ++range.first)
        found.push_back(range.first->second);
    EXPECT_EQ(found, IDs({0, 1}));
    // "a" is merely the beginning of "a/b"; a path has to match in full, so the range is empty.
    const ResourceManager::Range none = m_Resources->FindResourcesByPath(EngineString("a"));
    EXPECT_EQ(none.first, none.second);
}

TEST_F(LoadResourceOperationTest, DependenciesAreCollectedDepthFirstOnceEachAndCyclesEnd)
{
    dynamic_array<InstanceID> list(kMemTempAlloc);
    m_Resources->CollectDependencies(m_IDs[0], list);
    // Probe 0 comes first, then its first dependency 3. Probe 3 leads back to 0, which is already
    // listed, so the walk returns and adds 1.
    EXPECT_EQ(std::vector<InstanceID>(list.begin(), list.end()), IDs({0, 3, 1}));

    EXPECT_EQ(Collected("A/B"), IDs({0, 3, 1}));
    // The empty path takes in every entry: "a/b" contributes 0, 3 and 1, and "c" adds 2. Probe 4
    // has no path and no listed asset depends on it, so it stays out.
    EXPECT_EQ(Collected(""), IDs({0, 3, 1, 2}));
    EXPECT_TRUE(Collected("nothing").empty());
    // A load integrates what it collects.
    Load("a/b");
    // Probe 3 has no path of its own and is live only as a dependency of probe 0, while probe 2
    // belongs to "c", which was not asked for.
    EXPECT_NE(Live(3), nullptr);
    EXPECT_EQ(Live(2), nullptr);

    SetManagerPtrInContext(kResourceManager, nullptr);
    EXPECT_TRUE(Collected("a/b").empty()) << "without a resource manager nothing is listed";
}

TEST_F(LoadResourceOperationTest, PreloadingLoadsTheClosureButNotTheAssetItself)
{
    m_Resources->PreloadDependencies(m_IDs[4]);
    EXPECT_EQ(Live(4), nullptr);
    ASSERT_NE(Live(2), nullptr);
    // Index 2 holds value 3, which confirms that the dependency itself was loaded and not its
    // neighbour.
    EXPECT_EQ(Live(2)->m_Value, 3);
    // A cycle ends at the visited set; both sides get loaded.
    m_Resources->PreloadDependencies(m_IDs[3]);
    EXPECT_NE(Live(0), nullptr);
    // Probe 1 is not a direct dependency of 3; it is reached through probe 0, so the whole closure
    // is followed.
    EXPECT_NE(Live(1), nullptr);
}
TEST_F(LoadResourceOperationTest, PreloadingLoadsTheScriptsOfTheClosureBeforeAnythingElse)
{
    // A script asset stored in its own file, listed after a probe among the dependencies.
    const std::string scriptPath = m_Directory / "scripts";
    {
        SerializedFileWriter writer;
        auto* script = static_cast<ScriptAssetProbe*>(Object::Produce(
            nullptr, ScriptAssetProbe::GetClassType(), kInstanceIDNone, kMemBaseObject, kCreateObjectDefault));
        TypeTree tree = SerializedFileWriter::BuildTree(*script);
        // This number has to equal the class id ScriptAssetProbe is registered under, because the
        // type entry decides which class is produced on load.
        writer.types.push_back({30004, &tree});
        writer.objects.push_back({1, 0, SerializedFileWriter::WriteObjectData(*script)});
        DestroySingleObject(script);
        ASSERT_TRUE(SerializedFileWriter::WriteFile(scriptPath, writer.Build()));
    }
    const InstanceID script = m_Manager->InstanceIDForPathAndLocalID(scriptPath.c_str(), 1);
    ResourceManager_Dependency record;
    record.m_Object = m_IDs[2];
    // Probe 4 stands before the script on purpose: loading in plain list order would make it live
    // first, and the script would then record that it had been loaded.
    record.m_Dependencies.push_back(m_IDs[4]);
    record.m_Dependencies.push_back(script);
    m_Resources->GetDependentAssets().push_back(record);
    m_Resources->SortDependentAssets();

    ScriptAssetProbe::s_Watched = m_IDs[4];
    m_Resources->PreloadDependencies(m_IDs[2]);
    Object* loadedScript = LookUpRegistered(script);
    ASSERT_NE(loadedScript, nullptr);
    EXPECT_FALSE(ScriptAssetProbe::s_WatchedWasLoaded);
    EXPECT_NE(Live(4), nullptr);
    // The script's id was never added to m_IDs, so the fixture's destructor would not find this
    // object and the test destroys it itself.
    Object::SetIsPersistent(loadedScript, false);
    DestroySingleObject(loadedScript);
}

TEST_F(LoadResourceOperationTest, EveryReadSortsTheRecordsAndKeepsEqualPathsInStoredOrder)
{
    // Records out of order, and two entries under one path, the larger id first.
    auto& written = *static_cast<ResourceManager*>(
        Object::Produce(nullptr, ResourceManager::GetClassType(), 0, kMemBaseObject, kCreateObjectDefault));
    written.AddResource(EngineString("x"), m_IDs[1]);
    written.AddResource(EngineString("x"), m_IDs[0]);
    // Written in the order 4, 0, 3 and expected back as 0, 3, 4, so the order can only come from a
    // sort during the read.
    for (size_t index : {4, 0, 3})
    {
        ResourceManager_Dependency record;
        record.m_Object = m_IDs[index];
        record.m_Dependencies.push_back(m_IDs[1]);
        written.GetDependentAssets().push_back(record);
    }
    const InMemoryTransfer::Bytes bytes = InMemoryTransfer::WriteStreamOf(ObjectRoot{written});
    const TypeTree tree = SerializedFileWriter::BuildTree(written);

    // The checked read goes through the type tree and the stream read does not, so each needs its
    // own pass. Every pass fills a newly produced manager and cannot inherit a sorted state from
    // the other.
    for (bool checked : {false, true})
    {
        SCOPED_TRACE(checked ? "checked read" : "stream read");
        auto& read = *static_cast<ResourceManager*>(
            Object::Produce(nullptr, ResourceManager::GetClassType(), 0, kMemBaseObject, kCreateObjectDefault));
        if (checked)
            InMemoryTransfer::ReadCheckedOf(tree, bytes, ObjectRoot{read});
        else
            InMemoryTransfer::ReadStreamOf(bytes, ObjectRoot{read});
        std::vector<InstanceID> objects;
        for (const ResourceManager_Dependency& record : read.GetDependentAssets())
            objects.push_back(record.m_Object);
        EXPECT_EQ(objects, IDs({0, 3, 4}));
        std::vector<InstanceID> found;
        for (auto range = read.FindResourcesByPath(EngineString("X")); range.first != range.second; ++range.first)
            found.push_back(range.first->second);
        // Entries under "x" were stored as 1, 0. Ordering equal paths by id would give 0, 1, so
        // this holds only if the sort leaves ties as they were.
        EXPECT_EQ(found, IDs({1, 0}));
        DestroySingleObject(&read);
    }
    DestroySingleObject(&written);
}
} // namespace

} // namespace LoadOperationTests
