#pragma once
// Meshes in descriptions: an object of class "Mesh" may carry a "mesh" object that describes its
// geometry (channels, sub-meshes, skin, bind poses, blend shapes, compression level, readable
// flag). The writer builds a real Mesh through its own operations and stores it with the engine's
// transfer, compressed when a level is given; "fields" then apply on top. Main thread.
#include "Tools/DataWriter/DataConverters.h"

#include <rapidjson/document.h>

#include <cstdint>
#include <string>
#include <vector>

// Fills bytes with the stored form of the described mesh; false with a message that names the
// JSON key (the caller puts the object's path in front).
bool BuildDescribedMesh(const rapidjson::Value& description, std::vector<uint8_t>& bytes, std::string& error);

// Adds the "mesh" object builder for class "Mesh".
void RegisterMeshDescriptions(DataConverterRegistry& registry);
