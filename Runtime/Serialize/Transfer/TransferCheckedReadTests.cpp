/*
 * Exercises TypeTreeCheckedRead, which reads a record by looking its fields up by name in the type
 * tree stored with the bytes. The usual path writes a record with WriteStream, describes it with
 * BuildTree and lets ReadChecked fill a second record whose fields, order or types may differ.
 * Tests that look at the reader itself drive it by hand: Begin with the tree, InitRead on its
 * cached reader, and only then a transfer from the root "Base". The converters, the class id
 * lookup and the renamed fields are shared by the whole process, so a test that changes one of
 * them puts it back before it ends.
 */
#include "Runtime/Serialize/Transfer/TransferTestRecords.h"

namespace TransferCheckedReadTests
{
using namespace TransferTestRecords;
using InMemoryTransfer::Bytes;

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
    // A look-up that finds nothing leaves the value alone, so -7 is what the record held before
    // the read.
    EXPECT_EQ(current.added, -7);
    EXPECT_FALSE(current.foundAdded);
}

// Stored fields that hold strings, records and nested arrays, asked for out of stored order:
// each look-up skips whole subtrees, before and after the field it finds.
struct DeepStored
{
    Sample sample = MakeSample();
    // Elements of unequal size and empty lists at two depths: with four bytes per count and per
    // number, the three outer elements take 4 + 12 + 8 = 24, 4 and 4 + 4 + 16 = 24 bytes. No
    // element can be skipped by multiplying an index with a size.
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

// Asks for the stored fields from last to first and never for "sample". Finding "tail" steps over
// three subtrees, and "inners" and "lists" then lie before the position just read.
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
    // Gives every level the same words, so the stored size is easy to work out: the words take 4 +
    // 8 x (4 + 4) = 68 bytes and the tail 4 more. Nest<12> is therefore 12 x 72 + 68 = 932 bytes.
    void Fill()
    {
        inner.Fill();
        words.assign(8, EngineString("word"));
        tail = Depth;
    }
    bool operator==(const Nest&) const = default;
};
// Ends the recursion, which would otherwise go on to Nest<-1>. A full specialisation takes nothing
// over from the primary template, so it has to repeat the Transfer, Fill and comparison that the
// level above calls.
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
    // Forwarded without counting: only locked blocks enter the total.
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
    // Not owned; the wrapped reader has to outlive this one.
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
    // Sits between the checked reader and the byte source, so that every lock the reader asks for
    // passes through the counter.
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

// An empty list still stores its four-byte count, while MinStoredSize can promise only one byte
// for a structure. That gap is what the refusal test below relies on.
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
        // Replaces the outer count, the first four bytes, and leaves the four empty lists behind
        // it: 16 bytes. A count of 4 needs 4 x 4 = 16 and fits, 5 needs 20 and does not. 16 is the
        // largest count that a check of one byte per record would still let through.
        std::memcpy(bytes.data(), &count, 4);
        LogCapture log;
        ValueLists read;
        bool failed = false;
        InMemoryTransfer::ReadChecked(tree, bytes, read, 0, &failed);
        EXPECT_EQ(failed, count != 4) << count;
        // A refused count must not resize the container, so the list stays empty instead of
        // holding some of the records.
        EXPECT_EQ(read.lists.size(), count == 4 ? 4u : 0u) << count;
    }
}

TEST_F(TransferFixture, CheckedReadConvertsBetweenBasicTypes)
{
    // Stores a record with the type of the first argument and reads it into one with the type of
    // the second. The second argument is also the starting value, so it comes back unchanged when
    // the pair has no converter.
    const auto convert = [](auto storedValue, auto requested)
    {
        One<decltype(storedValue)> stored{storedValue};
        One<decltype(requested)> read{requested};
        InMemoryTransfer::ReadChecked(InMemoryTransfer::BuildTree(stored), InMemoryTransfer::WriteStream(stored), read);
        return read.v;
    };
    EXPECT_EQ(convert(int32_t(3), 0.0f), 3.0f);
    // The sign is extended before the value becomes unsigned: -1 turns into 0xFFFFFFFF, not 255.
    EXPECT_EQ(convert(int8_t(-1), uint32_t(0)), 4294967295u);
    EXPECT_EQ(convert(uint8_t(200), int32_t(0)), 200);
    EXPECT_EQ(convert(int16_t(-2), int64_t(0)), -2);
    EXPECT_EQ(convert(uint16_t(0xFFFF), int16_t(0)), -1);
    // Narrowing keeps the low bits: 256 is 0x100, whose low byte is 0. The start value 9 shows
    // that the 0 was really written.
    EXPECT_EQ(convert(int32_t(256), uint8_t(9)), 0);
    EXPECT_EQ(convert(int32_t(5), false), true);
    // Only the low 32 bits of 0x100000002 survive, which leaves 2.
    EXPECT_EQ(convert(uint64_t(0x100000002ULL), int32_t(0)), 2);
    EXPECT_EQ(convert(uint32_t(0xFFFFFFFFu), int64_t(0)), 4294967295LL);
    EXPECT_EQ(convert(true, int32_t(0)), 1);
    EXPECT_EQ(convert(1.25, 0.0f), 1.25f);
    EXPECT_EQ(convert(1.25f, 0.0), 1.25);
    // No converter: the default stays.
    EXPECT_EQ(convert(3.5f, int32_t(-9)), -9);
    // Converters go by the exact pair of types: UInt64 to int converts above, SInt64 to int does
    // not.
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
        // Starts as the opposite of the expected result, so a read that leaves the value untouched
        // fails the test.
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
    // Brings the converters back, because the tests that run later in this process need them.
    RegisterRuntimeInitializeAndCleanup::ExecuteInitializations();
    EXPECT_NE(ConversionTable::Find(stored, requested), nullptr);
}

TEST_F(TransferFixture, CheckedReadConvertsStoredClassIdsToTypes)
{
    // Only its address is used, as a type pointer that can be compared but must not be
    // dereferenced. Being static, the pointer made from it can be named in the lookup lambda
    // without a capture.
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
        // Neither null nor the fake type, so a converter that writes nothing cannot pass for one
        // that wrote null.
        const RuntimeType* type = reinterpret_cast<const RuntimeType*>(1);
        ConversionFunction converter = nullptr;
        reader.BeginTransfer("Base", "One", nullptr);
        // The field exists but is stored as a number, not as "Type*". The look-up therefore
        // reports another type and hands back the converter that has to do the read.
        EXPECT_EQ(reader.BeginTransfer("v", "Type*", &converter), TypeTreeCheckedRead::kFieldOtherType);
        if (converter != nullptr)
            converter(&type, reader);
        return type;
    };
    EXPECT_EQ(read(int32_t(4)), fake);
    EXPECT_EQ(read(int32_t(-1)), nullptr);
    EXPECT_EQ(read(uint16_t(0xFFFF)), nullptr);
    EXPECT_EQ(read(uint16_t(4)), fake);
    // Later tests must not get the fake pointer for class id 4.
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
    // The table is shared, so the renaming would otherwise still apply to later tests.
    RenamedFieldTable::Get().Clear();
}

TEST_F(TransferFixture, CheckedReadSwapsBigEndianData)
{
    // Serves only to describe the layout. Its list may be empty, since the tree builder visits one
    // default element instead of the contents.
    Mixed shape;
    // 28 bytes in all: padding after b puts the count at offset 8, and padding after the three
    // elements puts the double at 20. Each value is swapped by its own width, so the element FF FE
    // becomes 0xFFFE, which is -2.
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
        // Starts as true, so the read has to clear it; the tests that expect a failure start from
        // false.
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
    // The stream is the count 64 followed by 64 words of 16. Read as nested lists, 64 outer
    // elements just fit the 256 bytes left. Three inner lists of 16 numbers are then read whole,
    // and the fourth asks for 64 bytes with 44 left. Elements laid over each other could instead
    // grow to 64 x 16 x 16 = 16384.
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
    // Every byte holds its own index except the third, counted from zero. Its 0xFF tells the
    // converted byte apart, and the bytes after it show that the read went on at the right place.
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
    // Opens the root by hand so that the look-ups below search its fields; the EndTransfer at the
    // end closes it. The rest means nothing without an open root, hence ASSERT.
    ASSERT_EQ(reader.BeginTransfer("Base", "One", nullptr), TypeTreeCheckedRead::kFieldSameType);
    int32_t size = 7;
    // A failed look-up opens nothing, so no matching end call follows. It must also leave the
    // reader able to find "v" afterwards.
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
    // The wrong root name is reported once but does not stop the read, so the value still arrives.
    reader.Transfer("Other", read);
    EXPECT_EQ(read.v, 5);
    // Matches the literal text of the condition in the message, so rewording that condition in the
    // reader means changing it here too.
    EXPECT_EQ(log.CountMessage("name != m_OldBaseType.Name()"), 1u);
}

} // namespace TransferCheckedReadTests
