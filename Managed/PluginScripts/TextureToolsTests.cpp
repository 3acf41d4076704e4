// Texture tools on the engine's own textures: the colour cache and its key, resource textures by
// path, and the turned copy read pixel by pixel.
#include "Managed/PluginScripts/TextureTools.h"

#include "Managed/EngineApi/core/CoreModuleObject.h"
#include "Managed/EngineApi/core/CoreModuleValueTestHelpers.h"
#include "Runtime/Mono/MonoBehaviourTestFixture.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <string>
#include <vector>

namespace TextureToolsTests
{
using namespace Managed;
using VorunEngine::Color;
using VorunEngine::Texture2D;

class TextureToolsTest : public MonoBehaviourTest
{
  protected:
    // The caches outlive the test; their engine textures (and the test's own) do not, and the
    // entries go with them, so that a test run again starts from empty caches.
    void TearDown() override
    {
        torvic_class_init(TorvicClassOf<TextureTools>());
        auto release = [&](auto&, Texture2D*& texture) { m_Made.push_back(texture); };
        TextureTools::colorTextureCache->ForEachEntry(release);
        TextureTools::resourceTextureCache->ForEachEntry(release);
        TextureTools::colorTextureCache->Clear();
        TextureTools::resourceTextureCache->Clear();
        for (Texture2D* texture : m_Made)
            if (VorunEngine::Object::op_Implicit(texture))
                VorunEngine::Object::DestroyImmediate(texture);
        MonoBehaviourTest::TearDown();
    }
    Texture2D* Kept(Texture2D* texture)
    {
        m_Made.push_back(texture);
        return texture;
    }
    static TorvicString* Text(const char* text) { return torvic_string_new_utf8(text, std::strlen(text)); }
    // A texture whose pixel (x, y) has red x / 10 and green y / 10.
    Texture2D* Gradient(int32_t width, int32_t height)
    {
        auto* texture = reinterpret_cast<Texture2D*>(torvic_object_new(TorvicClassOf<Texture2D>()));
        texture->Construct(width, height, static_cast<VorunEngine::TextureFormat>(4), false);
        for (int32_t x = 0; x < width; ++x)
            for (int32_t y = 0; y < height; ++y)
                texture->SetPixel(x, y, Color{x / 10.0f, y / 10.0f, 0.5f, 1.0f});
        texture->Apply();
        return Kept(texture);
    }
    static void ExpectColor(Color seen, Color expected, const std::string& what)
    {
        EXPECT_NEAR(seen.r, expected.r, 1.0f / 255.0f) << what;
        EXPECT_NEAR(seen.g, expected.g, 1.0f / 255.0f) << what;
        EXPECT_NEAR(seen.b, expected.b, 1.0f / 255.0f) << what;
        EXPECT_NEAR(seen.a, expected.a, 1.0f / 255.0f) << what;
    }
    std::vector<Texture2D*> m_Made;
};

TEST_F(TextureToolsTest, SolidColoursAreCachedByTheirKeyWhileTheTextureLives)
{
    struct Key
    {
        int32_t width, height;
        Color color;
        float key;
    };
    for (const Key& k : {Key{1, 1, {1, 1, 1, 1}, 111111.0f}, Key{0, 0, {0, 0, 0, 0}, 0.0f},
                         Key{3, 2, {0, 0, 0, 1}, 132.0f}, Key{1, 1, {0.1f, 0, 0, 0}, 10011.0f}})
        EXPECT_EQ(TextureTools::ColorKey(k.width, k.height, k.color), k.key) << k.key;

    Texture2D* black = TextureTools::GetBlack();
    EXPECT_EQ(TextureTools::GetBlack(), black);
    EXPECT_EQ(black->get_width(), 1);
    ExpectColor(black->GetPixel(0, 0), {0, 0, 0, 1}, "black");
    VorunEngine::Object::DestroyImmediate(black);
    Texture2D* again = TextureTools::GetBlack();
    EXPECT_NE(again, black);
    EXPECT_TRUE(VorunEngine::Object::op_Implicit(again));
    EXPECT_EQ(TextureTools::GetBlack(), again);

    // A red of 0.1 and a green of 1.0 make one key, so the second gets the first's red texture.
    Texture2D* red = TextureTools::GetSolidColor(2, 3, Color{0.1f, 0, 0, 0});
    Texture2D* green = TextureTools::GetSolidColor(2, 3, Color{0, 1.0f, 0, 0});
    EXPECT_EQ(green, red);
    ExpectColor(green->GetPixel(1, 2), {0.1f, 0, 0, 0}, "shared");
    EXPECT_EQ(red->get_width(), 2);
    EXPECT_EQ(red->get_height(), 3);
    for (int32_t x = 0; x < 2; ++x)
        for (int32_t y = 0; y < 3; ++y)
            ExpectColor(red->GetPixel(x, y), {0.1f, 0, 0, 0}, std::to_string(x) + ", " + std::to_string(y));
    EXPECT_NE(TextureTools::GetSolidColor(3, 2, Color{0.1f, 0, 0, 0}), red);
}

TEST_F(TextureToolsTest, AMissingResourceIsABlankTextureCachedUnderItsPath)
{
    Texture2D* missing = TextureTools::GetResourceTexture(Text("no/such/texture"));
    ASSERT_NE(missing, nullptr);
    EXPECT_EQ(missing->get_width(), 1);
    EXPECT_EQ(missing->get_height(), 1);
    EXPECT_EQ(TextureTools::GetResourceTexture(Text("no/such/texture")), missing);
    // Returned even after it is destroyed.
    VorunEngine::Object::DestroyImmediate(missing);
    EXPECT_EQ(TextureTools::GetResourceTexture(Text("no/such/texture")), missing);
    EXPECT_NE(TextureTools::GetResourceTexture(Text("no/other")), missing);
}

// At angle 0 pixel (i, j) reads source (j + 1, i): the diagonal mirror shifted by one, the
// source's far edge read through GetPixel's own rule, clear past it.
TEST_F(TextureToolsTest, RotateAtZeroMirrorsAndShiftsAndClearsOutside)
{
    Texture2D* source = Gradient(2, 2);
    Texture2D* turned = TextureTools::Rotate(source, 0.0f);
    EXPECT_EQ(turned->get_width(), 2);
    EXPECT_EQ(turned->get_height(), 2);
    struct Read
    {
        int32_t i, j, x, y;
    };
    for (const Read& r : {Read{0, 0, 1, 0}, Read{0, 1, 2, 0}, Read{1, 0, 1, 1}, Read{1, 1, 2, 1}})
        ExpectColor(turned->GetPixel(r.i, r.j), source->GetPixel(r.x, r.y),
                    std::to_string(r.i) + ", " + std::to_string(r.j));

    // A 3 × 2 source: the inner index walks x past the width (3 is read, 4 is clear).
    Texture2D* wide = Gradient(3, 2);
    Texture2D* wideTurned = TextureTools::Rotate(wide, 0.0f);
    for (const Read& r : {Read{0, 0, 1, 0}, Read{1, 1, 2, 1}, Read{2, 0, 1, 2}})
        ExpectColor(wideTurned->GetPixel(r.i, r.j), wide->GetPixel(r.x, r.y),
                    std::to_string(r.i) + ", " + std::to_string(r.j));

    struct Sample
    {
        float x, y;
        bool clear;
    };
    for (const Sample& s : {Sample{-0.5f, 0, true}, Sample{0, -0.01f, true}, Sample{3.9f, 0, false},
                            Sample{4.0f, 0, true}, Sample{0, 2.5f, false}, Sample{0, 3.0f, true}})
    {
        const Color seen = TextureTools::SampleOrClear(wide, s.x, s.y);
        if (s.clear)
            ExpectColor(seen, {0, 0, 0, 0}, std::to_string(s.x) + ", " + std::to_string(s.y));
        else
            ExpectColor(seen, wide->GetPixel(static_cast<int32_t>(s.x), static_cast<int32_t>(s.y)),
                        std::to_string(s.x) + ", " + std::to_string(s.y));
    }
    Kept(turned);
    Kept(wideTurned);
    EXPECT_EQ(CoreModuleValueTests::ThrownClass([] { TextureTools::Rotate(nullptr, 0.0f); }), "NullReferenceException");
}

TEST_F(TextureToolsTest, RotatePointsAndAQuarterTurn)
{
    struct Turn
    {
        float angle, x, y, rx, ry;
    };
    for (const Turn& t : {Turn{0, 1, 0, 1, 0}, Turn{90, 1, 0, 0, 1}, Turn{90, 0, 1, -1, 0}, Turn{180, 2, 3, -2, -3},
                          Turn{-90, 1, 0, 0, -1}})
    {
        EXPECT_NEAR(TextureTools::RotateX(t.angle, t.x, t.y), t.rx, 1e-6f) << t.angle;
        EXPECT_NEAR(TextureTools::RotateY(t.angle, t.x, t.y), t.ry, 1e-6f) << t.angle;
    }
    // At 90 degrees on 2 × 2, (0, 0) reads centre (1, 1) + R(0, −1) = (2, 1).
    Texture2D* source = Gradient(2, 2);
    Texture2D* turned = Kept(TextureTools::Rotate(source, 90.0f));
    ExpectColor(turned->GetPixel(0, 0), source->GetPixel(2, 1), "0, 0");
}
} // namespace TextureToolsTests
