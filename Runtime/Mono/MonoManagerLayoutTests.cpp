/*
 * Checks the serialized layout of the script manager by writing one to memory and reading it back.
 * The round trip inspects the type tree and the raw bytes, then reads the same bytes through the
 * plain and the checked path. A second test reads a stored layout that has no fields. No
 * assemblies are loaded, since just the stored lists matter here.
 */
#include "Runtime/Mono/MonoManagerLayout.h"

#include "Runtime/Mono/MonoManager.h"
#include "Runtime/Serialize/ObjectStreamTestHelpers.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

namespace MonoManagerLayoutTests
{
using InMemoryTransfer::Bytes;

// The caller owns the result and must end it with DestroySingleObject.
MonoManager* NewManager()
{
    return static_cast<MonoManager*>(
        Object::Produce(nullptr, MonoManager::GetClassType(), 0, kMemBaseObject, kCreateObjectDefault));
}

// Collects the direct children in tree order, so a comparison also catches reordered fields.
std::vector<std::string> FieldNames(const TypeTreeIterator& parent)
{
    std::vector<std::string> names;
    for (TypeTreeIterator it = parent.Children(); !it.IsNull(); it = it.Next())
        names.push_back(it.GetName());
    return names;
}

TEST(MonoManagerLayout, FieldsRoundTripInOrderAndAReadResizesToTheStoredCounts)
{
    MonoManager* written = NewManager();
    written->GetScripts().push_back(-12);
    written->GetScripts().push_back(-40);
    dynamic_array<int32_t> types;
    types.push_back(0);
    types.push_back(2);
    written->SetAssemblies({EngineString("VorunEngine.dll"), EngineString("Assembly-CSharp.dll")}, std::move(types));

    TypeTree tree;
    BuildTypeTreeForObject(*written, tree, 0);
    EXPECT_EQ(tree.Root().GetNode().m_Version, kMonoManagerClassVersion);
    EXPECT_EQ(FieldNames(tree.Root()), (std::vector<std::string>{"m_Scripts", "m_AssemblyNames", "m_AssemblyTypes"}));
    // The first child is "m_Scripts", as the field order above has established.
    const TypeTreeIterator scripts = tree.Root().Children();
    EXPECT_STREQ(scripts.GetType(), "set");
    // Below the set sits its array node, whose last child describes the element.
    EXPECT_STREQ(scripts.Children().LastChild().GetType(), "PPtr<MonoScript>");

    const Bytes bytes = InMemoryTransfer::WriteStreamOf(ObjectRoot{*written});
    // Destroyed before a reader is created, so two managers never exist at once in this test.
    DestroySingleObject(written);
    // Two references of 12 bytes after the count; the second one's file id is its instance id.
    int32_t secondFileID = 0;
    // Skips the 4-byte count and the first 12-byte reference, so the second reference starts at
    // byte 16.
    std::memcpy(&secondFileID, bytes.data() + 4 + 12, sizeof(secondFileID));
    EXPECT_EQ(secondFileID, -40);

    for (bool checked : {false, true})
    {
        SCOPED_TRACE(checked);
        MonoManager* read = NewManager();
        // A leftover entry shows that reading replaces the list: the size must end at 2, not 3.
        read->GetScripts().push_back(99);
        // The checked read matches the stored type tree against the current layout; the other
        // takes the bytes as they come.
        const size_t consumed = checked ? InMemoryTransfer::ReadCheckedOf(tree, bytes, ObjectRoot{*read})
                                        : InMemoryTransfer::ReadStreamOf(bytes, ObjectRoot{*read});
        // Equal sizes prove that no stored byte was left unread.
        EXPECT_EQ(consumed, bytes.size());
        ASSERT_EQ(read->GetScripts().size(), 2u);
        EXPECT_EQ(read->GetScripts()[0], -12);
        EXPECT_EQ(read->GetScripts()[1], -40);
        ASSERT_EQ(read->GetAssemblyCount(), 2u);
        EXPECT_STREQ(read->GetAssemblyNames()[1].c_str(), "Assembly-CSharp.dll");
        EXPECT_EQ(read->GetAssemblyType(1), 2);
        DestroySingleObject(read);
    }
}

TEST(MonoManagerLayout, AbsentFieldsLeaveTheListsAsTheyWere)
{
    // A stored layout without any of the manager's fields.
    TypeTree stored;
    // The tree consists of its root node alone, so there is nothing to match the manager's fields
    // and no bytes are needed.
    stored.SetTypeName(stored.Root(), "MonoManager");
    stored.SetFieldName(stored.Root(), "Base");
    MonoManager* manager = NewManager();
    manager->GetScripts().push_back(-2);
    InMemoryTransfer::ReadCheckedOf(stored, Bytes{}, ObjectRoot{*manager});
    EXPECT_EQ(manager->GetScripts().size(), 1u);
    EXPECT_EQ(manager->GetAssemblyCount(), 0u);
    DestroySingleObject(manager);
}
} // namespace MonoManagerLayoutTests
