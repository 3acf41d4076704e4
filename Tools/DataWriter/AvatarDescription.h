#pragma once
// Avatars in descriptions: an object of class "Avatar" may carry an "avatar" object
// {"bones": [{"path": PATH, "position": [x, y, z], "rotation": [x, y, z, w], "scale": [x, y, z]},
// ...]} listing a transform hierarchy below the animator's transform, each bone after its parent.
// The writer builds the avatar constant in one reserved block: a skeleton whose node 0 is the
// animator's transform (path "") and whose ids are the CRC-32 of the paths, the bones' local
// transforms as the default pose and their skeleton-space transforms as the bind pose, the name
// ids, and the table of strings from each id to its path. Main thread; Avatar must be registered.
#include "Tools/DataWriter/DataConverters.h"

#include <rapidjson/document.h>

#include <cstdint>
#include <string>
#include <vector>

class Avatar;

// Fills avatar from the description; false with a message that names the JSON key.
bool ReadDescribedAvatar(const rapidjson::Value& description, Avatar& avatar, std::string& error);

bool BuildDescribedAvatar(const rapidjson::Value& description, std::vector<uint8_t>& bytes, std::string& error);

void RegisterAvatarDescriptions(DataConverterRegistry& registry);
