/*
 * Exercises the persistent manager: how it maps paths and local ids to instance ids, resolves
 * references between files, opens and closes serialized files, and reports the ones it cannot
 * read. The fixture creates fresh managers for each test, writes small files into a temporary
 * directory and produces objects at chosen file identities. A round trip sets a write file,
 * serializes the live objects, resets the write file, stores the bytes, opens the result, then
 * sets a read file while the new objects are filled. The read and write file are state held by the
 * manager, so the tests set them back to -1 once a transfer is over. The last two tests clone what
 * was loaded this way and compare references, names and layout.
 */
#include "Runtime/Serialize/PathNamePersistentManager.h"

#include "Runtime/BaseClasses/CloneObject.h"
#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/BaseClasses/Object.h"
#include "Runtime/BaseClasses/PostLoadQueue.h"
#include "Runtime/BaseClasses/TagManager.h"
#include "Runtime/BaseClasses/Transform/RectTransform.h"
#include "Runtime/BaseClasses/Transform/Transform.h"
#include "Runtime/Files/AsyncRead/AsyncReadManager.h"
#include "Runtime/Files/FilesTestHelpers.h"
#include "Runtime/Mono/MonoScript.h"
#include "Runtime/Serialize/SerializedFile.h"
#include "Runtime/Serialize/SerializedTestAsset.h"
#include "Runtime/Serialize/SerializedTestLink.h"
#include "Runtime/TestSupport/ConsoleCapture.h"
#include "Runtime/TestSupport/LogCapture.h"
#include "Tools/DataWriter/SerializedFileWriter.h"

#include <algorithm>
#include <gtest/gtest.h>
#include <string>

namespace
{
// Objects made through the fixture are listed in m_Made and destroyed at the end of the test. A
// test that destroys one itself must take it off that list first, or it would be destroyed twice.
class PersistentManagerTest : public testing::Test
{
  protected:
    PersistentManagerTest()
    {
        // The read manager is created first and destroyed last, so it is there for as long as the
        // persistent manager may have files open.
        CreateAsyncReadManager();
        CreatePersistentManager();
        // The cast is unchecked: it relies on CreatePersistentManager installing a path-name
        // manager.
        m_Manager = static_cast<PathNamePersistentManager*>(GetPersistentManager());
    }
    ~PersistentManagerTest() override
    {
        // Objects go while both managers still exist. The persistent flag is cleared first because
        // destroying a persistent object is recorded by the manager as a removal from its file,
        // which DestroyedObjectsKeepTheirFileOpenUntilUnloaded relies on; here the objects are
        // merely being cleaned up.
        for (Object* object : m_Made)
        {
            Object::SetIsPersistent(object, false);
            DestroySingleObject(object);
        }
        DestroyPersistentManager();
        DestroyAsyncReadManager();
    }

    // A file of assets with the given local ids, whose externals name the given paths.
    std::string WriteAssets(const std::string& name, std::vector<int64_t> localIDs,
                            std::vector<std::string> externals = {}, int32_t version = 17)
    {
        // One asset serves as the source for each entry: its count is set to the local id just
        // before its bytes are taken, so ids {1, 7} give two objects with counts 1 and 7. They
        // share a single type tree, as the class is the same.
        SerializedTestAsset* asset = Make(0);
        asset->m_Count = 41;
        // The tree is kept in a member because the writer stores a pointer to it, which has to
        // stay valid until Build has run. A later call overwrites it, by which time the earlier
        // file is already on disk.
        m_Tree = SerializedFileWriter::BuildTree(*asset);
        SerializedFileWriter writer;
        writer.version = version;
        writer.types.push_back({SerializedTestAsset::kClassID, &m_Tree});
        for (int64_t localID : localIDs)
        {
            asset->m_Count = static_cast<int32_t>(localID);
            writer.objects.push_back({localID, 0, SerializedFileWriter::WriteObjectData(*asset)});
        }
        // The order matters: a reference with file index 1 means the first path given here, 2 the
        // second, while 0 means the file itself.
        for (const std::string& path : externals)
            writer.externals.push_back({path, GUID(), 0});
        const std::string path = m_Directory / name;
        // EXPECT rather than ASSERT, since ASSERT needs a function that returns void. A failed
        // write is reported and the path is still returned.
        EXPECT_TRUE(SerializedFileWriter::WriteFile(path, writer.Build()));
        return path;
    }

    // Registered under the identity of `localID` in the file at `path`.
    Object* ProduceAt(const RuntimeType* type, const std::string& path, int64_t localID)
    {
        // Asking for the instance id also registers the path and local id if they are new, so the
        // file need not exist yet. The object then lives under the id that references to that
        // local id resolve to.
        Object* object = Object::Produce(nullptr, type, m_Manager->InstanceIDForPathAndLocalID(path.c_str(), localID),
                                         kMemBaseObject, kCreateObjectDefault);
        m_Made.push_back(object);
        return object;
    }

    // Objects of the given classes under local ids 1, 2, ... of the file at `path`.
    std::vector<Object*> ProduceInFile(const std::string& path, const std::vector<const RuntimeType*>& types)
    {
        std::vector<Object*> objects;
        // Local ids start at 1 because 0 stands for no object in a reference. The object at vector
        // index i therefore has local id i + 1, and WriteAndLoad depends on this numbering.
        for (size_t i = 0; i < types.size(); ++i)
            objects.push_back(ProduceAt(types[i], path, int64_t(i + 1)));
        return objects;
    }

    // Writes `sources` (made by ProduceInFile for the file `written`, so references among them are
    // stored as references within the file) to a file at `scene`, then reads them back into new
    // objects of the same classes at the scene's identities and runs their post-load calls.
    std::vector<Object*> WriteAndLoad(const std::vector<Object*>& sources, const std::string& written,
                                      const std::string& scene)
    {
        // Sources should refer only to each other. Externals gathered while writing land in
        // `collected` and are not passed on to the writer, so the file at `scene` has none.
        const int32_t writtenIndex = m_Manager->PathNameToFileIndex(written.c_str(), true);
        const int32_t sceneIndex = m_Manager->PathNameToFileIndex(scene.c_str(), true);
        std::vector<TypeTree> trees;
        std::vector<const RuntimeType*> types;
        // Finish filling `trees` before the next loop takes addresses of its elements; adding to
        // it afterwards could move them and leave the writer with dangling pointers.
        for (Object* object : sources)
        {
            trees.push_back(SerializedFileWriter::BuildTree(*object));
            types.push_back(object->GetTypeDescriptor());
        }
        SerializedFileWriter writer;
        SerializedFile collected(kMemSerialization);
        // With the write file set, an instance id that belongs to `written` is stored as file
        // index 0 plus its local id. That makes the bytes independent of the path, so the same
        // reference means the scene's own object once read from there.
        m_Manager->SetWriteFile(writtenIndex, &collected);
        for (uint32_t i = 0; i < sources.size(); ++i)
        {
            // Each object gets a type entry of its own, even when classes repeat, so object i can
            // simply use type index i.
            writer.types.push_back({types[i]->persistentTypeID, &trees[i]});
            writer.objects.push_back({int64_t(i + 1), i, SerializedFileWriter::WriteObjectData(*sources[i])});
        }
        // The manager must let go of `collected`, which is a local, before this function returns.
        m_Manager->SetWriteFile(-1, nullptr);
        EXPECT_TRUE(SerializedFileWriter::WriteFile(scene, writer.Build()));

        // The file is opened only now, after its bytes have been written. If it cannot be opened,
        // the empty result tells the caller, which compares sizes before indexing.
        SerializedFile* file = m_Manager->GetSerializedFile(sceneIndex);
        EXPECT_NE(file, nullptr);
        if (file == nullptr)
            return {};
        // The full set of objects exists before the first one is read, because they refer to each
        // other in both directions: a game object to its components and a component back to its
        // game object.
        const std::vector<Object*> loaded = ProduceInFile(scene, types);
        m_Manager->SetReadFileIndex(sceneIndex);
        for (size_t i = 0; i < loaded.size(); ++i)
        {
            const TypeTree* tree;
            bool converted = true;
            file->ReadObjectData(int64_t(i + 1), 1, true, &tree, &converted, *loaded[i]);
        }
        m_Manager->SetReadFileIndex(-1);
        // Post-load calls wait until each object has its data, so that none of them runs against a
        // neighbour that is still in its default state.
        PostLoadQueue queue(kMemTempAlloc);
        for (Object* object : loaded)
            queue.Add(*object);
        queue.RunAll();
        return loaded;
    }

    // Destroys the game objects and all their components, components first (a transform leaves
    // its parent and children on destruction); the fixture no longer destroys any of them.
    void DestroyGameObjects(const std::vector<GameObject*>& gameObjects)
    {
        // The list is complete before anything is destroyed, since a component detaches from its
        // game object on destruction and would shift the indices being walked. Two game objects
        // with two components each give four components followed by the two game objects.
        std::vector<Object*> order;
        for (GameObject* gameObject : gameObjects)
        {
            for (size_t i = 0; i < gameObject->GetComponentCount(); ++i)
                order.push_back(&gameObject->GetComponentAtIndex(i));
        }
        order.insert(order.end(), gameObjects.begin(), gameObjects.end());
        for (Object* object : order)
        {
            // Clones are not in m_Made, so a missing entry is normal here. Those found are removed
            // before destruction to keep the fixture's destructor from touching a dead pointer.
            auto made = std::find(m_Made.begin(), m_Made.end(), object);
            if (made != m_Made.end())
                m_Made.erase(made);
            Object::SetIsPersistent(object, false);
            DestroySingleObject(object);
        }
    }

    // Makes an asset owned by the fixture. The tests pass 0 when the asset needs no identity in a
    // file, and an id from InstanceIDForPathAndLocalID when it does.
    SerializedTestAsset* Make(InstanceID id)
    {
        Object* object =
            Object::Produce(nullptr, SerializedTestAsset::GetClassType(), id, kMemBaseObject, kCreateObjectDefault);
        m_Made.push_back(object);
        return static_cast<SerializedTestAsset*>(object);
    }

    // Declared first, so it is destroyed last, and the destructor body has already shut down the
    // manager by then. The directory goes after the files in it have been closed.
    ScopedTemporaryDirectory m_Directory;
    PathNamePersistentManager* m_Manager;
    // Tests take entries out either by searching or, right after producing an object, with
    // pop_back, so new objects must keep being added at the end.
    std::vector<Object*> m_Made;
    TypeTree m_Tree;
};

TEST_F(PersistentManagerTest, PathsGetIndicesInOrderAndKeysGetEvenIDs)
{
    // A lookup with `false` does not register the path: it reports -1, and the next call with
    // `true` hands out index 0.
    EXPECT_EQ(m_Manager->PathNameToFileIndex("a", false), -1);
    EXPECT_EQ(m_Manager->PathNameToFileIndex("a", true), 0);
    EXPECT_EQ(m_Manager->PathNameToFileIndex("b", true), 1);
    EXPECT_EQ(m_Manager->PathNameToFileIndex("a", true), 0);
    // Path names are case-sensitive.
    EXPECT_EQ(m_Manager->PathNameToFileIndex("A", true), 2);
    EXPECT_EQ(m_Manager->FileIndexToPathName(1), "b");

    // New keys get 2, 4 and so on in order of first use, whichever file they are in; asking again
    // for a known key returns the id it already has.
    EXPECT_EQ(m_Manager->InstanceIDForPathAndLocalID("a", 10), 2);
    EXPECT_EQ(m_Manager->InstanceIDForPathAndLocalID("b", 10), 4);
    EXPECT_EQ(m_Manager->InstanceIDForPathAndLocalID("a", 10), 2);
    FileObjectKey key;
    ASSERT_TRUE(m_Manager->InstanceIDToFileObject(4, key));
    EXPECT_EQ(key, (FileObjectKey{1, 10}));
    // Id 6 has not been handed out. The failed lookup also resets the key, which still held {1,
    // 10} from the call before.
    EXPECT_FALSE(m_Manager->InstanceIDToFileObject(6, key));
    EXPECT_EQ(key, FileObjectKey{});

    // A preallocated range maps a whole file without map entries.
    InstanceIdentityMap& identities = m_Manager->GetIdentityMap();
    // The highest id so far is 4, so the range starts at base 6 and an id is the base plus twice
    // the local id. Local id 3 gives 6 + 6 = 12 and local id 5 gives 6 + 10 = 16.
    identities.PreallocateRange(1, 5);
    EXPECT_EQ(identities.FileObjectToInstanceID({1, 3}), 6 + 6);
    ASSERT_TRUE(identities.InstanceIDToFileObject(16, key));
    EXPECT_EQ(key, (FileObjectKey{1, 5}));
    identities.ResetPreallocatedRange();
    // After the reset the range's ids no longer resolve, but they are not reused either: the next
    // new key gets 18, the first even number after 16.
    EXPECT_FALSE(identities.InstanceIDToFileObject(12, key));
    EXPECT_EQ(m_Manager->InstanceIDForPathAndLocalID("a", 11), 18);
}

TEST_F(PersistentManagerTest, ReferencesResolveThroughTheExternalsOfTheFileBeingRead)
{
    const std::string shared = WriteAssets("shared", {1, 2});
    // External 1 is a file that exists, external 2 a path with nothing behind it. A reference into
    // the second still gets an identity, because resolving needs the path and not the file.
    const std::string scene = WriteAssets("scene", {1, 7}, {shared, "missing"});
    const int32_t sceneIndex = m_Manager->PathNameToFileIndex(scene.c_str(), true);
    ASSERT_NE(m_Manager->GetSerializedFile(sceneIndex), nullptr);
    // Nothing in this test has registered `shared` by itself. The lookup, which does not create an
    // entry, succeeds because opening the scene registered its externals.
    const int32_t sharedIndex = m_Manager->PathNameToFileIndex(shared.c_str(), false);
    EXPECT_GE(sharedIndex, 0);

    struct Case
    {
        LocalSerializedObjectIdentifier reference;
        InstanceID expected;
    };
    // In order: an object in the first external, one in the scene itself, one in the absent file,
    // local id 0, and file index 3, which is past the two externals. The last two resolve to no
    // object.
    const Case cases[] = {
        {{1, 2}, m_Manager->InstanceIDForPathAndLocalID(shared.c_str(), 2)},
        {{0, 7}, m_Manager->InstanceIDForPathAndLocalID(scene.c_str(), 7)},
        {{2, 1}, m_Manager->InstanceIDForPathAndLocalID("missing", 1)},
        {{1, 0}, kInstanceIDNone},
        {{3, 1}, kInstanceIDNone},
    };
    for (const Case& c : cases)
        EXPECT_EQ(m_Manager->ReferenceInFileToInstanceID(sceneIndex, c.reference), c.expected)
            << c.reference.localSerializedFileIndex << ":" << c.reference.localIdentifierInFile;

    // The object model's reference transfer resolves against the file being read.
    m_Manager->SetReadFileIndex(sceneIndex);
    // These free functions take no file index; they depend on the one set in the manager. Once it
    // is back at -1, the same reference resolves to nothing.
    EXPECT_EQ(FileIDAndPathIDToInstanceID({1, 2}), cases[0].expected);
    m_Manager->SetReadFileIndex(-1);
    EXPECT_EQ(FileIDAndPathIDToInstanceID({1, 2}), kInstanceIDNone);

    // Writing: a file not yet referenced becomes a new external of the written file.
    SerializedFile written(kMemSerialization);
    const int32_t outIndex = m_Manager->PathNameToFileIndex("out", true);
    // Without a write file, even a valid id is turned into an empty reference.
    EXPECT_EQ(InstanceIDToFileIDAndPathID(cases[0].expected), LocalSerializedObjectIdentifier{});
    m_Manager->SetWriteFile(outIndex, &written);
    // Externals are numbered from 1 in order of first use: `shared` becomes 1 and the scene 2. The
    // scene's own object needs an external here because the file being written is "out". Repeating
    // the first reference reuses entry 1, so the count stays at two.
    EXPECT_EQ(InstanceIDToFileIDAndPathID(cases[0].expected), (LocalSerializedObjectIdentifier{1, 2}));
    EXPECT_EQ(InstanceIDToFileIDAndPathID(cases[1].expected), (LocalSerializedObjectIdentifier{2, 7}));
    EXPECT_EQ(InstanceIDToFileIDAndPathID(cases[0].expected), (LocalSerializedObjectIdentifier{1, 2}));
    ASSERT_EQ(written.GetExternalCount(), 2u);
    EXPECT_EQ(written.GetExternal(0).path, shared.c_str());
    m_Manager->SetWriteFile(-1, nullptr);
}

TEST_F(PersistentManagerTest, ObjectsRoundTripThroughAWrittenFile)
{
    // Two assets, the second referring to the first; written with the engine's own transfers.
    SerializedTestAsset* first = Make(0);
    first->m_Count = 5;
    first->m_Label = "first";
    SerializedTestAsset* second = Make(0);
    second->m_Values.push_back(0.5f);
    second->m_Link = first->GetInstanceID();
    m_Tree = SerializedFileWriter::BuildTree(*first);
    const std::string path = m_Directory / "assets";
    const int32_t index = m_Manager->PathNameToFileIndex(path.c_str(), true);
    const InstanceID firstID = m_Manager->InstanceIDForPathAndLocalID(path.c_str(), 1);
    // While written, the live objects carry the file identities of their local ids.
    SerializedTestAsset* writtenFirst = Make(firstID);
    writtenFirst->m_Count = first->m_Count;
    writtenFirst->m_Label = first->m_Label;
    // The link must hold an id that belongs to the file being written. It is then stored as file
    // index 0, local id 1, and reading the same file turns it back into `firstID`.
    second->m_Link = firstID;
    SerializedFile collected(kMemSerialization);
    m_Manager->SetWriteFile(index, &collected);
    SerializedFileWriter writer;
    writer.types.push_back({SerializedTestAsset::kClassID, &m_Tree});
    writer.objects.push_back({1, 0, SerializedFileWriter::WriteObjectData(*writtenFirst)});
    writer.objects.push_back({2, 0, SerializedFileWriter::WriteObjectData(*second)});
    m_Manager->SetWriteFile(-1, nullptr);
    // The manager knows the path from its index alone until now; the file has to be on disk before
    // GetSerializedFile opens it.
    ASSERT_TRUE(SerializedFileWriter::WriteFile(path, writer.Build()));

    SerializedFile* file = m_Manager->GetSerializedFile(index);
    ASSERT_NE(file, nullptr);
    // Produced at the identity of local id 2, the entry that is read into it below.
    SerializedTestAsset* loaded = Make(m_Manager->InstanceIDForPathAndLocalID(path.c_str(), 2));
    const TypeTree* tree;
    bool converted;
    m_Manager->SetReadFileIndex(index);
    file->ReadObjectData(2, 1, true, &tree, &converted, *loaded);
    m_Manager->SetReadFileIndex(-1);
    EXPECT_EQ(loaded->m_Link, firstID);
    ASSERT_EQ(loaded->m_Values.size(), 1u);
    EXPECT_EQ(loaded->m_Values[0], 0.5f);
    EXPECT_TRUE(m_Manager->IsObjectAvailable(firstID));
    EXPECT_EQ(m_Manager->GetSerializedType(firstID), SerializedTestAsset::GetClassType());
}

TEST_F(PersistentManagerTest, EngineObjectsRoundTripWithTheirReferences)
{
    // Written under the identities of one path; the same bytes are read back from a second path,
    // whose own identities the references then resolve to.
    const std::string written = m_Directory / "written";
    const std::string copy = m_Directory / "copy";
    const int32_t writtenIndex = m_Manager->PathNameToFileIndex(written.c_str(), true);
    const int32_t copyIndex = m_Manager->PathNameToFileIndex(copy.c_str(), true);
    // Local ids 1 to 4 are tags, game object, transform and rect transform. The same numbers are
    // used for the copies, so the two sets can be compared pairwise.
    TagManager& tags = *static_cast<TagManager*>(ProduceAt(TagManager::GetClassType(), written, 1));
    dynamic_array<EngineString> tagNames(kMemTest);
    tagNames.push_back("Enemy");
    tags.ApplyStoredTags(tagNames);
    GameObject& owner = *static_cast<GameObject*>(ProduceAt(GameObject::GetClassType(), written, 2));
    Transform& transform = *static_cast<Transform*>(ProduceAt(Transform::GetClassType(), written, 3));
    GameObject::AppendComponentUnattached(owner, transform);
    RectTransform& rect = *static_cast<RectTransform*>(ProduceAt(RectTransform::GetClassType(), written, 4));
    // The parent and the child list are two separate links, and both are set by hand. Setting just
    // one would write a hierarchy whose two sides disagree.
    rect.SetParentInternal(&transform);
    transform.GetChildrenInternal().push_back(&rect);
    rect.SetAnchoredPositionDirect(Vector2f(7, 8));
    owner.SetLayer(9);
    owner.SetName("Player");

    const TypeTree tagTree = SerializedFileWriter::BuildTree(tags);
    const TypeTree ownerTree = SerializedFileWriter::BuildTree(owner);
    const TypeTree transformTree = SerializedFileWriter::BuildTree(transform);
    const TypeTree rectTree = SerializedFileWriter::BuildTree(rect);
    SerializedFileWriter writer;
    // The position in this list is what the second number of each object entry below refers to:
    // object 3 uses type 2, the transform's tree. The trees are locals that must outlive Build.
    writer.types = {{TagManager::GetClassType()->persistentTypeID, &tagTree},
                    {GameObject::GetClassType()->persistentTypeID, &ownerTree},
                    {Transform::GetClassType()->persistentTypeID, &transformTree},
                    {RectTransform::GetClassType()->persistentTypeID, &rectTree}};
    SerializedFile collected(kMemSerialization);
    m_Manager->SetWriteFile(writtenIndex, &collected);
    writer.objects = {{1, 0, SerializedFileWriter::WriteObjectData(tags)},
                      {2, 1, SerializedFileWriter::WriteObjectData(owner)},
                      {3, 2, SerializedFileWriter::WriteObjectData(transform)},
                      {4, 3, SerializedFileWriter::WriteObjectData(rect)}};
    m_Manager->SetWriteFile(-1, nullptr);
    // The four objects refer only to each other, so no external may have been added. One would
    // mean that an identity was taken for that of another file.
    EXPECT_EQ(collected.GetExternalCount(), 0u);
    ASSERT_TRUE(SerializedFileWriter::WriteFile(copy, writer.Build()));

    SerializedFile* file = m_Manager->GetSerializedFile(copyIndex);
    ASSERT_NE(file, nullptr);
    TagManager& loadedTags = *static_cast<TagManager*>(ProduceAt(TagManager::GetClassType(), copy, 1));
    GameObject& loadedOwner = *static_cast<GameObject*>(ProduceAt(GameObject::GetClassType(), copy, 2));
    Transform& loadedTransform = *static_cast<Transform*>(ProduceAt(Transform::GetClassType(), copy, 3));
    RectTransform& loadedRect = *static_cast<RectTransform*>(ProduceAt(RectTransform::GetClassType(), copy, 4));
    // Capturing begins before the reads so that whatever they log makes the test fail below, even
    // if the values come out right.
    LogCapture log;
    m_Manager->SetReadFileIndex(copyIndex);
    Object* loaded[] = {&loadedTags, &loadedOwner, &loadedTransform, &loadedRect};
    for (int64_t localID = 1; localID <= 4; ++localID)
    {
        const TypeTree* tree;
        // Starts as true so that the check proves the call wrote to it. False means the stored
        // layout matched the class and no conversion took place.
        bool converted = true;
        file->ReadObjectData(localID, 1, true, &tree, &converted, *loaded[localID - 1]);
        EXPECT_FALSE(converted);
    }
    m_Manager->SetReadFileIndex(-1);
    for (const CapturedLogEntry& entry : log.GetEntries())
        ADD_FAILURE() << entry.message;
    // Compared with the source's own number for the tag, so the test does not depend on which
    // number a custom tag receives.
    EXPECT_EQ(loadedTags.StringToTag("Enemy"), tags.StringToTag("Enemy"));
    EXPECT_STREQ(loadedOwner.GetName(), "Player");
    EXPECT_EQ(loadedOwner.GetLayer(), 9u);
    ASSERT_EQ(loadedOwner.GetComponentCount(), 1u);
    EXPECT_EQ(&loadedOwner.GetComponentAtIndex(0), &loadedTransform);
    EXPECT_EQ(loadedTransform.GetGameObjectPtr(), &loadedOwner);
    EXPECT_EQ(loadedRect.GetParent(), &loadedTransform);
    ASSERT_EQ(loadedTransform.GetChildCount(), 1u);
    EXPECT_EQ(&loadedTransform.GetChild(0), &loadedRect);
    // Entry 2 is the anchored position, which was set to (7, 8) on the source.
    Vector2f* rectFields[5];
    loadedRect.GetLayoutFieldsForTransfer(rectFields);
    EXPECT_EQ(*rectFields[2], Vector2f(7, 8));

    // Components go first (each detaches itself from its game object), unlinked from each other.
    for (Transform* component : std::initializer_list<Transform*>{&rect, &loadedRect, &transform, &loadedTransform})
    {
        // Both directions are cut before the component dies, so its neighbours are not left with a
        // pointer to it. The game objects and tag managers stay in m_Made for the fixture.
        component->SetParentInternal(nullptr);
        component->GetChildrenInternal().clear();
        m_Made.erase(std::find(m_Made.begin(), m_Made.end(), component));
        Object::SetIsPersistent(component, false);
        DestroySingleObject(component);
    }
}

TEST_F(PersistentManagerTest, SizeMismatchesNameTheClassOrTheScript)
{
    // No file is ever written here. The path is registered so that the script has an identity that
    // a reference with file index 0 can resolve to.
    const std::string scripts = m_Directory / "scripts";
    const int32_t index = m_Manager->PathNameToFileIndex(scripts.c_str(), true);
    MonoScript* script = static_cast<MonoScript*>(
        Object::Produce(nullptr, MonoScript::GetClassType(), m_Manager->InstanceIDForPathAndLocalID(scripts.c_str(), 4),
                        kMemBaseObject, kCreateObjectDefault));
    m_Made.push_back(script);
    // The namespace and class name come out in the message as "Game.Mover".
    script->SetNames("", "Mover", "Game", "Assembly-CSharp.dll", false);
    SerializedTestAsset* object = Make(0);
    const char kScriptTail[] = " has a different serialization layout when loading. (Read 8 bytes but expected 12 "
                               "bytes)\nDid you #ifdef VORUN_EDITOR a section of your serialized properties in any of "
                               "your scripts?";
    struct Case
    {
        const RuntimeType* type;
        ScriptTypeReference script;
        std::string message;
    };
    const RuntimeType* behaviour = RuntimeType::GetDeserializationStubForPersistentTypeID(114);
    // Local id 4 is the script produced above and gives its name; 5 has no object, so the text
    // says the script is unknown. The other cases have no script and vary the type: none, a
    // builtin class, and an id without a known class.
    const Case cases[] = {
        {behaviour, {0, 4}, std::string("A script behaviour (probably Game.Mover?)") + kScriptTail},
        {behaviour, {0, 5}, std::string("A script behaviour (script unknown or not yet loaded)") + kScriptTail},
        {nullptr, {}, "Mismatched serialization in an unknown class. (Read 8 bytes but expected 12 bytes)"},
        {SerializedTestAsset::GetClassType(),
         {},
         "Mismatched serialization in the builtin class 'SerializedTestAsset'. (Read 8 bytes but expected 12 bytes)"},
        {RuntimeType::GetDeserializationStubForPersistentTypeID(424242),
         {},
         "Mismatched serialization in the unknown class with type id '424242'. (Read 8 bytes but expected 12 bytes)"},
    };
    // Needed for the script references: file index 0 means the file being read.
    m_Manager->SetReadFileIndex(index);
    for (const Case& c : cases)
    {
        // A new capture for each case, so that a message from an earlier one cannot satisfy the
        // check.
        LogCapture log;
        // The object is the same test asset throughout, so the wording has to follow the type
        // argument: with a null type the message says "unknown class" although the object's class
        // is known. The sizes go in as expected 12, then read 8.
        SerializedFile::ReportSizeMismatch(*object, c.type, 12, 8, c.script);
        EXPECT_TRUE(log.Contains(c.message.c_str())) << c.message;
    }
    m_Manager->SetReadFileIndex(-1);
}

TEST_F(PersistentManagerTest, MissingAndBadFilesStayClosedAndTellWhy)
{
    // Lives for the whole test, so the counts below cover each earlier access to the same file.
    LogCapture log;
    const std::string missing = m_Directory / "missing";
    const int32_t index = m_Manager->PathNameToFileIndex(missing.c_str(), true);
    EXPECT_EQ(m_Manager->GetSerializedFile(index), nullptr);
    // A file that does not exist yields an empty error text, unlike one that is there but cannot
    // be read. Its path stays registered all the same.
    EXPECT_EQ(m_Manager->GetFileOpenErrorText(missing.c_str()), "");
    EXPECT_EQ(m_Manager->FileIndexToPathName(index), missing.c_str());

    const std::string newer = m_Directory / "newer";
    InMemoryTransfer::Bytes bytes = SerializedFileWriter().Build();
    // Byte 11 is the low byte of the format version. Setting it to 18 puts the file one above the
    // highest version read, 17, while the rest stays a regular empty file.
    bytes[11] = 18;
    ASSERT_TRUE(SerializedFileWriter::WriteFile(newer, bytes));
    EXPECT_EQ(std::string(m_Manager->GetFileOpenErrorText(newer.c_str()).c_str()),
              ("Failed to load '" + newer +
               "' because its serialized file version is higher than what this version of Vorun supports."));
    const std::string broken = m_Directory / "broken";
    // Zeros read as format version 0, below the lowest version accepted. That is logged as a
    // version problem, but the error text has special wording only for versions that are too high.
    ASSERT_TRUE(WriteTestFile(broken, std::string(24, '\0')));
    EXPECT_EQ(std::string(m_Manager->GetFileOpenErrorText(broken.c_str()).c_str()),
              "Unknown error occurred while loading '" + broken + "'.");
    // Each access opens a damaged file again; its problem is logged once.
    EXPECT_EQ(m_Manager->GetSerializedFileForPath(broken.c_str()), nullptr);
    EXPECT_EQ(m_Manager->GetSerializedFileForPath(broken.c_str()), nullptr);
    const std::string problem =
        "The serialized file '" + broken + "' has format version 0; this player reads versions 2 to 17.";
    EXPECT_EQ(log.CountMessage(problem.c_str()), 1u);
    EXPECT_EQ(
        log.CountMessage(
            ("The serialized file '" + newer + "' has format version 18; this player reads versions 2 to 17.").c_str()),
        1u);
    // The metadata reader's own message too: once, after the line that names the file.
    const std::string foreign = m_Directory / "foreign";
    SerializedFileWriter otherTarget;
    // Here the header is accepted and the metadata is refused, which exercises a different message
    // from the version checks above.
    otherTarget.targetPlatform = 5;
    ASSERT_TRUE(SerializedFileWriter::WriteFile(foreign, otherTarget.Build()));
    EXPECT_EQ(m_Manager->GetSerializedFileForPath(foreign.c_str()), nullptr);
    EXPECT_EQ(m_Manager->GetSerializedFileForPath(foreign.c_str()), nullptr);
    size_t targetMessages = 0;
    for (const CapturedLogEntry& entry : log.GetEntries())
        if (entry.message.find("created for another build target") != std::string::npos)
        {
            ++targetMessages;
            // Searching backwards from position 0 can match only at the start, so this checks that
            // the message begins with the line naming the file.
            EXPECT_EQ(
                entry.message.rfind("The serialized file '" + foreign + "' has metadata this player cannot read", 0),
                0u)
                << entry.message;
        }
    EXPECT_EQ(targetMessages, 1u);

    // A remapped path opens its target; the remap ignores case.
    const std::string assets = WriteAssets("assets", {1});
    // Registered with capitals and looked up in lower case, which works for remaps although
    // ordinary path names are case-sensitive.
    m_Manager->SetPathRemap("Library/Vorun Default Resources", assets.c_str());
    EXPECT_EQ(m_Manager->RemapPath("library/vorun default resources"), assets.c_str());
    SerializedFile* builtin = m_Manager->GetSerializedFileForPath("library/vorun default resources");
    ASSERT_NE(builtin, nullptr);
    // The option comes from the path that was asked for: the target is an ordinary asset file
    // written above.
    EXPECT_NE(builtin->GetOptions() & kTransferOptionBuiltinResourceFile, 0);
    m_Manager->SetPathRemap("library/vorun default resources", "");
    EXPECT_EQ(m_Manager->RemapPath("/abs/path"), "/abs/path");
}

TEST_F(PersistentManagerTest, DestroyedObjectsKeepTheirFileOpenUntilUnloaded)
{
    const std::string path = WriteAssets("assets", {1, 2, 3});
    const std::string other = WriteAssets("other", {1});
    const int32_t index = m_Manager->PathNameToFileIndex(path.c_str(), true);
    // Opened and then left alone, so that UnloadUnusedFiles has one file it may close.
    ASSERT_NE(m_Manager->GetSerializedFile(m_Manager->PathNameToFileIndex(other.c_str(), true)), nullptr);
    const InstanceID id = m_Manager->InstanceIDForPathAndLocalID(path.c_str(), 2);
    SerializedTestAsset* object = Make(id);
    // The object must be persistent when destroyed. This is what makes the manager treat local id
    // 2 as gone from the file instead of just losing a loaded object.
    Object::SetIsPersistent(object, true);
    // Make has just added the object at the end, so this removes exactly that entry before the
    // object is destroyed.
    m_Made.pop_back();
    DestroySingleObject(object);

    dynamic_array<int64_t> ids(kMemTest);
    // Listing opens the file. Its data on disk still has three objects; the destroyed one is left
    // out by the manager.
    m_Manager->ListLocalIDsInFile(path.c_str(), ids);
    EXPECT_EQ(std::vector<int64_t>(ids.begin(), ids.end()), (std::vector<int64_t>{1, 3}));
    dynamic_array<int64_t> listed(kMemTest);
    dynamic_array<const RuntimeType*> types(kMemTest);
    m_Manager->ListObjectsInFile(path.c_str(), listed, types);
    EXPECT_EQ(listed.size(), 2u);
    // Parentheses on the inner vector give two copies of the type, one for each of the local ids 1
    // and 3.
    EXPECT_EQ(std::vector<const RuntimeType*>(types.begin(), types.end()),
              (std::vector<const RuntimeType*>(2, SerializedTestAsset::GetClassType())));
    // The second id was never handed out. Results keep the order of the query, with a null type
    // and a default key for an id that is not known.
    const InstanceID queried[] = {m_Manager->InstanceIDForPathAndLocalID(path.c_str(), 1), 99999};
    dynamic_array<const RuntimeType*> queriedTypes(kMemTest);
    std::vector<FileObjectKey> keys;
    m_Manager->GetSerializedTypes(queried, 2, queriedTypes, keys);
    EXPECT_EQ(queriedTypes[0], SerializedTestAsset::GetClassType());
    EXPECT_EQ(queriedTypes[1], nullptr);
    EXPECT_EQ(keys[0], (FileObjectKey{index, 1}));
    EXPECT_EQ(keys[1], FileObjectKey{});
    // The destroyed object is treated as absent from the file, while its neighbour with local id 3
    // is still found. The instance id has lost its file identity as well.
    EXPECT_EQ(m_Manager->GetSerializedFileForObject(index, 2), nullptr);
    EXPECT_NE(m_Manager->GetSerializedFileForObject(index, 3), nullptr);
    FileObjectKey key;
    EXPECT_FALSE(m_Manager->InstanceIDToFileObject(id, key));

    ConsoleCapture console;
    m_Manager->UnloadUnusedFiles();
    // Two files are open at this point. The one called "other" is closed, and "assets" stays
    // because reopening it would lose the record that local id 2 was destroyed.
    EXPECT_EQ(console.GetText(), "Unloading 1 Unused Serialized files (Serialized files now loaded: 1)\n");

    // Identities survive unloading; the file reopens lazily.
    const InstanceID kept = m_Manager->InstanceIDForPathAndLocalID(path.c_str(), 3);
    // An explicit unload does drop that record. The file on disk was never changed, so the listing
    // below opens it again and finds three objects.
    m_Manager->UnloadFile(path.c_str(), true);
    EXPECT_EQ(m_Manager->InstanceIDForPathAndLocalID(path.c_str(), 3), kept);
    ids.clear();
    m_Manager->ListLocalIDsInFile(path.c_str(), ids);
    EXPECT_EQ(ids.size(), 3u);
}
} // namespace

TEST_F(PersistentManagerTest, LoadedObjectsCloneIntoRunTimeCopies)
{
    // A loaded tree (a game object with a transform, a child game object with a rect transform)
    // and a loaded asset that refers to the tree's game object.
    const std::string written = m_Directory / "written";
    const std::string scene = m_Directory / "scene";
    // The order fixes the indices used below: 0 and 1 are the parent's game object and transform,
    // 2 and 3 the child's, 4 the asset.
    const std::vector<Object*> sources =
        ProduceInFile(written, {GameObject::GetClassType(), Transform::GetClassType(), GameObject::GetClassType(),
                                RectTransform::GetClassType(), SerializedTestAsset::GetClassType()});
    GameObject& owner = *static_cast<GameObject*>(sources[0]);
    Transform& transform = *static_cast<Transform*>(sources[1]);
    GameObject& child = *static_cast<GameObject*>(sources[2]);
    RectTransform& rect = *static_cast<RectTransform*>(sources[3]);
    SerializedTestAsset& asset = *static_cast<SerializedTestAsset*>(sources[4]);
    GameObject::AppendComponentUnattached(owner, transform);
    GameObject::AppendComponentUnattached(child, rect);
    rect.SetParentInternal(&transform);
    transform.GetChildrenInternal().push_back(&rect);
    transform.SetSerializedValues(Vector3f(1, 2, 3), Quaternionf::identity, Vector3f(1, 1, 1));
    rect.SetAnchoredPositionDirect(Vector2f(7, 8));
    owner.SetName("Player");
    child.SetName("Panel");
    owner.SetSelfActiveForLoading(true);
    child.SetSelfActiveForLoading(true);
    asset.m_Count = 12;
    asset.m_Link = owner.GetInstanceID();

    // From here on the loaded objects have identities in `scene`, and the sources are kept only
    // for cleanup.
    const std::vector<Object*> loaded = WriteAndLoad(sources, written, scene);
    ASSERT_EQ(loaded.size(), sources.size());

    GameObject& loadedOwner = *static_cast<GameObject*>(loaded[0]);
    // Cloning a game object takes its components and children along. The checks that follow tell
    // copies from originals by address and by their negative ids, whereas ids mapped to files in
    // these tests are positive.
    GameObject& copy = *static_cast<GameObject*>(CloneObject(loadedOwner));
    Transform& copyRoot = *copy.QueryTransform();
    EXPECT_LT(copy.GetInstanceID(), 0);
    // The suffix goes to the root of the copy alone; the child is still called "Panel".
    EXPECT_STREQ(copy.GetName(), "Player(Clone)");
    EXPECT_EQ(copyRoot.GetParent(), nullptr);
    EXPECT_NE(&copyRoot, loaded[1]);
    EXPECT_EQ(copyRoot.GetLocalPosition(), Vector3f(1, 2, 3));
    EXPECT_TRUE(copyRoot.GetHasChanged());
    ASSERT_EQ(copyRoot.GetChildCount(), 1u);
    RectTransform& copyRect = static_cast<RectTransform&>(copyRoot.GetChild(0));
    EXPECT_EQ(copyRect.GetTypeDescriptor(), RectTransform::GetClassType());
    EXPECT_NE(&copyRect, loaded[3]);
    EXPECT_LT(copyRect.GetInstanceID(), 0);
    EXPECT_STREQ(copyRect.GetGameObject().GetName(), "Panel");
    Vector2f* rectFields[5];
    copyRect.GetLayoutFieldsForTransfer(rectFields);
    EXPECT_EQ(*rectFields[2], Vector2f(7, 8));

    const SerializedTestAsset& loadedAsset = *static_cast<SerializedTestAsset*>(loaded[4]);
    // The link was written as file index 0, local id 1, so it now names the scene's game object
    // and not the source.
    ASSERT_EQ(loadedAsset.m_Link, loadedOwner.GetInstanceID());
    SerializedTestAsset& assetCopy = *static_cast<SerializedTestAsset*>(CloneObject(*loaded[4]));
    EXPECT_LT(assetCopy.GetInstanceID(), 0);
    EXPECT_EQ(assetCopy.m_Count, 12);
    EXPECT_EQ(assetCopy.m_Link, loadedOwner.GetInstanceID()) << "a reference outside the copy keeps its target";
    DestroySingleObject(&assetCopy);
    // The two transforms are unlinked from each other before either is destroyed.
    for (Object* component : {static_cast<Object*>(&copyRect), static_cast<Object*>(&copyRoot)})
    {
        static_cast<Transform*>(component)->SetParentInternal(nullptr);
        static_cast<Transform*>(component)->GetChildrenInternal().clear();
    }
    // Fetched now because it is reached through the rect transform, which is destroyed first.
    // Clones are not in m_Made, so the test has to destroy them itself.
    GameObject& copyChild = copyRect.GetGameObject();
    for (Object* each : {static_cast<Object*>(&copyRect), static_cast<Object*>(&copyRoot),
                         static_cast<Object*>(&copyChild), static_cast<Object*>(&copy)})
        DestroySingleObject(each);

    // Components go first (each detaches itself from its game object), unlinked from each other.
    for (const std::vector<Object*>* tree : {&sources, &loaded})
    {
        // Indices 3 and 1 are the rect transform and its parent. The game objects and assets of
        // both sets are left to the fixture.
        for (size_t index : {size_t(3), size_t(1)})
        {
            Transform* component = static_cast<Transform*>((*tree)[index]);
            component->SetParentInternal(nullptr);
            component->GetChildrenInternal().clear();
            m_Made.erase(std::find(m_Made.begin(), m_Made.end(), component));
            Object::SetIsPersistent(component, false);
            DestroySingleObject(component);
        }
    }
}

TEST_F(PersistentManagerTest, ACopyOfALoadedHierarchyRefersToItsOwnCopiesAndKeepsOuterReferences)
{
    // Root > {Leaf > Panel (rect)}; the root's link refers to Leaf, the leaf's link to an asset
    // outside the hierarchy.
    const std::string written = m_Directory / "written";
    const std::string scene = m_Directory / "scene";
    // The values are indices into the object vectors and must match the order of the type list
    // below. An entry's local id is one higher: kRoot is local id 1 and kAsset, at index 8, is
    // local id 9. kNone is one past the last object and marks an absent parent or link.
    enum : size_t
    {
        kRoot,
        kRootTransform,
        kRootLink,
        kLeaf,
        kLeafTransform,
        kLeafLink,
        kPanel,
        kPanelRect,
        kAsset,
        kNone,
    };
    const RuntimeType* const gameObject = GameObject::GetClassType();
    const RuntimeType* const link = SerializedTestLink::GetClassType();
    const std::vector<Object*> sources =
        ProduceInFile(written, {gameObject, Transform::GetClassType(), link, gameObject, Transform::GetClassType(),
                                link, gameObject, RectTransform::GetClassType(), SerializedTestAsset::GetClassType()});
    // Returns a reference to the base object; the caller casts it to the class that the index
    // stands for.
    const auto at = [](const std::vector<Object*>& objects, size_t index) -> auto& { return *objects[index]; };
    const struct
    {
        size_t gameObject;
        const char* name;
        size_t transform;
        size_t parent;
        size_t link;
    } nodes[] = {{kRoot, "Root", kRootTransform, kNone, kRootLink},
                 {kLeaf, "Leaf", kLeafTransform, kRootTransform, kLeafLink},
                 {kPanel, "Panel", kPanelRect, kLeafTransform, kNone}};
    // Each node gets its transform as the first component and then its link, if it has one. The
    // parents already exist, so the order of the nodes matters only for the order of children.
    for (const auto& node : nodes)
    {
        GameObject& owner = static_cast<GameObject&>(at(sources, node.gameObject));
        Transform& transform = static_cast<Transform&>(at(sources, node.transform));
        owner.SetName(node.name);
        owner.SetSelfActiveForLoading(true);
        GameObject::AppendComponentUnattached(owner, transform);
        if (node.link != kNone)
            GameObject::AppendComponentUnattached(owner, static_cast<Vorun::Component&>(at(sources, node.link)));
        if (node.parent != kNone)
        {
            Transform& parent = static_cast<Transform&>(at(sources, node.parent));
            transform.SetParentInternal(&parent);
            parent.GetChildrenInternal().push_back(&transform);
        }
    }
    // One link points into the hierarchy and one out of it, the two cases a clone has to treat
    // differently.
    static_cast<SerializedTestLink&>(at(sources, kRootLink)).m_Target = sources[kLeaf]->GetInstanceID();
    static_cast<SerializedTestLink&>(at(sources, kLeafLink)).m_Target = sources[kAsset]->GetInstanceID();
    static_cast<Transform&>(at(sources, kLeafTransform))
        .SetSerializedValues(Vector3f(0, 5, 0), Quaternionf::identity, Vector3f(1, 1, 1));
    RectTransform& sourceRect = static_cast<RectTransform&>(at(sources, kPanelRect));
    // The array receives pointers to the rect transform's own fields, so writing through them
    // changes the object. Entry 2 is the anchored position and entry 3 the size delta, as the
    // getters confirm on the copy.
    Vector2f* sourceLayout[5];
    sourceRect.GetLayoutFieldsForTransfer(sourceLayout);
    *sourceLayout[2] = Vector2f(7, 8);
    *sourceLayout[3] = Vector2f(40, 30);

    const std::vector<Object*> loaded = WriteAndLoad(sources, written, scene);
    ASSERT_EQ(loaded.size(), sources.size());
    GameObject& loadedRoot = static_cast<GameObject&>(at(loaded, kRoot));
    // Confirms that loading resolved both links to the scene's objects; otherwise the checks on
    // the copy would prove nothing about cloning.
    ASSERT_EQ(static_cast<SerializedTestLink&>(at(loaded, kRootLink)).m_Target, loaded[kLeaf]->GetInstanceID());
    ASSERT_EQ(static_cast<SerializedTestLink&>(at(loaded, kLeafLink)).m_Target, loaded[kAsset]->GetInstanceID());
    // Flags are set on two originals so that the zeros expected on the copies show that cloning
    // cleared them.
    loadedRoot.SetHideFlags(1);
    static_cast<GameObject&>(at(loaded, kLeaf)).SetHideFlags(4);
    RectTransform& loadedRect = static_cast<RectTransform&>(at(loaded, kPanelRect));
    // Taken before cloning, so the copy is compared with the rectangle the original had at that
    // time.
    const Rectf loadedRectangle = loadedRect.GetRect();

    GameObject& copy = *static_cast<GameObject*>(CloneObject(loadedRoot));
    Transform& copyRoot = *copy.QueryTransform();
    ASSERT_EQ(copyRoot.GetChildCount(), 1u);
    Transform& copyLeafTransform = copyRoot.GetChild(0);
    GameObject& copyLeaf = copyLeafTransform.GetGameObject();
    ASSERT_EQ(copyLeafTransform.GetChildCount(), 1u);
    GameObject& copyPanel = copyLeafTransform.GetChild(0).GetGameObject();
    const std::vector<GameObject*> copies = {&copy, &copyLeaf, &copyPanel};

    EXPECT_STREQ(copy.GetName(), "Root(Clone)");
    EXPECT_EQ(copyRoot.GetParent(), nullptr) << "the copy is a root";
    for (GameObject* each : copies)
    {
        // Adds the object's name to a failure inside the loop, as the checks are the same for each
        // copy.
        SCOPED_TRACE(each->GetName());
        EXPECT_LT(each->GetInstanceID(), 0);
        EXPECT_EQ(each->GetHideFlags(), 0);
        for (size_t i = 0; i < each->GetComponentCount(); ++i)
            EXPECT_EQ(each->GetComponentAtIndex(i).GetHideFlags(), 0);
    }
    EXPECT_NE(&copyLeaf, loaded[kLeaf]);
    EXPECT_TRUE(copyRoot.GetHasChanged());
    EXPECT_TRUE(copyLeafTransform.GetHasChanged());
    EXPECT_EQ(copyLeafTransform.GetLocalPosition(), Vector3f(0, 5, 0));

    const SerializedTestLink* rootLink = copy.QueryComponent<SerializedTestLink>();
    const SerializedTestLink* leafLink = copyLeaf.QueryComponent<SerializedTestLink>();
    ASSERT_NE(rootLink, nullptr);
    ASSERT_NE(leafLink, nullptr);
    EXPECT_NE(rootLink, loaded[kRootLink]);
    // The original link names the loaded leaf. The copy must name the copied leaf, or changing the
    // copy would reach into the original hierarchy.
    EXPECT_EQ(rootLink->m_Target, copyLeaf.GetInstanceID()) << "a reference into the copied set goes to the copy";
    EXPECT_EQ(leafLink->m_Target, loaded[kAsset]->GetInstanceID()) << "a reference outside keeps its target";
    EXPECT_EQ(static_cast<SerializedTestLink&>(at(loaded, kRootLink)).m_Target, loaded[kLeaf]->GetInstanceID())
        << "the source is untouched";

    RectTransform* copyRect = copyPanel.QueryComponent<RectTransform>();
    ASSERT_NE(copyRect, nullptr);
    EXPECT_NE(copyRect, &loadedRect);
    EXPECT_EQ(copyRect->GetSizeDelta(), Vector2f(40, 30));
    EXPECT_EQ(copyRect->GetAnchoredPosition(), Vector2f(7, 8));
    const Rectf copyRectangle = copyRect->GetRect();
    EXPECT_EQ(copyRectangle, loadedRectangle);
    // The parent is a plain transform, and the width comes out as the 40 set in the size delta.
    // This also rules out that the two rectangles are equal because both are empty.
    EXPECT_EQ(copyRectangle.width, 40.0f);

    // Copies, sources and loaded objects go through the same helper, which accepts objects whether
    // or not m_Made lists them. The two assets belong to no game object and are left to the
    // fixture.
    DestroyGameObjects(copies);
    for (const std::vector<Object*>* objects : {&sources, &loaded})
        DestroyGameObjects({static_cast<GameObject*>((*objects)[kRoot]), static_cast<GameObject*>((*objects)[kLeaf]),
                            static_cast<GameObject*>((*objects)[kPanel])});
}
