/*
 * Builds a font asset from raw face bytes in two steps: the byte overload runs the rasterizer,
 * then hands its plain result to the other overload, which copies it into managed objects made
 * through the object maker. Failure at either step comes back as null, so callers check the
 * pointer.
 */
#include "Managed/Quillo/QuilloRasterizedFont.h"

#include "Managed/Quillo/QLR_FaceInfo.h"
#include "Managed/Quillo/QLR_GlyphDescription.h"
#include "Managed/Quillo/QLR_KerningTable.h"
#include "Managed/Quillo/QuilloNew.h"

#include <cstdio>
#include <fstream>
#include <iterator>
#include <set>
#include <string>

using namespace Managed::Quillo;

bool ReadFaceFile(const char* path, std::vector<uint8_t>& bytes)
{
    std::ifstream file(path, std::ios::binary);
    // A stream that failed to open yields no characters, so a missing file and an empty one both
    // end as an empty vector and return false. Earlier contents of the vector are replaced either
    // way.
    bytes.assign(std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>());
    if (bytes.empty())
        std::fprintf(stderr, "%s could not be read\n", path);
    return !bytes.empty();
}

QLR_FontAsset* RasterizedFontAssetOf(QuilloObjectMaker& made, const char* name, const RasterizedFontAsset& source)
{
    auto* font = made.Asset<QLR_FontAsset>(name);
    if (font == nullptr)
        return nullptr;
    QLR_FaceInfo* face = QLR_FaceInfo::New();
    face->pointSize = source.face.pointSize;
    face->scale = 1.0f;
    face->lineHeight = source.face.lineHeight;
    face->ascender = source.face.ascender;
    face->descender = source.face.descender;
    face->capHeight = source.face.capHeight;
    face->underlineOffset = source.face.underlineOffset;
    face->padding = source.face.padding;
    face->scriptScale = 0.5f;
    font->SetFaceInfo(face);
    auto* glyphs = Managed::System::Collections::Generic::TorvicNewArrayOf<QLR_GlyphDescription*>(
        static_cast<int32_t>(source.glyphs.size()));
    for (size_t i = 0; i < source.glyphs.size(); ++i)
    {
        const RasterizedGlyph& g = source.glyphs[i];
        auto* glyph = QuilloNew<QLR_GlyphDescription>();
        glyph->id = static_cast<int32_t>(g.code);
        glyph->x = g.x;
        glyph->y = g.y;
        glyph->width = g.width;
        glyph->height = g.height;
        glyph->xOffset = g.xOffset;
        glyph->yOffset = g.yOffset;
        glyph->xAdvance = g.xAdvance;
        TorvicArrayAt(glyphs, static_cast<int32_t>(i)) = glyph;
        // The tab width comes from the space's record, so without a space among the glyphs nothing
        // here sets it.
        if (g.code == u' ')
            face->tabWidth = g.xAdvance;
    }
    font->SetGlyphs(glyphs);
    font->SetKerningTable(QLR_KerningTable::New());
    // The kerning sits wholly in the first character's advance; the second character's adjustment
    // stays zero.
    for (const RasterizedKerningPair& pair : source.kerningPairs)
        font->get_kerningTable()->AddPairWithAdjustments(static_cast<char16_t>(pair.first),
                                                         QLR_GlyphAdjustment{0, 0, pair.xAdvance, 0},
                                                         static_cast<char16_t>(pair.second), QLR_GlyphAdjustment{});
    font->m_Atlas = made.Atlas(source.atlasWidth, source.atlasHeight);
    font->material = made.Material((std::string(name) + " Material").c_str(), font->m_Atlas);
    // Runs last, once the glyphs, the kerning pairs, the atlas and the material are all in place.
    font->BuildLookups();
    return font;
}

QLR_FontAsset* RasterizedFontAssetOf(QuilloObjectMaker& made, const char* name, const std::vector<uint8_t>& faceBytes,
                                     int32_t pointSize, const std::u16string& characters)
{
    FontAssetRequest request;
    request.pointSize = pointSize;
    // The set sorts the UTF-16 units and drops repeats, so "abca" requests a, b and c once each. A
    // surrogate pair would count as two separate units.
    const std::set<char16_t> distinct(characters.begin(), characters.end());
    request.characters.assign(distinct.begin(), distinct.end());
    RasterizedFontAsset rasterized;
    std::string error;
    if (!RasterizeFontAsset(faceBytes, request, rasterized, error))
    {
        std::fprintf(stderr, "%s: %s\n", name, error.c_str());
        return nullptr;
    }
    return RasterizedFontAssetOf(made, name, rasterized);
}
