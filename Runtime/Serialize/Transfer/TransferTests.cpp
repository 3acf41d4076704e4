#include "Runtime/Serialize/Transfer/ConversionTable.h"
#include "Runtime/Serialize/Transfer/InMemoryTransfer.h"
#include "Runtime/Serialize/Transfer/ReferenceRemapTransfer.h"

#include "Runtime/BaseClasses/Object.h"
#include "Runtime/TestSupport/LogCapture.h"
#include "Runtime/Utilities/Hash128.h"
#include "Runtime/Utilities/RuntimeInitializeAndCleanup.h"

#include <cmath>
#include <cstring>
#include <functional>
#include <gtest/gtest.h>
#include <string>
#include <vector>

using InMemoryTransfer::Bytes;

namespace
{
const char kCorrupted[] = "The file 'none' is corrupted! Remove it and launch vorun again!\n[Position out of bounds!]";

struct Inner
{
    int32_t x = 0;
    uint8_t flag = 0;
    static const char* GetTypeString() { return "Inner"; }
    template <typename T> void Transfer(T& transfer)
    {
        transfer.Transfer("x", x);
        transfer.Transfer("flag", flag);
        transfer.Align();
    }
    bool operator==(const Inner&) const = default;
};

// A few ints, a string, an array of floats, nested records, references and blobs.
struct Sample
{
    int32_t a = 0;
    uint16_t b = 0;
    int64_t c = 0;
    EngineString name;
    dynamic_array<float> values{MemLabelId(kMemTempAlloc)};
    dynamic_array<Inner> inners{MemLabelId(kMemTempAlloc)};
    dynamic_array<EngineString> names{MemLabelId(kMemTempAlloc)};
    Hash128 hash;
    StreamingInfo stream;
    InstanceID reference = 0;
    dynamic_array<uint8_t> blob{MemLabelId(kMemTempAlloc)};
    double d = 0;

    static const char* GetTypeString() { return "Sample"; }
    template <typename T> void Transfer(T& transfer)
    {
        transfer.Transfer("a", a);
        transfer.Transfer("b", b);
        transfer.Align();
        transfer.Transfer("c", c);
        transfer.Transfer("name", name);
        transfer.Transfer("values", values);
        transfer.Transfer("inners", inners);
        transfer.Transfer("names", names);
        transfer.Transfer("hash", hash);
        transfer.TransferStreamingInfo("stream", stream);
        transfer.TransferObjectReference("reference", "PPtr<Object>", reference);
        int32_t size = static_cast<int32_t>(blob.size());
        transfer.TransferTypelessSize("blob", size);
        if constexpr (T::IsReading())
            blob.resize_uninitialized(static_cast<size_t>(size));
        transfer.TransferTypelessBytes(size, blob.data());
        transfer.Transfer("d", d);
    }
};

Sample MakeSample()
{
    Sample s;
    s.a = -5;
    s.b = 0xBEEF;
    s.c = 0x123456789ALL;
    s.name = "a name longer than fifteen characters";
    for (int i = 0; i < 7; ++i)
        s.values.push_back(i * 0.5f);
    s.inners.push_back(Inner{1, 2});
    s.inners.push_back(Inner{3, 4});
    s.names.push_back(EngineString("one"));
    s.names.push_back(EngineString(""));
    s.names.push_back(EngineString("three"));
    for (int i = 0; i < 16; ++i)
        s.hash.bytes[i] = static_cast<uint8_t>(i * 17);
    s.stream.offset = 100;
    s.stream.size = 200;
    s.stream.path = "archive:/file.resS";
    s.reference = 42;
    for (int i = 0; i < 5; ++i)
        s.blob.push_back(static_cast<uint8_t>(0xA0 + i));
    s.d = 2.5;
    return s;
}

void ExpectSameSample(const Sample& x, const Sample& y)
{
    EXPECT_EQ(x.a, y.a);
    EXPECT_EQ(x.b, y.b);
    EXPECT_EQ(x.c, y.c);
    EXPECT_EQ(x.name, y.name);
    ASSERT_EQ(x.values.size(), y.values.size());
    for (size_t i = 0; i < x.values.size(); ++i)
        EXPECT_EQ(x.values[i], y.values[i]);
    ASSERT_EQ(x.inners.size(), y.inners.size());
    for (size_t i = 0; i < x.inners.size(); ++i)
        EXPECT_EQ(x.inners[i], y.inners[i]);
    ASSERT_EQ(x.names.size(), y.names.size());
    for (size_t i = 0; i < x.names.size(); ++i)
        EXPECT_EQ(x.names[i], y.names[i]);
    EXPECT_EQ(x.hash, y.hash);
    EXPECT_EQ(x.stream.offset, y.stream.offset);
    EXPECT_EQ(x.stream.size, y.stream.size);
    EXPECT_EQ(x.stream.path, y.stream.path);
    EXPECT_EQ(x.reference, y.reference);
    ASSERT_EQ(x.blob.size(), y.blob.size());
    EXPECT_EQ(std::memcmp(x.blob.data(), y.blob.data(), x.blob.size()), 0);
    EXPECT_EQ(x.d, y.d);
}

template <typename T> struct One
{
    T v{};
    static const char* GetTypeString() { return "One"; }
    template <typename K> void Transfer(K& transfer) { transfer.Transfer("v", v); }
};

std::string Describe(const TypeTree& tree) { return InMemoryTransfer::DescribeTypeTree(tree.Root()); }

struct Holder
{
    One<dynamic_array<int32_t>> inner;
    int32_t after = 0;
    static const char* GetTypeString() { return "Holder"; }
    template <typename T> void Transfer(T& transfer)
    {
        transfer.Transfer("inner", inner);
        transfer.Transfer("after", after);
    }
};

struct Offsets
{
    int32_t first = 0;
    float second = 0;
    static const char* GetTypeString() { return "Offsets"; }
    template <typename T> void Transfer(T& transfer)
    {
        transfer.Transfer("first", first);
        transfer.Transfer("second", second);
        int32_t outside = 0;
        transfer.Transfer("outside", outside, kTransferMetaIgnoreInIndex);
    }
};

struct Blob
{
    int32_t count;
    static const char* GetTypeString() { return "Blob"; }
    template <typename T> void Transfer(T& transfer)
    {
        uint8_t bytes[8] = {1, 2, 3, 4, 5, 6, 7, 8};
        int32_t size = count;
        transfer.TransferTypelessSize("blob", size);
        transfer.TransferTypelessBytes(size, bytes);
    }
};

struct Stream
{
    StreamingInfo info;
    static const char* GetTypeString() { return "Stream"; }
    template <typename T> void Transfer(T& transfer) { transfer.TransferStreamingInfo("info", info); }
};

struct Reference
{
    InstanceID id = 0;
    static const char* GetTypeString() { return "Reference"; }
    template <typename T> void Transfer(T& transfer) { transfer.TransferObjectReference("ref", "PPtr<Object>", id); }
};

// A stored reference node with only one of its two halves.
template <typename Half> struct PartialReference
{
    Half half = 0;
    const char* halfName = "m_FileID";
    static const char* GetTypeString() { return "Reference"; }
    template <typename T> void Transfer(T& transfer)
    {
        transfer.BeginField("ref", "PPtr<Object>", 0, nullptr);
        transfer.Transfer(halfName, half);
        transfer.EndField();
    }
};

struct Stored
{
    int32_t a = 11;
    dynamic_array<int32_t> gone{MemLabelId(kMemTempAlloc)};
    EngineString name = "stored name";
    uint8_t small = 3;
    float b = 1.5f;
    static const char* GetTypeString() { return "S"; }
    template <typename T> void Transfer(T& transfer)
    {
        transfer.Transfer("a", a);
        transfer.Transfer("gone", gone);
        transfer.Transfer("name", name);
        transfer.Transfer("small", small);
        transfer.Align();
        transfer.Transfer("b", b);
    }
};

struct Current
{
    float b = 0;
    EngineString name;
    int32_t a = 0;
    int32_t added = -7;
    bool foundAdded = true;
    static const char* GetTypeString() { return "S"; }
    template <typename T> void Transfer(T& transfer)
    {
        transfer.Transfer("b", b);
        transfer.Transfer("name", name);
        transfer.Transfer("a", a);
        foundAdded = transfer.Transfer("added", added);
    }
};

struct OldLayout
{
    int32_t old = 7;
    static const char* GetTypeString() { return "Renamed"; }
    template <typename T> void Transfer(T& transfer) { transfer.Transfer("m_Old", old); }
};

struct BothNames
{
    int32_t old = 7;
    int32_t current = 9;
    static const char* GetTypeString() { return "Renamed"; }
    template <typename T> void Transfer(T& transfer)
    {
        transfer.Transfer("m_Old", old);
        transfer.Transfer("m_New", current);
    }
};

struct NewLayout
{
    int32_t current = 0;
    static const char* GetTypeString() { return "Renamed"; }
    template <typename T> void Transfer(T& transfer) { transfer.Transfer("m_New", current); }
};

struct Mixed
{
    int32_t a = 0;
    uint16_t b = 0;
    dynamic_array<int16_t> list{MemLabelId(kMemTempAlloc)};
    double d = 0;
    static const char* GetTypeString() { return "Mixed"; }
    template <typename T> void Transfer(T& transfer)
    {
        transfer.Transfer("a", a);
        transfer.Transfer("b", b);
        transfer.Align();
        transfer.Transfer("list", list);
        transfer.Transfer("d", d);
    }
};

using NestedLists = One<std::vector<std::vector<std::vector<int32_t>>>>;

size_t CountElements(const NestedLists& lists)
{
    size_t count = lists.v.size();
    for (const auto& middle : lists.v)
    {
        count += middle.size();
        for (const auto& inner : middle)
            count += inner.size();
    }
    return count;
}

// Stored trees with fixed sizes on nodes that hold arrays, as a corrupt file may carry them; the
// files that store no meta flags have no alignment to make such a node variable either.
struct FixedSizeClaim
{
    const char* what;
    bool onArrays;
    bool onHolders;
};
const FixedSizeClaim kFixedSizeClaims[] = {
    {"arrays", true, false},
    {"holders", false, true},
    {"both", true, true},
};

TypeTree WithFixedSizeClaim(TypeTree tree, const FixedSizeClaim& claim)
{
    for (uint32_t i = 0; i < tree.GetNodeCount(); ++i)
    {
        TypeTreeNode& node = tree.Node(TypeTreeIterator(&tree, i));
        // Only arrays and the nodes above them are variable in a built tree.
        const bool holder = !node.IsArray() && node.m_ByteSize < 0;
        if ((node.IsArray() && claim.onArrays) || (holder && claim.onHolders))
            node.m_ByteSize = 4;
        node.m_MetaFlag = 0;
    }
    return tree;
}

struct WideThird
{
    static const char* GetTypeString() { return "Hash128"; }
    template <typename T> void Transfer(T& transfer)
    {
        for (int i = 0; i < 16; ++i)
        {
            const std::string name = "bytes[" + std::to_string(i) + "]";
            if (i == 3)
            {
                int32_t wide = 0x1FF;
                transfer.Transfer(name.c_str(), wide);
            }
            else
            {
                uint8_t narrow = static_cast<uint8_t>(i);
                transfer.Transfer(name.c_str(), narrow);
            }
        }
    }
};

struct Refs
{
    InstanceID weak = 10;
    InstanceID strong = 20;
    One<InstanceID> notAReference{30};
    dynamic_array<InstanceID> listed{MemLabelId(kMemTempAlloc)};
    static const char* GetTypeString() { return "Refs"; }
    template <typename T> void Transfer(T& transfer)
    {
        transfer.TransferObjectReference("weak", "PPtr<Object>", weak);
        transfer.TransferObjectReference("strong", "PPtr<Object>", strong, kTransferMetaStrongReference);
        transfer.Transfer("plain", notAReference);
        transfer.BeginField("nested", "Nested", kTransferMetaStrongReference, nullptr);
        for (InstanceID& id : listed)
            transfer.TransferObjectReference("data", "PPtr<Object>", id);
        transfer.EndField();
    }
};

struct Recorder : GenerateIDFunctor
{
    std::vector<std::pair<InstanceID, uint32_t>> seen;
    InstanceID MapInstanceID(InstanceID id, uint32_t flags) override
    {
        seen.emplace_back(id, flags);
        return id + 1;
    }
};

// Identities of one "file" for the references test: pair (f, p) is instance id 2 x p + f.
class PairPersistence : public ObjectPersistence
{
  public:
    LocalSerializedObjectIdentifier InstanceIDToLocalIdentifier(InstanceID id) override { return {id % 2, id / 2}; }
    InstanceID LocalIdentifierToInstanceID(const LocalSerializedObjectIdentifier& identifier) override
    {
        return static_cast<InstanceID>(identifier.localIdentifierInFile * 2 + identifier.localSerializedFileIndex);
    }
    void MakeObjectUnpersistent(InstanceID, int32_t) override {}
    Object* LoadObject(InstanceID) override { return nullptr; }
    Object* LoadObjectThreadSafe(InstanceID) override { return nullptr; }
    Object* FindObjectBeingLoaded(InstanceID) override { return nullptr; }
    bool CanProduceObject(InstanceID) override { return false; }
};

class TransferFixture : public ::testing::Test
{
  protected:
    void SetUp() override { RegisterBasicConverters(); }
};
} // namespace

TEST_F(TransferFixture, BuilderSumsSizesAndRecordsAlignment)
{
    Inner inner;
    const TypeTree tree = InMemoryTransfer::BuildTree(inner);
    EXPECT_EQ(Describe(tree), "Base:Inner:5:8000\n"
                              " x:int:4\n"
                              " flag:UInt8:1:4000\n");
    EXPECT_EQ(tree.Root().GetName(), CommonStringTable::Name("Base"));
    EXPECT_EQ(tree.Node(1u).m_Index, 1);
    EXPECT_EQ(tree.Root().Children().GetType(), CommonStringTable::Name("int"));
}

TEST_F(TransferFixture, BuilderShapesOfStringsArraysBlobsStreamsAndReferences)
{
    Sample sample;
    const TypeTree tree = InMemoryTransfer::BuildTree(sample);
    const std::string described = Describe(tree);
    const char* expected[] = {
        "Base:Sample:-1:8000\n",
        " b:UInt16:2:4000\n",
        " name:string:-1:8000\n  Array:Array:-1:4000:array\n   size:int:4\n   data:char:1\n",
        " values:vector:-1:8000\n  Array:Array:-1:4000:array\n   size:int:4\n   data:float:4\n",
        "   data:Inner:5:8000\n    x:int:4\n    flag:UInt8:1:4000\n",
        " hash:Hash128:16\n  bytes[0]:UInt8:1\n",
        " stream:StreamingInfo:-1:8000\n  offset:unsigned int:4\n  size:unsigned int:4\n  path:string:-1:8000\n",
        " reference:PPtr<Object>:12\n  m_FileID:int:4:800001\n  m_PathID:SInt64:8:800001\n",
        " blob:TypelessData:-1:4000:array\n  size:int:4\n  data:UInt8:1\n",
    };
    for (const char* part : expected)
        EXPECT_NE(described.find(part), std::string::npos) << part << "\nin\n" << described;
}

TEST_F(TransferFixture, BuilderVariableChildMakesAncestorsVariable)
{
    Holder holder;
    const TypeTree tree = InMemoryTransfer::BuildTree(holder);
    EXPECT_EQ(tree.Root().GetNode().m_ByteSize, -1);
    EXPECT_EQ(tree.Root().Children().GetNode().m_ByteSize, -1);
    EXPECT_EQ(tree.Root().LastChild().GetNode().m_ByteSize, 4);
}

TEST_F(TransferFixture, BuilderRecordsOffsetsOfFieldsInsideTheObject)
{
    Offsets object;
    const TypeTree tree = InMemoryTransfer::BuildTree(object);
    const TypeTreeIterator first = tree.Root().Children();
    EXPECT_EQ(tree.Root().GetByteOffset(), 0);
    EXPECT_EQ(first.GetByteOffset(), 0);
    EXPECT_EQ(first.Next().GetByteOffset(), 4);
    EXPECT_EQ(first.Next().Next().GetByteOffset(), -1);
    EXPECT_EQ(first.Next().Next().GetNode().m_Index, 3);
    // Fields inside a script's managed instance get offsets with bit 31 set.
    struct
    {
        int32_t pad;
        int32_t field;
    } managed{};
    TypeTree withManaged;
    TypeTreeBuilder builder(withManaged, 0, &object, sizeof(object));
    builder.SetManagedInstanceRange(&managed, sizeof(managed));
    builder.BeginTransfer("Base", "Offsets", &object, 0);
    builder.TransferBasic("inManaged", managed.field, 0);
    builder.EndTransfer();
    EXPECT_EQ(withManaged.Root().Children().GetByteOffset(), static_cast<int32_t>(0x80000004u));
    // Option 0x20 leaves ignored fields out of the count.
    const TypeTree skipping = InMemoryTransfer::BuildTree(object, kTransferOptionIndexSkipsIgnored);
    EXPECT_EQ(skipping.Root().LastChild().GetNode().m_Index, -1);
    EXPECT_EQ(skipping.Root().LastChild().GetNode().m_MetaFlag, kTransferMetaIgnoreInIndex);
}

TEST_F(TransferFixture, StreamRoundTripsEveryRecord)
{
    Sample written = MakeSample();
    const Bytes bytes = InMemoryTransfer::WriteStream(written);
    Sample read;
    EXPECT_EQ(InMemoryTransfer::ReadStream(bytes, read), bytes.size());
    ExpectSameSample(read, written);
}

TEST_F(TransferFixture, StreamSizesOfTheSharedRecords)
{
    Blob five{5}, none{0};
    Stream stream;
    Reference reference{-12};
    EXPECT_EQ(InMemoryTransfer::WriteStream(five).size(), 12u);
    EXPECT_EQ(InMemoryTransfer::WriteStream(none).size(), 4u);
    EXPECT_EQ(InMemoryTransfer::WriteStream(stream).size(), 12u);
    const Bytes referenceBytes = InMemoryTransfer::WriteStream(reference);
    ASSERT_EQ(referenceBytes.size(), 12u);
    // Without file data the id itself is written, then a zero path id.
    int32_t fileID;
    int64_t pathID;
    std::memcpy(&fileID, referenceBytes.data(), 4);
    std::memcpy(&pathID, referenceBytes.data() + 4, 8);
    EXPECT_EQ(fileID, -12);
    EXPECT_EQ(pathID, 0);
    Reference read;
    InMemoryTransfer::ReadStream(referenceBytes, read);
    EXPECT_EQ(read.id, -12);
}

TEST_F(TransferFixture, StreamTypelessReadWithoutDestinationSkipsAndAligns)
{
    One<int32_t> after{77};
    Bytes bytes = {5, 0, 0, 0, 1, 2, 3, 4, 5, 0, 0, 0};
    const Bytes tail = InMemoryTransfer::WriteStream(after);
    bytes.insert(bytes.end(), tail.begin(), tail.end());
    InMemoryTransfer::ByteSource source(bytes);
    BinaryStreamRead read;
    read.GetCachedReader().InitRead(source.Cacher(), 0, bytes.size());
    int32_t size = 0;
    read.TransferTypelessSize("blob", size);
    EXPECT_EQ(size, 5);
    read.TransferTypelessBytes(size, nullptr);
    int32_t value = 0;
    read.Transfer("v", value);
    EXPECT_EQ(value, 77);
    EXPECT_EQ(read.GetCachedReader().EndRead(), bytes.size());
}

TEST_F(TransferFixture, ReferencesWithFileDataGoThroughThePersistentIdentities)
{
    PairPersistence persistence;
    SetObjectPersistence(&persistence);
    const InstanceID id = 2 * 77 + 1;
    One<int32_t> unused;
    (void)unused;
    Reference written{id}, none{0};
    const Bytes bytes = InMemoryTransfer::WriteStream(written, kTransferOptionFileData);
    int32_t fileID;
    int64_t pathID;
    std::memcpy(&fileID, bytes.data(), 4);
    std::memcpy(&pathID, bytes.data() + 4, 8);
    EXPECT_EQ(fileID, 1);
    EXPECT_EQ(pathID, 77);
    Reference read;
    InMemoryTransfer::ReadStream(bytes, read, kTransferOptionFileData);
    EXPECT_EQ(read.id, id);
    Reference checked;
    InMemoryTransfer::ReadChecked(InMemoryTransfer::BuildTree(written), bytes, checked, kTransferOptionFileData);
    EXPECT_EQ(checked.id, id);
    const Bytes empty = InMemoryTransfer::WriteStream(none, kTransferOptionFileData);
    EXPECT_EQ(empty, Bytes(12, 0));
    SetObjectPersistence(nullptr);
}

TEST_F(TransferFixture, CheckedReferenceWithAMissingHalf)
{
    PairPersistence persistence;
    SetObjectPersistence(&persistence);
    PartialReference<int32_t> fileOnly{1};
    PartialReference<int64_t> pathOnly{77, "m_PathID"};
    const struct
    {
        TypeTree stored;
        Bytes bytes;
        uint32_t options;
        InstanceID expected;
    } cases[] = {
        // File data: the absent path id counts as 0, so the pair (1, 0) is converted.
        {InMemoryTransfer::BuildTree(fileOnly), InMemoryTransfer::WriteStream(fileOnly), kTransferOptionFileData, 1},
        // File data: the absent file id counts as 0, so the pair (0, 77) is converted.
        {InMemoryTransfer::BuildTree(pathOnly), InMemoryTransfer::WriteStream(pathOnly), kTransferOptionFileData, 154},
        // In memory the file id is the instance id; the path id alone changes nothing.
        {InMemoryTransfer::BuildTree(fileOnly), InMemoryTransfer::WriteStream(fileOnly), 0, 1},
        {InMemoryTransfer::BuildTree(pathOnly), InMemoryTransfer::WriteStream(pathOnly), 0, 555},
    };
    for (const auto& c : cases)
    {
        Reference read{555};
        InMemoryTransfer::ReadChecked(c.stored, c.bytes, read, c.options);
        EXPECT_EQ(read.id, c.expected);
    }
    SetObjectPersistence(nullptr);
}

// Counts are outside data: a count that cannot fit in the bytes left is rejected before the
// container is resized, reported once, and the read is marked failed.
TEST_F(TransferFixture, StreamAndCheckedReadsRejectCountsThatCannotFit)
{
    One<dynamic_array<float>> floats;
    floats.v.push_back(1.0f);
    floats.v.push_back(2.0f);
    One<EngineString> text;
    text.v = "abc";
    One<dynamic_array<EngineString>> strings;
    strings.v.push_back(EngineString("x"));
    const struct
    {
        const char* what;
        Bytes bytes;
        TypeTree tree;
        std::function<size_t(const Bytes&, const TypeTree*, bool*)> read;
    } cases[] = {
        {"floats", InMemoryTransfer::WriteStream(floats), InMemoryTransfer::BuildTree(floats),
         [](const Bytes& b, const TypeTree* t, bool* f)
         {
             One<dynamic_array<float>> r;
             t ? InMemoryTransfer::ReadChecked(*t, b, r, 0, f) : InMemoryTransfer::ReadStream(b, r, 0, f);
             return r.v.size();
         }},
        {"string", InMemoryTransfer::WriteStream(text), InMemoryTransfer::BuildTree(text),
         [](const Bytes& b, const TypeTree* t, bool* f)
         {
             One<EngineString> r;
             t ? InMemoryTransfer::ReadChecked(*t, b, r, 0, f) : InMemoryTransfer::ReadStream(b, r, 0, f);
             return r.v.size();
         }},
        {"strings", InMemoryTransfer::WriteStream(strings), InMemoryTransfer::BuildTree(strings),
         [](const Bytes& b, const TypeTree* t, bool* f)
         {
             One<dynamic_array<EngineString>> r;
             t ? InMemoryTransfer::ReadChecked(*t, b, r, 0, f) : InMemoryTransfer::ReadStream(b, r, 0, f);
             return r.v.size();
         }},
    };
    for (const auto& c : cases)
    {
        for (const int32_t count : {-1, 1000, 0x40000000, 0x7FFFFFFF})
        {
            Bytes bytes = c.bytes;
            std::memcpy(bytes.data(), &count, 4);
            for (const TypeTree* tree : {static_cast<const TypeTree*>(nullptr), &c.tree})
            {
                LogCapture log;
                bool failed = false;
                EXPECT_EQ(c.read(bytes, tree, &failed), 0u) << c.what << " " << count;
                EXPECT_TRUE(failed) << c.what << " " << count;
                EXPECT_GE(log.CountMessage(kCorrupted), 1u) << c.what << " " << count;
            }
        }
        // The count as written still reads.
        bool failed = true;
        EXPECT_GT(c.read(c.bytes, nullptr, &failed), 0u);
        EXPECT_FALSE(failed);
        EXPECT_GT(c.read(c.bytes, &c.tree, &failed), 0u);
        EXPECT_FALSE(failed);
    }
}

TEST_F(TransferFixture, TypelessCountsThatCannotFitAreRejected)
{
    Blob five{5};
    const TypeTree tree = InMemoryTransfer::BuildTree(five);
    for (const int32_t count : {-3, 9, 0x7FFFFFFF})
    {
        Bytes bytes = InMemoryTransfer::WriteStream(five);
        std::memcpy(bytes.data(), &count, 4);
        for (const bool checked : {false, true})
        {
            LogCapture log;
            InMemoryTransfer::ByteSource source(bytes);
            int32_t size = 1;
            bool failed = false;
            if (checked)
            {
                TypeTreeCheckedRead read;
                read.Begin(tree, 0, static_cast<int64_t>(bytes.size()), 0, kMemTempAlloc);
                read.GetCachedReader().InitRead(source.Cacher(), 0, bytes.size());
                read.BeginTransfer("Base", "Blob", nullptr);
                read.TransferTypelessSize("blob", size);
                failed = read.HasFailed();
            }
            else
            {
                BinaryStreamRead read;
                read.GetCachedReader().InitRead(source.Cacher(), 0, bytes.size());
                read.TransferTypelessSize("blob", size);
                failed = read.HasFailed();
            }
            EXPECT_EQ(size, 0) << count << " checked " << checked;
            EXPECT_TRUE(failed);
            EXPECT_GE(log.CountMessage(kCorrupted), 1u);
        }
    }
}

TEST_F(TransferFixture, CheckedReadOfTheSameLayoutMatchesTheStreamRead)
{
    Sample written = MakeSample();
    const Bytes bytes = InMemoryTransfer::WriteStream(written);
    const TypeTree tree = InMemoryTransfer::BuildTree(written);
    Sample read;
    InMemoryTransfer::ReadChecked(tree, bytes, read);
    ExpectSameSample(read, written);
}

TEST_F(TransferFixture, CheckedReadFindsFieldsInAnyOrderAndSkipsUnknownOnes)
{
    Stored stored;
    stored.gone.push_back(1);
    stored.gone.push_back(2);
    Current current;
    InMemoryTransfer::ReadChecked(InMemoryTransfer::BuildTree(stored), InMemoryTransfer::WriteStream(stored), current);
    EXPECT_EQ(current.b, 1.5f);
    EXPECT_EQ(current.name, "stored name");
    EXPECT_EQ(current.a, 11);
    EXPECT_EQ(current.added, -7);
    EXPECT_FALSE(current.foundAdded);
}

// Stored fields that hold strings, records and nested arrays, asked for out of stored order:
// each look-up skips whole subtrees, before and after the field it finds.
struct DeepStored
{
    Sample sample = MakeSample();
    std::vector<std::vector<std::vector<int32_t>>> lists{{{1, 2}, {3}}, {}, {{}, {4, 5, 6}}};
    std::vector<Inner> inners{{7, 1}, {8, 0}};
    int32_t tail = 99;
    static const char* GetTypeString() { return "Deep"; }
    template <typename T> void Transfer(T& transfer)
    {
        transfer.Transfer("sample", sample);
        transfer.Transfer("lists", lists);
        transfer.Transfer("inners", inners);
        transfer.Transfer("tail", tail);
    }
};

struct DeepWanted
{
    int32_t tail = 0;
    std::vector<Inner> inners;
    std::vector<std::vector<std::vector<int32_t>>> lists;
    static const char* GetTypeString() { return "Deep"; }
    template <typename T> void Transfer(T& transfer)
    {
        transfer.Transfer("tail", tail);
        transfer.Transfer("inners", inners);
        transfer.Transfer("lists", lists);
    }
};

TEST_F(TransferFixture, CheckedReadSkipsWholeSubtreesInEitherDirection)
{
    DeepStored stored;
    DeepWanted read;
    InMemoryTransfer::ReadChecked(InMemoryTransfer::BuildTree(stored), InMemoryTransfer::WriteStream(stored), read);
    EXPECT_EQ(read.tail, 99);
    EXPECT_EQ(read.inners, stored.inners);
    EXPECT_EQ(read.lists, stored.lists);
}

// Each level holds the level below, then words and a number: a read of a level steps over the
// level below, which it has just read, to reach its words.
template <int Depth> struct Nest
{
    Nest<Depth - 1> inner;
    std::vector<EngineString> words;
    int32_t tail = 0;
    static const char* GetTypeString() { return "Nest"; }
    template <typename T> void Transfer(T& transfer)
    {
        transfer.Transfer("inner", inner);
        transfer.Transfer("words", words);
        transfer.Transfer("tail", tail);
    }
    void Fill()
    {
        inner.Fill();
        words.assign(8, EngineString("word"));
        tail = Depth;
    }
    bool operator==(const Nest&) const = default;
};
template <> struct Nest<0>
{
    std::vector<EngineString> words;
    static const char* GetTypeString() { return "Nest"; }
    template <typename T> void Transfer(T& transfer) { transfer.Transfer("words", words); }
    void Fill() { words.assign(8, EngineString("word")); }
    bool operator==(const Nest&) const = default;
};

// Counts the blocks a reader locks.
class CountingBlocks final : public CacheReaderBase
{
  public:
    explicit CountingBlocks(CacheReaderBase& blocks) : m_Blocks(blocks) {}
    void ReadAt(void* destination, size_t position, size_t size) override
    {
        m_Blocks.ReadAt(destination, position, size);
    }
    void LockBlock(size_t blockIndex, uint8_t** start, uint8_t** end) override
    {
        ++locks;
        m_Blocks.LockBlock(blockIndex, start, end);
    }
    void UnlockBlock(size_t blockIndex) override { m_Blocks.UnlockBlock(blockIndex); }
    size_t GetBlockSize() const override { return m_Blocks.GetBlockSize(); }
    EngineString GetPathName() const override { return m_Blocks.GetPathName(); }
    size_t GetFileSize() const override { return m_Blocks.GetFileSize(); }
    void* GetAddressOfMemory() override { return m_Blocks.GetAddressOfMemory(); }
    size_t locks = 0;

  private:
    CacheReaderBase& m_Blocks;
};

TEST_F(TransferFixture, CheckedReadOfDeeplyNestedFieldsReadsEachStoredByteAFewTimes)
{
    Nest<12> stored;
    stored.Fill();
    const Bytes bytes = InMemoryTransfer::WriteStream(stored);
    const TypeTree tree = InMemoryTransfer::BuildTree(stored);
    // Blocks of four bytes: almost every read locks one.
    InMemoryTransfer::ByteSource source(bytes, 4);
    CountingBlocks blocks(source.Cacher());
    Nest<12> read;
    TypeTreeCheckedRead reader;
    reader.Begin(tree, 0, static_cast<int64_t>(bytes.size()), 0, kMemTempAlloc);
    reader.GetCachedReader().InitRead(blocks, 0, bytes.size());
    reader.Transfer("Base", read);
    EXPECT_EQ(reader.GetCachedReader().EndRead(), bytes.size());
    EXPECT_TRUE(read == stored);
    // Each block about once for the read and once for the skips; without remembering where a skip
    // ended, every level walks the levels below it again (1134 here).
    EXPECT_LE(blocks.locks, 2 * bytes.size() / 4) << bytes.size() << " bytes";
}

struct ValueList
{
    std::vector<int32_t> values;
    static const char* GetTypeString() { return "ValueList"; }
    template <typename T> void Transfer(T& transfer) { transfer.Transfer("values", values); }
};

struct ValueLists
{
    std::vector<ValueList> lists;
    static const char* GetTypeString() { return "ValueLists"; }
    template <typename T> void Transfer(T& transfer) { transfer.Transfer("lists", lists); }
};

// Each stored list takes at least its count's four bytes, more than the one byte a record asks for.
TEST_F(TransferFixture, CheckedReadRefusesMoreRecordsThanTheBytesLeftCanHold)
{
    ValueLists stored;
    stored.lists.resize(4);
    const TypeTree tree = InMemoryTransfer::BuildTree(stored);
    for (const int32_t count : {4, 5, 16})
    {
        Bytes bytes = InMemoryTransfer::WriteStream(stored);
        std::memcpy(bytes.data(), &count, 4);
        LogCapture log;
        ValueLists read;
        bool failed = false;
        InMemoryTransfer::ReadChecked(tree, bytes, read, 0, &failed);
        EXPECT_EQ(failed, count != 4) << count;
        EXPECT_EQ(read.lists.size(), count == 4 ? 4u : 0u) << count;
    }
}

TEST_F(TransferFixture, CheckedReadConvertsBetweenBasicTypes)
{
    const auto convert = [](auto storedValue, auto requested)
    {
        One<decltype(storedValue)> stored{storedValue};
        One<decltype(requested)> read{requested};
        InMemoryTransfer::ReadChecked(InMemoryTransfer::BuildTree(stored), InMemoryTransfer::WriteStream(stored), read);
        return read.v;
    };
    EXPECT_EQ(convert(int32_t(3), 0.0f), 3.0f);
    EXPECT_EQ(convert(int8_t(-1), uint32_t(0)), 4294967295u);
    EXPECT_EQ(convert(uint8_t(200), int32_t(0)), 200);
    EXPECT_EQ(convert(int16_t(-2), int64_t(0)), -2);
    EXPECT_EQ(convert(uint16_t(0xFFFF), int16_t(0)), -1);
    EXPECT_EQ(convert(int32_t(256), uint8_t(9)), 0);
    EXPECT_EQ(convert(int32_t(5), false), true);
    EXPECT_EQ(convert(uint64_t(0x100000002ULL), int32_t(0)), 2);
    EXPECT_EQ(convert(uint32_t(0xFFFFFFFFu), int64_t(0)), 4294967295LL);
    EXPECT_EQ(convert(true, int32_t(0)), 1);
    EXPECT_EQ(convert(1.25, 0.0f), 1.25f);
    EXPECT_EQ(convert(1.25f, 0.0), 1.25);
    // No converter: the default stays.
    EXPECT_EQ(convert(3.5f, int32_t(-9)), -9);
    EXPECT_EQ(convert(int64_t(5), int32_t(-9)), -9);
}

TEST_F(TransferFixture, StoredBoolBytesOtherThanZeroAndOneReadAsTrue)
{
    One<bool> written{true};
    const TypeTree tree = InMemoryTransfer::BuildTree(written);
    for (const uint8_t stored : {uint8_t(0), uint8_t(1), uint8_t(118), uint8_t(255)})
    {
        InMemoryTransfer::Bytes bytes = InMemoryTransfer::WriteStream(written);
        bytes[0] = stored;
        One<bool> streamed{stored == 0};
        InMemoryTransfer::ReadStream(bytes, streamed);
        One<bool> checked{stored == 0};
        InMemoryTransfer::ReadChecked(tree, bytes, checked);
        // Compared through a byte: a bool holding another value would compare unreliably.
        uint8_t streamedByte;
        uint8_t checkedByte;
        std::memcpy(&streamedByte, &streamed.v, 1);
        std::memcpy(&checkedByte, &checked.v, 1);
        EXPECT_EQ(streamedByte, stored != 0 ? 1 : 0) << int(stored);
        EXPECT_EQ(checkedByte, stored != 0 ? 1 : 0) << int(stored);
    }
}

TEST_F(TransferFixture, TheConvertersLastFromRuntimeStartUpToRuntimeShutdown)
{
    const char* stored = CommonStringTable::Name("int");
    const char* requested = CommonStringTable::Name("float");
    ASSERT_NE(ConversionTable::Find(stored, requested), nullptr);
    RegisterRuntimeInitializeAndCleanup::ExecuteCleanup();
    EXPECT_EQ(ConversionTable::Find(stored, requested), nullptr);
    // A persistent manager made after the shutdown registers none again.
    RegisterBasicConverters();
    EXPECT_EQ(ConversionTable::Find(stored, requested), nullptr);
    RegisterRuntimeInitializeAndCleanup::ExecuteInitializations();
    EXPECT_NE(ConversionTable::Find(stored, requested), nullptr);
}

TEST_F(TransferFixture, CheckedReadConvertsStoredClassIdsToTypes)
{
    static int storage;
    static const RuntimeType* const fake = reinterpret_cast<const RuntimeType*>(&storage);
    SetClassIDToTypeLookup([](int32_t classID) -> const RuntimeType* { return classID == 4 ? fake : nullptr; });
    const auto read = [](auto storedValue)
    {
        One<decltype(storedValue)> stored{storedValue};
        TypeTreeCheckedRead reader;
        const TypeTree tree = InMemoryTransfer::BuildTree(stored);
        const Bytes bytes = InMemoryTransfer::WriteStream(stored);
        InMemoryTransfer::ByteSource source(bytes);
        reader.Begin(tree, 0, static_cast<int64_t>(bytes.size()), 0, kMemTempAlloc);
        reader.GetCachedReader().InitRead(source.Cacher(), 0, bytes.size());
        const RuntimeType* type = reinterpret_cast<const RuntimeType*>(1);
        ConversionFunction converter = nullptr;
        reader.BeginTransfer("Base", "One", nullptr);
        EXPECT_EQ(reader.BeginTransfer("v", "Type*", &converter), TypeTreeCheckedRead::kFieldOtherType);
        if (converter != nullptr)
            converter(&type, reader);
        return type;
    };
    EXPECT_EQ(read(int32_t(4)), fake);
    EXPECT_EQ(read(int32_t(-1)), nullptr);
    EXPECT_EQ(read(uint16_t(0xFFFF)), nullptr);
    EXPECT_EQ(read(uint16_t(4)), fake);
    SetClassIDToTypeLookup(nullptr);
}

TEST_F(TransferFixture, CheckedReadFollowsRenamedFields)
{
    RegisterRenamedField("Renamed", "m_Old", "m_New");
    OldLayout oldLayout;
    BothNames both;
    NewLayout fromOld, fromBoth;
    InMemoryTransfer::ReadChecked(InMemoryTransfer::BuildTree(oldLayout), InMemoryTransfer::WriteStream(oldLayout),
                                  fromOld);
    EXPECT_EQ(fromOld.current, 7);
    InMemoryTransfer::ReadChecked(InMemoryTransfer::BuildTree(both), InMemoryTransfer::WriteStream(both), fromBoth);
    EXPECT_EQ(fromBoth.current, 9);
    RenamedFieldTable::Get().Clear();
}

TEST_F(TransferFixture, CheckedReadSwapsBigEndianData)
{
    Mixed shape;
    const Bytes bigEndian = {0x01, 0x02, 0x03, 0x04, 0xAB, 0xCD, 0,    0, // a, b, padding
                             0,    0,    0,    3,    0x00, 0x01, 0xFF, 0xFE,
                             0x12, 0x34, 0,    0,                          // count, 3 x int16, padding
                             0x40, 0x04, 0,    0,    0,    0,    0,    0}; // 2.5
    Mixed read;
    EXPECT_EQ(
        InMemoryTransfer::ReadChecked(InMemoryTransfer::BuildTree(shape), bigEndian, read, kTransferOptionSwapEndian),
        bigEndian.size());
    EXPECT_EQ(read.a, 0x01020304);
    EXPECT_EQ(read.b, 0xABCD);
    ASSERT_EQ(read.list.size(), 3u);
    EXPECT_EQ(read.list[0], 1);
    EXPECT_EQ(read.list[1], -2);
    EXPECT_EQ(read.list[2], 0x1234);
    EXPECT_EQ(read.d, 2.5);
}

// Elements are found by walking the stored data: a claimed size that would place them over
// each other is not used.
TEST_F(TransferFixture, CheckedReadWalksArraysWhateverSizeTheTreeClaims)
{
    NestedLists written;
    written.v = {{{1, 2}, {3}}, {}, {{}, {4, 5, 6}}};
    const Bytes bytes = InMemoryTransfer::WriteStream(written);
    const TypeTree built = InMemoryTransfer::BuildTree(written);
    for (const FixedSizeClaim& claim : kFixedSizeClaims)
    {
        NestedLists read;
        bool failed = true;
        EXPECT_EQ(InMemoryTransfer::ReadChecked(WithFixedSizeClaim(built, claim), bytes, read, 0, &failed),
                  bytes.size())
            << claim.what;
        EXPECT_FALSE(failed) << claim.what;
        EXPECT_EQ(read.v, written.v) << claim.what;
    }
}

// Counts read from overlapping places would each fit the bytes left and multiply with every
// level of nesting; walked, the elements are bounded by the bytes.
TEST_F(TransferFixture, CheckedReadOfNestedArraysReadsNoMoreElementsThanTheBytesHold)
{
    One<std::vector<int32_t>> words;
    words.v.assign(64, 16);
    const Bytes bytes = InMemoryTransfer::WriteStream(words);
    NestedLists shape;
    const TypeTree built = InMemoryTransfer::BuildTree(shape);
    for (const FixedSizeClaim& claim : kFixedSizeClaims)
    {
        LogCapture log;
        NestedLists read;
        bool failed = false;
        InMemoryTransfer::ReadChecked(WithFixedSizeClaim(built, claim), bytes, read, 0, &failed);
        EXPECT_LE(CountElements(read), bytes.size()) << claim.what;
        // The data does not have the shape: a count that cannot fit is reported.
        EXPECT_TRUE(failed) << claim.what;
        EXPECT_GE(log.CountMessage(kCorrupted), 1u) << claim.what;
    }
}

TEST_F(TransferFixture, CheckedReadOfHash128ConvertsOneWiderByte)
{
    WideThird stored;
    Hash128 hash;
    InMemoryTransfer::ReadChecked(InMemoryTransfer::BuildTree(stored), InMemoryTransfer::WriteStream(stored), hash);
    for (int i = 0; i < 16; ++i)
        EXPECT_EQ(hash.bytes[i], i == 3 ? 0xFF : i) << i;
}

TEST_F(TransferFixture, CheckedArrayTransferOfAnAbsentFieldLeavesTheSize)
{
    One<int32_t> stored{1};
    const TypeTree tree = InMemoryTransfer::BuildTree(stored);
    const Bytes bytes = InMemoryTransfer::WriteStream(stored);
    InMemoryTransfer::ByteSource source(bytes);
    TypeTreeCheckedRead reader;
    reader.Begin(tree, 0, static_cast<int64_t>(bytes.size()), 0, kMemTempAlloc);
    reader.GetCachedReader().InitRead(source.Cacher(), 0, bytes.size());
    ASSERT_EQ(reader.BeginTransfer("Base", "One", nullptr), TypeTreeCheckedRead::kFieldSameType);
    int32_t size = 7;
    EXPECT_FALSE(reader.BeginArrayTransfer("missing", "vector", size));
    EXPECT_EQ(size, 7);
    int32_t v = 0;
    EXPECT_TRUE(reader.Transfer("v", v));
    EXPECT_EQ(v, 1);
    reader.EndTransfer();
}

TEST_F(TransferFixture, CheckedReadRootNameMismatchIsAsserted)
{
    One<int32_t> stored{5};
    LogCapture log;
    TypeTree tree = InMemoryTransfer::BuildTree(stored);
    const Bytes bytes = InMemoryTransfer::WriteStream(stored);
    InMemoryTransfer::ByteSource source(bytes);
    TypeTreeCheckedRead reader;
    reader.Begin(tree, 0, static_cast<int64_t>(bytes.size()), 0, kMemTempAlloc);
    reader.GetCachedReader().InitRead(source.Cacher(), 0, bytes.size());
    One<int32_t> read;
    reader.Transfer("Other", read);
    EXPECT_EQ(read.v, 5);
    EXPECT_EQ(log.CountMessage("name != m_OldBaseType.Name()"), 1u);
}

TEST_F(TransferFixture, RemapVisitsReferencesWithTheirFlags)
{
    Refs refs;
    refs.listed.push_back(40);
    Recorder recorder;
    ReferenceRemapTransfer visit(0, false, &recorder);
    visit.Transfer("Base", refs);
    const std::vector<std::pair<InstanceID, uint32_t>> expected = {{10, 0}, {20, 0x40}, {40, 0x40}};
    EXPECT_EQ(recorder.seen, expected);
    EXPECT_EQ(refs.weak, 10);
    ReferenceRemapTransfer writeBack(0, true, &recorder);
    writeBack.Transfer("Base", refs);
    EXPECT_EQ(refs.weak, 11);
    EXPECT_EQ(refs.strong, 21);
    EXPECT_EQ(refs.listed[0], 41);
    EXPECT_EQ(refs.notAReference.v, 30);
}
