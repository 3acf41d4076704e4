/*
 * Tests declaration caching at both levels: the per-layout map, through a recording cache that
 * counts creations and destructions, and the four-entry MRU cache, both through a device and on
 * its own. Layout makes keys that differ in a single byte of channel 0, which is enough to make
 * them distinct. Further tests cover the stream flags and the ordering of the map's keys.
 */
#include "Runtime/GfxDevice/VertexDeclaration.h"

#include "Runtime/GfxDevice/TestSupport/RecordingGfxDevice.h"

#include <gtest/gtest.h>

namespace
{
VertexChannelLayout Layout(uint8_t positionOffset)
{
    VertexChannelLayout layout{};
    layout.channels[0] = ChannelInfo{0, positionOffset, 0, 3};
    return layout;
}

TEST(VertexDeclarationCache, OneDeclarationPerLayoutComparedOverAllBytes)
{
    RecordingVertexDeclarationCache cache;
    VertexChannelLayout a = Layout(0);
    VertexChannelLayout absentBytes = a;
    // Channel 5 has no dimension and so is absent, yet its offset byte still makes this a
    // different key.
    absentBytes.channels[5].offset = 9;
    VertexChannelLayout upperBits = a;
    // The dimension becomes 0x33: the low bits still say three components, but the key differs.
    upperBits.channels[0].dimension |= 0x30;
    VertexDeclaration* first = cache.GetVertexDeclaration(a);
    EXPECT_EQ(cache.GetVertexDeclaration(a), first);
    EXPECT_EQ(cache.created, 1);
    EXPECT_NE(cache.GetVertexDeclaration(absentBytes), first);
    EXPECT_NE(cache.GetVertexDeclaration(upperBits), first);
    EXPECT_EQ(cache.created, 3);
    cache.Clear();
    EXPECT_EQ(cache.destroyed, 3);
    EXPECT_EQ(cache.GetCount(), 0u);
    // Clear forgot the layout, so the same key has to be created afresh, as the fourth creation.
    cache.GetVertexDeclaration(a);
    EXPECT_EQ(cache.created, 4);
}

TEST(VertexDeclaration, StreamFlagsFollowThePresentChannels)
{
    VertexChannelLayout layout{};
    layout.channels[1] = ChannelInfo{2, 0, 0, 3};
    layout.channels[2] = ChannelInfo{3, 0, 0, 0x08}; // no component bits: absent
    VertexDeclaration declaration(layout);
    EXPECT_FALSE(declaration.IsStreamUsed(0));
    EXPECT_TRUE(declaration.IsStreamUsed(2));
    EXPECT_FALSE(declaration.IsStreamUsed(3));
    // A layout without valid channels leaves the stream flags at zero.
    VertexDeclaration empty(VertexChannelLayout{});
    for (int stream = 0; stream < 4; ++stream)
        EXPECT_FALSE(empty.IsStreamUsed(stream));
}

TEST(VertexDeclarationCache, KeysOrderByTheLastWordFirst)
{
    VertexChannelLayout low{};
    VertexChannelLayout high{};
    // By first word alone, `low` would be the greater key; it compares less because the sixth word
    // is looked at earlier.
    low.channels[0].stream = 1;   // first word
    high.channels[11].stream = 1; // sixth word
    EXPECT_TRUE(low < high);
    EXPECT_FALSE(high < low);
    EXPECT_FALSE(low < low);
}

TEST(VertexDeclarationMRUCache, FourRecentLayoutsAnswerWithoutTheCache)
{
    RecordingGfxDevice device;
    RecordingVertexDeclarationCache& cache = device.GetDeclarationCache();
    VertexDeclaration* firstL1 = device.GetVertexDeclarationFromCache(Layout(1), 0);
    // Five layouts pass through four slots, so storing the fifth overwrites the slot of layout 1.
    for (uint8_t i = 2; i <= 5; ++i)
        device.GetVertexDeclarationFromCache(Layout(i), 0);
    EXPECT_EQ(cache.created, 5);
    // L5, L4, L3, L2 are held: asking for them again goes nowhere near the device cache.
    const int before = cache.created;
    for (uint8_t i = 2; i <= 5; ++i)
        device.GetVertexDeclarationFromCache(Layout(i), 0);
    EXPECT_EQ(cache.created, before);
    // L1 was evicted; the device's cache still has it, so the pointer is the same.
    EXPECT_EQ(device.GetVertexDeclarationFromCache(Layout(1), 0), firstL1);
    EXPECT_EQ(cache.created, before);
}

TEST(VertexDeclarationMRUCache, AHitMovesItsSlotToTheFront)
{
    VertexDeclarationMRUCache mru;
    // The struct has no member initialisers, so its order bytes are indeterminate until Reset
    // marks them empty.
    mru.Reset();
    VertexDeclaration* declarations[3];
    for (int i = 0; i < 3; ++i)
    {
        int slot = -1;
        EXPECT_EQ(mru.Find(Layout(static_cast<uint8_t>(i)), slot), nullptr);
        EXPECT_EQ(slot, i);
        // These are made-up addresses, 0x100, 0x200 and 0x300; the MRU cache stores and returns
        // pointers without dereferencing them.
        declarations[i] = reinterpret_cast<VertexDeclaration*>(static_cast<uintptr_t>(0x100 * (i + 1)));
        mru.Store(slot, Layout(static_cast<uint8_t>(i)), declarations[i]);
    }
    EXPECT_EQ(mru.order[0], 2);
    EXPECT_EQ(mru.order[2], 0);
    int slot = -1;
    // The stores left the order at 2, 1, 0; this hit on the last of them turns it into 0, 2, 1 and
    // leaves the fourth place empty.
    EXPECT_EQ(mru.Find(Layout(0), slot), declarations[0]);
    EXPECT_EQ(mru.order[0], 0);
    EXPECT_EQ(mru.order[1], 2);
    EXPECT_EQ(mru.order[2], 1);
    EXPECT_EQ(mru.order[3], VertexDeclarationMRUCache::kEmpty);
}
} // namespace
