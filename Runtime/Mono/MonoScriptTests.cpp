/*
 * Checks the stored form of a script from three sides: a write and read back through the streams,
 * the field order in the type tree, and the reading of version 1 data. The old data comes from a
 * stand-alone struct that writes the earlier layout, which the current script class then reads.
 * Scripts are made through the fixture, which destroys them when the test ends.
 */
#include "Runtime/Mono/MonoScript.h"

#include "Runtime/BaseClasses/ObjectTransfer.h"
#include "Runtime/Serialize/ObjectStreamTestHelpers.h"
#include "Runtime/Serialize/Transfer/InMemoryTransfer.h"

#include <gtest/gtest.h>

namespace MonoScriptTests
{
// The version-1 layout: the assembly named by an identifier.
struct VersionOneScript
{
    static const char* GetTypeString() { return "MonoScript"; }
    template <typename T> void Transfer(T& transfer)
    {
        transfer.SetVersion(1);
        // The order up to the assembly field matches TransferMonoScriptLayout, since the bytes are
        // laid down in the order of these calls.
        transfer.Transfer("m_ExecutionOrder", executionOrder);
        transfer.Transfer("m_PropertiesHash", hash);
        transfer.Transfer("m_ClassName", className);
        transfer.Transfer("m_Namespace", nameSpace);
        transfer.Transfer("m_AssemblyIdentifier", identifier);
        transfer.Transfer("m_IsEditorScript", editor);
    }
    int32_t executionOrder = 0;
    Hash128 hash;
    EngineString className;
    EngineString nameSpace;
    EngineString identifier;
    bool editor = false;
};

// Owns the scripts a test makes, so they are destroyed even when an ASSERT leaves the test early.
class MonoScriptTest : public testing::Test
{
  protected:
    ~MonoScriptTest() override
    {
        for (MonoScript* script : m_Made)
            DestroySingleObject(script);
    }
    // The reference stays valid when later calls grow m_Made, because the vector holds pointers
    // and the scripts themselves don't move.
    MonoScript& Make()
    {
        m_Made.push_back(static_cast<MonoScript*>(
            Object::Produce(nullptr, MonoScript::GetClassType(), 0, kMemBaseObject, kCreateObjectDefault)));
        return *m_Made.back();
    }
    std::vector<MonoScript*> m_Made;
};

TEST_F(MonoScriptTest, NamesRoundTripThroughTheStreamTransfers)
{
    MonoScript& script = Make();
    script.SetNames("Inner", "Player/Inner", "Game", "Assembly-CSharp.dll", false);
    // These values differ from zero and false, so a field that the transfer left out would show up
    // in the copy.
    script.m_ExecutionOrder = -5;
    script.m_PropertiesHash.bytes[3] = 9;
    script.m_IsEditorScript = true;
    EXPECT_EQ(script.GetScriptFullClassName(), "Game.Player/Inner");

    MonoScript& read = Make();
    const StreamCopyResult copy = CopyObjectThroughStream(script, read);
    // Equal counts show that the reader used exactly the bytes written. Matching values alone
    // would not reveal unread bytes at the end.
    EXPECT_EQ(copy.consumed, copy.written);
    EXPECT_STREQ(read.GetName(), "Inner");
    EXPECT_EQ(read.GetScriptClassName(), "Player/Inner");
    EXPECT_EQ(read.GetNameSpace(), "Game");
    EXPECT_EQ(read.GetAssemblyName(), "Assembly-CSharp.dll");
    EXPECT_EQ(read.GetExecutionOrder(), -5);
    EXPECT_EQ(read.GetPropertiesHash(), script.GetPropertiesHash());
    EXPECT_TRUE(read.IsEditorScript());

    // With an empty namespace the full name is the class name alone, without a leading dot.
    MonoScript& plain = Make();
    plain.SetNames("", "Bare", "", "A.dll", false);
    EXPECT_EQ(plain.GetScriptFullClassName(), "Bare");
}

TEST_F(MonoScriptTest, TheAssetNameIsTheFirstStoredField)
{
    MonoScript& script = Make();
    TypeTree tree;
    BuildTypeTreeForObject(script, tree, 0);
    const TypeTreeIterator name = tree.Root().Children();
    ASSERT_FALSE(name.IsNull());
    EXPECT_STREQ(name.GetName(), "m_Name");
    EXPECT_STREQ(name.GetType(), "string");
    // Comparing the masked flags with the whole mask requires both bits to be set and ignores
    // other flags on the node. A test for non-zero would pass with just one of them.
    const uint32_t hiddenAndAligned = kTransferMetaHideInEditor | kTransferMetaAlignAfter;
    EXPECT_EQ(name.GetNode().m_MetaFlag & hiddenAndAligned, hiddenAndAligned);
    // m_ExecutionOrder is the first field of TransferMonoScriptLayout, so the asset name must be
    // transferred before that function runs.
    EXPECT_STREQ(name.Next().GetName(), "m_ExecutionOrder");
}

TEST_F(MonoScriptTest, VersionOneAssemblyIdentifiersMapToAssemblies)
{
    struct Case
    {
        const char* identifier;
        const char* assembly;
        const char* nameSpace;
    };
    // The stored namespace is "Stored" in each case. The first two identifiers replace it along
    // with the assembly, while "Game" keeps it and is only wrapped into "Assembly - Game.dll".
    const Case cases[] = {
        {"Vorun Engine Special", "VorunEngine.dll", "VorunEngine"},
        {"Vorun Editor Special", "VorunEditor.dll", "VorunEditor"},
        {"Game", "Assembly - Game.dll", "Stored"},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.identifier);
        VersionOneScript old;
        old.className = "Mover";
        old.nameSpace = "Stored";
        old.identifier = c.identifier;
        // The tree and the bytes come from the same object, so the tree describes the version 1
        // stream exactly. The checked read needs it to learn the stored version and reach the
        // identifier branch.
        const TypeTree stored = InMemoryTransfer::BuildTree(old);
        const InMemoryTransfer::Bytes bytes = InMemoryTransfer::WriteStream(old);
        // Declared before the reader, so it is destroyed after it and outlives the reads that draw
        // on it.
        InMemoryTransfer::ByteSource source(bytes);
        MonoScript& read = Make();
        TypeTreeCheckedRead checked;
        checked.Begin(stored, 0, static_cast<int64_t>(bytes.size()), 0, kMemTempAlloc);
        checked.GetCachedReader().InitRead(source.Cacher(), 0, bytes.size());
        TransferObjectRoot(read, checked);
        checked.GetCachedReader().EndRead();
        EXPECT_EQ(read.GetScriptClassName(), "Mover");
        EXPECT_EQ(read.GetAssemblyName(), c.assembly);
        EXPECT_EQ(read.GetNameSpace(), c.nameSpace);
    }
}
} // namespace MonoScriptTests
