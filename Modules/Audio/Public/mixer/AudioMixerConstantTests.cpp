/*
 * Builds a small mixer, writes it to a blob, and checks that reading returns what was put in,
 * while spoiled or shortened copies are refused. The helpers patch the blob at fixed byte
 * positions, so these numbers have to follow the header fields and record sizes that Read uses.
 */
#include "Modules/Audio/Public/mixer/AudioMixerConstant.h"

#include "Modules/Audio/Public/mixer/AudioMixerTestConstant.h"

#include <gtest/gtest.h>

#include <cstring>
#include <functional>

namespace
{
// A master group with a child, a duck and a send into it, a plugin effect, two snapshots with an
// override and an exposed parameter.
AudioMixerTestConstant Sample()
{
    AudioMixerTestConstant mixer;
    mixer.snapshots.resize(2);
    mixer.AddGroup(-1, "Master", 1);
    mixer.AddGroup(0, "Music", 2);
    const uint32_t threshold = mixer.AddParameter(-20.0f);
    // The order of the effects matters, as they refer to each other by index: the duck is effect
    // 0, the send is effect 1 and targets 0, and the plugin effect is 2 with effect 1 as its dry
    // reference. Type 1001 selects plugin name entry 1, "Second".
    mixer.effects.push_back({AudioMixerConstant::kDuckVolume,
                             1,
                             AudioMixerConstant::kNone,
                             AudioMixerConstant::kNone,
                             AudioMixerConstant::kNone,
                             false,
                             {threshold}});
    mixer.effects.push_back({AudioMixerConstant::kSend, 0, 0, threshold, AudioMixerConstant::kNone, false, {}});
    mixer.effects.push_back({1001, 0, AudioMixerConstant::kNone, AudioMixerConstant::kNone, 1, false, {}});
    mixer.pluginNames = {"First", "Second"};
    mixer.sideChainCount = 1;
    // Only the second snapshot has an override, so the override cases below patch the record at
    // snapshots + 40.
    mixer.snapshots[1].overrideTypes = {1};
    mixer.snapshots[1].overrideParameters = {threshold};
    mixer.exposed = {threshold};
    return mixer;
}

// Copies bytes because fields may be unaligned; pos is not checked against the blob's size.
template <typename T> void Poke(std::vector<uint8_t>& blob, size_t pos, T value)
{
    std::memcpy(blob.data() + pos, &value, sizeof(T));
}

template <typename T> T Peek(const std::vector<uint8_t>& blob, size_t pos)
{
    T value;
    std::memcpy(&value, blob.data() + pos, sizeof(T));
    return value;
}

// Offsets count from their own field: a value of 100 stored at field 32 means position 132.
size_t Target(const std::vector<uint8_t>& blob, size_t field)
{
    return size_t(int64_t(field) + Peek<int64_t>(blob, field));
}
} // namespace

TEST(AudioMixerConstantTests, ReadsTheRecordsOfAWrittenConstant)
{
    const std::vector<uint8_t> blob = Sample().Write();
    AudioMixerConstant constant;
    ASSERT_TRUE(constant.Read(blob.data(), blob.size()));
    EXPECT_EQ(constant.GroupCount(), 2u);
    EXPECT_EQ(constant.ParameterCount(), 5u);
    EXPECT_STREQ(constant.GetGroupName(1), "Music");
    EXPECT_EQ(constant.GetGroup(1).parent, 0);
    EXPECT_EQ(constant.GetGroupGUID(1).words[0], 2u);
    EXPECT_EQ(constant.GetEffect(1).sendTarget, 0u);
    // The threshold is the last of the five parameters, index 4, and the effect, the override and
    // the exposed parameter all name it.
    EXPECT_EQ(constant.GetEffectParameter(0, 0), 4u);
    EXPECT_STREQ(constant.GetEffectPluginName(2), "Second");
    // A duck is built in and has no plugin name, so null is expected rather than an empty string.
    EXPECT_EQ(constant.GetEffectPluginName(0), nullptr);
    EXPECT_EQ(constant.GetSnapshotValue(1, 4), -20.0f);
    EXPECT_EQ(constant.GetOverrideType(1, 0), 1);
    EXPECT_EQ(constant.GetExposedParameter(0), 4u);
}

// Every offset, count and index that points outside the blob is refused, and so is every
// shortened copy.
TEST(AudioMixerConstantTests, RefusesAConstantThatPointsOutsideItself)
{
    const std::vector<uint8_t> good = Sample().Write();
    // Header fields 32, 64 and 8 hold the offsets of the effects, snapshots and groups. The
    // positions found in the good blob stay valid for the cases, because each one starts from a
    // copy of it.
    const size_t effects = Target(good, 32);
    const size_t snapshots = Target(good, 64);
    const size_t groups = Target(good, 8);
    struct Case
    {
        const char* what;
        std::function<void(std::vector<uint8_t>&)> spoil;
    };
    // Many values are the first one out of range: parameter 5 of 5, effect 3 of 3, group 2 of 2.
    // Within the records, effects + 40 is effect 1, effects + 80 is effect 2, and groups + 16 is
    // group 1. The offset -17 at field 16 points one byte before the blob. For the unterminated
    // names, 88 + size - 89 leaves just the last byte, which cannot hold the names of two groups.
    const Case cases[] = {
        {"group count", [](std::vector<uint8_t>& b) { Poke<uint32_t>(b, 0, 0x10000000u); }},
        {"no groups", [](std::vector<uint8_t>& b) { Poke<uint32_t>(b, 0, 0u); }},
        {"groups past the end", [](std::vector<uint8_t>& b) { Poke<int64_t>(b, 8, int64_t(b.size())); }},
        {"groups before the start", [](std::vector<uint8_t>& b) { Poke<int64_t>(b, 16, -17); }},
        {"huge offset", [](std::vector<uint8_t>& b) { Poke<int64_t>(b, 32, INT64_MAX); }},
        {"most negative offset", [](std::vector<uint8_t>& b) { Poke<int64_t>(b, 64, INT64_MIN); }},
        {"effect count", [](std::vector<uint8_t>& b) { Poke<uint32_t>(b, 24, 1000u); }},
        {"side chains beyond the effects", [](std::vector<uint8_t>& b) { Poke<uint32_t>(b, 48, 4u); }},
        {"snapshot count", [](std::vector<uint8_t>& b) { Poke<uint32_t>(b, 56, 0x7fffffffu); }},
        {"exposed count", [](std::vector<uint8_t>& b) { Poke<uint32_t>(b, 128, 100u); }},
        {"parameter count", [=](std::vector<uint8_t>& b) { Poke<uint32_t>(b, snapshots + 4, 1000u); }},
        {"override count", [=](std::vector<uint8_t>& b) { Poke<uint32_t>(b, snapshots + 40 + 20, 50u); }},
        {"overridden parameter",
         [=](std::vector<uint8_t>& b) { Poke<uint32_t>(b, Target(b, snapshots + 40 + 32), 5u); }},
        {"exposed parameter", [](std::vector<uint8_t>& b) { Poke<uint32_t>(b, Target(b, 144), 9u); }},
        {"group parameter", [=](std::vector<uint8_t>& b) { Poke<uint32_t>(b, groups + 16 + 8, 5u); }},
        {"master with a parent", [=](std::vector<uint8_t>& b) { Poke<int32_t>(b, groups, 1); }},
        {"missing parent", [=](std::vector<uint8_t>& b) { Poke<int32_t>(b, groups + 16, 2); }},
        {"parent loop", [=](std::vector<uint8_t>& b) { Poke<int32_t>(b, groups + 16, 1); }},
        {"effect group", [=](std::vector<uint8_t>& b) { Poke<uint32_t>(b, effects + 4, 2u); }},
        {"send target", [=](std::vector<uint8_t>& b) { Poke<uint32_t>(b, effects + 40 + 8, 3u); }},
        {"dry reference", [=](std::vector<uint8_t>& b) { Poke<uint32_t>(b, effects + 80 + 16, 7u); }},
        {"wet parameter", [=](std::vector<uint8_t>& b) { Poke<uint32_t>(b, effects + 40 + 12, 5u); }},
        {"effect parameter count", [=](std::vector<uint8_t>& b) { Poke<uint32_t>(b, effects + 24, 4000u); }},
        {"effect parameter", [=](std::vector<uint8_t>& b) { Poke<uint32_t>(b, Target(b, effects + 32), 5u); }},
        {"plugin name", [=](std::vector<uint8_t>& b) { Poke<int32_t>(b, effects + 80, 1000 + 4000); }},
        {"unterminated names", [](std::vector<uint8_t>& b) { Poke<int64_t>(b, 88, int64_t(b.size()) - 89); }},
    };
    for (const Case& c : cases)
    {
        // A fresh copy per case keeps one case's damage out of the next.
        std::vector<uint8_t> blob = good;
        c.spoil(blob);
        AudioMixerConstant constant;
        std::string error;
        EXPECT_FALSE(constant.Read(blob.data(), blob.size(), &error)) << c.what;
        EXPECT_FALSE(error.empty()) << c.what;
        // A failed Read must also leave the object empty, not half filled.
        EXPECT_FALSE(constant.IsValid()) << c.what;
    }
    // Cuts at every length, from an empty blob to one byte short. This holds only while the last
    // byte written belongs to something Read checks; unused padding at the end would let the
    // longest cuts pass.
    for (size_t size = 0; size < good.size(); ++size)
    {
        AudioMixerConstant constant;
        EXPECT_FALSE(constant.Read(good.data(), size)) << "cut to " << size;
    }
}
