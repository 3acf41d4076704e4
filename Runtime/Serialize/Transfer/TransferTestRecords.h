/*
 * Gives the tests plain structs whose Transfer template names their fields in stored order. The
 * same template runs with whichever transfer kind is passed in, so one struct can be laid out as a
 * type tree, written, read back or scanned for references. Some structs return the same
 * GetTypeString but list different fields, so bytes written from one can be read into another
 * through the first one's tree. Recorder and PairPersistence answer the id questions that
 * references raise, and the fixture registers the basic converters before a test body runs.
 */
#pragma once
// What the transfer tests share: records of every transfer shape, stored layouts old and new,
// references with a persistence that answers for two ids, and the fixture.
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

namespace TransferTestRecords
{
// The tests pass this to LogCapture::CountMessage, so its wording, newline included, has to follow
// the message that a rejected read logs.
inline const char kCorrupted[] =
    "The file 'none' is corrupted! Remove it and launch vorun again!\n[Position out of bounds!]";

// The smallest record that ends off a multiple of 4, used alone and as an array element.
struct Inner
{
    int32_t x = 0;
    uint8_t flag = 0;
    static const char* GetTypeString() { return "Inner"; }
    template <typename T> void Transfer(T& transfer)
    {
        transfer.Transfer("x", x);
        transfer.Transfer("flag", flag);
        // Pads the 4 + 1 bytes to 8, so the x of the next array element starts at a multiple of 4.
        // The built tree still gives the size as 5 and marks the padding with flags.
        transfer.Align();
    }
    // Compares x and flag member by member, so the padding bytes of the struct play no part.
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
        // a and b end at byte 6; the padding moves c to byte 8.
        transfer.Align();
        transfer.Transfer("c", c);
        transfer.Transfer("name", name);
        transfer.Transfer("values", values);
        transfer.Transfer("inners", inners);
        transfer.Transfer("names", names);
        transfer.Transfer("hash", hash);
        transfer.TransferStreamingInfo("stream", stream);
        transfer.TransferObjectReference("reference", "PPtr<Object>", reference);
        // A writing kind stores this count; a reading kind replaces it with the stored one, so it
        // must be a local that both directions can use.
        int32_t size = static_cast<int32_t>(blob.size());
        transfer.TransferTypelessSize("blob", size);
        // A reading kind needs the storage before blob.data() is taken below, or the bytes would
        // go to a buffer of the old size. The other kinds keep the blob, since size came from it.
        if constexpr (T::IsReading())
            blob.resize_uninitialized(static_cast<size_t>(size));
        transfer.TransferTypelessBytes(size, blob.data());
        // Follows the blob so that a mistake in the blob's size or padding shows up as a wrong
        // value here.
        transfer.Transfer("d", d);
    }
};

// Gives each field a value other than its default, so a field that a transfer drops fails the
// comparison in ExpectSameSample.
inline Sample MakeSample()
{
    Sample s;
    s.a = -5;
    s.b = 0xBEEF;
    // Needs more than 32 bits, so a transfer that keeps just the low half is noticed.
    s.c = 0x123456789ALL;
    s.name = "a name longer than fifteen characters";
    for (int i = 0; i < 7; ++i)
        s.values.push_back(i * 0.5f);
    s.inners.push_back(Inner{1, 2});
    s.inners.push_back(Inner{3, 4});
    s.names.push_back(EngineString("one"));
    // An empty string between two others is a count of 0 with no characters; reading it wrongly
    // would also spoil "three".
    s.names.push_back(EngineString(""));
    s.names.push_back(EngineString("three"));
    // Steps of 17 run 0x00, 0x11, up to 15 * 17 = 0xFF, so the sixteen bytes all differ and still
    // fit a byte.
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

// Compares field by field so that a failure names the field. A failed ASSERT returns from this
// function only; the calling test goes on.
inline void ExpectSameSample(const Sample& x, const Sample& y)
{
    EXPECT_EQ(x.a, y.a);
    EXPECT_EQ(x.b, y.b);
    EXPECT_EQ(x.c, y.c);
    EXPECT_EQ(x.name, y.name);
    // Stops here on different sizes, because the loop indexes both arrays by the size of x.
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

// With a single field, a container's count is the first four bytes of the stream, which lets a
// test overwrite it in place.
template <typename T> struct One
{
    T v{};
    static const char* GetTypeString() { return "One"; }
    template <typename K> void Transfer(K& transfer) { transfer.Transfer("v", v); }
};

// Gives one line per node, indented one space per level: name, type, size, then any meta flags in
// hexadecimal, and "array" for array nodes. A size of -1 means variable.
inline std::string Describe(const TypeTree& tree) { return InMemoryTransfer::DescribeTypeTree(tree.Root()); }

// Puts an array two levels below the root and a fixed-size field after it, to show how far
// variable size spreads.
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
        // A local, so its address lies outside the object and the builder has no offset to record
        // for it.
        int32_t outside = 0;
        transfer.Transfer("outside", outside, kTransferMetaIgnoreInIndex);
    }
};

struct Blob
{
    // At most 8, because Transfer supplies the bytes from an 8-byte local array. There is no
    // default, so a test sets it in braces.
    int32_t count;
    static const char* GetTypeString() { return "Blob"; }
    template <typename T> void Transfer(T& transfer)
    {
        // Refilled on each call, so what a read stores here is dropped when Transfer returns.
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
    // The type sets the stored width: int32_t for m_FileID, int64_t for m_PathID.
    Half half = 0;
    const char* halfName = "m_FileID";
    static const char* GetTypeString() { return "Reference"; }
    template <typename T> void Transfer(T& transfer)
    {
        // Opens the node by hand with the name and type that Reference uses, so a checked read of
        // Reference matches it but finds one child instead of two.
        transfer.BeginField("ref", "PPtr<Object>", 0, nullptr);
        transfer.Transfer(halfName, half);
        transfer.EndField();
    }
};

// The stored side of a pair with Current: both report type "S", but this one has two fields that
// Current lacks, and a different order.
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
        // small takes one byte; the padding puts b back on a multiple of 4.
        transfer.Align();
        transfer.Transfer("b", b);
    }
};

// Reads what Stored wrote by name rather than by position: b comes first here and last there.
struct Current
{
    float b = 0;
    EngineString name;
    int32_t a = 0;
    // Not a field of Stored, so -7 shows whether a read left the member alone.
    int32_t added = -7;
    // Starts true, so a false can only have come from the Transfer call for added.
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

// Stores both names with different values, 7 and 9, so the value that arrives in NewLayout tells
// which field it was read from.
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

// Mixes widths of 4, 2 and 8 bytes. An odd number of list elements ends off a multiple of 4: three
// of them take 6 bytes after the count.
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

// Adds up the elements of all three levels, not just the integers: {{{1, 2}, {}}} gives 1 + 2 + 2
// = 5.
inline size_t CountElements(const NestedLists& lists)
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
inline const FixedSizeClaim kFixedSizeClaims[] = {
    {"arrays", true, false},
    {"holders", false, true},
    {"both", true, true},
};

// Works on its own copy, so the caller's tree stays as built. For One<dynamic_array<int32_t>>,
// "arrays" changes just the Array node, and "holders" changes the root and v, which are above it.
inline TypeTree WithFixedSizeClaim(TypeTree tree, const FixedSizeClaim& claim)
{
    for (uint32_t i = 0; i < tree.GetNodeCount(); ++i)
    {
        TypeTreeNode& node = tree.Node(TypeTreeIterator(&tree, i));
        // Only arrays and the nodes above them are variable in a built tree.
        const bool holder = !node.IsArray() && node.m_ByteSize < 0;
        // A size of 4 replaces -1, so these nodes no longer look variable. Each node is judged by
        // its own size alone, so earlier changes don't affect later ones.
        if ((node.IsArray() && claim.onArrays) || (holder && claim.onHolders))
            node.m_ByteSize = 4;
        node.m_MetaFlag = 0;
    }
    return tree;
}

// Claims to be a Hash128 but stores bytes[3] as four bytes, so the sixteen fields take 15 + 4 = 19
// bytes.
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
                // Does not fit in a byte; its low eight bits are 0xFF.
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
        // The strong flag is on the enclosing field and the references inside pass none, so they
        // can only get it from their parent.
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
        // Returns a changed id, so a test can tell whether the result was written back.
        return id + 1;
    }
};

// Identities of one "file" for the references test: pair (f, p) is instance id 2 x p + f.
class PairPersistence : public ObjectPersistence
{
  public:
    // Id 155 becomes file 1, path 77; the function below turns that into 77 * 2 + 1 = 155 again.
    LocalSerializedObjectIdentifier InstanceIDToLocalIdentifier(InstanceID id) override { return {id % 2, id / 2}; }
    InstanceID LocalIdentifierToInstanceID(const LocalSerializedObjectIdentifier& identifier) override
    {
        return static_cast<InstanceID>(identifier.localIdentifierInFile * 2 + identifier.localSerializedFileIndex);
    }
    // Nothing is loaded in these tests, so the remaining overrides do nothing or report that there
    // is no object.
    void MakeObjectUnpersistent(InstanceID, int32_t) override {}
    Object* LoadObject(InstanceID) override { return nullptr; }
    Object* LoadObjectThreadSafe(InstanceID) override { return nullptr; }
    Object* FindObjectBeingLoaded(InstanceID) override { return nullptr; }
    bool CanProduceObject(InstanceID) override { return false; }
};

class TransferFixture : public ::testing::Test
{
  protected:
    // Runs before each test of the fixture, so the registration is repeated within one process.
    void SetUp() override { RegisterBasicConverters(); }
};
} // namespace TransferTestRecords
