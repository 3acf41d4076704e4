#pragma once
// An audio mix: per audio track (by its track id) a volume from time zero and an optional audio
// processing tap. A mix is set whole on a player item and read by the player's audio renderer.
#include "Platform/MediaToolbox/MTAudioProcessingTap.h"

#include <cstdint>
#include <vector>

struct AVAudioMixInputParameters
{
    int32_t trackID = 0;
    float volume = 1.0f;
    MTAudioProcessingTapRef audioTapProcessor;
};

struct AVAudioMix
{
    std::vector<AVAudioMixInputParameters> inputParameters;

    // The track's parameters, or null.
    const AVAudioMixInputParameters* ParametersForTrack(int32_t trackID) const
    {
        for (const AVAudioMixInputParameters& parameters : inputParameters)
            if (parameters.trackID == trackID)
                return &parameters;
        return nullptr;
    }
};
