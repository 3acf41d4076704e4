#pragma once
// The native plugins registered with the engine, in registration order, and the audio effect
// definitions each provides. A plugin registers in process (its definitions stay its own and must
// outlive its registration). Main thread.
#include "Modules/Audio/Public/AudioEffectPlugin.h"

#include <cstdint>

// The plugin's id (from 1).
uint32_t RegisterNativePlugin(const AudioEffectDefinition* const* definitions, int32_t count);
void UnregisterNativePlugin(uint32_t id);
int32_t GetNativePluginCount();
// The definitions of the plugin at the index (registration order); 0 past the count.
int32_t GetNativePluginEffectDefinitions(int32_t index, const AudioEffectDefinition* const** definitions);
