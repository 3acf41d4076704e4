#pragma once
// Reading one GI chunk file of a system or probe set: its path from the hash and the tag (with
// the solver format name "neo" for "iws", "rsc" and "rpc"), the file opened through OpenGIFile
// and read through a VorunGeoStream. Each returns true with the object, or false with null; a
// failed read (not a missing file) logs "Failed reading from: '%s'." unless quiet. Main thread.
#include "Platform/Enlighten/EnlightenRecords.h"
#include "Platform/Enlighten/GeoRgbxTexture.h"
#include "Runtime/GI/Enlighten/GIFloatImage.h"
#include "Runtime/GI/Enlighten/ProbeSetData.h"
#include "Runtime/Utilities/Hash128.h"

#include <string>

// The tags of the chunk files.
inline constexpr const char* kGIChunkInputWorkspace = "iws";
inline constexpr const char* kGIChunkVisibility = "vis";
inline constexpr const char* kGIChunkMaterialData = "caw";
inline constexpr const char* kGIChunkSystemCore = "rsc";
inline constexpr const char* kGIChunkRgbxTexture = "rgb";
inline constexpr const char* kGIChunkFloatImage = "ecm";
inline constexpr const char* kGIChunkProbeSetCore = "rpc";
inline constexpr const char* kGIChunkPositions = "pos";

bool ReadGIChunk(Enlighten::InputWorkspace*& out, const std::string& folder, const Hash128& id, int platform = -1,
                 bool quiet = false);
bool ReadGIChunk(Enlighten::VisibilityData*& out, const std::string& folder, const Hash128& id, bool quiet = false);
bool ReadGIChunk(Enlighten::ClusterAlbedoWorkspaceMaterialData*& out, const std::string& folder, const Hash128& id,
                 bool quiet = false);
bool ReadGIChunk(Enlighten::RadSystemCore*& out, const std::string& folder, const Hash128& id, int platform = -1,
                 bool quiet = false);
bool ReadGIChunk(Geo::RgbxTexture*& out, const std::string& folder, const Hash128& id, bool quiet = false);
bool ReadGIChunk(GIFloatImage*& out, const std::string& folder, const Hash128& id, bool quiet = false);
bool ReadGIChunk(Enlighten::RadProbeSetCore*& out, const std::string& folder, const Hash128& id, int platform = -1,
                 bool quiet = false);
bool ReadGIChunk(ProbeSetPositions*& out, const std::string& folder, const Hash128& id, bool quiet = false);
