/*
 * Runs TransferGameObjectLayout and TransferComponentLayout against an in-memory transfer, so that
 * field order, versions and options can be checked step by step. RecordingTransfer appends the
 * steps of a write and hands a copy to a reader through Replay; some tests record the steps by
 * hand to get older or broken data. The fixture makes objects with Make, keeps their ids in m_Made
 * and destroys them in TearDown in an order that copes with the half-linked results of a read. The
 * file-data test also registers an ObjectPersistence before it maps any id.
 */
#include "Runtime/BaseClasses/GameObjectLayout.h"

#include "Runtime/BaseClasses/ObjectModelTestClasses.h"
#include "Runtime/BaseClasses/TempRemapTable.h"
#include "Runtime/BaseClasses/Transform/RectTransform.h"
#include "Runtime/BaseClasses/Transform/Transform.h"
#include "Runtime/TestSupport/LogCapture.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace
{
// A write records every step in order; a read replays them, and a step whose kind or name does
// not come next reads as absent.
class RecordingTransfer
{
  public:
    // Ends are steps of their own, so a replay also notices a field or array that is closed at the
    // wrong depth.
    enum Kind
    {
        kBegin,
        kEnd,
        kArrayBegin,
        kArrayEnd,
        kValue,
    };
    // One recorded call. An array begin keeps its element count in number and a scalar keeps its
    // value there; end steps have an empty name.
    struct Step
    {
        Kind kind;
        std::string name;
        int64_t number = 0;
        std::string text;
    };

    // The recorded steps carry no version. For a read, version stands for the one stored with the
    // data, so a single recording can be read as several versions.
    RecordingTransfer(bool reading, uint32_t options, int32_t version)
        : m_Reading(reading), m_Options(options), m_Version(version)
    {
    }

    bool IsReading() const { return m_Reading; }
    bool IsWriting() const { return !m_Reading; }
    static constexpr bool IsRemapping() { return false; }
    uint32_t GetOptions() const { return m_Options; }
    void SetVersion(int32_t) {}
    bool StoredVersionAtMost(int32_t version) const { return m_Version <= version; }
    void Align() {}

    bool BeginField(const char* name, const char*, uint32_t, const void*) { return BeginField(name); }
    bool BeginArray(const char* name, const char*, int32_t& count, uint32_t, size_t) { return BeginArray(name, count); }
    // The kinds' reference rule: file data as serialized identities, else the id and a zero.
    bool TransferObjectReference(const char* name, const char*, InstanceID& id, uint32_t = 0)
    {
        const bool fileData = (m_Options & kTransferOptionFileData) != 0;
        // Without file data the id itself travels as the file index and the path id stays 0, which
        // is why the round-trip test finds an instance id under m_FileID.
        LocalSerializedObjectIdentifier stored{id, 0};
        if (!m_Reading && fileData)
            stored = InstanceIDToFileIDAndPathID(id);
        // An absent reference returns before id is assigned, so the caller keeps the link it had.
        if (!BeginField(name))
            return false;
        Transfer("m_FileID", stored.localSerializedFileIndex);
        Transfer("m_PathID", stored.localIdentifierInFile);
        EndField();
        if (m_Reading)
            id = fileData ? FileIDAndPathIDToInstanceID(stored) : stored.localSerializedFileIndex;
        return true;
    }

    bool BeginField(const char* name) { return Take(kBegin, name, nullptr, nullptr); }
    void EndField() { Take(kEnd, "", nullptr, nullptr); }
    bool BeginArray(const char* name, int32_t& count)
    {
        int64_t number = count;
        const bool present = Take(kArrayBegin, name, &number, nullptr);
        count = static_cast<int32_t>(number);
        return present;
    }
    void EndArray() { Take(kArrayEnd, "", nullptr, nullptr); }
    // Carries integers, enums and bools as int64_t. A miss returns before value is assigned, so an
    // object keeps its current value for a field the data lacks.
    template <typename T> bool Transfer(const char* name, T& value)
    {
        int64_t number = static_cast<int64_t>(value);
        if (!Take(kValue, name, &number, nullptr))
            return false;
        value = static_cast<T>(number);
        return true;
    }
    bool Transfer(const char* name, EngineString& value)
    {
        std::string text = value.c_str();
        if (!Take(kValue, name, nullptr, &text))
            return false;
        value = text.c_str();
        return true;
    }

    // The data a write produced, for a read.
    RecordingTransfer Replay(uint32_t options, int32_t version) const
    {
        RecordingTransfer read(true, options, version);
        read.steps = steps;
        return read;
    }
    // A reader that skips a field or asks in another order gets stuck on the unmatched step, so
    // tests check this after a read to prove that the whole recording was used.
    bool AllConsumed() const { return m_Cursor == steps.size(); }
    std::vector<std::string> Names() const
    {
        std::vector<std::string> names;
        for (const Step& step : steps)
        {
            if (!step.name.empty())
                names.push_back(step.name);
        }
        return names;
    }
    int64_t NumberOf(const char* name, int occurrence = 0) const
    {
        for (const Step& step : steps)
        {
            // The count drops on a name match alone, because && skips it otherwise. With
            // occurrence 1, the first m_FileID compares 1 with 0 and is passed over; the second
            // compares 0 with 0 and is returned.
            if (step.name == name && occurrence-- == 0)
                return step.number;
        }
        // Marks the test as failed without stopping it, so the 0 returned here cannot pass where 0
        // is the expected number.
        ADD_FAILURE() << "no step " << name;
        return 0;
    }

    std::vector<Step> steps;

  private:
    bool Take(Kind kind, const char* name, int64_t* number, std::string* text)
    {
        if (!m_Reading)
        {
            steps.push_back({kind, name, number != nullptr ? *number : 0, text != nullptr ? *text : ""});
            return true;
        }
        // A mismatch leaves the cursor in place, so a reader may probe for an absent field and
        // still find the next one. The bounds test comes first to keep the index valid.
        if (m_Cursor >= steps.size() || steps[m_Cursor].kind != kind || steps[m_Cursor].name != name)
            return false;
        if (number != nullptr)
            *number = steps[m_Cursor].number;
        if (text != nullptr)
            *text = steps[m_Cursor].text;
        ++m_Cursor;
        return true;
    }

    bool m_Reading;
    uint32_t m_Options;
    int32_t m_Version;
    size_t m_Cursor = 0;
};

// Records a reference in the shape TransferObjectReference uses, so a test can store an id that is
// stale or of the wrong class.
void WriteReference(RecordingTransfer& write, const char* field, int32_t fileID, int64_t pathID = 0)
{
    write.BeginField(field);
    write.Transfer("m_FileID", fileID);
    write.Transfer("m_PathID", pathID);
    write.EndField();
}

// The fields after the component list, as a version-5 write makes them.
void WriteTrailingFields(RecordingTransfer& write)
{
    // Tests depend on these values: layer 3 and the name Old are checked after the version 4 read,
    // and the false active flag is what the active-flag cases start from.
    uint32_t layer = 3;
    EngineString name("Old");
    uint16_t tag = 2;
    bool active = false;
    write.Transfer("m_Layer", layer);
    write.Transfer("m_Name", name);
    write.Transfer("m_Tag", tag);
    write.Transfer("m_IsActive", active);
}

class GameObjectLayoutTest : public testing::Test
{
  protected:
    void TearDown() override
    {
        // Read lists name components without being their owner, so they are emptied before any
        // component goes; then components, while the game objects they point at still exist.
        for (InstanceID id : m_Made)
        {
            Object* object = ResolvePPtr(id);
            if (object != nullptr && object->Is(GameObject::GetClassType()))
                static_cast<GameObject*>(object)->GetComponentContainerForLoading().clear();
        }
        // Pass 0 destroys what is not a game object, pass 1 the game objects; the comparison skips
        // an object that belongs to the other pass. Ids a test has already destroyed resolve to
        // null and are skipped too.
        for (int pass = 0; pass < 2; ++pass)
        {
            for (InstanceID id : m_Made)
            {
                Object* object = ResolvePPtr(id);
                if (object == nullptr || (pass == 0) == object->Is(GameObject::GetClassType()))
                    continue;
                // The active-flag test marks game objects persistent, so the mark is taken off
                // before destruction.
                Object::SetIsPersistent(object, false);
                DestroySingleObject(object);
            }
        }
    }

    // A test passes an id where it needs a known identity. The id is read back from the object, so
    // one made with the default argument is tracked as well.
    template <typename T> T& Make(InstanceID id = kInstanceIDNone)
    {
        Object* object =
            Object::Produce(T::GetClassType(), T::GetClassType(), id, kMemBaseObject, kCreateObjectDefault);
        m_Made.push_back(object->GetInstanceID());
        return *static_cast<T*>(object);
    }

    // Returns the listed pointers in order, null for a missing entry, and checks on the way that
    // the cached typeIndex of each pair agrees with its component's class or with
    // kMissingTypeIndex.
    static std::vector<Vorun::Component*> ComponentsOf(const GameObject& gameObject)
    {
        std::vector<Vorun::Component*> components;
        for (const ComponentPair& pair : gameObject.GetComponentContainerInternal())
        {
            const int32_t expected = pair.component != nullptr
                                         ? static_cast<int32_t>(pair.component->GetTypeDescriptor()->runtimeTypeIndex)
                                         : ComponentPair::kMissingTypeIndex;
            EXPECT_EQ(pair.typeIndex, expected);
            components.push_back(pair.component);
        }
        return components;
    }

    std::vector<InstanceID> m_Made;
};

TEST_F(GameObjectLayoutTest, RoundTripKeepsFieldOrderListAndOwnerLink)
{
    GameObject& source = Make<GameObject>();
    Transform& transform = Make<Transform>();
    Transform& other = Make<Transform>();
    // Also points the component back at source; the owner link checks further down depend on it.
    GameObject::AppendComponentUnattached(source, transform);
    GameObject::AppendComponentUnattached(source, other);
    ASSERT_TRUE(source.SetLayerForLoading(5));
    source.SetName("Hero");
    source.SetTag(7);
    source.SetSelfActiveForLoading(true);

    RecordingTransfer write(false, 0, 5);
    TransferGameObjectLayout(source, write);
    // Thirteen names: one for the array, four for either entry and four trailing fields. The end
    // steps are nameless and do not show.
    EXPECT_EQ(write.Names(),
              (std::vector<std::string>{"m_Component", "data", "component", "m_FileID", "m_PathID", "data", "component",
                                        "m_FileID", "m_PathID", "m_Layer", "m_Name", "m_Tag", "m_IsActive"}));
    EXPECT_EQ(write.NumberOf("m_Component"), 2);
    EXPECT_EQ(write.NumberOf("m_FileID", 1), other.GetInstanceID());
    EXPECT_EQ(write.NumberOf("m_PathID", 1), 0);

    // The ids resolve to live objects, so copy ends up listing the same two transforms as source
    // instead of duplicates of them.
    GameObject& copy = Make<GameObject>();
    RecordingTransfer read = write.Replay(0, 5);
    TransferGameObjectLayout(copy, read);
    EXPECT_TRUE(read.AllConsumed());
    EXPECT_EQ(ComponentsOf(copy), (std::vector<Vorun::Component*>{&transform, &other}));
    EXPECT_EQ(copy.GetLayer(), 5u);
    EXPECT_STREQ(copy.GetName(), "Hero");
    EXPECT_EQ(copy.GetTag(), 7);
    EXPECT_TRUE(copy.IsSelfActive());
    // Reading the list attaches nothing; the repair does.
    EXPECT_EQ(transform.GetGameObjectPtr(), &source);

    RecordingTransfer writeLink(false, 0, 5);
    TransferComponentLayout(transform, writeLink);
    EXPECT_EQ(writeLink.Names(), (std::vector<std::string>{"m_GameObject", "m_FileID", "m_PathID"}));
    Transform& loaded = Make<Transform>();
    RecordingTransfer readLink = writeLink.Replay(0, 5);
    TransferComponentLayout(loaded, readLink);
    EXPECT_TRUE(readLink.AllConsumed());
    EXPECT_EQ(loaded.GetGameObjectPtr(), &source);
}

TEST_F(GameObjectLayoutTest, OmitComponentLinksLeavesBothLinksOut)
{
    GameObject& gameObject = Make<GameObject>();
    Transform& transform = Make<Transform>();
    GameObject::AppendComponentUnattached(gameObject, transform);

    // The option drops the component array from the game object and the m_GameObject field from
    // the component, which leaves the component's write without a single step.
    RecordingTransfer write(false, kTransferOptionOmitComponentLinks, 5);
    TransferGameObjectLayout(gameObject, write);
    EXPECT_EQ(write.Names(), (std::vector<std::string>{"m_Layer", "m_Name", "m_Tag", "m_IsActive"}));
    RecordingTransfer writeLink(false, kTransferOptionOmitComponentLinks, 5);
    TransferComponentLayout(transform, writeLink);
    EXPECT_TRUE(writeLink.steps.empty());

    // A read under the option keeps the links the objects already have.
    RecordingTransfer read = write.Replay(kTransferOptionOmitComponentLinks, 5);
    TransferGameObjectLayout(gameObject, read);
    EXPECT_TRUE(read.AllConsumed());
    EXPECT_EQ(ComponentsOf(gameObject), (std::vector<Vorun::Component*>{&transform}));
    RecordingTransfer readLink(true, kTransferOptionOmitComponentLinks, 5);
    TransferComponentLayout(transform, readLink);
    EXPECT_EQ(transform.GetGameObjectPtr(), &gameObject);
}

// Version 4 stores a pair, first and second, where version 5 stores one component field. Entries
// that do not resolve to a component are dropped, so four stored entries give a list of two; a
// version 5 read would keep nulls in their place.
TEST_F(GameObjectLayoutTest, PairFormOfVersionFourKeepsOnlyResolvedComponentsWhateverTheOptions)
{
    Transform& first = Make<Transform>();
    Transform& second = Make<Transform>();
    GameObject& notAComponent = Make<GameObject>();
    const InstanceID ids[] = {first.GetInstanceID(), kInstanceIDNone, notAComponent.GetInstanceID(),
                              second.GetInstanceID()};
    RecordingTransfer write(false, 0, 4);
    int32_t count = 4;
    write.BeginArray("m_Component", count);
    for (InstanceID id : ids)
    {
        write.BeginField("data");
        // The same number goes into each pair, yet ComponentsOf later finds indices that match the
        // real classes, so the stored value has no say in them.
        int32_t classID = 999;
        write.Transfer("first", classID);
        WriteReference(write, "second", id);
        write.EndField();
    }
    write.EndArray();
    WriteTrailingFields(write);

    for (uint32_t options : {0u, static_cast<uint32_t>(kTransferOptionOmitComponentLinks)})
    {
        SCOPED_TRACE(options);
        GameObject& gameObject = Make<GameObject>();
        // Listed before the read to show that the read replaces the list and does not add to it,
        // even under the omit option.
        GameObject::AppendComponentUnattached(gameObject, Make<Transform>());
        RecordingTransfer read = write.Replay(options, 4);
        TransferGameObjectLayout(gameObject, read);
        EXPECT_TRUE(read.AllConsumed());
        EXPECT_EQ(ComponentsOf(gameObject), (std::vector<Vorun::Component*>{&first, &second}));
        EXPECT_STREQ(gameObject.GetName(), "Old");
        EXPECT_EQ(gameObject.GetLayer(), 3u);
    }
}

TEST_F(GameObjectLayoutTest, AWriteBackRemapStoresTheMappedLinksAndRederivesTheClassIndices)
{
    GameObject& gameObject = Make<GameObject>();
    GameObject& otherGameObject = Make<GameObject>();
    Transform& transform = Make<Transform>();
    Transform& second = Make<Transform>();
    RectTransform& rect = Make<RectTransform>();
    TestCamera& notAComponent = Make<TestCamera>();
    GameObject::AppendComponentUnattached(gameObject, transform);
    GameObject::AppendComponentUnattached(gameObject, second);

    // One table covers three cases: transform maps to a component of another class, second to an
    // object that is no component, and the owner to another game object.
    TempRemapTable table;
    table.Add(transform.GetInstanceID(), rect.GetInstanceID());
    table.Add(second.GetInstanceID(), notAComponent.GetInstanceID());
    table.Add(gameObject.GetInstanceID(), otherGameObject.GetInstanceID());
    table.SortBySource();
    RemapFunctorTempRemapTable remap(table);
    // The run without write-back comes first, because the other one changes the links that this
    // one expects to find intact.
    for (bool writeBack : {false, true})
    {
        SCOPED_TRACE(writeBack);
        ReferenceRemapTransfer transfer(0, writeBack, &remap);
        TransferGameObjectLayout(gameObject, transfer);
        TransferComponentLayout(transform, transfer);
        if (!writeBack)
        {
            EXPECT_EQ(ComponentsOf(gameObject), (std::vector<Vorun::Component*>{&transform, &second}));
            EXPECT_EQ(transform.GetGameObjectPtr(), &gameObject);
            continue;
        }
        // A mapped object of the wrong class becomes a missing component.
        EXPECT_EQ(ComponentsOf(gameObject), (std::vector<Vorun::Component*>{&rect, nullptr}));
        EXPECT_EQ(transform.GetGameObjectPtr(), &otherGameObject);
    }
    // The links no longer agree: transform points at otherGameObject, which does not list it, and
    // second still points at gameObject, which has lost it. They are cut by hand so that TearDown
    // meets unlinked objects.
    gameObject.GetComponentContainerForLoading().clear();
    transform.SetGameObjectInternal(nullptr);
    second.SetGameObjectInternal(nullptr);
}

TEST_F(GameObjectLayoutTest, ReferencesOfTheWrongClassOrToNothingReadAsNull)
{
    Transform& transform = Make<Transform>();
    TestCamera& notAComponent = Make<TestCamera>();
    GameObject& gameObject = Make<GameObject>();
    const InstanceID gone = Make<Transform>().GetInstanceID();
    DestroySingleObject(ResolvePPtr(gone));

    RecordingTransfer write(false, 0, 5);
    int32_t count = 4;
    write.BeginArray("m_Component", count);
    // The transform is third, so the expected list holds its one pointer at index 2 and nulls at
    // 0, 1 and 3.
    for (InstanceID id : {notAComponent.GetInstanceID(), gameObject.GetInstanceID(), transform.GetInstanceID(), gone})
    {
        write.BeginField("data");
        WriteReference(write, "component", id);
        write.EndField();
    }
    write.EndArray();
    WriteTrailingFields(write);

    GameObject& loaded = Make<GameObject>();
    RecordingTransfer read = write.Replay(0, 5);
    TransferGameObjectLayout(loaded, read);
    EXPECT_TRUE(read.AllConsumed());
    // Missing entries keep their place, marked, for the repair to remove.
    EXPECT_EQ(ComponentsOf(loaded), (std::vector<Vorun::Component*>{nullptr, nullptr, &transform, nullptr}));

    RecordingTransfer writeLink(false, 0, 5);
    WriteReference(writeLink, "m_GameObject", transform.GetInstanceID());
    // Gives the transform a real owner first, so the null found at the end must come from the
    // read.
    GameObject::AppendComponentUnattached(gameObject, transform);
    RecordingTransfer readLink = writeLink.Replay(0, 5);
    TransferComponentLayout(transform, readLink);
    EXPECT_EQ(transform.GetGameObjectPtr(), nullptr);
}

// The identities of file 3, as the persistent manager maps them while that file is read and
// written: local id n <-> instance id 2n.
class FileThreePersistence final : public ObjectPersistence
{
  public:
    // Registered for as long as the object lives, so ids can be mapped just while it is in scope.
    // The destructor runs at the end of the test body, ahead of the fixture's TearDown.
    FileThreePersistence() { SetObjectPersistence(this); }
    ~FileThreePersistence() override { SetObjectPersistence(nullptr); }
    LocalSerializedObjectIdentifier InstanceIDToLocalIdentifier(InstanceID id) override
    {
        // Positive even ids have an identity: 14004 gives {3, 7002}. Odd, zero and negative ids
        // give the default one, which the test expects to see written as 0 and 0.
        return id > 0 && id % 2 == 0 ? LocalSerializedObjectIdentifier{3, id / 2} : LocalSerializedObjectIdentifier{};
    }
    InstanceID LocalIdentifierToInstanceID(const LocalSerializedObjectIdentifier& identifier) override
    {
        // The inverse: {3, 7002} gives 2 * 7002 = 14004, and any other file index gives no object.
        return identifier.localSerializedFileIndex == 3 ? static_cast<InstanceID>(2 * identifier.localIdentifierInFile)
                                                        : kInstanceIDNone;
    }
    void MakeObjectUnpersistent(InstanceID, int32_t) override {}
    Object* LoadObject(InstanceID) override { return nullptr; }
    Object* LoadObjectThreadSafe(InstanceID id) override
    {
        return Object::IDToPointerThreadSafe(id, kIDToPointerLocked);
    }
    Object* FindObjectBeingLoaded(InstanceID) override { return nullptr; }
    bool CanProduceObject(InstanceID) override { return false; }
};

TEST_F(GameObjectLayoutTest, FileDataWritesSerializedIdentitiesAndReadsThemBack)
{
    // Has to come before the objects, whose ids are mapped through it: 2 * 7001 = 14002 for the
    // owner and 14004 for the transform.
    FileThreePersistence persistence;
    const LocalSerializedObjectIdentifier ownerIdentity{3, 7001};
    const LocalSerializedObjectIdentifier transformIdentity{3, 7002};
    GameObject& owner = Make<GameObject>(FileIDAndPathIDToInstanceID(ownerIdentity));
    Transform& transform = Make<Transform>(FileIDAndPathIDToInstanceID(transformIdentity));
    Transform& unsaved = Make<Transform>();
    GameObject::AppendComponentUnattached(owner, transform);
    GameObject::AppendComponentUnattached(owner, unsaved);

    RecordingTransfer write(false, kTransferOptionFileData, 5);
    TransferGameObjectLayout(owner, write);
    EXPECT_EQ(write.NumberOf("m_FileID", 0), 3);
    EXPECT_EQ(write.NumberOf("m_PathID", 0), 7002);
    // An object without a serialized identity is written as no reference.
    EXPECT_EQ(write.NumberOf("m_FileID", 1), 0);
    EXPECT_EQ(write.NumberOf("m_PathID", 1), 0);
    RecordingTransfer writeLink(false, kTransferOptionFileData, 5);
    TransferComponentLayout(transform, writeLink);
    EXPECT_EQ(writeLink.NumberOf("m_FileID"), 3);
    EXPECT_EQ(writeLink.NumberOf("m_PathID"), 7001);

    // The threaded option must not change the result. The unsaved transform was stored as 0 and 0,
    // so it comes back as a missing entry that keeps its place.
    for (uint32_t options : {static_cast<uint32_t>(kTransferOptionFileData),
                             static_cast<uint32_t>(kTransferOptionFileData | kTransferOptionThreaded)})
    {
        SCOPED_TRACE(options);
        GameObject& loaded = Make<GameObject>();
        RecordingTransfer read = write.Replay(options, 5);
        TransferGameObjectLayout(loaded, read);
        EXPECT_EQ(ComponentsOf(loaded), (std::vector<Vorun::Component*>{&transform, nullptr}));
        Transform& loadedTransform = Make<Transform>();
        RecordingTransfer readLink = writeLink.Replay(options, 5);
        TransferComponentLayout(loadedTransform, readLink);
        EXPECT_EQ(loadedTransform.GetGameObjectPtr(), &owner);
    }
}

TEST_F(GameObjectLayoutTest, ReadRulesForActiveFlagAndLayer)
{
    struct Case
    {
        int32_t version;
        bool persistent;
        bool expectActive;
    };
    // The stored flag is false in each case. Version 3 data turns it into true for a persistent
    // object; a non-persistent object, or data of version 4 or 5, takes the flag as stored.
    const Case cases[] = {{3, true, true}, {3, false, false}, {4, true, false}, {5, true, false}};
    RecordingTransfer write(false, 0, 5);
    int32_t none = 0;
    write.BeginArray("m_Component", none);
    write.EndArray();
    WriteTrailingFields(write);
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.version);
        GameObject& gameObject = Make<GameObject>();
        Object::SetIsPersistent(&gameObject, c.persistent);
        // Version 4 and older data hold the pair form; an empty list reads the same in both.
        RecordingTransfer read = write.Replay(0, c.version);
        TransferGameObjectLayout(gameObject, read);
        EXPECT_EQ(gameObject.IsSelfActive(), c.expectActive);
    }

    // A stored layer out of range is refused and the current one kept.
    RecordingTransfer bad(false, kTransferOptionOmitComponentLinks, 5);
    // The first value past the range of 0 to 31. No other field is recorded, so the rest of the
    // read finds nothing and leaves the object as it is.
    uint32_t layer = 32;
    bad.Transfer("m_Layer", layer);
    GameObject& gameObject = Make<GameObject>();
    ASSERT_TRUE(gameObject.SetLayerForLoading(4));
    LogCapture log;
    RecordingTransfer read = bad.Replay(kTransferOptionOmitComponentLinks, 5);
    TransferGameObjectLayout(gameObject, read);
    EXPECT_EQ(gameObject.GetLayer(), 4u);
    EXPECT_TRUE(log.Contains("A game object can only be in one layer. The layer needs to be in the range [0...31]"));
}
} // namespace
