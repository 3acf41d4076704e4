#pragma once
// The compiled description of a mixer: a read-only blob of fixed-size records joined by signed
// 64-bit offsets relative to each offset field's own address (0 = none). Read checks every
// offset, count and index once; the accessors then read the records in place (by copy, since
// the blob need not be aligned).
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

struct AudioMixerGUID
{
    uint32_t words[4] = {};
    bool operator==(const AudioMixerGUID& other) const;
};

class AudioMixerConstant
{
  public:
    static constexpr size_t kHeaderSize = 152;
    static constexpr size_t kGroupSize = 16;
    static constexpr size_t kGUIDSize = 16;
    static constexpr size_t kEffectSize = 40;
    static constexpr size_t kSnapshotSize = 40;
    static constexpr uint32_t kNone = 0xffffffffu;

    // Effect types below 0 that the runtime builds itself.
    static constexpr int32_t kDuckVolume = -5;
    static constexpr int32_t kReceive = -4;
    static constexpr int32_t kSend = -3;
    static constexpr int32_t kAttenuation = -2;

    struct Group
    {
        int32_t parent;
        uint32_t volumeParameter;
        uint32_t pitchParameter;
        bool mute;
        bool solo;
        bool bypassEffects;
    };

    struct Effect
    {
        int32_t type;
        uint32_t group;
        uint32_t sendTarget; // kNone: none
        uint32_t wetParameter;
        uint32_t dryReference;
        bool bypass;
        uint32_t parameterCount;
    };

    struct Snapshot
    {
        int32_t transitionType;
        uint32_t overrideCount;
    };

    // False, with the reason, when the blob is too short or anything in it points outside it;
    // the constant is then empty.
    bool Read(const void* data, size_t size, std::string* error = nullptr);
    bool IsValid() const { return m_Data != nullptr; }
    const uint8_t* Data() const { return m_Data; }
    size_t Size() const { return m_Size; }

    uint32_t GroupCount() const { return m_GroupCount; }
    uint32_t EffectCount() const { return m_EffectCount; }
    uint32_t SnapshotCount() const { return m_SnapshotCount; }
    uint32_t SideChainCount() const { return m_SideChainCount; }
    uint32_t ExposedCount() const { return m_ExposedCount; }
    // Snapshot 0's count, which every snapshot uses.
    uint32_t ParameterCount() const { return m_ParameterCount; }

    Group GetGroup(uint32_t index) const;
    AudioMixerGUID GetGroupGUID(uint32_t index) const;
    const char* GetGroupName(uint32_t index) const { return m_GroupNames[index]; }
    Effect GetEffect(uint32_t index) const;
    uint32_t GetEffectParameter(uint32_t effect, uint32_t k) const;
    // The plugin name of an effect of type 0 or from 1000 on; null for other types.
    const char* GetEffectPluginName(uint32_t effect) const;
    Snapshot GetSnapshot(uint32_t index) const;
    float GetSnapshotValue(uint32_t snapshot, uint32_t parameter) const;
    int32_t GetOverrideType(uint32_t snapshot, uint32_t k) const;
    uint32_t GetOverrideParameter(uint32_t snapshot, uint32_t k) const;
    uint32_t GetExposedParameter(uint32_t k) const;

    static bool IsPluginType(int32_t type) { return type == 0 || type >= 1000; }

  private:
    uint32_t U32(size_t pos) const;
    // The position an offset field points at; false when it points outside the blob or, with
    // bytes > 0, when that many bytes do not fit from there. A zero offset gives position 0.
    bool Target(size_t field, uint64_t bytes, size_t* pos) const;
    bool Fail(std::string* error, const char* reason);

    const uint8_t* m_Data = nullptr;
    size_t m_Size = 0;
    uint32_t m_GroupCount = 0;
    uint32_t m_EffectCount = 0;
    uint32_t m_SnapshotCount = 0;
    uint32_t m_SideChainCount = 0;
    uint32_t m_ExposedCount = 0;
    uint32_t m_ParameterCount = 0;
    size_t m_Groups = 0;
    size_t m_GUIDs = 0;
    size_t m_Effects = 0;
    size_t m_Snapshots = 0;
    size_t m_Exposed = 0;
    std::vector<const char*> m_GroupNames;
    std::vector<const char*> m_PluginNames;
    std::vector<size_t> m_EffectParameters;   // per effect
    std::vector<size_t> m_SnapshotValues;     // per snapshot
    std::vector<size_t> m_OverrideTypes;      // per snapshot
    std::vector<size_t> m_OverrideParameters; // per snapshot
};
