#pragma once
// Light probes in descriptions: an object of class "LightProbes" may carry a "lightProbes" object
// {"positions": [[x, y, z], ...], "coefficients": [[27 numbers], ...] or "colors": [[r, g, b],
// ...], "occlusion": [...], "probeSets": [...]}. The writer tetrahedralizes the positions
// (ProbeTetrahedralization.h), fills the asset and stores it with the engine's transfer; "fields"
// then apply on top. Main thread; LightProbes must be registered.
#include "Tools/DataWriter/DataConverters.h"

#include <rapidjson/document.h>

#include <cstdint>
#include <string>
#include <vector>

class LightProbes;
struct Hash128;

// 32 hexadecimal digits, the bytes in memory order; false with a message that names the key.
bool ReadDescribedHash(const rapidjson::Value& value, const std::string& key, Hash128& hash, std::string& error);

// Fills probes from the description; false with a message that names the JSON key.
bool ReadDescribedLightProbes(const rapidjson::Value& description, LightProbes& probes, std::string& error);

bool BuildDescribedLightProbes(const rapidjson::Value& description, std::vector<uint8_t>& bytes, std::string& error);

void RegisterLightProbesDescriptions(DataConverterRegistry& registry);
