#pragma once
// Textures in descriptions, decoded from PNG or JPEG files (relative to the description's folder)
// through the engine's own decoders and stored with the engine's transfers:
//   "Texture2D"      {"texture": {"image": FILE, ...}}
//   "Cubemap"        {"cubemap": {"faces": [6 FILES], ...}}
//   "Texture2DArray" {"textureArray": {"slices": [FILES], ...}}
//   "Texture3D"      {"volume": {"slices": [FILES], ...}}
// with "format" (a name such as "RGBA32", "RGB24" or "ASTC_RGBA_6x6", or its number; ASTC is
// encoded with libastcenc, for Texture2D and Cubemap; "ETC_RGB4Crunched", ETC1 blocks in a Crunch
// container, for Texture2D), "mips", "readable", "colorSpace", "filterMode", "aniso", "mipBias",
// "wrap" (one mode or [u, v, w]) and "stream" (the pixels go into the resource file beside the
// serialized file). All images of one texture have one size. Main thread; the texture classes
// must be registered.
#include "Tools/DataWriter/DataConverters.h"

#include <rapidjson/document.h>

#include <cstdint>
#include <string>
#include <vector>

// The stored bytes of the texture of that class; false with ".key: message". Streamed pixels go
// into `stream`; without one a texture that asks for it is an error.
bool BuildDescribedTexture(const std::string& className, const rapidjson::Value& description,
                           const PayloadFileLoader& loadFile, std::vector<uint8_t>& bytes, std::string& error,
                           ResourceStreamFile* stream = nullptr);

void RegisterTextureDescriptions(DataConverterRegistry& registry);
