/*
 * Compares what the transfer kinds make of the same records: the tree a builder lays out, the
 * bytes a stream write produces, the values that stream and tree-checked reads recover, and the
 * ids a remap visits. Reads take their input from a stream write of a record, in some tests with
 * the leading count overwritten to make it impossible. A rejected count has to leave an empty
 * result, a failed read and a logged message. Tests that install a persistence set it back to null
 * at their end, because it is a local object that must not stay registered.
 */
#include "Runtime/Serialize/Transfer/TransferTestRecords.h"

namespace TransferTests
{
using namespace TransferTestRecords;
using InMemoryTransfer::Bytes;

// The root's size is the sum 4 + 1 = 5, without padding. Align marks the field before it with
// 4000, and the parent gets 8000 to say that the sum is not the stored length.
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

// Looks for fragments of the description instead of comparing it whole, so each failure names one
// shape. A string or vector is variable and holds an aligned Array node, while a reference has the
// fixed size 4 + 8 = 12.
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

// The -1 of the array climbs through the inner record to the root; the int beside it keeps its 4.
TEST_F(TransferFixture, BuilderVariableChildMakesAncestorsVariable)
{
    Holder holder;
    const TypeTree tree = InMemoryTransfer::BuildTree(holder);
    EXPECT_EQ(tree.Root().GetNode().m_ByteSize, -1);
    EXPECT_EQ(tree.Root().Children().GetNode().m_ByteSize, -1);
    EXPECT_EQ(tree.Root().LastChild().GetNode().m_ByteSize, 4);
}

// Offsets count from the start of the object: 0 and 4 for the two members, -1 for the local that
// lies outside it.
TEST_F(TransferFixture, BuilderRecordsOffsetsOfFieldsInsideTheObject)
{
    Offsets object;
    const TypeTree tree = InMemoryTransfer::BuildTree(object);
    const TypeTreeIterator first = tree.Root().Children();
    EXPECT_EQ(tree.Root().GetByteOffset(), 0);
    EXPECT_EQ(first.GetByteOffset(), 0);
    EXPECT_EQ(first.Next().GetByteOffset(), 4);
    EXPECT_EQ(first.Next().Next().GetByteOffset(), -1);
    // The index counts nodes from the root: root 0, first 1, second 2, outside 3.
    EXPECT_EQ(first.Next().Next().GetNode().m_Index, 3);
    // Fields inside a script's managed instance get offsets with bit 31 set.
    struct
    {
        int32_t pad;
        int32_t field;
    } managed{};
    TypeTree withManaged;
    TypeTreeBuilder builder(withManaged, 0, &object, sizeof(object));
    // The range has to be known before the field is transferred, because its offset is worked out
    // from its address.
    builder.SetManagedInstanceRange(&managed, sizeof(managed));
    builder.BeginTransfer("Base", "Offsets", &object, 0);
    builder.TransferBasic("inManaged", managed.field, 0);
    builder.EndTransfer();
    // The field lies 4 bytes into the managed instance, and bit 31 is added to that 4.
    EXPECT_EQ(withManaged.Root().Children().GetByteOffset(), static_cast<int32_t>(0x80000004u));
    // Option 0x20 leaves ignored fields out of the count.
    const TypeTree skipping = InMemoryTransfer::BuildTree(object, kTransferOptionIndexSkipsIgnored);
    // An ignored field keeps the index -1, though it still has a node and its flag.
    EXPECT_EQ(skipping.Root().LastChild().GetNode().m_Index, -1);
    EXPECT_EQ(skipping.Root().LastChild().GetNode().m_MetaFlag, kTransferMetaIgnoreInIndex);
}

// ReadStream returns how far it read. Equality with the number of bytes written shows that the
// read consumed the same padding that the write added.
TEST_F(TransferFixture, StreamRoundTripsEveryRecord)
{
    Sample written = MakeSample();
    const Bytes bytes = InMemoryTransfer::WriteStream(written);
    Sample read;
    EXPECT_EQ(InMemoryTransfer::ReadStream(bytes, read), bytes.size());
    ExpectSameSample(read, written);
}

// Five blob bytes take 4 + 5 = 9, padded to 12; an empty blob is just its count. The stream is two
// 4-byte integers plus the count of an empty path, and the reference is 4 + 8 bytes.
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
    // Copied out, because the 8-byte path id starts at byte 4 and the buffer promises no alignment
    // for it.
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
    // A count of 5, the five bytes and three bytes of padding; the value 77 follows at byte 12. A
    // skip that forgot the padding would read from byte 9 and get 0x4D000000.
    Bytes bytes = {5, 0, 0, 0, 1, 2, 3, 4, 5, 0, 0, 0};
    const Bytes tail = InMemoryTransfer::WriteStream(after);
    bytes.insert(bytes.end(), tail.begin(), tail.end());
    InMemoryTransfer::ByteSource source(bytes);
    BinaryStreamRead read;
    read.GetCachedReader().InitRead(source.Cacher(), 0, bytes.size());
    int32_t size = 0;
    read.TransferTypelessSize("blob", size);
    EXPECT_EQ(size, 5);
    // With no destination the read still has to move past the bytes and their padding.
    read.TransferTypelessBytes(size, nullptr);
    int32_t value = 0;
    read.Transfer("v", value);
    EXPECT_EQ(value, 77);
    // The end position is 16: 12 bytes of blob and 4 for the value.
    EXPECT_EQ(read.GetCachedReader().EndRead(), bytes.size());
}

// Id 155 is stored as the pair (1, 77), and both kinds of read have to turn that pair back into
// 155.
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
    // Id 0 maps to the pair (0, 0), so all 12 bytes are zero.
    const Bytes empty = InMemoryTransfer::WriteStream(none, kTransferOptionFileData);
    EXPECT_EQ(empty, Bytes(12, 0));
    // The persistence is a local of this test, so the pointer must be dropped before it goes out
    // of scope.
    SetObjectPersistence(nullptr);
}

// Reads a two-part reference through trees that hold one part. With file data, PairPersistence
// turns (1, 0) into 1 and (0, 77) into 154.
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
        // 555 differs from the converted ids, so it reappears only if the read left the reference
        // alone.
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
        // Returns the size of the container after the read. A null tree selects the stream read,
        // any other the checked one.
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
        // A negative count, a modest one that is still too large, and two huge ones. With 4-byte
        // elements 0x40000000 makes 2^32 bytes, which is 0 in 32-bit arithmetic, so a check done
        // in 32 bits would let it through.
        for (const int32_t count : {-1, 1000, 0x40000000, 0x7FFFFFFF})
        {
            Bytes bytes = c.bytes;
            // The container is the record's only field, so its count is the first four bytes.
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
    // The stream is 12 bytes long, so 8 remain after the count: five of data and three of padding.
    // That makes 9 the first count that cannot fit.
    for (const int32_t count : {-3, 9, 0x7FFFFFFF})
    {
        Bytes bytes = InMemoryTransfer::WriteStream(five);
        std::memcpy(bytes.data(), &count, 4);
        for (const bool checked : {false, true})
        {
            LogCapture log;
            InMemoryTransfer::ByteSource source(bytes);
            // Starts at 1, so the 0 expected below shows that the read replaced it.
            int32_t size = 1;
            bool failed = false;
            if (checked)
            {
                TypeTreeCheckedRead read;
                read.Begin(tree, 0, static_cast<int64_t>(bytes.size()), 0, kMemTempAlloc);
                read.GetCachedReader().InitRead(source.Cacher(), 0, bytes.size());
                // The checked read looks fields up among the children of the node it is in, so the
                // root has to be entered first; the stream read needs no such step.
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

// The plain field with id 30 must not be visited. The id 40 gets 0x40 from the field around it.
TEST_F(TransferFixture, RemapVisitsReferencesWithTheirFlags)
{
    Refs refs;
    refs.listed.push_back(40);
    Recorder recorder;
    ReferenceRemapTransfer visit(0, false, &recorder);
    visit.Transfer("Base", refs);
    const std::vector<std::pair<InstanceID, uint32_t>> expected = {{10, 0}, {20, 0x40}, {40, 0x40}};
    EXPECT_EQ(recorder.seen, expected);
    // The first visit was created with false, so the mapper's answers are dropped and the ids stay
    // as they were.
    EXPECT_EQ(refs.weak, 10);
    // With true each visited id is replaced by the mapper's answer, here one higher.
    ReferenceRemapTransfer writeBack(0, true, &recorder);
    writeBack.Transfer("Base", refs);
    EXPECT_EQ(refs.weak, 11);
    EXPECT_EQ(refs.strong, 21);
    EXPECT_EQ(refs.listed[0], 41);
    EXPECT_EQ(refs.notAReference.v, 30);
}
} // namespace TransferTests
