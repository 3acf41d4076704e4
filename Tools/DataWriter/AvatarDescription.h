#pragma once
// Avatars in descriptions: an object of class "Avatar" may carry an "avatar" object
// {"bones": [{"path": PATH, "position": [x, y, z], "rotation": [x, y, z, w], "scale": [x, y, z]},
// ...]} listing a transform hierarchy below the animator's transform, each bone after its parent.
// The writer builds the avatar constant in one reserved block: a skeleton whose node 0 is the
// animator's transform (path "") and whose ids are the CRC-32 of the paths, the bones' local
// transforms as the default pose and their skeleton-space transforms as the bind pose, the name
// ids, and the table of strings from each id to its path.
// An optional "human": {"bones": {HUMAN BONE NAME: PATH, ...}, "muscles": {MUSCLE NAME: [min, max]}}
// maps human bones to described bones (Hips, Spine, the legs, feet, arms and hands at least) and
// sets muscle ranges in degrees (40 each way where not given). The human skeleton holds node 0 and
// the mapped bones, each under its nearest mapped ancestor, with the bind pose made local to it;
// each bone's axes give the bind pose at zero muscles with the x axis along the bone. The masses
// of the mapped bones are normalised to sum 1; the body frame of the bind pose is the root
// transform and its height the scale. An optional "rootMotionBone": PATH names the root-motion
// bone, whose skeleton and pose are the avatar's. Main thread; Avatar must be registered.
#include "Tools/DataWriter/DataConverters.h"

#include <rapidjson/document.h>

#include <cstdint>
#include <string>
#include <vector>

class Avatar;

// A human's muscle range where the description gives none, each way.
inline constexpr float kDefaultMuscleDegrees = 40.0f;
inline constexpr float kRadiansPerDegree = 3.14159265358979f / 180.0f;

// Fills avatar from the description; false with a message that names the JSON key.
bool ReadDescribedAvatar(const rapidjson::Value& description, Avatar& avatar, std::string& error);

bool BuildDescribedAvatar(const rapidjson::Value& description, std::vector<uint8_t>& bytes, std::string& error);

void RegisterAvatarDescriptions(DataConverterRegistry& registry);
