/*
 * Checks the quality description builder by a round trip and by its error texts. Good JSON is
 * built into bytes, which ReadBack loads into a fresh QualitySettings object for comparison with
 * the description. Bad JSON must fail with the exact message, path included.
 */
#include "Tools/DataWriter/QualitySettingsDescription.h"

#include "Runtime/BaseClasses/Object.h"
#include "Runtime/Graphics/Texture/TextureTestFuzzSeeds.h"
#include "Runtime/Misc/PlayerSettings/QualitySettings.h"
#include "Runtime/Serialize/ObjectStreamTestHelpers.h"

#include <gtest/gtest.h>

#include <rapidjson/document.h>

#include <string>
#include <vector>

namespace QualitySettingsDescriptionTests
{

namespace
{
struct Destroyer
{
    void operator()(QualitySettings* settings) const
    {
        settings->CleanupOnMainThread();
        DestroySingleObject(settings);
    }
};

// The returned pointer owns the object, so a caller that keeps no variable destroys it at the end
// of the statement, as the level count check on "{}" does.
std::unique_ptr<QualitySettings, Destroyer> ReadBack(const std::vector<uint8_t>& bytes)
{
    std::unique_ptr<QualitySettings, Destroyer> settings(static_cast<QualitySettings*>(Object::Produce(
        nullptr, QualitySettings::GetClassType(), kInstanceIDNone, kMemBaseObject, kCreateObjectDefault)));
    InMemoryTransfer::ReadStreamOf(InMemoryTransfer::Bytes(bytes.begin(), bytes.end()), ObjectRoot{*settings});
    return settings;
}

TEST(QualitySettingsDescription, DescribedLevelsAndIndexAreStoredAsGiven)
{
    rapidjson::Document description;
    // Index 9 lies past the three levels, so the index check below fails if the builder clamps it.
    description.Parse(R"({"current": 9, "levels": [
        {"name": "Fast", "textureQuality": 2, "antiAliasing": 0},
        {"name": "Good", "lodBias": 1.5, "softParticles": true},
        {"name": "Best", "textureQuality": 1, "anisotropicTextures": 2, "asyncUploadBufferSize": 8}]})");
    std::vector<uint8_t> bytes;
    std::string error;
    ASSERT_TRUE(BuildDescribedQualitySettings(description, bytes, error)) << error;
    WriteTextureSeed("quality-three-levels-stream", kTextureSeedQualitySettings,
                     InMemoryTransfer::Bytes(bytes.begin(), bytes.end()));
    const auto settings = ReadBack(bytes);
    ASSERT_EQ(settings->GetLevelCount(), 3);
    EXPECT_EQ(settings->GetCurrentIndex(), 9);
    EXPECT_STREQ(settings->GetLevels()[0].name.c_str(), "Fast");
    EXPECT_EQ(settings->GetLevels()[0].textureQuality, 2);
    EXPECT_FLOAT_EQ(settings->GetLevels()[1].lodBias, 1.5f);
    EXPECT_TRUE(settings->GetLevels()[1].softParticles);
    EXPECT_EQ(settings->GetLevels()[2].asyncUploadBufferSize, 8);
    // The third level does not name this key, so it must hold the value of a newly constructed
    // QualitySetting.
    EXPECT_EQ(settings->GetLevels()[2].asyncUploadTimeSlice, QualitySetting().asyncUploadTimeSlice);

    // Reuses the document and the byte vector: the parse replaces the old root and the builder
    // overwrites the bytes, so a count of 6 also shows that the three levels are gone.
    description.Parse("{}");
    ASSERT_TRUE(BuildDescribedQualitySettings(description, bytes, error)) << error;
    EXPECT_EQ(ReadBack(bytes)->GetLevelCount(), 6);
}

TEST(QualitySettingsDescription, BadDescriptionsNameTheirKey)
{
    // Wrong types and unknown keys are tried both at the top and inside a level, where the path
    // must carry the array index. An empty "levels" array is refused, unlike a missing one.
    const std::pair<const char*, const char*> cases[] = {
        {R"({"current": "high"})", ".current: expected an integer"},
        {R"({"levels": []})", ".levels: expected an array of levels"},
        {R"({"levels": [{"lodBias": "far"}]})", ".levels[0].lodBias: expected a number"},
        {R"({"levels": [{"shiny": 1}]})", ".levels[0].shiny: unknown key"},
        {R"({"level": 2})", ".level: unknown key"},
    };
    for (const auto& [text, message] : cases)
    {
        rapidjson::Document description;
        description.Parse(text);
        std::vector<uint8_t> bytes;
        std::string error;
        EXPECT_FALSE(BuildDescribedQualitySettings(description, bytes, error)) << text;
        EXPECT_EQ(error, message);
    }
}
} // namespace

} // namespace QualitySettingsDescriptionTests
