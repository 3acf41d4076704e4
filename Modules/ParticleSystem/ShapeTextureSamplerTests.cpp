// Texture sampling of the shape module: clip thresholds, the colour and alpha flags, coordinate
// edges, bilinear filtering and the expiry of clipped particles.
#include "Modules/ParticleSystem/ParticleStore.h"
#include "Modules/ParticleSystem/ParticleSystemTestObjects.h"
#include "Modules/ParticleSystem/ShapeTextureSampler.h"
#include "Runtime/Graphics/Texture/Texture2D.h"

#include <gtest/gtest.h>

namespace
{
const MemLabelId kSamplerTestLabel(kMemDefault);

dynamic_array<ColorRGBA32> Pixels(std::initializer_list<ColorRGBA32> texels)
{
    dynamic_array<ColorRGBA32> out(kSamplerTestLabel);
    for (ColorRGBA32 t : texels)
        out.push_back(t);
    return out;
}

// The clip reads channel 3, alpha. The result points into copy, so pass a named array that lives
// as long as the sampler; a temporary from Pixels would leave it dangling.
ShapeTextureSampler Sampler(const dynamic_array<ColorRGBA32>& copy, int32_t w, int32_t h, float threshold,
                            bool bilinear = false, bool colorAffects = true, bool alphaAffects = true)
{
    ShapeTextureSampler s;
    s.Init(copy, true, w, h, 3, threshold, colorAffects, alphaAffects, bilinear);
    return s;
}

// Fills all four lanes with one coordinate and returns the first, so differences between lanes are
// not seen through this helper.
ColorRGBA32 SampleAt(const ShapeTextureSampler& s, float u, float v)
{
    const float us[4] = {u, u, u, u}, vs[4] = {v, v, v, v};
    ColorRGBA32 out[4];
    s.Sample(us, vs, out);
    return out[0];
}

// Both are opaque, so a blend of them changes colour while alpha stays 255.
const ColorRGBA32 kBlack(0, 0, 0, 255), kWhite(255, 255, 255, 255);

// A texture of one row: opaque red on the left half, clear blue on the right.
class ShapeTextureEmissionTest : public testing::Test
{
  protected:
    ShapeTextureEmissionTest()
        : m_Texture(*static_cast<Texture2D*>(
              Object::Produce(nullptr, Texture2D::GetClassType(), 0, kMemBaseObject, kCreateObjectDefault)))
    {
        // EXPECT is used because the ASSERT macros cannot return from a constructor.
        EXPECT_TRUE(m_Texture.InitTexture(2, 1, kTexFormatRGBA32, 0));
        const ColorRGBA32 texels[] = {kRed, kClearBlue};
        m_Texture.SetPixels32(0, texels, 2);
    }
    // Runs after the test body, when the particle systems declared there are already destroyed, so
    // none of them outlives the texture it refers to by instance ID.
    ~ShapeTextureEmissionTest() override { DestroySingleObject(&m_Texture); }

    // Motionless white particles of the shape type, tinted by the texture with the threshold.
    void Play(ParticleSystem& system, int32_t type, float threshold) const
    {
        // The module values are set before OnCreatedOrLoaded and Play, so the system starts with
        // them already in place.
        ShapeModule& shape = system.GetModules().shapeModule;
        shape.type = type;
        shape.radiusThickness = 1.0f;
        shape.m_Texture = m_Texture.GetInstanceID();
        shape.m_TextureClipThreshold = threshold;
        // With no speed a particle stays where it was emitted, which lets a test compare its
        // position with the texel it took.
        system.GetModules().initialModule.startSpeed.Reset(kMinMaxCurveConstant, 0.0f);
        // 400 x 0.02 = 8 particles for a step of 0.02, enough to land on both halves of the
        // texture.
        system.GetModules().emissionModule.rateOverTime.Reset(kMinMaxCurveConstant, 400.0f);
        system.OnCreatedOrLoaded(0);
        system.Play(true);
    }

    static constexpr ColorRGBA32 kRed{255, 0, 0, 255};
    static constexpr ColorRGBA32 kClearBlue{0, 0, 255, 0};
    Texture2D& m_Texture;
};
} // namespace

// Threshold 1.0 becomes 256, above any byte, so even red 255 is clipped. Threshold 0 clips nothing
// because no byte is below 0. 0.004 x 256 = 1.024 truncates to 1, which clips red 0 and keeps red
// 1.
TEST(ShapeTextureSampler, ThresholdsClipByTheChosenChannel)
{
    // Red 0, 1 and 255, all opaque; the clip reads red.
    const dynamic_array<ColorRGBA32> copy =
        Pixels({ColorRGBA32(0, 9, 9, 255), ColorRGBA32(1, 9, 9, 255), ColorRGBA32(255, 9, 9, 255)});
    struct Case
    {
        float threshold;
        int32_t fixed;
        bool clipped[3];
    };
    const Case cases[] = {
        {1.0f, 256, {true, true, true}},
        {0.0f, 0, {false, false, false}},
        {0.004f, 1, {true, false, false}},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.threshold);
        ShapeTextureSampler s;
        s.Init(copy, true, 3, 1, 0, c.threshold, true, true, false);
        EXPECT_EQ(s.clipThreshold, c.fixed);
        for (int x = 0; x < 3; ++x)
        {
            // Aims at the texel's centre: for x = 1, 1.5 / 3 = 0.5, and 0.5 x 3 = 1.5 truncates
            // back to 1.
            const ColorRGBA32 texel = SampleAt(s, (float(x) + 0.5f) / 3.0f, 0.5f);
            EXPECT_EQ(texel.a, c.clipped[x] ? 0 : 255) << x;
            // The red value must survive the clip too, since clipping touches alpha alone.
            EXPECT_EQ(texel.r, copy[x].r) << x;
        }
    }
}

TEST(ShapeTextureSampler, FlagsReplaceColourAndAlphaButNotAClip)
{
    const dynamic_array<ColorRGBA32> copy = Pixels({ColorRGBA32(10, 20, 30, 100), ColorRGBA32(10, 20, 30, 0)});
    // 0.2 x 256 truncates to 51: alpha 100 passes and has colour and alpha replaced by 255, while
    // alpha 0 is clipped before the flags apply.
    const ShapeTextureSampler s = Sampler(copy, 2, 1, 0.2f, false, false, false);
    EXPECT_EQ(SampleAt(s, 0.25f, 0.0f), ColorRGBA32(255, 255, 255, 255));
    // The clipped texel keeps its colour; only its alpha becomes 0.
    EXPECT_EQ(SampleAt(s, 0.75f, 0.0f), ColorRGBA32(10, 20, 30, 0));
}

TEST(ShapeTextureSampler, CoordinateEdgesStayInsideTheTexture)
{
    const dynamic_array<ColorRGBA32> copy = Pixels({kBlack, kWhite});
    // Coordinate 1.0 is held at 0.9999, and 0.9999 x 2 = 1.9998 picks texel 1, the last. A u of -3
    // is raised to 0, and a v of 7 ends in the only row.
    const ShapeTextureSampler s = Sampler(copy, 2, 1, 0.0f);
    EXPECT_EQ(SampleAt(s, 1.0f, 1.0f), kWhite);
    EXPECT_EQ(SampleAt(s, 0.0f, 0.0f), kBlack);
    EXPECT_EQ(SampleAt(s, -3.0f, 7.0f), kBlack);
    // -0.25 x 0.9999 = -0.249975, and subtracting its floor of -1 gives 0.750025.
    EXPECT_NEAR(WrapMeshTextureCoordinate(-0.25f), 0.750025f, 1e-6f);
    EXPECT_NEAR(WrapMeshTextureCoordinate(1.0f), 0.9999f, 1e-6f);
    EXPECT_NEAR(WrapMeshTextureCoordinate(2.5f), 0.49975f, 1e-5f);
}

TEST(ShapeTextureSampler, BilinearFilteringBlendsNeighbours)
{
    const dynamic_array<ColorRGBA32> one = Pixels({ColorRGBA32(7, 8, 9, 10)});
    // At the border the right and lower neighbours are the texel itself. Blending equal bytes adds
    // a zero difference, so the result is exact whatever the weight.
    const ShapeTextureSampler single = Sampler(one, 1, 1, 0.0f, true);
    for (float u : {0.0f, 0.3f, 1.0f})
        EXPECT_EQ(SampleAt(single, u, u), ColorRGBA32(7, 8, 9, 10));

    const dynamic_array<ColorRGBA32> row = Pixels({kBlack, kWhite});
    // The weight is out of 256, not 255: 255 x 127 = 32385, shifted right by 8 gives 126. That is
    // why the midpoint of black and white is not 127 or 128.
    const ShapeTextureSampler s = Sampler(row, 2, 1, 0.0f, true);
    // x = 0.5 * 2 - 0.5 = 0.5: fx = 127.
    EXPECT_EQ(SampleAt(s, 0.5f, 0.0f), ColorRGBA32(126, 126, 126, 255));
}

TEST(ShapeTextureSampler, ACopyThatDoesNotMatchSamplesWhite)
{
    const dynamic_array<ColorRGBA32> empty(kSamplerTestLabel);
    const dynamic_array<ColorRGBA32> small = Pixels({kBlack});
    // A 4 x 4 texture needs 16 texels; these copies hold 0 and 1, so both fall back to the single
    // white texel.
    for (const dynamic_array<ColorRGBA32>* copy : {&empty, &small})
    {
        const ShapeTextureSampler s = Sampler(*copy, 4, 4, 0.0f, true);
        // Sampling reads through this pointer, so a null must stop the test before the next line.
        ASSERT_NE(s.pixels, nullptr);
        EXPECT_EQ(SampleAt(s, 0.9f, 0.9f), kWhite);
    }
    ShapeTextureSampler none;
    // The copy does match 1 x 1 here, which shows that hasTexture alone decides whether pixels
    // stays null.
    none.Init(small, false, 1, 1, 0, 0.0f, true, true, false);
    EXPECT_EQ(none.pixels, nullptr);
}

TEST(ShapeTextureSampler, OnlyAThresholdExpiresParticlesTheTextureMadeClear)
{
    const dynamic_array<ColorRGBA32> copy = Pixels({ColorRGBA32(255, 255, 255, 0), ColorRGBA32(128, 255, 0, 255)});
    // With 0 the first texel clears its particle by multiplication alone; with 0.5, stored as 128,
    // the same texel is also clipped and the particle expires.
    for (float threshold : {0.0f, 0.5f})
    {
        SCOPED_TRACE(threshold);
        ParticleStore store(kSamplerTestLabel);
        store.Reserve(8);
        // Three particles against four lanes: the last lane lies past the particle count and must
        // not be expired.
        store.Resize(3);
        for (size_t i = 0; i < 3; ++i)
        {
            store.color[i] = ColorRGBA32(200, 100, 50, 255);
            store.agePercent[i] = 0.0f;
        }
        const float u[4] = {0.25f, 0.75f, 0.25f, 0.25f}, v[4] = {};
        Sampler(copy, 2, 1, threshold).ApplyToParticles(store, 0, u, v);
        // 200 x 128 / 255 is about 100.4 and rounds to 100; 100 x 255 / 255 stays 100, and 50 x 0
        // is 0.
        EXPECT_EQ(store.color[1], ColorRGBA32(100, 100, 0, 255));
        EXPECT_EQ(store.color[0].a, 0);
        // Comparing two conditions covers both passes of the loop, expired with a threshold and
        // alive without.
        EXPECT_EQ(store.agePercent[0] > 100.0f, threshold > 0.0f);
        EXPECT_EQ(store.agePercent[1], 0.0f);
    }
}

// The rectangle samples at its own draws, so a particle left of the centre takes the left texel.
TEST_F(ShapeTextureEmissionTest, TheRectangleTakesTheTexelUnderItsPoint)
{
    ParticleSystemObject made;
    Play(made.system, 18, 0.0f);
    // Stops the test if too few particles exist, since the loop below would pass on an empty
    // store.
    ASSERT_GT(StepPlaying(made.system, 2, 0.02f), 8u);
    const ParticleStore& store = made.system.GetParticles();
    for (size_t i = 0; i < store.GetParticleCount(); ++i)
    {
        // Exact comparison works because white times a texel gives back the texel, including the 0
        // alpha of the blue one.
        EXPECT_EQ(store.color[i], store.position[0][i] < 0.0f ? kRed : kClearBlue) << i;
        // A threshold of 0 expires nothing, even where the texture made the particle clear.
        EXPECT_LT(store.agePercent[i], 100.0f) << i;
    }
}

// Every shape that places particles tints them; a threshold of 1 clips and expires them all.
TEST_F(ShapeTextureEmissionTest, EveryShapeIsTintedAndAThresholdOfOneExpiresAll)
{
    for (int32_t type : {0, 2, 4, 5, 8, 10, 12, 15, 16, 17, 18})
    {
        SCOPED_TRACE(type);
        {
            // The inner scope destroys this system before the second one of the same type is made.
            ParticleSystemObject made;
            Play(made.system, type, 0.0f);
            ASSERT_GT(StepPlaying(made.system, 2, 0.02f), 0u);
            const ParticleStore& store = made.system.GetParticles();
            // Any of the two colours is accepted, as no relation between position and texel is
            // assumed for the other shapes.
            for (size_t i = 0; i < store.GetParticleCount(); ++i)
                EXPECT_TRUE(store.color[i] == kRed || store.color[i] == kClearBlue) << i;
        }
        ParticleSystemObject made;
        // At 256 the opaque red half is clipped as well, so alpha 0 is expected whichever texel a
        // particle takes.
        Play(made.system, type, 1.0f);
        const size_t count = StepPlaying(made.system, 2, 0.02f);
        const ParticleStore& store = made.system.GetParticles();
        for (size_t i = 0; i < count; ++i)
        {
            EXPECT_EQ(store.color[i].a, 0) << i;
            EXPECT_GT(store.agePercent[i], 100.0f) << i;
        }
    }
}
