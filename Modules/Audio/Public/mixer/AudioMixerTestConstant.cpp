/*
 * Builds a mixer constant as one contiguous byte blob from groups, effects and snapshots described
 * in plain vectors. AddGroup() and AddParameter() fill those vectors and keep the parameter
 * indices in step across the snapshots. Write() then lays out a zeroed header followed by the data
 * sections, appending each section at the end. An offset field holds the distance from the field
 * itself to its data, so it has to be filled in just before that data is appended.
 */
#include "Modules/Audio/Public/mixer/AudioMixerTestConstant.h"

#include <cstring>

namespace
{
// Overwrites bytes that already exist and never grows the blob, so pos + sizeof(T) must lie within
// it. memcpy is used because pos need not be aligned for T.
template <typename T> void Put(std::vector<uint8_t>& blob, size_t pos, T value)
{
    std::memcpy(blob.data() + pos, &value, sizeof(T));
}

template <typename T> void Append(std::vector<uint8_t>& blob, T value)
{
    blob.resize(blob.size() + sizeof(T));
    Put(blob, blob.size() - sizeof(T), value);
}

// Points the offset field at the end of the blob, where the caller appends the data.
void PointHere(std::vector<uint8_t>& blob, size_t field)
{
    // The offset counts from the field, not from the start of the blob: for a field at 16 in a
    // blob of 200 bytes it stores 184, and 16 + 184 leads back to 200.
    Put<int64_t>(blob, field, int64_t(blob.size()) - int64_t(field));
}
} // namespace

uint32_t AudioMixerTestConstant::AddParameter(float value)
{
    // The first parameter needs a snapshot to live in, so one is created when there is none.
    if (snapshots.empty())
        snapshots.emplace_back();
    for (Snapshot& snapshot : snapshots)
        snapshot.values.push_back(value);
    // The index is read from the first snapshot and holds for the others only while all value
    // lists have the same length.
    return uint32_t(snapshots.front().values.size() - 1);
}

uint32_t AudioMixerTestConstant::AddGroup(int32_t parent, const char* name, uint32_t guidWord)
{
    Group group;
    group.parent = parent;
    group.name = name;
    group.guid.words[0] = guidWord;
    // Each group takes two consecutive parameters. With no earlier parameters, the first group
    // gets 0 and 1 and the second gets 2 and 3.
    group.volumeParameter = AddParameter(0.0f);
    group.pitchParameter = AddParameter(1.0f);
    groups.push_back(group);
    return uint32_t(groups.size() - 1);
}

std::vector<uint8_t> AudioMixerTestConstant::Write() const
{
    // Header bytes that are not written below stay zero.
    std::vector<uint8_t> blob(AudioMixerConstant::kHeaderSize, 0);
    Put<uint32_t>(blob, 0, uint32_t(groups.size()));
    Put<uint32_t>(blob, 24, uint32_t(effects.size()));
    Put<uint32_t>(blob, 48, sideChainCount);
    Put<uint32_t>(blob, 56, uint32_t(snapshots.size()));
    Put<uint32_t>(blob, 128, uint32_t(exposed.size()));

    PointHere(blob, 8);
    for (const Group& group : groups)
    {
        Append<int32_t>(blob, group.parent);
        Append<uint32_t>(blob, group.volumeParameter);
        Append<uint32_t>(blob, group.pitchParameter);
        // The trailing false fills a fourth byte, so a group record is 3 * 4 + 4 = 16 bytes.
        for (bool flag : {group.mute, group.solo, group.bypassEffects, false})
            Append<uint8_t>(blob, flag ? 1 : 0);
    }
    PointHere(blob, 16);
    for (const Group& group : groups)
        for (uint32_t word : group.guid.words)
            Append<uint32_t>(blob, word);
    PointHere(blob, 88);
    // The + 1 copies the terminating zero too, which is what separates one name from the next:
    // "Music" takes 6 bytes.
    for (const Group& group : groups)
        blob.insert(blob.end(), group.name.c_str(), group.name.c_str() + group.name.size() + 1);
    PointHere(blob, 120);
    for (const std::string& name : pluginNames)
        blob.insert(blob.end(), name.c_str(), name.c_str() + name.size() + 1);
    PointHere(blob, 144);
    for (uint32_t index : exposed)
        Append<uint32_t>(blob, index);

    PointHere(blob, 32);
    // Kept as an offset, not a pointer, because appending parameter lists below may reallocate the
    // blob. All records are reserved first so that they stay contiguous, with the lists behind
    // them.
    const size_t effectRecords = blob.size();
    blob.resize(blob.size() + effects.size() * AudioMixerConstant::kEffectSize, 0);
    for (size_t e = 0; e < effects.size(); ++e)
    {
        const Effect& effect = effects[e];
        const size_t record = effectRecords + e * AudioMixerConstant::kEffectSize;
        Put<int32_t>(blob, record, effect.type);
        Put<uint32_t>(blob, record + 4, effect.group);
        Put<uint32_t>(blob, record + 8, effect.sendTarget);
        Put<uint32_t>(blob, record + 12, effect.wetParameter);
        Put<uint32_t>(blob, record + 16, effect.dryReference);
        Put<uint8_t>(blob, record + 20, effect.bypass ? 1 : 0);
        Put<uint32_t>(blob, record + 24, uint32_t(effect.parameters.size()));
        // An effect without parameters keeps a zero offset next to its zero count.
        if (effect.parameters.empty())
            continue;
        PointHere(blob, record + 32);
        for (uint32_t index : effect.parameters)
            Append<uint32_t>(blob, index);
    }

    PointHere(blob, 64);
    const size_t snapshotRecords = blob.size();
    blob.resize(blob.size() + snapshots.size() * AudioMixerConstant::kSnapshotSize, 0);
    for (size_t s = 0; s < snapshots.size(); ++s)
    {
        const Snapshot& snapshot = snapshots[s];
        const size_t record = snapshotRecords + s * AudioMixerConstant::kSnapshotSize;
        Put<uint32_t>(blob, record + 4, uint32_t(snapshot.values.size()));
        Put<int32_t>(blob, record + 16, snapshot.transitionType);
        // This single count stands for both override lists, so overrideParameters must hold as
        // many entries as overrideTypes.
        Put<uint32_t>(blob, record + 20, uint32_t(snapshot.overrideTypes.size()));
        if (!snapshot.values.empty())
        {
            // The values go behind the whole block of snapshot records, after the lists of earlier
            // snapshots.
            PointHere(blob, record + 8);
            for (float value : snapshot.values)
                Append<float>(blob, value);
        }
        if (!snapshot.overrideTypes.empty())
        {
            PointHere(blob, record + 24);
            for (int32_t type : snapshot.overrideTypes)
                Append<int32_t>(blob, type);
            PointHere(blob, record + 32);
            for (uint32_t index : snapshot.overrideParameters)
                Append<uint32_t>(blob, index);
        }
    }
    return blob;
}
