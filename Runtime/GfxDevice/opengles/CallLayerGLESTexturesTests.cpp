/*
 * Checks how the GL call layer turns texture requests into GL calls: storage, uploads, sampling
 * state, copies and sparse textures. The fixture sets the global graphics caps, loads the layer
 * over a driver that records calls, and binds a known texture so that tests can see the unit being
 * put back. A test then sets caps, starts a context level, runs one operation and compares the
 * recorded names and arguments. The last test runs the same layer on Mesa and relies on GL errors
 * instead of recordings.
 */
#include "Runtime/GfxDevice/opengles/CallLayerGLES.h"

#include "Runtime/GfxDevice/opengles/TestSupport/MesaCallLayerGLES.h"
#include "Runtime/GfxDevice/opengles/TestSupport/RecordedCallLayerGLES.h"
#include "Runtime/Shaders/GraphicsCaps.h"
#include "Runtime/TestSupport/LogCapture.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace CallLayerGLESTexturesTests
{

namespace
{
using Arguments = std::vector<int64_t>;

// Engine format number whose GL side is GL_RGBA8, or unsized GL_RGBA on ES 2, as the expectations
// below show.
constexpr int32_t kFormatRGBA8 = 8;
// Block-compressed counterpart: 4x4 texel blocks of 16 bytes, used wherever block size or the
// compressed upload calls matter.
constexpr int32_t kFormatASTC4x4 = 128;

// Shared setup for the recorded tests. Caps are global, so they are reset on both sides of a test;
// a cap set in one test would otherwise change the calls expected in the next.
class TexturesGLESTest : public ::testing::Test
{
  protected:
    void SetUp() override
    {
        CleanupGraphicsCaps();
        GetGraphicsCaps().maxTextureUnits = 8;
    }
    void TearDown() override { CleanupGraphicsCaps(); }

    // Loads the layer for a context level and brings it to a known state. The record is cleared
    // last, so indices such as GetCalls()[2] count from the first call of the operation under
    // test.
    void Start(GLContextLevel level)
    {
        m.Load(level);
        m.layer.ResetState(1, kGLDefaultObjectHandle, kGLDefaultObjectHandle);
        // Unit 0 holds texture 40, which the work below must put back.
        m.layer.BindTexture(0, 40, GL_TEXTURE_2D);
        m.driver.ClearCalls();
    }
    // Passes when the last recorded call binds texture 40 to GL_TEXTURE_2D again. The emptiness
    // check has to be an ASSERT, because back() on an empty vector is undefined.
    void ExpectUnitRestored()
    {
        ASSERT_FALSE(m.driver.GetCalls().empty());
        const ScriptedGLCall& last = m.driver.GetCalls().back();
        EXPECT_EQ(last.name, "glBindTexture");
        EXPECT_EQ(last.arguments, (Arguments{GL_TEXTURE_2D, 40}));
    }

    RecordedCallLayerGLES m;
};

// ES 2 requires the internal format of glTexImage2D to equal its format, hence GL_RGBA in both
// places rather than GL_RGBA8. With a single level the minifying filter must not be a mipmap
// filter, or the texture would be incomplete.
TEST_F(TexturesGLESTest, ES2TextureTakesTheUnsizedFormatAndPointFiltering)
{
    Start(kGLContextLevelES20);
    const uint32_t name = m.layer.CreateTexture(GL_TEXTURE_2D, kFormatRGBA8, 1, 1, 16, 8, 1);
    EXPECT_NE(name, 0u);
    EXPECT_EQ(m.driver.GetFirstArguments("glTexParameteri"),
              (Arguments{GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST}));
    EXPECT_EQ(m.driver.GetFirstArguments("glTexImage2D"),
              (Arguments{GL_TEXTURE_2D, 0, GL_RGBA, 16, 8, 0, GL_RGBA, GL_UNSIGNED_BYTE, 0}));
    EXPECT_EQ(m.driver.CountCalls("glGenerateMipmap"), 0u);
    ExpectUnitRestored();
}

// Without the texture storage flag the layer specifies level 0 itself and lets GL build the rest.
// A 16x16 texture has the levels 16, 8, 4, 2 and 1, so five are requested and five are returned.
TEST_F(TexturesGLESTest, MutableMipmappedTextureGetsLevelZeroThenGeneratedMips)
{
    GetGraphicsCaps().hasMipMaxLevel = true;
    GetGraphicsCaps().gles.aboveES2 = true;
    Start(kGLContextLevelES30);
    const uint32_t name = m.layer.GenTexture();
    EXPECT_EQ(m.layer.AllocateTextureStorage(name, GL_TEXTURE_2D, kFormatRGBA8, 5, 1, 16, 16, 1), 5);
    // The first bind selects the new texture and the last one restores the unit. The four
    // parameter calls come before glTexImage2D, so the filter and level range are set by the time
    // mips are generated.
    const std::vector<std::string> expected = {"glGenTextures",   "glBindTexture",    "glTexParameteri",
                                               "glTexParameteri", "glTexParameteri",  "glTexParameteri",
                                               "glTexImage2D",    "glGenerateMipmap", "glBindTexture"};
    EXPECT_EQ(m.driver.GetCallNames(), expected);
    EXPECT_EQ(m.driver.GetCalls()[2].arguments,
              (Arguments{GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST_MIPMAP_NEAREST}));
    // The max level is an index, not a count: five levels end at index 4.
    EXPECT_EQ(m.driver.GetCalls()[5].arguments, (Arguments{GL_TEXTURE_2D, GL_TEXTURE_MAX_LEVEL, 4}));
    EXPECT_EQ(m.driver.GetCalls()[6].arguments[2], GL_RGBA8);
}

// A 512x512 chain has ten levels, but the last two, 2x2 and 1x1, are smaller than a 4x4 block.
// That leaves 512, 256, 128, 64, 32, 16, 8 and 4, which is the 8 returned here.
TEST_F(TexturesGLESTest, LevelsSmallerThanABlockAreNotAllocated)
{
    GetGraphicsCaps().hasMipMaxLevel = true;
    GetGraphicsCaps().gles.hasTextureStorageFlag = true;
    Start(kGLContextLevelES30);
    EXPECT_EQ(m.layer.AllocateTextureStorage(7, GL_TEXTURE_2D, kFormatASTC4x4, 10, 1, 512, 512, 1), 8);
    EXPECT_EQ(m.driver.GetFirstArguments("glTexStorage2D"),
              (Arguments{GL_TEXTURE_2D, 8, GL_COMPRESSED_RGBA_ASTC_4x4_KHR, 512, 512}));
    EXPECT_EQ(m.driver.CountCalls("glGetTexParameteriv"), 1u);
    const std::vector<ScriptedGLCall>& calls = m.driver.GetCalls();
    // Searches the whole record because the position of this call does not matter. Eight usable
    // levels put the last index at 7.
    bool maxLevelSeven = false;
    for (const ScriptedGLCall& call : calls)
        maxLevelSeven |=
            call.name == "glTexParameteri" && call.arguments == Arguments{GL_TEXTURE_2D, GL_TEXTURE_MAX_LEVEL, 7};
    EXPECT_TRUE(maxLevelSeven);

    // With a max level the storage keeps every level the caller asked for.
    GetGraphicsCaps().gles.hasTextureMaxLevel = true;
    m.driver.ClearCalls();
    // The storage call now gets 10 levels while the return value stays 8, so the result counts
    // usable levels and not allocated ones. The six layers go to glTexStorage3D as its depth.
    EXPECT_EQ(m.layer.AllocateTextureStorage(7, GL_TEXTURE_2D_ARRAY, kFormatASTC4x4, 10, 1, 512, 512, 6), 8);
    EXPECT_EQ(m.driver.GetFirstArguments("glTexStorage3D"),
              (Arguments{GL_TEXTURE_2D_ARRAY, 10, GL_COMPRESSED_RGBA_ASTC_4x4_KHR, 512, 512, 6}));
}

// Targets with a third coordinate need the 3D upload calls even when the region is one slice deep,
// since the slice is chosen by the z offset. The format then decides between the plain and the
// compressed variant.
TEST_F(TexturesGLESTest, RegionsOfBoxTargetsUseTheThreeDimensionalCalls)
{
    GetGraphicsCaps().gles.hasTextureStorageFlag = true;
    Start(kGLContextLevelES30);
    const char data[64] = {};
    struct Case
    {
        GLenum target;
        int32_t format;
        const char* call;
    };
    const Case cases[] = {
        {GL_TEXTURE_3D, kFormatRGBA8, "glTexSubImage3D"},
        {GL_TEXTURE_2D_ARRAY, kFormatRGBA8, "glTexSubImage3D"},
        {GL_TEXTURE_CUBE_MAP_ARRAY, kFormatRGBA8, "glTexSubImage3D"},
        {GL_TEXTURE_2D_ARRAY, kFormatASTC4x4, "glCompressedTexSubImage3D"},
        {GL_TEXTURE_2D, kFormatRGBA8, "glTexSubImage2D"},
        {GL_TEXTURE_2D, kFormatASTC4x4, "glCompressedTexSubImage2D"},
    };
    for (const Case& c : cases)
    {
        m.driver.ClearCalls();
        // Mip 1, offset (4, 8, 2), size 4x4x1. The offsets are multiples of four, so the same
        // region is also valid for the 4x4 block format; 16 bytes is one such block.
        m.layer.UploadTextureRegion(9, c.target, c.format, 1, 4, 8, 2, 4, 4, 1, 16, data);
        EXPECT_EQ(m.driver.CountCalls(c.call), 1u) << c.call << " " << std::hex << c.target;
        // Clearing the record does not change the layer's bindings, so the unit has to be restored
        // in this pass for the next one to start from texture 40 too.
        ExpectUnitRestored();
    }
    m.driver.ClearCalls();
    m.layer.UploadTextureRegion(9, GL_TEXTURE_2D_ARRAY, kFormatRGBA8, 1, 4, 8, 2, 4, 4, 1, 64, data);
    Arguments arguments = m.driver.GetFirstArguments("glTexSubImage3D");
    // The last argument is the data pointer, which differs between runs, so it is dropped before
    // comparing.
    arguments.pop_back();
    EXPECT_EQ(arguments, (Arguments{GL_TEXTURE_2D_ARRAY, 1, 4, 8, 2, 4, 4, 1, GL_RGBA, GL_UNSIGNED_BYTE}));
}

// The third argument of UploadTextureLevel is the element: a face for cube maps, a layer for
// arrays. A face has its own GL target and can be specified alone with glTexImage2D, whereas a
// layer is addressed through the z offset.
TEST_F(TexturesGLESTest, LevelUploadsPickTheCallOfTheStorageKind)
{
    Start(kGLContextLevelES30);
    const char data[64] = {};
    m.layer.UploadTextureLevel(9, GL_TEXTURE_CUBE_MAP, 3, kFormatRGBA8, 0, 4, 4, 1, 64, data);
    Arguments arguments = m.driver.GetFirstArguments("glTexImage2D");
    ASSERT_FALSE(arguments.empty());
    // Cube face targets are consecutive enum values, so face 3 is GL_TEXTURE_CUBE_MAP_POSITIVE_X
    // plus 3.
    EXPECT_EQ(arguments[0], GL_TEXTURE_CUBE_MAP_POSITIVE_X + 3);
    // A layer of a mutable array was allocated whole and is filled in place.
    m.layer.UploadTextureLevel(9, GL_TEXTURE_2D_ARRAY, 5, kFormatRGBA8, 0, 4, 4, 1, 64, data);
    arguments = m.driver.GetFirstArguments("glTexSubImage3D");
    ASSERT_GE(arguments.size(), 5u);
    // Argument 4 of glTexSubImage3D is the z offset, after target, level, x and y; it carries
    // layer 5.
    EXPECT_EQ(arguments[4], 5);
    ExpectUnitRestored();
}

// Covers how engine sampling values map to GL and how missing caps change the result. The same
// wrap mode is tried with and without mirror-once support.
TEST_F(TexturesGLESTest, SamplingParametersAndSamplers)
{
    GraphicsCaps& caps = GetGraphicsCaps();
    caps.has3DTextures = true;
    caps.hasAnisotropicFiltering = true;
    caps.maxAnisotropy = 8;
    caps.hasShadowComparison = true;
    caps.supportsTextureWrapMirrorOnce = false;
    Start(kGLContextLevelES30);
    TextureParamsGLES params;
    // Wrap mode 3 falls back to GL_MIRRORED_REPEAT while mirror-once is unsupported. Anisotropy 16
    // is limited to the cap's 8. Filter mode 2 on a texture with one level gives plain GL_LINEAR
    // for minification.
    params.filterMode = 2;
    params.wrapU = 3;
    params.wrapV = 1;
    params.wrapW = 0;
    params.anisotropy = 16;
    params.shadowCompareMode = 0;
    m.layer.SetTextureParams(GL_TEXTURE_2D, params, 1);
    const std::vector<Arguments> expected = {
        {GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_MIRRORED_REPEAT},
        {GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE},
        {GL_TEXTURE_2D, GL_TEXTURE_WRAP_R, GL_REPEAT},
        {GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR},
        {GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR},
        {GL_TEXTURE_2D, GL_TEXTURE_MAX_ANISOTROPY_EXT, 8},
        {GL_TEXTURE_2D, GL_TEXTURE_COMPARE_MODE, GL_COMPARE_REF_TO_TEXTURE},
        {GL_TEXTURE_2D, GL_TEXTURE_COMPARE_FUNC, GL_LEQUAL},
    };
    // Compares the full argument lists in order, so an extra, missing or reordered parameter call
    // fails the test.
    std::vector<Arguments> recorded;
    for (const ScriptedGLCall& call : m.driver.GetCalls())
        recorded.push_back(call.arguments);
    EXPECT_EQ(recorded, expected);

    // Multisample textures have no sampling state.
    m.driver.ClearCalls();
    m.layer.SetTextureParams(GL_TEXTURE_2D_MULTISAMPLE, params, 1);
    EXPECT_TRUE(m.driver.GetCalls().empty());

    caps.supportsTextureWrapMirrorOnce = true;
    // With mirror-once supported, wrap mode 3 becomes GL_MIRROR_CLAMP_TO_EDGE.
    const uint32_t sampler = m.layer.CreateSampler(2, 3, 0, 0, 4);
    EXPECT_EQ(m.driver.CountCalls("glSamplerParameteri"), 6u);
    EXPECT_EQ(m.driver.GetFirstArguments("glSamplerParameteri"),
              (Arguments{sampler, GL_TEXTURE_WRAP_S, GL_MIRROR_CLAMP_TO_EDGE}));
    // A mutable copy of the name goes in, and the second delete of the same variable must not
    // reach GL.
    uint32_t doomed = sampler;
    m.layer.DeleteSampler(doomed);
    m.layer.DeleteSampler(doomed);
    EXPECT_EQ(m.driver.CountCalls("glDeleteSamplers"), 1u);
}

// Six faces times three mips give 18 calls, with mips as the inner loop. The 8x4 region becomes
// 4x2 and then 2x1.
TEST_F(TexturesGLESTest, CopiesEveryElementAndMipHalvingTheRegion)
{
    GetGraphicsCaps().copyTextureSupport = 1;
    Start(kGLContextLevelES31);
    const TextureCopyEndGLES source{1, GL_TEXTURE_CUBE_MAP, 0, 0, 0, 0, 0};
    const TextureCopyEndGLES destination{2, GL_TEXTURE_CUBE_MAP, 0, 1, 0, 0, 0};
    m.layer.CopyTextureImage(source, destination, 8, 4, 1, 6, 3);
    const std::vector<ScriptedGLCall>& calls = m.driver.GetCalls();
    ASSERT_EQ(calls.size(), 18u);
    // Call 2 is face 0 at the third mip: source level 0 + 2 and destination level 1 + 2, size
    // 2x1x1.
    EXPECT_EQ(calls[2].arguments,
              (Arguments{1, GL_TEXTURE_CUBE_MAP, 2, 0, 0, 0, 2, GL_TEXTURE_CUBE_MAP, 3, 0, 0, 0, 2, 1, 1}));
    // Argument 5 is the source z, which selects the cube face; the last call copies face 5.
    EXPECT_EQ(calls[17].arguments[5], 5);
    m.driver.ClearCalls();
    // Zero elements must record nothing, and neither must a full request once copy support is 0.
    m.layer.CopyTextureImage(source, destination, 8, 4, 1, 0, 3);
    GetGraphicsCaps().copyTextureSupport = 0;
    m.layer.CopyTextureImage(source, destination, 8, 4, 1, 6, 3);
    EXPECT_TRUE(m.driver.GetCalls().empty());
}

// Page sizes and sparse level counts the recording driver cannot answer.
void GL_APIENTRY AnswerPageSize(GLenum, GLenum, GLenum, GLsizei, GLint* params) { *params = 256; }
void GL_APIENTRY AnswerNoPageSize(GLenum, GLenum, GLenum, GLsizei, GLint* params) { *params = 0; }
// Other parameter names leave the caller's value untouched.
void GL_APIENTRY AnswerSevenSparseLevels(GLenum, GLenum pname, GLint* params)
{
    if (pname == GL_NUM_SPARSE_LEVELS_ARB)
        *params = 7;
}

// Page size is checked before storage is made: 1000 is not a multiple of 256, while 1024 is four
// pages.
TEST_F(TexturesGLESTest, SparseTexturesMustBeMultiplesOfThePage)
{
    Start(kGLContextLevelGL45);
    m.layer.MutableGL().glGetInternalformativ = AnswerPageSize;
    m.layer.MutableGL().glGetTexParameteriv = AnswerSevenSparseLevels;
    int32_t tileWidth = 0;
    int32_t tileHeight = 0;
    int32_t levels = 0;
    {
        LogCapture log;
        EXPECT_FALSE(
            m.layer.CreateSparseTexture(GL_TEXTURE_2D, kFormatRGBA8, 11, 1000, 1024, tileWidth, tileHeight, levels));
        EXPECT_EQ(
            log.CountMessage("Sparse textures on OpenGL must be multiple of tile size. Tile size for this format is "
                             "256x256; trying to create texture of size 1000x1024"),
            1u);
    }
    EXPECT_EQ(m.driver.CountCalls("glTexStorage2D"), 0u);
    EXPECT_TRUE(
        m.layer.CreateSparseTexture(GL_TEXTURE_2D, kFormatRGBA8, 11, 1024, 1024, tileWidth, tileHeight, levels));
    EXPECT_EQ(levels, 7);
    // With seven sparse levels, level 7 is the first of the mip tail and is committed up front.
    // Its size is 1024 >> 7 = 8 in both directions.
    EXPECT_EQ(m.driver.GetFirstArguments("glTexPageCommitment"), (Arguments{GL_TEXTURE_2D, 7, 0, 0, 0, 8, 8, 1, 1}));

    // A driver without a page size for the format places nothing (and is not divided by).
    m.layer.MutableGL().glGetInternalformativ = AnswerNoPageSize;
    LogCapture log;
    EXPECT_FALSE(
        m.layer.CreateSparseTexture(GL_TEXTURE_2D, kFormatRGBA8, 11, 1024, 1024, tileWidth, tileHeight, levels));
    EXPECT_EQ(log.CountMessage("Sparse textures on OpenGL must be multiple of tile size. Tile size for this format is "
                               "0x0; trying to create texture of size 1024x1024"),
              1u);
}

// On Mesa: every uncompressed row whose internal format ES 3 has uploads without a GL error.
TEST(TexturesGLESMesa, ByteSizedRowsAllocateAndUploadAsValidGL)
{
    CleanupGraphicsCaps();
    MesaCallLayerGLES mesa;
    std::string error;
    ASSERT_TRUE(mesa.Start(kGLContextLevelES30, 8, 8, error)) << error;
    CallLayerGLES& layer = mesa.layer;
    ASSERT_TRUE(GetGraphicsCaps().gles.hasTextureStorageFlag);
    // 16 bytes per texel for 4x4 texels, so one buffer is large enough for the widest uncompressed
    // formats.
    const unsigned char data[4 * 4 * 16] = {};
    // Errors are checked inside the loop so that a failure is reported with its format number.
    for (int32_t format : {8, 9, 12, 13, 16, 17, 20, 53, 54, 64, 65, 66, 67, 68, 69})
    {
        uint32_t name = layer.CreateTexture(GL_TEXTURE_2D, format, 1, 1, 4, 4, 1);
        layer.UploadTextureLevel(name, GL_TEXTURE_2D, 0, format, 0, 4, 4, 1, sizeof(data), data);
        layer.UploadTextureRegion(name, GL_TEXTURE_2D, format, 0, 1, 1, 0, 2, 2, 1, sizeof(data), data);
        EXPECT_TRUE(layer.CheckErrors("upload", "", 0)) << "format " << format;
        // Immutable storage is never allocated again.
        EXPECT_EQ(layer.AllocateTextureStorage(name, GL_TEXTURE_2D, format, 1, 1, 8, 8, 1), 1);
        EXPECT_TRUE(layer.CheckErrors("allocate again", "", 0)) << "format " << format;
        layer.DeleteTexture(name);
    }
    // A 3D region goes through the box call.
    uint32_t volume = layer.CreateTexture(GL_TEXTURE_3D, 8, 1, 1, 4, 4, 4);
    // Slices 1 and 2 of a volume four deep, which need 4 * 4 * 2 * 4 = 128 of the 256 bytes.
    layer.UploadTextureRegion(volume, GL_TEXTURE_3D, 8, 0, 0, 0, 1, 4, 4, 2, sizeof(data), data);
    EXPECT_TRUE(layer.CheckErrors("3D region", "", 0));
    layer.DeleteTexture(volume);
    CleanupGraphicsCaps();
}
} // namespace

} // namespace CallLayerGLESTexturesTests
