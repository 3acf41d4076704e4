/*
 * Checks the stored type tree: how nodes are added and navigated, how names are kept as offsets,
 * what equality compares, and how the flat and the nested byte forms are read back. Most tests
 * start from one small sample tree whose node indexes they use directly. The reading tests write a
 * tree to bytes in memory, sometimes damage those bytes, and pass Read a cursor, an end, a format
 * version and a swap flag. They then check the result, and in several cases where the cursor
 * stopped or whether a message was logged.
 */
#include "Runtime/Serialize/Transfer/TypeTree.h"

#include "Runtime/Serialize/Transfer/InMemoryTransfer.h"
#include "Runtime/TestSupport/LogCapture.h"

#include <functional>
#include <gtest/gtest.h>
#include <string>

using InMemoryTransfer::Bytes;

namespace
{
// Compared as a whole message. It separates the nested-form rejections that are logged from those
// that fail silently.
const char kHeaderInvalid[] = "Fatal error while reading file. Header is invalid!";

// Base(Root) { a(A) { a1(int), a2(A2) { deep(float) } }, b(int) }
TypeTree MakeSampleTree()
{
    // Nodes are added in depth-first order, which fixes their indexes: 0 Base, 1 a, 2 a1, 3 a2, 4
    // deep, 5 b. The equality, flat-form and nested-form tests address nodes by these numbers, so
    // reordering the additions changes what they test.
    TypeTree tree;
    tree.SetTypeName(tree.Root(), "Root");
    tree.SetFieldName(tree.Root(), "Base");
    const auto add = [&](const TypeTreeIterator& parent, const char* type, const char* name, int32_t size)
    {
        const TypeTreeIterator child = tree.AddChild(parent);
        tree.SetTypeName(child, type);
        tree.SetFieldName(child, name);
        tree.Node(child).m_ByteSize = size;
        return child;
    };
    const TypeTreeIterator a = add(tree.Root(), "A", "a", 12);
    add(a, "int", "a1", 4);
    const TypeTreeIterator a2 = add(a, "A2", "a2", 4);
    add(a2, "float", "deep", 4);
    add(tree.Root(), "int", "b", 4);
    return tree;
}

// Flattens names and levels into one string, so a single comparison covers node order and nesting.
// The sample tree gives "Base/0 a/1 a1/2 a2/2 deep/3 b/1 ".
std::string Names(const TypeTree& tree)
{
    std::string names;
    for (uint32_t i = 0; i < tree.GetNodeCount(); ++i)
        names += std::string(TypeTreeIterator(&tree, i).GetName()) + "/" + std::to_string(tree.Node(i).m_Level) + " ";
    return names;
}
} // namespace

TEST(TypeTree, NewTreeHasOneDefaultRoot)
{
    TypeTree tree;
    ASSERT_EQ(tree.GetNodeCount(), 1u);
    const TypeTreeNode& root = tree.Node(0u);
    EXPECT_EQ(root.m_Version, 1);
    EXPECT_EQ(root.m_Level, 0);
    EXPECT_EQ(root.m_TypeFlags, 0);
    EXPECT_EQ(root.m_TypeStrOffset, 0u);
    EXPECT_EQ(root.m_NameStrOffset, 0u);
    EXPECT_EQ(root.m_ByteSize, -1);
    EXPECT_EQ(root.m_Index, -1);
    EXPECT_EQ(root.m_MetaFlag, 0u);
    EXPECT_EQ(tree.Root().GetByteOffset(), -1);
}

// These offsets are written into stored trees, so an entry that moved would give existing data
// different type names.
TEST(TypeTree, CommonStringTableOffsetsAreTheStoredOnes)
{
    const struct
    {
        const char* name;
        // -1 means the name is not in the table. "in" is listed because it is a prefix of "int": a
        // lookup must match up to the terminator.
        int32_t offset;
    } cases[] = {{"AABB", 0},     {"Array", 49},   {"int", 222},       {"PPtr<Object>", 633},
                 {"string", 840}, {"vector", 981}, {"Type*", 1051},    {"BoundsInt", 1083},
                 {"m_Name", 427}, {"UInt8", 928},  {"not common", -1}, {"in", -1}};
    for (const auto& c : cases)
        EXPECT_EQ(CommonStringTable::FindOffset(c.name), c.offset) << c.name;
    int32_t names = 0;
    // A zero byte ends each name, so counting zeros counts names.
    for (size_t i = 0; i < CommonStringTable::kBlockSize; ++i)
        names += CommonStringTable::kBlock[i] == 0;
    EXPECT_EQ(names, CommonStringTable::kNameCount);
    // 50 lies inside "Array", which starts at 49. 1093 is just past "BoundsInt": 1083 plus nine
    // characters and the terminator. An offset is accepted only where a name begins.
    EXPECT_EQ(CommonStringTable::NameAtOffset(50), nullptr);
    EXPECT_EQ(CommonStringTable::NameAtOffset(1093), nullptr);
}

TEST(TypeTree, CommonStringEqualsByPointerInsideTheBlock)
{
    const char* blockInt = CommonStringTable::Name("int");
    // Lies outside the block, so its address differs from the table's "int" and equality has to
    // come from the characters.
    const std::string copy = "int";
    EXPECT_TRUE(CommonStringTable::Equals(blockInt, copy.c_str()));
    EXPECT_TRUE(CommonStringTable::Equals(blockInt, blockInt));
    EXPECT_FALSE(CommonStringTable::Equals(blockInt, CommonStringTable::Name("float")));
    EXPECT_FALSE(CommonStringTable::Equals(blockInt, nullptr));
    EXPECT_TRUE(CommonStringTable::Equals(nullptr, nullptr));
}

TEST(TypeTree, StringsAreStoredOnceAndCommonNamesNever)
{
    TypeTree tree;
    // The top bit marks an offset into the common table; without it the offset is into the tree's
    // own string buffer. "int" is at 222 in the table, so the buffer stays empty.
    EXPECT_EQ(tree.GetOrAddString("int"), 222u | 0x80000000u);
    EXPECT_TRUE(tree.GetStringBuffer().empty());
    const uint32_t first = tree.GetOrAddString("m_Speed");
    const uint32_t other = tree.GetOrAddString("m_Other");
    EXPECT_EQ(tree.GetOrAddString("m_Speed"), first);
    EXPECT_EQ(first, 0u);
    // "m_Speed" takes seven characters and a terminator, so the next string starts at 8. The
    // repeated request adds nothing, which leaves two strings of 8 bytes, 16 in total.
    EXPECT_EQ(other, 8u);
    EXPECT_EQ(tree.GetStringBuffer().size(), 16u);
    EXPECT_STREQ(tree.GetString(other), "m_Other");
}

TEST(TypeTree, IteratorNavigatesTheFlatList)
{
    const TypeTree tree = MakeSampleTree();
    const TypeTreeIterator root = tree.Root();
    const TypeTreeIterator a = root.Children();
    ASSERT_STREQ(a.GetName(), "a");
    // Next gives the following sibling, so it passes over a1, a2 and deep, which come between a
    // and b in the list.
    EXPECT_STREQ(a.Next().GetName(), "b");
    EXPECT_STREQ(a.LastChild().GetName(), "a2");
    EXPECT_STREQ(root.LastChild().GetName(), "b");
    const TypeTreeIterator a2 = a.Children().Next();
    EXPECT_STREQ(a2.GetName(), "a2");
    // The last child of a gives nothing even though b (shallower) and deep follow it.
    EXPECT_TRUE(a2.Next().IsNull());
    EXPECT_STREQ(a2.Children().GetName(), "deep");
    EXPECT_TRUE(a2.Children().Children().IsNull());
    // On a node without children LastChild returns the node itself, whereas Children returns a
    // null iterator.
    EXPECT_EQ(a2.Children().LastChild(), a2.Children());
    EXPECT_EQ(a2.Children().Parent(), a2);
    EXPECT_EQ(a2.Parent(), a);
    EXPECT_TRUE(root.Parent().IsNull());
    EXPECT_TRUE(root.Next().IsNull());
}

// Equality covers names, types, byte size, version, the align bit and the shape of the tree. Node
// index, type flags and other meta bits may differ between trees that still count as equal.
TEST(TypeTree, EqualityComparesLayoutNotBookkeeping)
{
    const struct
    {
        const char* what;
        void (*change)(TypeTree&);
        bool equal;
    } cases[] = {
        {"nothing", [](TypeTree&) {}, true},
        {"level-independent fields", [](TypeTree& t) { t.Node(TypeTreeIterator(&t, 1)).m_Index = 99; }, true},
        {"other meta bits", [](TypeTree& t) { t.Node(TypeTreeIterator(&t, 2)).m_MetaFlag |= 0x40; }, true},
        {"type flags", [](TypeTree& t) { t.Node(TypeTreeIterator(&t, 2)).m_TypeFlags = 1; }, true},
        {"byte size", [](TypeTree& t) { t.Node(TypeTreeIterator(&t, 2)).m_ByteSize = 8; }, false},
        {"version", [](TypeTree& t) { t.Node(TypeTreeIterator(&t, 4)).m_Version = 2; }, false},
        {"align bit", [](TypeTree& t) { t.Node(TypeTreeIterator(&t, 5)).m_MetaFlag |= 0x4000; }, false},
        {"field name", [](TypeTree& t) { t.SetFieldName(TypeTreeIterator(&t, 5), "c"); }, false},
        {"type name", [](TypeTree& t) { t.SetTypeName(TypeTreeIterator(&t, 2), "float"); }, false},
        {"extra child", [](TypeTree& t) { t.AddChild(TypeTreeIterator(&t, 5)); }, false},
    };
    const TypeTree reference = MakeSampleTree();
    for (const auto& c : cases)
    {
        // A new tree for each case keeps one change from carrying over into the next.
        TypeTree changed = MakeSampleTree();
        c.change(changed);
        EXPECT_EQ(TypeTreeIterator::Equals(reference.Root(), changed.Root()), c.equal) << c.what;
        // Compared in both directions because the extra child exists on one side only; a walk led
        // by the shorter tree could end before noticing it.
        EXPECT_EQ(TypeTreeIterator::Equals(changed.Root(), reference.Root()), c.equal) << c.what;
    }
}

TEST(TypeTree, FlatFormRoundTripsInBothByteOrders)
{
    const TypeTree tree = MakeSampleTree();
    for (const bool swap : {false, true})
    {
        Bytes bytes;
        InMemoryTransfer::WriteTreeFlat(tree, bytes, swap);
        // The reader must leave this byte alone: the cursor is expected one short of the end, so
        // the tree's extent has to come from its own counts.
        bytes.push_back(0xAB); // whatever follows in the metadata
        TypeTree read;
        const uint8_t* cursor = bytes.data();
        ASSERT_TRUE(read.Read(cursor, bytes.data() + bytes.size(), 17, swap));
        EXPECT_EQ(cursor, bytes.data() + bytes.size() - 1);
        EXPECT_TRUE(TypeTreeIterator::Equals(tree.Root(), read.Root()));
        EXPECT_EQ(Names(read), Names(tree));
    }
}

TEST(TypeTree, FlatFormWithNoNodesReadsAsEmpty)
{
    Bytes bytes;
    // The two values are the node count and the string buffer size. Zero nodes is a valid tree,
    // and reading it replaces the default root, so the count drops from 1 to 0. Root can still be
    // called and compared afterwards.
    InMemoryTransfer::PutInt32(bytes, 0, false);
    InMemoryTransfer::PutInt32(bytes, 0, false);
    TypeTree read;
    const uint8_t* cursor = bytes.data();
    ASSERT_TRUE(read.Read(cursor, bytes.data() + bytes.size(), 15, false));
    EXPECT_EQ(read.GetNodeCount(), 0u);
    EXPECT_TRUE(TypeTreeIterator::Equals(read.Root(), read.Root()));
    EXPECT_FALSE(TypeTreeIterator::Equals(read.Root(), MakeSampleTree().Root()));
}

// Stored trees are outside data: counts, levels and string offsets are checked against the
// buffer, and a bad tree fails without a message.
TEST(TypeTree, FlatFormRejectsInconsistentData)
{
    const TypeTree tree = MakeSampleTree();
    Bytes good;
    InMemoryTransfer::WriteTreeFlat(tree, good);
    // The node records follow two 4-byte counts: nodes at byte 0, string bytes at byte 4.
    const size_t nodes = 8;
    const size_t strings = nodes + tree.GetNodeCount() * sizeof(TypeTreeNode);
    // Offsets are relative to a node record, so node 0 with -8 reaches the node count and with -4
    // the string size. Within a record, byte 2 is the level, 4 the type name offset and 8 the
    // field name offset. The copy avoids an unaligned write.
    const auto nodeField = [&](Bytes& b, size_t node, ptrdiff_t offset, uint32_t value)
    { std::memcpy(b.data() + nodes + node * sizeof(TypeTreeNode) + offset, &value, 4); };
    const struct
    {
        const char* what;
        // A std::function because these lambdas capture locals, which a plain function pointer
        // cannot hold.
        std::function<void(Bytes&)> corrupt;
    } cases[] = {
        {"string buffer past the end", [&](Bytes& b) { b.resize(b.size() - 1); }},
        {"node count past the end", [&](Bytes& b) { nodeField(b, 0, -8, 1000); }},
        {"negative node count", [&](Bytes& b) { nodeField(b, 0, -8, 0xFFFFFFFFu); }},
        {"negative string size", [&](Bytes& b) { nodeField(b, 0, -4, 0x80000000u); }},
        {"huge node count", [&](Bytes& b) { nodeField(b, 0, -8, 0x7FFFFFFFu); }},
        {"root not at level 0", [&](Bytes& b) { b[nodes + 2] = 1; }},
        {"second root", [&](Bytes& b) { b[nodes + 5 * sizeof(TypeTreeNode) + 2] = 0; }},
        {"level jumps by two", [&](Bytes& b) { b[nodes + 2 * sizeof(TypeTreeNode) + 2] = 3; }},
        {"local name past the buffer",
         [&](Bytes& b) { nodeField(b, 1, 8, static_cast<uint32_t>(tree.GetStringBuffer().size())); }},
        {"common name past the table", [&](Bytes& b) { nodeField(b, 1, 4, 0x80000000u | 5000u); }},
        {"common offset inside a name", [&](Bytes& b) { nodeField(b, 1, 4, 0x80000000u | 223u); }},
        {"unterminated buffer", [&](Bytes& b) { b.back() = 'x'; }},
    };
    (void)strings;
    for (const auto& c : cases)
    {
        Bytes bytes = good;
        c.corrupt(bytes);
        // Created per case, so a message is attributed to the input that caused it.
        LogCapture log;
        TypeTree read;
        const uint8_t* cursor = bytes.data();
        EXPECT_FALSE(read.Read(cursor, bytes.data() + bytes.size(), 17, false)) << c.what;
        EXPECT_EQ(log.GetCount(), 0u) << c.what;
    }
}

TEST(TypeTree, NestedFormRoundTripsForEachLayoutVersion)
{
    TypeTree tree = MakeSampleTree();
    // Values other than the defaults, so a layout that drops or misplaces the meta flags or the
    // version shows up in the comparison.
    tree.Node(TypeTreeIterator(&tree, 2)).m_MetaFlag = 0x4000;
    tree.Node(TypeTreeIterator(&tree, 3)).m_Version = 3;
    for (const int32_t version : {2, 3, 5, 9, 11})
    {
        for (const bool swap : {false, true})
        {
            Bytes bytes;
            InMemoryTransfer::WriteTreeNested(tree.Root(), version, bytes, swap);
            TypeTree read;
            const uint8_t* cursor = bytes.data();
            ASSERT_TRUE(read.Read(cursor, bytes.data() + bytes.size(), version, swap)) << version;
            EXPECT_EQ(cursor, bytes.data() + bytes.size());
            EXPECT_EQ(Names(read), Names(tree));
            // Version 3 stores neither index nor meta flags, so its align bit is lost.
            EXPECT_EQ(TypeTreeIterator::Equals(tree.Root(), read.Root()), version != 3) << version;
            EXPECT_EQ(read.Node(2u).m_MetaFlag, version == 3 ? 0u : 0x4000u);
        }
    }
}

TEST(TypeTree, NestedFormNormalisesOldIntegerNames)
{
    TypeTree tree;
    tree.SetTypeName(tree.Root(), "SInt32");
    const TypeTreeIterator child = tree.AddChild(tree.Root());
    tree.SetTypeName(child, "UInt32");
    Bytes bytes;
    InMemoryTransfer::WriteTreeNested(tree.Root(), 9, bytes);
    TypeTree read;
    const uint8_t* cursor = bytes.data();
    ASSERT_TRUE(read.Read(cursor, bytes.data() + bytes.size(), 9, false));
    // Compares pointers, not text: the old name must be replaced by the common table's own "int".
    EXPECT_EQ(read.Root().GetType(), CommonStringTable::Name("int"));
    EXPECT_EQ(read.Root().Children().GetType(), CommonStringTable::Name("unsigned int"));
}

TEST(TypeTree, NestedFormRejectsBadCountsAndDepth)
{
    // Builds a root with depth descendants in a single line, so the deepest node is at level
    // depth.
    const auto nestedChain = [](int32_t depth)
    {
        TypeTree tree;
        TypeTreeIterator it = tree.Root();
        for (int32_t i = 0; i < depth; ++i)
            it = tree.AddChild(it);
        return tree;
    };
    const auto readNested = [](const Bytes& bytes, int32_t version)
    {
        TypeTree read;
        const uint8_t* cursor = bytes.data();
        return read.Read(cursor, bytes.data() + bytes.size(), version, false);
    };

    {
        LogCapture log;
        Bytes bytes;
        InMemoryTransfer::WriteTreeNested(nestedChain(49).Root(), 9, bytes);
        EXPECT_TRUE(readNested(bytes, 9));
        // The writer appends, so the first chain has to be removed before the second is written.
        bytes.clear();
        InMemoryTransfer::WriteTreeNested(nestedChain(50).Root(), 9, bytes);
        EXPECT_FALSE(readNested(bytes, 9));
        // A chain of 49 below the root is read and one of 50 is refused. The capture spans both
        // reads, so one message means the accepted chain logged nothing and the refusal was
        // reported once, not again at each enclosing level.
        EXPECT_EQ(log.CountMessage(kHeaderInvalid), 1u);
    }
    const struct
    {
        const char* what;
        uint32_t childCount;
        // 5001 and -1 break the limit on the count itself and are logged. 4000 is within the limit
        // but the buffer ends right after it, so the read fails silently.
        size_t messages;
    } counts[] = {{"above 5000", 5001, 1}, {"negative", 0xFFFFFFFFu, 1}, {"more than the bytes hold", 4000, 0}};
    for (const auto& c : counts)
    {
        LogCapture log;
        Bytes bytes;
        InMemoryTransfer::WriteTreeNested(TypeTree().Root(), 9, bytes);
        // A childless root ends with its child count, so the last four bytes are that count.
        std::memcpy(bytes.data() + bytes.size() - 4, &c.childCount, 4);
        EXPECT_FALSE(readNested(bytes, 9)) << c.what;
        EXPECT_EQ(log.CountMessage(kHeaderInvalid), c.messages) << c.what;
    }
    {
        LogCapture log;
        // The type name has no terminator, so the scan for one must stop at the end of the buffer
        // and fail without a message.
        const Bytes unterminated = {'i', 'n', 't'};
        EXPECT_FALSE(readNested(unterminated, 9));
        EXPECT_EQ(log.GetCount(), 0u);
    }
}
