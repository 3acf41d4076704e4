#pragma once
// Animation clips in descriptions: an object of class "AnimationClip" may carry a "clip" object
// {"sampleRate": N, "loop": BOOL, "curves": [...], "events": [...]}. Each curve animates one
// property of the object at "path": "position", "rotation" (a quaternion), "scale" or "float"
// (with "attribute" and an optional persistent "class" id), with Hermite keys {"time", "value",
// "inTangent", "outTangent"}. The writer stores the authored curves and the events and builds
// the clip's constant, which is all the player samples: one streamed curve per component with a
// cubic per key segment, a binding per property by path hash, the generic slots of animator
// curves, and each curve's start and stop values. Main thread; AnimationClip must be registered.
#include "Tools/DataWriter/DataConverters.h"

#include <rapidjson/document.h>

#include <cstdint>
#include <string>
#include <vector>

class AnimationClip;

// Fills clip from the description; false with a message that names the JSON key.
bool ReadDescribedAnimationClip(const rapidjson::Value& description, AnimationClip& clip, std::string& error);

bool BuildDescribedAnimationClip(const rapidjson::Value& description, std::vector<uint8_t>& bytes, std::string& error);

void RegisterAnimationClipDescriptions(DataConverterRegistry& registry);
