#pragma once
// Mixer constants for tests, written from a plain description in the blob's layout.
#include "Modules/Audio/Public/mixer/AudioMixerConstant.h"

#include <cstdint>
#include <string>
#include <vector>

struct AudioMixerTestConstant
{
    struct Group
    {
        int32_t parent = 0;
        uint32_t volumeParameter = 0;
        uint32_t pitchParameter = 0;
        bool mute = false;
        bool solo = false;
        bool bypassEffects = false;
        AudioMixerGUID guid;
        std::string name;
    };
    struct Effect
    {
        int32_t type = 0;
        uint32_t group = 0;
        uint32_t sendTarget = AudioMixerConstant::kNone;
        uint32_t wetParameter = AudioMixerConstant::kNone;
        uint32_t dryReference = AudioMixerConstant::kNone;
        bool bypass = false;
        std::vector<uint32_t> parameters;
    };
    struct Snapshot
    {
        std::vector<float> values;
        int32_t transitionType = 0;
        std::vector<int32_t> overrideTypes;
        std::vector<uint32_t> overrideParameters;
    };

    std::vector<Group> groups;
    std::vector<Effect> effects;
    uint32_t sideChainCount = 0;
    std::vector<Snapshot> snapshots;
    std::vector<std::string> pluginNames;
    std::vector<uint32_t> exposed;

    // Adds a group whose volume and pitch are two new parameters of every snapshot (0 dB, 1).
    uint32_t AddGroup(int32_t parent, const char* name, uint32_t guidWord);
    // Adds a parameter to every snapshot; answers its index.
    uint32_t AddParameter(float value);
    std::vector<uint8_t> Write() const;
};
