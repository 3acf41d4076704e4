#pragma once
// The quality levels in descriptions: an object of class "QualitySettings" may carry a "quality"
// object {"levels": [...], "current": INDEX}. Without "levels" the six default levels are
// written; each described level starts from a new level's values and takes the keys it names
// (the level's member names: "name", "textureQuality", "anisotropicTextures", "antiAliasing",
// "lodBias", "asyncUploadTimeSlice", ...). The stored index is not clamped: the engine clamps it
// when it loads the manager. Main thread; QualitySettings must be registered.
#include "Tools/DataWriter/DataConverters.h"

#include <rapidjson/document.h>

#include <cstdint>
#include <string>
#include <vector>

bool BuildDescribedQualitySettings(const rapidjson::Value& description, std::vector<uint8_t>& bytes,
                                   std::string& error);

void RegisterQualitySettingsDescriptions(DataConverterRegistry& registry);
