// A font-asset entry expands into the font's script object, its atlas texture, its material and
// the distance-field shader; bad entries are refused with their path.
#include "Tools/DataWriter/DataWriterTestHelpers.h"
#include "Tools/DataWriter/DescriptionExpansion.h"

#include <gtest/gtest.h>

namespace
{
using namespace DataWriterTest;

// The tests read this installed font from disk, so their expected names, glyphs and kerning are
// those of DejaVu Sans.
constexpr const char* kDejaVuSans = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";

// Builds a scene whose first asset is a plain PreloadData entry and whose second is the font
// entry, which is why errors about it start with "scenes[0].assets[1]". The extra text is spliced
// in straight after the "characters" value, so it must be empty or begin with a comma, as in ',
// "spread": 6'.
std::string FontEntry(const std::string& extra)
{
    return std::string(R"({"scenes": [{"path": "Assets/Scenes/A.vorun", "assets": [
        {"class": "PreloadData", "id": 2, "fields": {"m_Name": "before"}},
        {"file": ")")
        .append(kDejaVuSans)
        .append(R"(", "as": "font-asset", "id": 10, "characters": "AVé" )")
        .append(extra)
        .append(R"(}]}]})");
}

// Runs parsing and expansion alone, so a test can look at the generated entries before they become
// data files. False comes from either step, with its message in error. Nothing is registered here:
// the tests count on a default-made registry knowing "font-asset".
bool Expand(const std::string& json, rapidjson::Document& expanded, std::string& error)
{
    DescriptionDocument description;
    if (!description.Parse(json, "test.json", error))
        return false;
    DataConverterRegistry registry;
    // Stays local because the tests check the expanded entries, not the payload bytes generated
    // beside them.
    GeneratedPayloadFiles generated;
    return ExpandDescription(description.Root(), registry, FolderPayloadLoader(""), expanded, generated, error);
}

TEST(FontAssetDescription, TheEntryStandsForTheFontItsAtlasItsMaterialAndTheShader)
{
    rapidjson::Document expanded;
    std::string error;
    ASSERT_TRUE(Expand(FontEntry(R"(, "pointSize": 40, "spread": 6, "atlasWidth": 128, "atlasHeight": 128,
                                    "fields": {"m_Name": "Sans", "m_Script": {"ref": 3}, "m_Enabled": 0})"),
                       expanded, error))
        << error;
    const rapidjson::Value& assets = expanded["scenes"][0]["assets"];
    // One entry that was there before plus four for the font. Asserted rather than expected, since
    // the indexing below needs all five.
    ASSERT_EQ(assets.Size(), 5u);
    EXPECT_STREQ(assets[0]["class"].GetString(), "PreloadData") << "the other entries keep their place";
    const char* classes[] = {"MonoBehaviour", "Texture2D", "Material", "Shader"};
    for (int i = 0; i < 4; ++i)
    {
        EXPECT_STREQ(assets[i + 1]["class"].GetString(), classes[i]);
        // The entry's id is 10, so the font, atlas, material and shader take 10, 11, 12 and 13 in
        // array order.
        EXPECT_EQ(assets[i + 1]["id"].GetInt64(), 10 + i);
    }

    const rapidjson::Value& font = assets[1]["fields"];
    EXPECT_EQ(font["m_Script"]["ref"].GetInt64(), 3);
    EXPECT_EQ(font["m_Enabled"].GetInt64(), 0) << "described fields come on top";
    // The references inside the font follow the same numbering: N + 1 for the atlas and N + 2 for
    // the material.
    EXPECT_EQ(font["m_Atlas"]["ref"].GetInt64(), 11);
    EXPECT_EQ(font["material"]["ref"].GetInt64(), 12);
    EXPECT_STREQ(font["m_FaceInfo"]["faceName"].GetString(), "DejaVu Sans");
    EXPECT_EQ(font["m_FaceInfo"]["pointSize"].GetDouble(), 40.0);
    EXPECT_EQ(font["m_FaceInfo"]["padding"].GetDouble(), 6.0);
    const rapidjson::Value& glyphs = font["m_Glyphs"];
    // Three characters, although the é takes two bytes in UTF-8: the text has to be decoded to
    // code points before glyphs are made. The records keep the order of "characters", so index 2
    // is é, 0xE9.
    ASSERT_EQ(glyphs.Size(), 3u);
    EXPECT_EQ(glyphs[2]["id"].GetInt64(), 0xE9);
    EXPECT_GT(glyphs[0]["xAdvance"].GetDouble(), 0.0);
    // The pair is searched for by its codes, so the test does not depend on the order of the
    // kerning table. The adjustment sits on the first glyph: a negative advance on A pulls the V
    // after it closer.
    bool kernedAV = false;
    for (const rapidjson::Value& pair : font["m_KerningTable"]["kerningPairs"].GetArray())
        kernedAV = kernedAV || (pair["m_FirstGlyph"].GetInt64() == 'A' && pair["m_SecondGlyph"].GetInt64() == 'V' &&
                                pair["m_FirstGlyphAdjustments"]["xAdvance"].GetDouble() < 0.0);
    EXPECT_TRUE(kernedAV);
    EXPECT_EQ(font["m_BuildSettings"]["atlasWidth"].GetInt64(), 128);

    EXPECT_STREQ(assets[2]["texture"]["format"].GetString(), "Alpha8");
    // The atlas takes its name from the font's described "m_Name", here "Sans", with " Atlas"
    // appended.
    EXPECT_STREQ(assets[2]["fields"]["m_Name"].GetString(), "Sans Atlas");
    const rapidjson::Value& material = assets[3];
    EXPECT_EQ(material["material"]["floats"]["_GradientScale"].GetDouble(), 6.0) << "the spread";
    // No "shader" was given, so the material points at the one written at N + 3.
    EXPECT_EQ(material["fields"]["m_Shader"]["ref"].GetInt64(), 13);
    EXPECT_EQ(material["fields"]["m_SavedProperties"]["m_TexEnvs"][0]["second"]["m_Texture"]["ref"].GetInt64(), 11);
    EXPECT_STREQ(assets[4]["shader"]["name"].GetString(), "Quillo/Distance Field");
}

TEST(FontAssetDescription, AGivenShaderIsNamedInsteadOfWritten)
{
    rapidjson::Document expanded;
    std::string error;
    ASSERT_TRUE(Expand(FontEntry(R"(, "shader": {"file": "sharedassets0.assets", "ref": 40})"), expanded, error))
        << error;
    // With a shader named there is nothing to write at N + 3, so the list is one entry shorter:
    // the PreloadData entry, font, atlas and material. The material keeps the given ref, 40,
    // instead of 13.
    const rapidjson::Value& assets = expanded["scenes"][0]["assets"];
    ASSERT_EQ(assets.Size(), 4u);
    EXPECT_EQ(assets[3]["fields"]["m_Shader"]["ref"].GetInt64(), 40);
}

TEST(FontAssetDescription, ADescriptionWithoutSuchEntriesIsNotCopied)
{
    rapidjson::Document expanded;
    std::string error;
    ASSERT_TRUE(Expand(R"({"globalAssets": [{"class": "PreloadData", "id": 2}]})", expanded, error)) << error;
    // Success with a null document tells the caller that nothing was expanded and that the
    // description it already has still stands.
    EXPECT_TRUE(expanded.IsNull());
}

TEST(FontAssetDescription, BadEntriesAreRefusedWithTheirPath)
{
    // Each case holds one mistake and the start of the message it must give. A spread of 1 is
    // below the rasterizer's range, and that refusal is reported under the entry's "file" key. The
    // cases with empty characters or no id also name a font file, yet the message must blame the
    // bad key and not the file.
    const struct
    {
        std::string json;
        std::string error;
    } cases[] = {
        {FontEntry(R"(, "size": 3)"), "scenes[0].assets[1].size: no such key in a font asset"},
        {FontEntry(R"(, "spread": 1)"), "scenes[0].assets[1].file: "},
        {FontEntry(R"(, "pointSize": "big")"), "scenes[0].assets[1].pointSize: expected an integer"},
        {R"({"globalAssets": [{"file": "x.ttf", "as": "font-asset", "id": 4, "characters": ""}]})",
         "globalAssets[0].characters: expected the characters as UTF-8 text"},
        {R"({"globalAssets": [{"file": "x.ttf", "as": "font-asset", "characters": "A"}]})",
         "globalAssets[0].id: expected a local id above 0"},
        {R"({"globalAssets": [{"file": "missing.ttf", "as": "font-asset", "id": 4, "characters": "A"}]})",
         "globalAssets[0].file: missing.ttf"},
        {R"({"defaultResources": [{"file": "x.ttf", "as": "bitmap-font", "id": 4}]})",
         "defaultResources[0].as: no expander \"bitmap-font\""},
    };
    for (const auto& test : cases)
    {
        std::vector<DataFolderFile> files;
        // Goes through the whole build, unlike the tests above, to show that a refused entry also
        // leaves no output files.
        const std::string error = Build(test.json, files);
        // rfind at position 0 tests for a prefix, so the rest of a message may vary. An empty
        // message, meaning the build succeeded, fails here too.
        EXPECT_EQ(error.rfind(test.error, 0), 0u) << test.json << "\n" << error;
        EXPECT_TRUE(files.empty());
    }
}
} // namespace
