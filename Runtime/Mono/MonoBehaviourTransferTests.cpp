/*
 * Sends script behaviours through a file, a memory stream or a clone and checks that script
 * reference, managed instance and field values arrive. The fixture adds a persistent manager to
 * the base one, so that objects can be made under the identity of a path and local ID and found
 * again by it. The tests share one pattern: attach a script with known field values, move it, then
 * compare the fields, the recorded calls and the log. Objects the fixture didn't make itself must
 * be adopted, or TearDown won't destroy them.
 */
#include "Runtime/BaseClasses/CloneObject.h"
#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/BaseClasses/PostLoadQueue.h"
#include "Runtime/BaseClasses/Transform/Transform.h"
#include "Runtime/Files/AsyncRead/AsyncReadManager.h"
#include "Runtime/Files/FilesTestHelpers.h"
#include "Runtime/Mono/MonoBehaviour.h"
#include "Runtime/Mono/MonoBehaviourTestFixture.h"
#include "Runtime/Mono/MonoScript.h"
#include "Runtime/Scripting/ScriptingRuntime.h"
#include "Runtime/Serialize/FuzzSeedTestWriter.h"
#include "Runtime/Serialize/ObjectStreamTestHelpers.h"
#include "Runtime/Serialize/PathNamePersistentManager.h"
#include "Runtime/Serialize/SerializedFile.h"
#include "Runtime/TestSupport/LogCapture.h"
#include "Tools/DataWriter/SerializedFileWriter.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace MonoBehaviourTransferTests
{
using Managed::BehaviourTests::LoggingScript;

// Gives "" for a null label. The result is built before the temporary core string dies at the end
// of the return statement.
std::string LabelOf(const MonoBehaviour& behaviour)
{
    const TorvicString* label = ScriptInstance(behaviour).label;
    return label != nullptr ? ScriptingStringToCore(const_cast<TorvicString*>(label)).c_str() : "";
}

class MonoBehaviourTransferTest : public MonoBehaviourTest
{
  protected:
    void SetUp() override
    {
        // Both managers exist before the base SetUp makes its first object, and TearDown drops
        // them after the base has destroyed the last one.
        CreateAsyncReadManager();
        CreatePersistentManager();
        m_Persistence = static_cast<PathNamePersistentManager*>(GetPersistentManager());
        MonoBehaviourTest::SetUp();
    }
    void TearDown() override
    {
        // Surviving objects lose their persistent mark before the base TearDown destroys them,
        // while the persistent manager still exists.
        for (InstanceID id : m_Made)
            if (Object* object = LookUpRegistered(id))
                Object::SetIsPersistent(object, false);
        MonoBehaviourTest::TearDown();
        DestroyPersistentManager();
        DestroyAsyncReadManager();
    }

    // Registered under the identity of `localID` in the file at `path`.
    template <typename T> T& MakeAt(const std::string& path, int64_t localID)
    {
        // The ID comes from path and local ID instead of being left open as in Make, so asking for
        // the same pair again gives the same identity.
        Object* object = Object::Produce(nullptr, T::GetClassType(),
                                         m_Persistence->InstanceIDForPathAndLocalID(path.c_str(), localID),
                                         kMemBaseObject, kCreateObjectDefault);
        Adopt(*object);
        return *static_cast<T*>(object);
    }

    // A behaviour of the script with its managed fields set, attached to the game object.
    MonoBehaviour& AttachScript(MonoBehaviour& behaviour, GameObject& gameObject, const MonoScript& script,
                                int32_t health, const char* label)
    {
        // Appending wakes nothing, even on an active object; the caller decides when the post-load
        // call comes.
        GameObject::AppendComponentUnattached(gameObject, behaviour);
        // Assigning the script creates the managed instance, so the field values can only be set
        // after this line.
        behaviour.AssignScript(script.GetInstanceID());
        EXPECT_NE(behaviour.GetInstance(), nullptr);
        ScriptInstance(behaviour).health = health;
        ScriptInstance(behaviour).speed = 2.5f;
        SetScriptLabel(behaviour, label);
        return behaviour;
    }

    ScopedTemporaryDirectory m_Directory;
    PathNamePersistentManager* m_Persistence = nullptr;
};

TEST_F(MonoBehaviourTransferTest, ALoadedSceneRunsItsScriptsInPlayerLoopOrder)
{
    // Written under the identities of one path, read back at those of a second path.
    const std::string written = m_Directory / "written";
    const std::string scene = m_Directory / "level0";
    const int32_t writtenIndex = m_Persistence->PathNameToFileIndex(written.c_str(), true);
    const int32_t sceneIndex = m_Persistence->PathNameToFileIndex(scene.c_str(), true);

    // Local IDs 1 to 5 follow the order of `sources` below, because the writer stores entry i
    // under ID i + 1.
    MonoScript& script = MakeAt<MonoScript>(written, 1);
    script.SetNames("LoggingScript", "LoggingScript", kBehaviourTestNamespace, kBehaviourTestAssembly, false);
    // Resolves the script's class, which the behaviours below need to get their instances.
    script.OnCreatedOrLoaded(kAddedComponentToGameObject);
    GameObject& gameObject = MakeAt<GameObject>(written, 2);
    gameObject.SetName("Player");
    gameObject.SetSelfActiveForLoading(true);
    Transform& transform = MakeAt<Transform>(written, 3);
    GameObject::AppendComponentUnattached(gameObject, transform);
    AttachScript(MakeAt<MonoBehaviour>(written, 4), gameObject, script, 7, "a");
    // A disabled behaviour on an active game object: Awake at load, nothing after it.
    AttachScript(MakeAt<MonoBehaviour>(written, 5), gameObject, script, 9, "b").SetEnabledForLoading(false);

    std::vector<Object*> sources = {&script, &gameObject, &transform};
    // Component 0 is the Transform, which is already listed, so the loop starts at 1 and adds the
    // two behaviours: 3 + 2 = 5 sources.
    for (size_t i = 1; i < gameObject.GetComponentCount(); ++i)
        sources.push_back(&gameObject.GetComponentAtIndex(i));
    ASSERT_EQ(sources.size(), 5u);
    // Filled completely before the writer takes the address of each tree; a later push_back could
    // move them and leave those pointers dangling.
    std::vector<TypeTree> trees;
    for (Object* source : sources)
        trees.push_back(SerializedFileWriter::BuildTree(*source));
    SerializedFileWriter writer;
    SerializedFile collected(kMemSerialization);
    // Set only while the object data is written; the call with -1 and null takes it away again.
    m_Persistence->SetWriteFile(writtenIndex, &collected);
    for (uint32_t i = 0; i < sources.size(); ++i)
    {
        // Each object gets its own type entry, so type index and object index are equal, and the
        // two behaviours have one entry each.
        writer.types.push_back({sources[i]->GetTypeDescriptor()->persistentTypeID, &trees[i]});
        writer.objects.push_back({int64_t(i + 1), i, SerializedFileWriter::WriteObjectData(*sources[i])});
    }
    m_Persistence->SetWriteFile(-1, nullptr);
    const InMemoryTransfer::Bytes bytes = writer.Build();
    ASSERT_TRUE(SerializedFileWriter::WriteFile(scene, bytes));
    WriteFuzzSeed("level0", bytes);

    // Read in file order, each followed by its loading-thread step (the script resolves its class
    // there, before the behaviours that use it are read); the scene's own objects are not
    // persistent. Then the post-load calls.
    SerializedFile* file = m_Persistence->GetSerializedFile(sceneIndex);
    ASSERT_NE(file, nullptr);
    std::vector<Object*> placed;
    // All five objects are registered before any of them is read, so a reference finds its target
    // whatever the order.
    for (size_t i = 0; i < sources.size(); ++i)
    {
        Object& object = *Object::Produce(nullptr, sources[i]->GetTypeDescriptor(),
                                          m_Persistence->InstanceIDForPathAndLocalID(scene.c_str(), int64_t(i + 1)),
                                          kMemBaseObject, kCreateObjectDefault);
        Adopt(object);
        placed.push_back(&object);
    }
    // Cleared before the reads, so a call made by script code during loading would show up in the
    // check further down.
    ScriptCalls().clear();
    LogCapture log;
    m_Persistence->SetReadFileIndex(sceneIndex);
    for (size_t i = 0; i < placed.size(); ++i)
    {
        const TypeTree* tree;
        bool converted = true;
        // True only for the script at index 0.
        const bool asset = placed[i] == placed.front();
        file->ReadObjectData(int64_t(i + 1), 1, asset, &tree, &converted, *placed[i]);
        placed[i]->OnCreatedOrLoadedOnLoadingThread();
    }
    m_Persistence->SetReadFileIndex(-1);
    EXPECT_TRUE(ScriptCalls().empty()) << "no script code runs before the post-load calls";
    PostLoadQueue queue(kMemTempAlloc);
    for (Object* object : placed)
        queue.Add(*object);
    queue.RunAll();

    const MonoBehaviour& first = static_cast<MonoBehaviour&>(*placed[3]);
    const MonoBehaviour& second = static_cast<MonoBehaviour&>(*placed[4]);
    // The reference leads to the script of the second path, not to the source object it was
    // written from.
    EXPECT_EQ(first.GetScriptID(), placed[0]->GetInstanceID());
    EXPECT_EQ(ScriptInstance(first).health, 7);
    EXPECT_EQ(ScriptInstance(first).speed, 2.5f);
    EXPECT_EQ(LabelOf(first), "a");
    EXPECT_EQ(ScriptInstance(second).health, 9);
    EXPECT_FALSE(second.GetEnabled());
    // The behaviour answers with the name of its game object.
    EXPECT_STREQ(first.GetName(), "Player");
    ASSERT_EQ(first.GetGameObjectPtr(), placed[1]);
    EXPECT_TRUE(first.GetGameObjectPtr()->IsActive());
    EXPECT_TRUE(first.GetEnabled());

    for (int frame = 0; frame < 5; ++frame)
        RunFrame();
    // The first six entries cover loading and frame 0; the other four frames add two entries each,
    // 14 in all. "b" appears once, for its Awake.
    std::vector<std::string> expected = {"Awake a", "OnEnable a", "Awake b", "Start a", "Update a", "LateUpdate a"};
    for (int frame = 1; frame < 5; ++frame)
        expected.insert(expected.end(), {"Update a", "LateUpdate a"});
    EXPECT_EQ(ScriptCalls(), expected);
    // Loading and running should log nothing, so each captured entry counts as a failure.
    for (const CapturedLogEntry& entry : log.GetEntries())
        ADD_FAILURE() << entry.message;
}

TEST_F(MonoBehaviourTransferTest, ACloneIsBoundToItsSourcesScriptAndCopiesTheManagedFields)
{
    const struct
    {
        const char* name;
        bool withScriptAsset;
    } cases[] = {{"script asset", true}, {"class only", false}};
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        GameObject& gameObject = MakeGameObject(true);
        MonoBehaviour* source = nullptr;
        if (c.withScriptAsset)
        {
            source = &Make<MonoBehaviour>();
            AttachScript(*source, gameObject, MakeScriptAsset("LoggingScript"), 42, "copy");
            // AttachScript wakes nothing, so the post-load call is made by hand. In the other case
            // MakeScript has already done it through AddComponent.
            source->OnCreatedOrLoaded(kAddedComponentToGameObject);
        }
        else
        {
            // No script asset is assigned here, so the comparison of classes below is what shows
            // that the clone got "SecondScript".
            source = &MakeScript(gameObject, "SecondScript");
            ScriptInstance(*source).health = 42;
            SetScriptLabel(*source, "copy");
        }
        // Lets the source get its Start and first updates now, so that the cleared list afterwards
        // holds only what cloning causes.
        RunFrame();
        ScriptCalls().clear();

        Object* copy = CloneObject(gameObject);
        ASSERT_NE(copy, nullptr);
        GameObject& copiedObject = static_cast<GameObject&>(*copy);
        // The clone wasn't made through Make. Its components are adopted one by one, because
        // TearDown destroys components before game objects.
        for (size_t i = 0; i < copiedObject.GetComponentCount(); ++i)
            Adopt(copiedObject.GetComponentAtIndex(i));
        Adopt(copiedObject);
        MonoBehaviour* copied = copiedObject.QueryComponent<MonoBehaviour>();
        ASSERT_NE(copied, nullptr);
        ASSERT_NE(copied->GetInstance(), nullptr);
        // The clone needs an instance of its own; a shared one would let changes to either show in
        // both.
        EXPECT_NE(copied->GetInstance(), source->GetInstance());
        EXPECT_EQ(copied->GetScriptID(), source->GetScriptID());
        EXPECT_EQ(copied->GetClass(), source->GetClass());
        EXPECT_EQ(ScriptInstance(*copied).health, 42);
        EXPECT_EQ(LabelOf(*copied), "copy");
        // The copy wakes as a new behaviour; the source is left alone.
        const std::vector<std::string> expected = {"Awake copy", "OnEnable copy"};
        // The label is already "copy" in Awake, so the fields are copied before the clone wakes.
        // Start is absent because no frame runs after the cloning.
        EXPECT_EQ(ScriptCalls(), expected);
    }
}

TEST_F(MonoBehaviourTransferTest, AMissingScriptWarnsAndSkipsTheManagedFields)
{
    // Inactive, so no script method runs; the name set next is the one the warning should show.
    GameObject& gameObject = MakeGameObject(false);
    gameObject.SetName("Enemy");
    MonoScript& script = MakeScriptAsset("LoggingScript");
    MonoBehaviour& source = Make<MonoBehaviour>();
    AttachScript(source, gameObject, script, 3, "gone");
    MonoBehaviour& reader = Make<MonoBehaviour>();
    GameObject::AppendComponentUnattached(gameObject, reader);
    // Its own fields alone, as they are stored: no managed instance is bound to it.
    BlockMemoryCacheWriter nativeOnly(kMemTempAlloc);
    {
        // Writes the reader while it has no script instance, which gives the size of the native
        // part alone to compare with below.
        BinaryStreamWrite write(0);
        write.GetCachedWriter().InitWrite(nativeOnly);
        TransferObjectRoot(reader, write);
        write.GetCachedWriter().FinishWriting();
    }
    // Destroyed only after the source got its instance. The source can still write its managed
    // fields, while the reader no longer finds the script.
    DestroySingleObject(&script);

    LogCapture log;
    const StreamCopyResult copied = CopyObjectThroughStream(source, reader);
    // The ID is kept although its script is missing, so the reference isn't lost.
    EXPECT_EQ(reader.GetScriptID(), source.GetScriptID());
    EXPECT_EQ(reader.GetInstance(), nullptr);
    // The read stopped right after the native fields, and since less was consumed than written,
    // the script's fields were left over.
    EXPECT_EQ(copied.consumed, nativeOnly.GetWrittenSize());
    EXPECT_LT(copied.consumed, copied.written);
    ASSERT_EQ(log.GetEntries().size(), 1u);
    EXPECT_EQ(log.GetEntries()[0].message, "The referenced script (Enemy) on this Behaviour is missing!");
}

// Each query loads the script again once it is gone from memory. The first load runs with no lock
// held and the later ones inside the name queries, so under TSan they pin one lock order: the
// persistent manager's locks before the object-creation lock.
TEST_F(MonoBehaviourTransferTest, AScriptGoneFromMemoryIsLoadedAgainByTheBehavioursQueries)
{
    const std::string path = m_Directory / "scripts";
    const int32_t index = m_Persistence->PathNameToFileIndex(path.c_str(), true);
    MonoScript& script = MakeAt<MonoScript>(path, 1);
    script.SetNames("LoggingScript", "LoggingScript", kBehaviourTestNamespace, kBehaviourTestAssembly, false);
    script.OnCreatedOrLoaded(kAddedComponentToGameObject);
    // Kept as a value, because `script` refers to an object that the first round of the loop
    // destroys.
    const InstanceID scriptID = script.GetInstanceID();
    TypeTree tree = SerializedFileWriter::BuildTree(script);
    SerializedFileWriter writer;
    writer.types.push_back({script.GetTypeDescriptor()->persistentTypeID, &tree});
    SerializedFile collected(kMemSerialization);
    m_Persistence->SetWriteFile(index, &collected);
    writer.objects.push_back({1, 0, SerializedFileWriter::WriteObjectData(script)});
    m_Persistence->SetWriteFile(-1, nullptr);
    ASSERT_TRUE(SerializedFileWriter::WriteFile(path, writer.Build()));

    GameObject& gameObject = MakeGameObject(false);
    MonoBehaviour& behaviour = Make<MonoBehaviour>();
    GameObject::AppendComponentUnattached(gameObject, behaviour);
    // Binds while the script is in memory. The behaviour keeps its ID, by which the queries can
    // load the script again.
    behaviour.AssignScript(scriptID);
    ASSERT_EQ(behaviour.GetScript(), &script);

    // One entry for each way of asking, so every query has to load the script by itself.
    const struct
    {
        const char* name;
        std::string (*query)(const MonoBehaviour&);
        const char* expected;
    } cases[] = {
        {"script", [](const MonoBehaviour& b) { return std::string(b.GetScript() != nullptr ? "found" : ""); },
         "found"},
        {"class name", [](const MonoBehaviour& b) { return std::string(b.GetScriptClassName().c_str()); },
         "LoggingScript"},
        {"full class name", [](const MonoBehaviour& b) { return std::string(b.GetScriptFullClassName().c_str()); },
         "Game.LoggingScript"},
    };
    LogCapture log;
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        // Left in its file: only the object in memory goes.
        Object* live = LookUpRegistered(scriptID);
        ASSERT_NE(live, nullptr);
        // The persistent mark is taken off first, as TearDown does, and the lookup below confirms
        // that the object is really gone.
        Object::SetIsPersistent(live, false);
        DestroySingleObject(live);
        ASSERT_EQ(LookUpRegistered(scriptID), nullptr);

        // The query under test has to be the first access after the destruction, since GetScript
        // would load the script too and hide a failure.
        EXPECT_EQ(c.query(behaviour), c.expected);
        // The script returns under the same ID, which MakeAt recorded, so TearDown also finds the
        // copy loaded last.
        Object* loaded = LookUpRegistered(scriptID);
        ASSERT_NE(loaded, nullptr) << "the query loads the script";
        EXPECT_EQ(behaviour.GetScript(), loaded);
    }
    // Loading again is no error: an entry such as a missing-script warning fails the test.
    for (const CapturedLogEntry& entry : log.GetEntries())
        ADD_FAILURE() << entry.message;
}
} // namespace MonoBehaviourTransferTests
