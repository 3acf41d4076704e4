#pragma once
// Test-only, without a test framework: the DejaVu Sans face read from its Debian package, and a
// font asset of a face rasterized by the data writer on the managed world's objects. Main thread.
#include "Managed/Quillo/QLR_FontAsset.h"
#include "Managed/Quillo/QuilloManagedWorld.h"
#include "Tools/DataWriter/FontAssetRasterizer.h"

#include <cstdint>
#include <string>
#include <vector>

inline constexpr char kDejaVuSansPath[] = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";

// The file's bytes; false, with a message on stderr, when it cannot be read.
bool ReadFaceFile(const char* path, std::vector<uint8_t>& bytes);

// The asset of the rasterized face, named: its metrics (scale 1, script scale 0.5, the tab as
// wide as the space), one glyph record per character and its kerning pairs, with a material over
// an atlas of the rasterizer's size; null when the asset could not be made.
Managed::Quillo::QLR_FontAsset* RasterizedFontAssetOf(QuilloObjectMaker& made, const char* name,
                                                      const RasterizedFontAsset& source);
// The same of the face rasterized at the point size for the characters of the text; null, with
// the rasterizer's message on stderr, when it fails.
Managed::Quillo::QLR_FontAsset* RasterizedFontAssetOf(QuilloObjectMaker& made, const char* name,
                                                      const std::vector<uint8_t>& faceBytes, int32_t pointSize,
                                                      const std::u16string& characters);
