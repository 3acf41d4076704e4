#include "Runtime/BaseClasses/GameObjectLayout.h"

#include "Runtime/BaseClasses/ObjectModelTestClasses.h"
#include "Runtime/TestSupport/RecordingTransfer.h"
#include "Runtime/TestSupport/LogCapture.h"
#include "Runtime/Transform/Transform.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace
{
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
        for (int pass = 0; pass < 2; ++pass)
        {
            for (InstanceID id : m_Made)
            {
                Object* object = ResolvePPtr(id);
                if (object == nullptr || (pass == 0) == object->Is(GameObject::GetClassType()))
                    continue;
                Object::SetIsPersistent(object, false);
                DestroySingleObject(object);
            }
        }
    }

    template <typename T> T& Make(InstanceID id = kInstanceIDNone)
    {
        Object* object = Object::Produce(T::GetClassType(), T::GetClassType(), id, kMemBaseObject, kCreateObjectDefault);
        m_Made.push_back(object->GetInstanceID());
        return *static_cast<T*>(object);
    }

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
    GameObject::AppendComponentUnattached(source, transform);
    GameObject::AppendComponentUnattached(source, other);
    ASSERT_TRUE(source.SetLayerForLoading(5));
    source.SetName("Hero");
    source.SetTag(7);
    source.SetSelfActiveForLoading(true);

    RecordingTransfer write(false, 0, 5);
    TransferGameObjectLayout(source, write);
    EXPECT_EQ(write.Names(), (std::vector<std::string>{"m_Component", "data", "component", "m_FileID", "m_PathID",
                                                        "data", "component", "m_FileID", "m_PathID", "m_Layer",
                                                        "m_Name", "m_Tag", "m_IsActive"}));
    EXPECT_EQ(write.NumberOf("m_Component"), 2);
    EXPECT_EQ(write.NumberOf("m_FileID", 1), other.GetInstanceID());
    EXPECT_EQ(write.NumberOf("m_PathID", 1), 0);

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
        GameObject::AppendComponentUnattached(gameObject, Make<Transform>());
        RecordingTransfer read = write.Replay(options, 4);
        TransferGameObjectLayout(gameObject, read);
        EXPECT_TRUE(read.AllConsumed());
        EXPECT_EQ(ComponentsOf(gameObject), (std::vector<Vorun::Component*>{&first, &second}));
        EXPECT_STREQ(gameObject.GetName(), "Old");
        EXPECT_EQ(gameObject.GetLayer(), 3u);
    }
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
    GameObject::AppendComponentUnattached(gameObject, transform);
    RecordingTransfer readLink = writeLink.Replay(0, 5);
    TransferComponentLayout(transform, readLink);
    EXPECT_EQ(transform.GetGameObjectPtr(), nullptr);
}

TEST_F(GameObjectLayoutTest, FileDataWritesSerializedIdentitiesAndReadsThemBack)
{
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
