/*
 * Runs the manager and its containers against real folders under a temporary home. A global
 * environment registers the class once for the program, and the fixture gives each test an emptied
 * home, a new file system and a new manager placed in the context. The tests follow a container
 * through creation, initialisation, update, archiving, shutdown and last release, and check the
 * update list and the files on disk. The final test stands apart and needs only the module
 * registry.
 */
#include "Modules/CloudWebServices/CloudWebServicesManager.h"

#include "Modules/CloudWebServices/CloudTestHome.h"
#include "Modules/CloudWebServices/CloudWebServicesModule.h"
#include "Modules/CloudWebServices/SessionContainer.h"
#include "Runtime/BaseClasses/ManagerContext.h"
#include "Runtime/BaseClasses/ObjectModelStartup.h"
#include "Runtime/Files/FileSystem.h"
#include "Runtime/Files/FilesTestHelpers.h"
#include "Runtime/Files/WellKnownFolders.h"
#include "Runtime/Misc/PlayerLoopCallbacks/PlayerLoopCallbacks.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>

namespace
{
class CloudObjectModel : public testing::Environment
{
  public:
    void SetUp() override { InitializeObjectModel(&RegisterCloudWebServicesClasses); }
    void TearDown() override { CleanupObjectModel(); }
};
// Registered while globals are initialised, so the object model is up before the first test runs.
// GoogleTest takes ownership of the environment and deletes it.
testing::Environment* const g_Environment = testing::AddGlobalTestEnvironment(new CloudObjectModel);

class CloudWebServicesManagerTest : public testing::Test
{
  protected:
    void SetUp() override
    {
        // The home has to be set before the file system is created, because the documents folder
        // is looked up only once per process.
        m_Home = UseEmptyCloudTestHome();
        CreateFileSystem();
        m_Manager = static_cast<CloudWebServicesManager*>(
            Object::Produce(CloudWebServicesManager::GetClassType(), CloudWebServicesManager::GetClassType(),
                            kInstanceIDNone, kMemBaseObject, kCreateObjectDefault));
        // GetCloudWebServicesManagerPtr finds the manager through this slot; producing the object
        // does not fill it here.
        SetManagerPtrInContext(kCloudWebServicesManager, m_Manager);
    }
    void TearDown() override
    {
        // Destroyed while the slot still names the manager and the file system still exists,
        // because its destructor releases the containers and their last release shuts them down.
        DestroySingleObject(m_Manager);
        SetManagerPtrInContext(kCloudWebServicesManager, nullptr);
        DestroyFileSystem();
    }

    // The documents folder lies under the temporary home.
    static std::string ServiceFolder(const char* service)
    {
        // "project" is the id the tests pass to Initialize, and it becomes one folder level above
        // the service's name.
        return std::string(GetPersistentDataPath().c_str()) + "/Vorun/project/" + service;
    }

    std::string m_Home;
    CloudWebServicesManager* m_Manager = nullptr;
};
} // namespace

TEST_F(CloudWebServicesManagerTest, OneContainerPerKnownServiceType)
{
    SessionContainer* analytics = m_Manager->GetOrCreateContainer(kCloudServiceAnalytics);
    ASSERT_NE(analytics, nullptr);
    EXPECT_EQ(m_Manager->GetOrCreateContainer(kCloudServiceAnalytics), analytics);
    EXPECT_STREQ(analytics->GetServiceName().c_str(), "Analytics");
    EXPECT_FALSE(analytics->IsInitialized());
    // Numbers that stand for no usable service must give null.
    for (int32_t type : {0, 3, -1})
        EXPECT_EQ(m_Manager->GetOrCreateContainer(type), nullptr) << type;
    SessionContainer* editor = m_Manager->GetOrCreateContainer(kCloudServiceEditor);
    ASSERT_NE(editor, nullptr);
    EXPECT_STREQ(editor->GetServiceName().c_str(), "Editor");
    // The manager's destruction releases both.
}

TEST_F(CloudWebServicesManagerTest, TheClassFillsTheFrameStep)
{
    EXPECT_NE(GetPlayerLoopCallbacks().updateFunctions[kEarlyUpdateCloudWebServicesUpdate], nullptr);
}

TEST_F(CloudWebServicesManagerTest, OnlyInitialisedNonEditorContainersStayOnTheUpdateList)
{
    SessionContainer* analytics = m_Manager->GetOrCreateContainer(kCloudServiceAnalytics);
    SessionContainer* editor = m_Manager->GetOrCreateContainer(kCloudServiceEditor);
    ASSERT_TRUE(analytics->Initialize(EngineString("project"), 0));
    // A second Initialize is refused while the first is in force, and the size of 2 below shows
    // that it added no further entry.
    EXPECT_FALSE(analytics->Initialize(EngineString("project"), 0));
    ASSERT_TRUE(editor->Initialize(EngineString("project"), 0));
    EXPECT_EQ(m_Manager->GetUpdateListSize(), 2u);
    // The first pass drops the editor container, whose Update answers true, and takes the list
    // from 2 to 1. The second pass shows that the analytics container stays.
    m_Manager->Update();
    EXPECT_EQ(m_Manager->GetUpdateListSize(), 1u);
    m_Manager->Update();
    EXPECT_EQ(m_Manager->GetUpdateListSize(), 1u);

    // Shutdown takes the container off the list itself, without waiting for the next Update; a
    // repeated call has nothing to do and answers false.
    EXPECT_TRUE(analytics->Shutdown());
    EXPECT_FALSE(analytics->Shutdown());
    EXPECT_EQ(m_Manager->GetUpdateListSize(), 0u);
    // Initialised anew, it is updated again.
    ASSERT_TRUE(analytics->Initialize(EngineString("project"), 0));
    m_Manager->Update();
    EXPECT_EQ(m_Manager->GetUpdateListSize(), 1u);
}

TEST_F(CloudWebServicesManagerTest, AProjectIdThatIsNotOneFolderNameIsRefused)
{
    SessionContainer* container = m_Manager->GetOrCreateContainer(kCloudServiceAnalytics);
    // Each id is empty, a dot entry or contains a slash, so it could lead to a folder other than a
    // direct child of "Vorun".
    for (const char* id : {"", ".", "..", "../x", "a/b", "/abs"})
        EXPECT_FALSE(container->Initialize(EngineString(id), 0)) << id;
    EXPECT_FALSE(container->IsInitialized());
    // This is where the id ".." would end up: "Vorun/../Analytics" resolves to "Analytics" beside
    // the "Vorun" folder.
    EXPECT_FALSE(std::filesystem::exists(std::string(GetPersistentDataPath().c_str()) + "/Analytics"));
}

TEST_F(CloudWebServicesManagerTest, ContainerFoldersAndTestFlags)
{
    SessionContainer* container = m_Manager->GetOrCreateContainer(kCloudServiceAnalytics);
    ASSERT_TRUE(container->Initialize(EngineString("project"), 0));
    const std::string service = ServiceFolder("Analytics");
    EXPECT_STREQ(container->GetServiceFolder().c_str(), service.c_str());
    // rfind with start position 0 can match only at the beginning, so a result of 0 means that the
    // service folder lies under the temporary home.
    EXPECT_EQ(service.rfind(m_Home, 0), 0u);
    EXPECT_TRUE(std::filesystem::is_directory(service + "/ArchivedEvents"));
    // One file goes beside the archive and one inside it, so that the two delete flags can be told
    // apart.
    ASSERT_TRUE(WriteTestFile(service + "/config", "{}"));
    ASSERT_TRUE(WriteTestFile(service + "/ArchivedEvents/old", "x"));
    EngineString config;
    EXPECT_TRUE(container->ReadFile("config", config));
    EXPECT_STREQ(config.c_str(), "{}");
    EXPECT_FALSE(container->ReadFile("missing", config));
    // Needed before each new Initialize, which would be refused on a container still running.
    container->Shutdown();

    // Flag 1 empties the archive only; flag 2 the whole service folder.
    ASSERT_TRUE(container->Initialize(EngineString("project"), SessionContainer::kDeleteArchiveFolder));
    EXPECT_FALSE(std::filesystem::exists(service + "/ArchivedEvents/old"));
    EXPECT_TRUE(std::filesystem::exists(service + "/config"));
    // The archive folder itself must exist again after being emptied, ready for new events.
    EXPECT_TRUE(std::filesystem::is_directory(service + "/ArchivedEvents"));
    container->Shutdown();
    ASSERT_TRUE(container->Initialize(EngineString("project"), SessionContainer::kDeleteServiceFolder));
    // The config file outlived the previous flag, so its absence now is the work of this one.
    EXPECT_FALSE(std::filesystem::exists(service + "/config"));
    EXPECT_TRUE(std::filesystem::is_directory(service + "/ArchivedEvents"));
}

TEST_F(CloudWebServicesManagerTest, EventsQueuedOnTheMainThreadReachTheArchiveOnTheWorker)
{
    SessionContainer* container = m_Manager->GetOrCreateContainer(kCloudServiceAnalytics);
    ASSERT_TRUE(container->Initialize(EngineString("project"), 0));
    ASSERT_TRUE(container->StartSession(EngineString("{\"h\":1}"), 300, 300));
    for (int i = 0; i < 3; ++i)
    {
        const std::string text = "{\"n\":" + std::to_string(i) + "}";
        EventRecord* record = EventRecord::Create(text.c_str(), text.size(), 0, 2);
        EXPECT_TRUE(container->QueueEvent(record));
        // Gives up the test's own reference as soon as the record is queued; the text must still
        // reach the archive.
        record->Release();
    }
    // Comes before the shutdown so that the three queued events are sent on to the archive as one
    // batch.
    container->Flush();
    // Shutting down waits for the worker's jobs.
    container->Shutdown();

    size_t folders = 0;
    for (const auto& entry : std::filesystem::directory_iterator(ServiceFolder("Analytics") + "/ArchivedEvents"))
    {
        ++folders;
        // All three events share the file "e", one per line and in the order they were queued,
        // while "s" holds the session text unchanged.
        EXPECT_EQ(ReadTestFile(entry.path().string() + "/e"), "{\"n\":0}\n{\"n\":1}\n{\"n\":2}\n");
        EXPECT_EQ(ReadTestFile(entry.path().string() + "/s"), "{\"h\":1}");
        EXPECT_EQ(ReadTestFile(entry.path().string() + "/g"), "2");
    }
    // Without this count an empty archive would pass, since the loop would have compared nothing.
    EXPECT_EQ(folders, 1u);
}

TEST_F(CloudWebServicesManagerTest, TheLastReleaseDestroysTheContainerAndTheManagerForgetsIt)
{
    SessionContainer* first = m_Manager->GetOrCreateContainer(kCloudServiceAnalytics);
    ASSERT_TRUE(first->Initialize(EngineString("project"), 0));
    // The count goes from 1 to 2 and back to 1, so the container must survive and still be the one
    // the manager returns.
    first->AddRef();
    first->Release();
    EXPECT_EQ(m_Manager->GetOrCreateContainer(kCloudServiceAnalytics), first);
    // Drops the reference the container was created with, which takes the count to 0. The manager
    // must not keep the pointer in its map or its update list.
    first->Release();
    EXPECT_EQ(m_Manager->GetUpdateListSize(), 0u);
    SessionContainer* second = m_Manager->GetOrCreateContainer(kCloudServiceAnalytics);
    ASSERT_NE(second, nullptr);
    // The state is checked and not the address, because the allocator may place the new container
    // where the old one was.
    EXPECT_FALSE(second->IsInitialized());
}

TEST(CloudWebServicesModule, RegistrationAddsTheModuleRecord)
{
    ModuleRegistry& registry = GetModuleRegistry();
    // The registry is shared by the whole process and may already hold records, so the test
    // measures growth from here and finds the new record at index "before".
    const size_t before = registry.classTables.size();
    RegisterCloudWebServicesModule();
    ASSERT_EQ(registry.classTables.size(), before + 1);
    EXPECT_EQ(registry.classTables[before], &GetCloudWebServicesModuleClassPairTable());
    EXPECT_EQ(GetCloudWebServicesModuleClassPairTable().count, 0u);
}
