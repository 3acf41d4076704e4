/*
 * Tests the cube-map filters through their results, the values left in the blend material and the
 * number of quads the recording device draws. The fixture installs its own shader mapper, so a
 * hidden shader is found only after a test registers it, and restores the former one afterwards.
 * Since the filters cache materials globally, the cache is emptied on both sides of each test. The
 * sample-level function needs no device and is checked against a table.
 */
#include "Runtime/Camera/RenderLoops/CubemapFilters.h"

#include "Runtime/BaseClasses/ManagerContext.h"
#include "Runtime/Camera/RenderLoops/RenderLoopTestFixture.h"
#include "Runtime/Shaders/Material/Material.h"
#include "Runtime/Shaders/Material/MaterialTestSupport.h"
#include "Runtime/Shaders/ShaderAsset/ShaderNameRegistry.h"

#include <vector>

namespace
{
using namespace ShaderTest;

class CubemapFiltersTest : public RenderLoopTest
{
  protected:
    void SetUp() override
    {
        RenderLoopTest::SetUp();
        m_Mapper = static_cast<ScriptMapper*>(
            Object::Produce(nullptr, ScriptMapper::GetClassType(), 0, kMemBaseObject, kCreateObjectDefault));
        m_SavedMapper = GetManagerFromContext(kScriptMapper);
        SetManagerPtrInContext(kScriptMapper, m_Mapper);
        // A material cached earlier would let the filters succeed without a shader and spoil the
        // checks made before RegisterShaders.
        ClearCubemapFilterMaterials();
    }
    void TearDown() override
    {
        RenderTexture::SetActive(nullptr, 0, -1, 0, 0);
        // The filters keep their hidden materials; the test frees them.
        for (CubemapFilterMaterial which : {kCubemapBlendMaterial, kCubemapCopyMaterial, kCubemapBlurMaterial})
        {
            // A material is null here when the test never reached the filter that makes it.
            if (Material* material = GetCubemapFilterMaterial(which))
            {
                material->CleanupOnMainThread();
                DestroySingleObject(material);
            }
        }
        // Comes after the loop, which needs the pointers to find the materials, and keeps later
        // tests from seeing destroyed ones.
        ClearCubemapFilterMaterials();
        // The context gets its former mapper back before the test's own is destroyed, so it never
        // points at a dead object.
        SetManagerPtrInContext(kScriptMapper, m_SavedMapper);
        DestroySingleObject(m_Mapper);
        RenderLoopTest::TearDown();
    }

    void RegisterShaders(std::initializer_list<const char*> names)
    {
        for (const char* name : names)
        {
            Shader& shader = MakeShader(2000, name);
            m_Mapper->GetShaders().Add(shader.GetInstanceID(), EngineString(name));
        }
    }
    RenderTexture& MakeCube(int32_t size, bool mips)
    {
        RenderTexture& cube = MakeTexture(size, size);
        cube.SetDimension(4);
        cube.SetMipMap(mips);
        // With generation off, BlendCubemaps must fill each mip itself. The one test case that
        // wants generated mips turns it on again.
        cube.SetAutoGenerateMips(false);
        return cube;
    }
    // A running total, so tests compare it before and after a call.
    uint32_t Draws() const { return m_Device->GetRecordingDynamicVBO().drawnCount; }

    ScriptMapper* m_Mapper = nullptr;
    GameManager* m_SavedMapper = nullptr;
};

TEST_F(CubemapFiltersTest, BlendingClampsTheWeightAndFillsEveryMipOfTheTarget)
{
    RenderTexture& a = MakeCube(8, false);
    RenderTexture& b = MakeCube(8, false);
    RenderTexture& target = MakeCube(8, false);
    // Has to run before the shader is registered; later calls would find the shader or the cached
    // material.
    EXPECT_FALSE(BlendCubemaps(&a, &b, &target, 0.5f)) << "no blend shader";
    RegisterShaders({"Hidden/CubeBlend"});
    struct Case
    {
        float blend;
        float used;
    };
    for (const Case& c : {Case{-0.5f, 0.0f}, Case{3.0f, 1.0f}, Case{0.25f, 0.25f}})
    {
        EXPECT_TRUE(BlendCubemaps(&a, &b, &target, c.blend));
        ASSERT_NE(GetCubemapFilterMaterial(kCubemapBlendMaterial), nullptr);
        EXPECT_EQ(GetCubemapFilterMaterial(kCubemapBlendMaterial)->GetFloat(FastPropertyName("_value")), c.used);
    }
    // Without mips only mip 0 is blended: six faces.
    const uint32_t before = Draws();
    BlendCubemaps(&a, &b, &target, 0.5f);
    EXPECT_EQ(Draws() - before, 6u);
    // With mips every level down to 1 x 1: 8, 4, 2, 1.
    RenderTexture& mipped = MakeCube(8, true);
    const uint32_t mippedBefore = Draws();
    BlendCubemaps(&a, &b, &mipped, 0.5f);
    // Four mips of six faces each.
    EXPECT_EQ(Draws() - mippedBefore, 24u);
    // Mips the texture generates itself are left to it.
    RenderTexture& generated = MakeCube(8, true);
    generated.SetAutoGenerateMips(true);
    const uint32_t generatedBefore = Draws();
    BlendCubemaps(&a, &b, &generated, 0.5f);
    EXPECT_EQ(Draws() - generatedBefore, 6u);
}

TEST_F(CubemapFiltersTest, ConvolutionResultsFollowTheInputsAndTheMipRange)
{
    RenderTexture& a = MakeCube(2, true);
    RenderTexture& b = MakeCube(2, true);
    // Mask 63 selects all six faces. The null checks come before the shader lookup, so these two
    // calls give -1 whether or not shaders exist.
    EXPECT_EQ(ConvolveCubemap(nullptr, &b, 1, 63, 1, 1, false), -1);
    EXPECT_EQ(ConvolveCubemap(&a, nullptr, 1, 63, 1, 1, false), -1);
    EXPECT_EQ(ConvolveCubemap(&a, &b, 1, 63, 1, 1, false), -1) << "no shaders";
    RegisterShaders({"Hidden/CubeCopy", "Hidden/CubeBlur"});
    // A 2 x 2 cube: mip 1 blurred into B and copied back; 1 only with face 5 in the mask.
    uint32_t before = Draws();
    EXPECT_EQ(ConvolveCubemap(&a, &b, 1, 63, 1, 1, false), 1);
    // Six blur quads into b and six copy quads back to a.
    EXPECT_EQ(Draws() - before, 12u);
    // Mask 31 leaves out face 5, so the same work is done for five faces but completion is not
    // reported.
    EXPECT_EQ(ConvolveCubemap(&a, &b, 1, 31, 1, 1, false), 0);
    // A 1 x 1 cube has no mip to blur.
    RenderTexture& tiny = MakeCube(1, false);
    RenderTexture& tinyB = MakeCube(1, false);
    before = Draws();
    // Half of 1 is 0, so the blur loop never starts and finish has nothing to complete, even with
    // an open mip range.
    EXPECT_EQ(ConvolveCubemap(&tiny, &tinyB, 1, 63, 1, -1, true), 0);
    EXPECT_EQ(Draws(), before);
    // A 4 x 4 cube finished in one call: blurs of mips 1 and 2, then the final pass.
    RenderTexture& four = MakeCube(4, true);
    RenderTexture& fourB = MakeCube(4, true);
    // The range ends at the 1 x 1 mip 2, which lets the final pass run; the result then depends on
    // face 5 alone.
    EXPECT_EQ(ConvolveCubemap(&four, &fourB, 1, 63, 1, -1, true), 1);
    EXPECT_EQ(ConvolveCubemap(&four, &fourB, 1, 31, 1, -1, true), 0);
}

TEST(CubemapConvolutionLevelTest, TheSampleLevelIsAPiecewiseLinearLogarithm)
{
    struct Case
    {
        int32_t mip;
        int32_t size;
        float level;
    };
    // Covers each branch: mip 7 of 128 and mip 1 of 2 are too small and give 7, mip 1 of 4 has p =
    // 0.27 and gives -1, mip 6 of 128 has p = 256 and starts the top segment at exactly 7, and mip
    // 6 of 1024 runs past it to 14.
    const Case cases[] = {
        {1, 128, 2.0633166f}, {3, 128, 5.0717735f}, {6, 128, 7.0f}, {7, 128, 7.0f},
        {6, 1024, 14.0f},     {1, 2, 7.0f},         {1, 4, -1.0f},  {2, 256, 4.984219f},
    };
    for (const Case& c : cases)
        EXPECT_NEAR(GetConvolutionSampleLevel(c.mip, c.size), c.level, 1e-4f) << c.mip << " of " << c.size;
}
} // namespace
