#pragma once
// The effect definitions of test plugins registered in process: the interface's own fields filled
// in, the callbacks and parameters left to the test.
#include "Modules/Audio/Public/AudioEffectPlugin.h"

#include <cstring>

inline AudioEffectDefinition TestEffectDefinition(const char* name, uint64_t flags)
{
    AudioEffectDefinition definition = {};
    std::strncpy(definition.name, name, sizeof(definition.name));
    definition.structSize = sizeof(AudioEffectDefinition);
    definition.parameterStructSize = sizeof(AudioEffectParameterDefinition);
    definition.apiVersion = kAudioPluginAPIVersion;
    definition.flags = flags;
    return definition;
}
