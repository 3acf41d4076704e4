#pragma once
// Materials in descriptions: an object of class "Material" may carry a "material" object with
// its keywords, saved textures (scale and offset), floats and colours, tag overrides, disabled
// passes, render queue and switches. The writer fills a real Material and stores it with the
// engine's transfer, so the saved maps come out sorted by name whatever order the description
// gives; "fields" (for example "m_Shader" and "m_Name") then apply on top. Main thread; the
// object model must be running with Material registered.
#include "Tools/DataWriter/DataConverters.h"

#include <rapidjson/document.h>

#include <cstdint>
#include <string>
#include <vector>

// The stored bytes of a Material object; false with ".key: message" (the caller puts the path
// of the description in front).
bool BuildDescribedMaterial(const rapidjson::Value& description, std::vector<uint8_t>& bytes, std::string& error);

// Adds the "material" object builder for class "Material".
void RegisterMaterialDescriptions(DataConverterRegistry& registry);
