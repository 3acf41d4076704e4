#include "Runtime/Input/InputManager.h"

#include "Runtime/Serialize/ObjectStreamTestHelpers.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>

using InMemoryTransfer::Bytes;

namespace
{
class InputManagerTransferTest : public testing::Test
{
  protected:
    ~InputManagerTransferTest() override
    {
        for (InputManager* manager : m_Made)
            DestroySingleObject(manager);
    }

    InputManager& Make()
    {
        m_Made.push_back(static_cast<InputManager*>(
            Object::Produce(nullptr, InputManager::GetClassType(), 0, kMemBaseObject, kCreateObjectDefault)));
        return *m_Made.back();
    }

    // A manager holding only the first 15 default axes, as older data does.
    InputManager& MakeWithoutSubmitCancel()
    {
        InputManager& manager = Make();
        manager.GetAxes().resize_uninitialized(15);
        return manager;
    }

    static TypeTree TreeOf(InputManager& manager, int32_t rootVersion)
    {
        TypeTree tree;
        BuildTypeTreeForObject(manager, tree, 0);
        tree.Node(tree.Root()).m_Version = rootVersion;
        return tree;
    }

    static std::vector<std::string> Names(const InputManager& manager)
    {
        std::vector<std::string> names;
        for (const InputAxis& axis : manager.GetAxes())
            names.push_back(axis.GetName().c_str());
        return names;
    }

    std::vector<InputManager*> m_Made;
};

TEST_F(InputManagerTransferTest, StreamRoundTripKeepsEveryStoredField)
{
    InputManager& source = Make();
    InputAxis& custom = source.GetAxes().emplace_back("Custom");
    custom.descriptiveName = "Left and right";
    custom.descriptiveNegativeName = "Left";
    custom.positiveButton = StringToKey("joystick 4 button 2");
    custom.negativeButton = StringToKey("[+]");
    custom.altPositiveButton = StringToKey("mouse 6");
    custom.altNegativeButton = StringToKey("world 12");
    custom.joyNum = 4;
    custom.type = 2;
    custom.axis = 27;
    custom.gravity = 2.5f;
    custom.dead = 0.25f;
    custom.sensitivity = 7.0f;
    custom.snap = true;
    custom.invert = true;
    custom.value = 0.5f;
    InputManager& read = Make();
    read.GetAxes().clear();
    const StreamCopyResult copy = CopyObjectThroughStream(source, read);
    EXPECT_EQ(copy.consumed, copy.written);
    ASSERT_EQ(read.GetAxes().size(), 19u);
    const InputAxis& back = read.GetAxes()[18];
    EXPECT_STREQ(back.GetName().c_str(), "Custom");
    EXPECT_EQ(back.nameHash, custom.nameHash);
    EXPECT_STREQ(back.descriptiveName.c_str(), "Left and right");
    EXPECT_STREQ(back.descriptiveNegativeName.c_str(), "Left");
    EXPECT_EQ(back.positiveButton, custom.positiveButton);
    EXPECT_EQ(back.negativeButton, custom.negativeButton);
    EXPECT_EQ(back.altPositiveButton, custom.altPositiveButton);
    EXPECT_EQ(back.altNegativeButton, custom.altNegativeButton);
    EXPECT_EQ(back.joyNum, 4);
    EXPECT_EQ(back.type, 2);
    EXPECT_EQ(back.axis, 27);
    EXPECT_EQ(back.gravity, 2.5f);
    EXPECT_EQ(back.dead, 0.25f);
    EXPECT_EQ(back.sensitivity, 7.0f);
    EXPECT_TRUE(back.snap);
    EXPECT_TRUE(back.invert);
    // Values are not serialized.
    EXPECT_EQ(back.value, 0.0f);
}

TEST_F(InputManagerTransferTest, AnUnknownKeyNameReadsAsNoKeyAndWritesBackEmpty)
{
    InputManager& source = MakeWithoutSubmitCancel();
    source.GetAxes().clear();
    source.GetAxes().emplace_back("Odd").positiveButton = StringToKey("end");
    Bytes bytes = InMemoryTransfer::WriteStreamOf(ObjectRoot{source});
    const std::string end = "end";
    auto at = std::search(bytes.begin(), bytes.end(), end.begin(), end.end());
    ASSERT_NE(at, bytes.end());
    std::copy_n("f16", 3, at);
    InputManager& read = Make();
    InMemoryTransfer::ReadStreamOf(bytes, ObjectRoot{read});
    ASSERT_EQ(read.GetAxes().size(), 1u);
    EXPECT_EQ(read.GetAxes()[0].positiveButton, 0);
    const Bytes rewritten = InMemoryTransfer::WriteStreamOf(ObjectRoot{read});
    EXPECT_EQ(rewritten.size(), bytes.size() - 4);
}

TEST_F(InputManagerTransferTest, VersionOneDataGetsTheSubmitAndCancelGroup)
{
    InputManager& source = MakeWithoutSubmitCancel();
    const Bytes bytes = InMemoryTransfer::WriteStreamOf(ObjectRoot{source});
    const struct
    {
        int32_t storedVersion;
        size_t axes;
    } cases[] = {{1, 18}, {0, 18}, {2, 15}};
    for (const auto& c : cases)
    {
        InputManager& read = Make();
        InMemoryTransfer::ReadCheckedOf(TreeOf(source, c.storedVersion), bytes, ObjectRoot{read});
        EXPECT_EQ(read.GetAxes().size(), c.axes) << c.storedVersion;
        if (c.axes == 18)
        {
            EXPECT_EQ(Names(read).back(), "Cancel");
            EXPECT_EQ(read.GetAxes()[15].positiveButton, StringToKey("return"));
            EXPECT_EQ(read.GetAxes()[16].altPositiveButton, StringToKey("space"));
        }
    }
    // The plain reader reads the current layout only and never appends.
    InputManager& plain = Make();
    InMemoryTransfer::ReadStreamOf(bytes, ObjectRoot{plain});
    EXPECT_EQ(plain.GetAxes().size(), 15u);
}

TEST_F(InputManagerTransferTest, VersionOneDataWithoutAxesAppendsToTheAxesAlreadyThere)
{
    TypeTree stored;
    stored.SetTypeName(stored.Root(), "InputManager");
    stored.SetFieldName(stored.Root(), "Base");
    stored.Node(stored.Root()).m_Version = 1;
    InputManager& read = Make();
    InMemoryTransfer::ReadCheckedOf(stored, Bytes(4, 0), ObjectRoot{read});
    EXPECT_EQ(read.GetAxes().size(), 21u);
}

TEST_F(InputManagerTransferTest, AbsentKeyFieldsKeepTheirValuesInTheTolerantRead)
{
    // Stored axes without "positiveButton".
    InputManager& source = MakeWithoutSubmitCancel();
    TypeTree stored = TreeOf(source, 2);
    const Bytes bytes = InMemoryTransfer::WriteStreamOf(ObjectRoot{source});
    for (uint32_t i = 0; i < stored.GetNodeCount(); ++i)
        if (std::string(TypeTreeIterator(&stored, i).GetName()) == "positiveButton")
            stored.SetFieldName(TypeTreeIterator(&stored, i), "formerPositiveButton");
    InputManager& read = Make();
    read.GetAxes()[0].positiveButton = StringToKey("x");
    read.GetAxes()[0].negativeButton = StringToKey("y");
    InMemoryTransfer::ReadCheckedOf(stored, bytes, ObjectRoot{read});
    ASSERT_EQ(read.GetAxes().size(), 15u);
    EXPECT_EQ(read.GetAxes()[0].positiveButton, StringToKey("x"));
    EXPECT_EQ(read.GetAxes()[0].negativeButton, StringToKey("left"));
}
} // namespace
