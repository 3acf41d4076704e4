#pragma once
// Rich-text font assets in descriptions: the object-list entry
//   {"file": "DejaVuSans.ttf", "as": "font-asset", "id": N, "characters": "...", "fields": {...}}
// rasterises the face (FontAssetRasterizer.h) and stands for the font asset's script object at N
// (its face record, glyph records, kerning table, atlas, material and build settings as managed
// fields; "fields" names its "m_Script" and applies on top), the Alpha8 atlas texture at N + 1 and
// the material of "Quillo/Distance Field" at N + 2 (gradient scale = the spread, the atlas as
// "_MainTex"). The material names "shader" when given, else the shader is written at N + 3.
// Optional: "pointSize", "spread", "atlasWidth", "atlasHeight" (FontAssetRequest's defaults).
// Main thread.
#include "Tools/DataWriter/DataConverters.h"

#include <rapidjson/document.h>

#include <string>

bool ExpandFontAssetDescription(const rapidjson::Value& entry, const PayloadFileLoader& loadFile,
                                GeneratedPayloadFiles& generated, rapidjson::Value& objects,
                                rapidjson::Document::AllocatorType& allocator, std::string& error);

// Adds the "font-asset" expander.
void RegisterFontAssetDescriptions(DataConverterRegistry& registry);
