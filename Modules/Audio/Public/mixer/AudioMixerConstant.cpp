/*
 * Checks a binary mixer description once, then reads its records straight from the caller's
 * memory. Read takes the counts from the header, resolves the array offsets, and goes through
 * snapshots, group names, groups, effects and exposed parameters in turn, keeping the positions it
 * resolved. The accessors use those positions without further checks, so they need a successful
 * Read and indices below the matching counts. The blob is not copied: it has to stay in place and
 * unchanged as long as this object, or a name taken from it, is in use.
 */
#include "Modules/Audio/Public/mixer/AudioMixerConstant.h"

#include <cstring>

namespace
{
// Byte positions of the header fields. The count fields are read as 32-bit values, the others as
// signed 64-bit offsets. The last one ends at 144 + 8 = 152, the header size.
constexpr size_t kGroupCountField = 0;
constexpr size_t kGroupsField = 8;
constexpr size_t kGUIDsField = 16;
constexpr size_t kEffectCountField = 24;
constexpr size_t kEffectsField = 32;
constexpr size_t kSideChainCountField = 48;
constexpr size_t kSnapshotCountField = 56;
constexpr size_t kSnapshotsField = 64;
constexpr size_t kGroupNamesField = 88;
constexpr size_t kPluginNamesField = 120;
constexpr size_t kExposedCountField = 128;
constexpr size_t kExposedField = 144;

// Checks no bounds: the caller must know that pos + sizeof(T) lies within the blob.
template <typename T> T ReadAt(const uint8_t* data, size_t pos)
{
    T value;
    std::memcpy(&value, data + pos, sizeof(T));
    return value;
}
} // namespace

bool AudioMixerGUID::operator==(const AudioMixerGUID& other) const
{
    return std::memcmp(words, other.words, sizeof(words)) == 0;
}

uint32_t AudioMixerConstant::U32(size_t pos) const { return ReadAt<uint32_t>(m_Data, pos); }

bool AudioMixerConstant::Target(size_t field, uint64_t bytes, size_t* pos) const
{
    // The field itself must fit before its offset can be read.
    if (field + 8 > m_Size)
        return false;
    const int64_t offset = ReadAt<int64_t>(m_Data, field);
    if (offset == 0)
    {
        *pos = 0;
        // No offset is acceptable only for an array that needs no bytes.
        return bytes == 0;
    }
    // Both directions are compared without forming the sum first, so extreme offsets cannot
    // overflow. At field 16 an offset of -17 is refused because 17 > 16; negating as unsigned also
    // handles the most negative value. A target equal to m_Size passes, which suits an empty
    // array.
    if (offset < 0 ? uint64_t(0) - uint64_t(offset) > field : uint64_t(offset) > m_Size - field)
        return false;
    const size_t target = size_t(int64_t(field) + offset);
    // The target is at most m_Size here, so the subtraction cannot wrap.
    if (bytes > m_Size - target)
        return false;
    *pos = target;
    return true;
}

// Assigning a fresh object also drops the positions and names gathered so far, so a failure
// halfway through Read leaves nothing behind. The result is false so that callers can return it
// directly.
bool AudioMixerConstant::Fail(std::string* error, const char* reason)
{
    if (error)
        *error = reason;
    *this = AudioMixerConstant();
    return false;
}

bool AudioMixerConstant::Read(const void* data, size_t size, std::string* error)
{
    *this = AudioMixerConstant();
    // The object was reset first because the vectors below are only appended to; a second Read
    // would otherwise add to the results of the first. Once the header fits, the counts can be
    // read without further checks.
    if (!data || size < kHeaderSize)
        return Fail(error, "the constant is shorter than its header");
    m_Data = static_cast<const uint8_t*>(data);
    m_Size = size;
    m_GroupCount = U32(kGroupCountField);
    m_EffectCount = U32(kEffectCountField);
    m_SideChainCount = U32(kSideChainCountField);
    m_SnapshotCount = U32(kSnapshotCountField);
    m_ExposedCount = U32(kExposedCountField);
    // Group 0 is the root of the parent check and snapshot 0 supplies the parameter count, so both
    // must exist.
    if (m_GroupCount == 0 || m_SnapshotCount == 0)
        return Fail(error, "the constant has no master group or no snapshot");
    // The sizes are multiplied in 64 bits: 0x10000000 groups of 16 bytes would wrap to 0 in 32
    // bits and pass.
    if (!Target(kGroupsField, uint64_t(m_GroupCount) * kGroupSize, &m_Groups) ||
        !Target(kGUIDsField, uint64_t(m_GroupCount) * kGUIDSize, &m_GUIDs) ||
        !Target(kEffectsField, uint64_t(m_EffectCount) * kEffectSize, &m_Effects) ||
        !Target(kSnapshotsField, uint64_t(m_SnapshotCount) * kSnapshotSize, &m_Snapshots) ||
        !Target(kExposedField, uint64_t(m_ExposedCount) * 4, &m_Exposed))
        return Fail(error, "a record array lies outside the constant");
    if (m_SideChainCount > m_EffectCount)
        return Fail(error, "more side-chain buffers than effects");

    // Snapshots: values for snapshot 0's parameter count, overrides within it.
    m_ParameterCount = U32(m_Snapshots + 4);
    const uint32_t parameters = m_ParameterCount;
    for (uint32_t s = 0; s < m_SnapshotCount; ++s)
    {
        const size_t record = m_Snapshots + size_t(s) * kSnapshotSize;
        const uint32_t overrides = U32(record + 20);
        size_t values = 0, types = 0, indices = 0;
        if (!Target(record + 8, uint64_t(parameters) * 4, &values) ||
            !Target(record + 24, uint64_t(overrides) * 4, &types) ||
            !Target(record + 32, uint64_t(overrides) * 4, &indices))
            return Fail(error, "a snapshot's values lie outside the constant");
        for (uint32_t k = 0; k < overrides; ++k)
            if (U32(indices + size_t(k) * 4) >= parameters)
                return Fail(error, "a snapshot overrides a parameter that does not exist");
        // One entry is added per snapshot in order, so the accessors can index these vectors by
        // snapshot.
        m_SnapshotValues.push_back(values);
        m_OverrideTypes.push_back(types);
        m_OverrideParameters.push_back(indices);
    }

    // Group names, back to back.
    size_t names = 0;
    // The total length of the names is not known yet, so only the start is checked here. A zero
    // offset is accepted and gives each group an empty name.
    if (!Target(kGroupNamesField, 0, &names))
        return Fail(error, "the group names lie outside the constant");
    for (uint32_t g = 0; g < m_GroupCount; ++g)
    {
        if (names == 0)
        {
            m_GroupNames.push_back("");
            continue;
        }
        // The search stops at the end of the blob, so a stored pointer has its terminator inside
        // it. The next name follows directly: if "Master" starts at 200, the next starts at 207. A
        // position equal to m_Size means the names ran out.
        const void* end = names < m_Size ? std::memchr(m_Data + names, 0, m_Size - names) : nullptr;
        if (!end)
            return Fail(error, "a group name runs past the constant");
        m_GroupNames.push_back(reinterpret_cast<const char*>(m_Data + names));
        names = size_t(static_cast<const uint8_t*>(end) - m_Data) + 1;
    }

    // Groups: parents form one tree under group 0; parameters exist.
    std::vector<uint8_t> reachesMaster(m_GroupCount, 0);
    reachesMaster[0] = 1;
    for (uint32_t g = 0; g < m_GroupCount; ++g)
    {
        const Group group = GetGroup(g);
        if (group.volumeParameter >= parameters || group.pitchParameter >= parameters)
            return Fail(error, "a group's parameter does not exist");
        // Group 0 must have parent -1 and no other group may. The count is widened to signed 64
        // bits so that a negative parent is not compared as a huge unsigned number.
        if ((g == 0) != (group.parent == -1) || group.parent >= int64_t(m_GroupCount) || group.parent < -1)
            return Fail(error, "a group's parent does not exist");
    }
    // This relies on the loop above having checked every parent, since the walk uses parents as
    // indices. With parents -1, 2, 3, 0, group 1 walks 1, 2, 3 to the master, and the second walk
    // marks all three, so groups 2 and 3 stop at once.
    for (uint32_t g = 1; g < m_GroupCount; ++g)
    {
        // Walk up until a group known to reach the master; more steps than groups is a loop.
        uint32_t at = g, steps = 0;
        while (!reachesMaster[at])
        {
            if (++steps > m_GroupCount)
                return Fail(error, "the groups' parents form a loop");
            at = uint32_t(GetGroup(at).parent);
        }
        for (at = g; !reachesMaster[at]; at = uint32_t(GetGroup(at).parent))
            reachesMaster[at] = 1;
    }

    // Effects.
    uint32_t pluginNamesNeeded = 0;
    for (uint32_t e = 0; e < m_EffectCount; ++e)
    {
        const size_t record = m_Effects + size_t(e) * kEffectSize;
        const Effect effect = GetEffect(e);
        if (effect.group >= m_GroupCount)
            return Fail(error, "an effect's group does not exist");
        // kNone has to be let through explicitly, as it would fail the range test.
        if ((effect.sendTarget != kNone && effect.sendTarget >= m_EffectCount) ||
            (effect.dryReference != kNone && effect.dryReference >= m_EffectCount))
            return Fail(error, "an effect refers to an effect that does not exist");
        if (effect.wetParameter != kNone && effect.wetParameter >= parameters)
            return Fail(error, "an effect's wet level parameter does not exist");
        size_t indices = 0;
        if (!Target(record + 32, uint64_t(effect.parameterCount) * 4, &indices))
            return Fail(error, "an effect's parameters lie outside the constant");
        for (uint32_t k = 0; k < effect.parameterCount; ++k)
            if (U32(indices + size_t(k) * 4) >= parameters)
                return Fail(error, "an effect's parameter does not exist");
        m_EffectParameters.push_back(indices);
        if (IsPluginType(effect.type))
        {
            // Type 1000 is entry 0, 1001 is entry 1, and type 0 shares entry 0. The names carry no
            // count, so the highest entry used decides how many must be read.
            const uint32_t entry = effect.type == 0 ? 0u : uint32_t(effect.type - 1000);
            if (entry + 1 > pluginNamesNeeded)
                pluginNamesNeeded = entry + 1;
        }
    }
    if (pluginNamesNeeded > 0)
    {
        size_t at = 0;
        // Asking for one byte makes a zero offset fail here, unlike for the group names: an effect
        // needs a name from this list.
        if (!Target(kPluginNamesField, 1, &at))
            return Fail(error, "the plugin names lie outside the constant");
        // The names lie back to back, so reaching entry n means passing all before it. Each takes
        // at least its terminator, so an absurd entry number ends at the edge of the blob.
        for (uint32_t n = 0; n < pluginNamesNeeded; ++n)
        {
            const void* end = at < m_Size ? std::memchr(m_Data + at, 0, m_Size - at) : nullptr;
            if (!end)
                return Fail(error, "an effect's plugin name lies outside the constant");
            m_PluginNames.push_back(reinterpret_cast<const char*>(m_Data + at));
            at = size_t(static_cast<const uint8_t*>(end) - m_Data) + 1;
        }
    }

    // The array's extent was checked at the top, so the accessor can already be used.
    for (uint32_t k = 0; k < m_ExposedCount; ++k)
        if (GetExposedParameter(k) >= parameters)
            return Fail(error, "an exposed parameter does not exist");
    return true;
}

// Read calls this before the group's fields are checked; it needs only the record array to lie
// inside the blob.
AudioMixerConstant::Group AudioMixerConstant::GetGroup(uint32_t index) const
{
    const size_t record = m_Groups + size_t(index) * kGroupSize;
    Group group;
    group.parent = ReadAt<int32_t>(m_Data, record);
    group.volumeParameter = U32(record + 4);
    group.pitchParameter = U32(record + 8);
    group.mute = m_Data[record + 12] != 0;
    group.solo = m_Data[record + 13] != 0;
    group.bypassEffects = m_Data[record + 14] != 0;
    return group;
}

AudioMixerGUID AudioMixerConstant::GetGroupGUID(uint32_t index) const
{
    AudioMixerGUID guid;
    std::memcpy(guid.words, m_Data + m_GUIDs + size_t(index) * kGUIDSize, sizeof(guid.words));
    return guid;
}

AudioMixerConstant::Effect AudioMixerConstant::GetEffect(uint32_t index) const
{
    const size_t record = m_Effects + size_t(index) * kEffectSize;
    Effect effect;
    effect.type = ReadAt<int32_t>(m_Data, record);
    effect.group = U32(record + 4);
    effect.sendTarget = U32(record + 8);
    effect.wetParameter = U32(record + 12);
    effect.dryReference = U32(record + 16);
    effect.bypass = m_Data[record + 20] != 0;
    effect.parameterCount = U32(record + 24);
    return effect;
}

uint32_t AudioMixerConstant::GetEffectParameter(uint32_t effect, uint32_t k) const
{
    return U32(m_EffectParameters[effect] + size_t(k) * 4);
}

const char* AudioMixerConstant::GetEffectPluginName(uint32_t effect) const
{
    const int32_t type = GetEffect(effect).type;
    if (!IsPluginType(type))
        return nullptr;
    // The same mapping from type to entry as in Read, which made the list long enough for every
    // plugin effect.
    return m_PluginNames[type == 0 ? 0u : uint32_t(type - 1000)];
}

// Returns only the two plain fields; the values and overrides are reached through the positions
// Read stored.
AudioMixerConstant::Snapshot AudioMixerConstant::GetSnapshot(uint32_t index) const
{
    const size_t record = m_Snapshots + size_t(index) * kSnapshotSize;
    Snapshot snapshot;
    snapshot.transitionType = ReadAt<int32_t>(m_Data, record + 16);
    snapshot.overrideCount = U32(record + 20);
    return snapshot;
}

float AudioMixerConstant::GetSnapshotValue(uint32_t snapshot, uint32_t parameter) const
{
    return ReadAt<float>(m_Data, m_SnapshotValues[snapshot] + size_t(parameter) * 4);
}

int32_t AudioMixerConstant::GetOverrideType(uint32_t snapshot, uint32_t k) const
{
    return ReadAt<int32_t>(m_Data, m_OverrideTypes[snapshot] + size_t(k) * 4);
}

uint32_t AudioMixerConstant::GetOverrideParameter(uint32_t snapshot, uint32_t k) const
{
    return U32(m_OverrideParameters[snapshot] + size_t(k) * 4);
}

uint32_t AudioMixerConstant::GetExposedParameter(uint32_t k) const { return U32(m_Exposed + size_t(k) * 4); }
