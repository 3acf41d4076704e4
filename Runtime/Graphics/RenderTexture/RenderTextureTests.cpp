/*
 * Checks render textures against a recording device, from creation and setters to activation,
 * reloads, load-time repair and grabs. A test makes a texture through the fixture, adjusts the
 * global capabilities or the descriptor, then creates or activates it and reads the outcome from
 * the texture, the captured log or the device's recorded calls. Setters run before creation,
 * because a created texture refuses most of them. Capabilities changed by one case of a loop stay
 * changed for the next, so loops either set them again or use cases that don't depend on them.
 */
#include "Runtime/Graphics/RenderTexture/RenderTexture.h"

#include "Runtime/GfxDevice/GfxDeviceSetup.h"
#include "Runtime/Graphics/RenderTexture/RenderTextureTestSupport.h"
#include "Runtime/Graphics/ScreenManager/ScreenManagerIPhone.h"
#include "Runtime/Graphics/Texture/Texture2D.h"

#include <string>

namespace
{
TEST_F(RenderTextureTest, CreateRefusesInTheOrderOfItsChecks)
{
    struct Case
    {
        int32_t width, height, dimension, maxSize;
        const char* message;
    };
    // The second case also exceeds its limit of 16, yet the cube-map message is expected, which
    // pins that check ahead of the size check. 3000 is not a power of two and is refused outright
    // over 1024; 4096 is one, so it gets the other message, for a limit too small to shrink to.
    const Case cases[] = {
        {0, 256, 2, 4096, "RenderTexture.Create failed: width & height must be larger than 0"},
        {256, 128, 4, 16, "RenderTexture.Create failed: cube maps must be power of two and width must match height"},
        {3000, 3000, 2, 1024, "RenderTexture.Create failed: requested size is too large."},
        {4096, 4096, 2, 2, "RenderTexture.Create failed: maxRenderTextureSize(2) is too small"},
    };
    for (const Case& c : cases)
    {
        GetGraphicsCaps().maxRenderTextureSize = c.maxSize;
        RenderTexture& texture = Make(c.width, c.height);
        texture.SetDimension(c.dimension);
        // Capturing starts after the setters, so the first entry read below is the one creation
        // logged.
        LogCapture log;
        EXPECT_FALSE(texture.CreateWithoutSurfaceReuse());
        EXPECT_EQ(log.CountMessage(c.message), 1u) << c.message;
        EXPECT_EQ(log.GetEntries().front().instanceID, texture.GetInstanceID());
        EXPECT_FALSE(texture.IsCreated());
    }
}

// 4096 halves twice, through 2048 to 1024, and creation succeeds with the smaller size reported by
// the texture. One colour surface is expected, since no multisampling is asked for and so no
// resolve surface is made.
TEST_F(RenderTextureTest, AnOversizedPowerOfTwoHalvesToTheLimit)
{
    GetGraphicsCaps().maxRenderTextureSize = 1024;
    RenderTexture& texture = Make(4096, 4096);
    ASSERT_TRUE(texture.CreateWithoutSurfaceReuse());
    EXPECT_EQ(texture.GetWidth(), 1024);
    EXPECT_EQ(texture.GetHeight(), 1024);
    EXPECT_EQ(m_Device->GetCallsNamed("CreateColorRenderSurfacePlatform").size(), 1u);
}

TEST_F(RenderTextureTest, UnsupportedFormatsAndFeaturesAreRefused)
{
    struct Case
    {
        void (*setUp)(RenderTexture&);
        const char* message;
    };
    // The capability changes pile up from case to case, which works because the later cases don't
    // use what was taken away: after non-power-of-two support is removed, they keep the 256 by 256
    // size. The last two cases change no capability themselves and expect cube arrays and volumes
    // to be refused as things stand.
    const Case cases[] = {
        {[](RenderTexture& t)
         {
             // Capabilities are indexed by graphics format, not by render-texture format: format
             // 11 translates to 52, and that word is cleared.
             GetGraphicsCaps().formatCaps[GetRenderTextureGraphicsFormat(11, false)] = 0;
             t.SetColorFormat(11);
         },
         "RenderTexture.Create failed: format unsupported - 11."},
        {[](RenderTexture& t)
         {
             GetGraphicsCaps().npotRenderTextureSupport = 0;
             t.SetWidth(300);
         },
         "RenderTexture.Create failed: non-power-of-two sizes not supported."},
        {[](RenderTexture& t)
         {
             GetGraphicsCaps().hasRenderToCubemap = false;
             t.SetDimension(4);
         },
         "RenderTexture.Create failed: cubemap not supported."},
        {[](RenderTexture& t) { t.SetDimension(6); },
         "RenderTexture.Create failed: CubeArray textures are not supported."},
        {[](RenderTexture& t) { t.SetDimension(3); }, "RenderTexture.Create failed: volume texture not supported."},
    };
    for (const Case& c : cases)
    {
        RenderTexture& texture = Make();
        c.setUp(texture);
        // Made after setUp, so a message logged while preparing the texture can't satisfy the
        // check.
        LogCapture log;
        EXPECT_FALSE(texture.CreateWithoutSurfaceReuse());
        EXPECT_TRUE(log.Contains(c.message)) << c.message;
    }
}

// Asks for 8 samples each time and expects the highest count that the colour and depth formats
// share. With depth granted up to 8 and colour only 2, both surfaces get 2; with no multisampled
// depth the result is 1, whatever colour can do.
TEST_F(RenderTextureTest, SamplesFallToWhatBothFormatsRender)
{
    struct Case
    {
        int32_t depthSupports;
        int32_t colorSupports;
        int32_t expected;
    };
    // 0 = no multisampled usage granted.
    const Case cases[] = {{8, 8, 8}, {4, 4, 4}, {8, 2, 2}, {0, 8, 1}};
    for (const Case& c : cases)
    {
        // AllowSamples only adds bits to the global capabilities, so without this reset the grants
        // of the 8-sample case would still hold in the later ones.
        ClearMultisampling();
        // Grants each count up to the limit: 4 gives 2 and 4, while 0 skips the loop and leaves
        // single-sampled rendering.
        for (int32_t s = 2; s <= c.depthSupports; s *= 2)
            AllowSamples(GetDepthGraphicsFormat(2), s);
        for (int32_t s = 2; s <= c.colorSupports; s *= 2)
            AllowSamples(GetRenderTextureGraphicsFormat(0, false), s);
        RenderTexture& texture = Make();
        texture.SetDepthFormat(2);
        texture.SetAntiAliasing(8);
        m_Device->ClearCalls();
        ASSERT_TRUE(texture.CreateWithoutSurfaceReuse());
        EXPECT_EQ(texture.GetColorSurfaceHandle().object->samples, c.expected);
        EXPECT_EQ(texture.GetDepthSurfaceHandle().object->samples, c.expected);
        EXPECT_EQ(texture.GetResolvedColorSurfaceHandle().IsValid(), c.expected > 1);
        // Above one sample there are two colour surfaces, the multisampled one and the one it
        // resolves into. At one sample there is nothing to resolve, so a single surface does.
        EXPECT_EQ(Calls("CreateColorRenderSurfacePlatform").size(), c.expected > 1 ? 2u : 1u);
    }
}

TEST_F(RenderTextureTest, MemorylessBitsThatCannotApplyAreDropped)
{
    RenderTexture& randomWrite = Make();
    // The changes go in as a whole descriptor, because SetRenderTextureDesc copies memoryless and
    // the random-write flag as they are given.
    RenderTextureDesc desc = randomWrite.GetRenderTextureDesc();
    desc.flags |= kRTRandomWrite;
    desc.memoryless = kMemorylessColor | kMemorylessMSAA;
    randomWrite.SetRenderTextureDesc(desc);
    LogCapture log;
    ASSERT_TRUE(randomWrite.CreateWithoutSurfaceReuse());
    EXPECT_TRUE(log.Contains("RenderTexture.Create: enableRandomWrite and RenderTextureMemoryless.Color are not "
                             "compatible, excluding RenderTextureMemoryles.Color."));
    // Both bits go, for different reasons: Color because of random write, MSAA because the texture
    // has one sample. The log is checked just for the first.
    EXPECT_EQ(randomWrite.GetRenderTextureDesc().memoryless, 0u) << "MSAA memoryless needs anti-aliasing";

    // Without random write the Color and Depth bits both survive creation, and the colour surface
    // carries the matching flag.
    RenderTexture& kept = Make();
    desc = kept.GetRenderTextureDesc();
    desc.memoryless = kMemorylessColor | kMemorylessDepth;
    kept.SetRenderTextureDesc(desc);
    ASSERT_TRUE(kept.CreateWithoutSurfaceReuse());
    EXPECT_EQ(kept.GetRenderTextureDesc().memoryless, kMemorylessColor | kMemorylessDepth);
    EXPECT_TRUE(kept.IsSampledSurfaceMemoryless());
    EXPECT_NE(kept.GetColorSurfaceHandle().object->flags & kSurfaceContentsNeverNeeded, 0);
}

// Creation itself raises depth format 0 to 1 for a depth texture, with a message. What gets
// sampled is then the depth surface: it holds the texture's device ID, while the colour surface
// object exists but has no valid ID.
TEST_F(RenderTextureTest, ADepthTextureWithoutDepthBufferGetsSixteenBits)
{
    RenderTexture& depth = Make();
    depth.SetColorFormat(kRTFormatDepth);
    LogCapture log;
    ASSERT_TRUE(depth.CreateWithoutSurfaceReuse());
    EXPECT_TRUE(log.Contains("RenderTexture.Create: Depth|ShadowMap RenderTexture requested without a depth buffer. "
                             "Changing to a 16 bit depth buffer."));
    EXPECT_EQ(depth.GetDepthFormat(), 1);
    EXPECT_FALSE(depth.GetColorSurfaceHandle().object->textureID.IsValid());
    EXPECT_EQ(depth.GetDepthSurfaceHandle().object->textureID, depth.GetDeviceTextureID());

    // A depth format is given here, so nothing needs raising. The sampling mode is expected to be
    // 0 after creation, although a descriptor starts with 2.
    RenderTexture& shadow = Make();
    shadow.SetColorFormat(kRTFormatShadowMap);
    shadow.SetDepthFormat(2);
    ASSERT_TRUE(shadow.CreateWithoutSurfaceReuse());
    EXPECT_EQ(shadow.GetShadowSamplingMode(), 0);
    EXPECT_NE(shadow.GetDepthSurfaceHandle().object->flags & 0x8, 0);
}

// Follows one texture through its bookkeeping: created, it can be found by its surface, by its
// primary and secondary texture IDs and in the list, and it counts towards the frame's memory;
// released, its bytes are taken off again.
TEST_F(RenderTextureTest, ACreatedTextureIsListedMappedAndCounted)
{
    RenderTexture& texture = Make(128, 64);
    texture.SetDepthFormat(1);
    ASSERT_TRUE(texture.CreateWithoutSurfaceReuse());
    // 8192 pixels at 4 bytes of colour (format 0) and 2 of depth (format 1) make 49152 bytes.
    EXPECT_EQ(texture.GetRuntimeMemorySize(), 128u * 64u * (4u + 2u));
    EXPECT_EQ(m_Device->GetFrameStats().screen.renderTextureBytes, int64_t(128 * 64 * 6));
    EXPECT_EQ(RenderTexture::FindBySurface(texture.GetColorSurfaceHandle().object), &texture);
    EXPECT_EQ(Texture::FindTextureByID(texture.GetDeviceTextureID()), &texture);
    EXPECT_TRUE(texture.IsSecondaryTextureIDUsed());
    EXPECT_EQ(Texture::FindTextureByID(texture.GetSecondaryTextureID()), &texture);
    EXPECT_EQ(RenderTexture::GetFirstListed(), &texture);
    texture.Release();
    EXPECT_FALSE(texture.IsCreated());
    EXPECT_EQ(m_Device->GetFrameStats().screen.renderTextureBytes, 0);
    // One destroy for the colour surface and one for the depth surface.
    EXPECT_EQ(Calls("DestroyRenderSurfacePlatform").size(), 2u);
}

TEST_F(RenderTextureTest, SettersOnACreatedTextureLogAndChangeNothing)
{
    struct Case
    {
        void (*set)(RenderTexture&);
        const char* message;
    };
    // Setters that compare values need one that differs from the current value, or they would
    // return before logging: hence 4 samples, depth 3 and mip generation off. SetWidth doesn't
    // compare, so the unchanged 256 logs too. SetShadowSamplingMode is absent because it accepts
    // created textures.
    const Case cases[] = {
        {[](RenderTexture& t) { t.SetWidth(256); },
         "Setting width of already created render texture is not supported!"},
        {[](RenderTexture& t) { t.SetHeight(8); },
         "Setting height of already created render texture is not supported!"},
        {[](RenderTexture& t) { t.SetAntiAliasing(4); },
         "Setting anti-aliasing of already created render texture is not supported!"},
        {[](RenderTexture& t) { t.SetVolumeDepth(3); },
         "Setting volume depth of already created render texture is not supported!"},
        {[](RenderTexture& t) { t.SetBindMS(true); },
         "Setting bind as Texture2DMS of already created render texture is not supported!"},
        {[](RenderTexture& t) { t.SetAutoGenerateMips(false); },
         "Setting mipmap generation of already created render texture is not supported!"},
        {[](RenderTexture& t) { t.SetSRGB(true); },
         "Setting sRGB mode of already created render texture is not supported!"},
        {[](RenderTexture& t) { t.SetUseDynamicScale(true); },
         "Setting dynamic scaling of already created render texture is not supported!"},
        {[](RenderTexture& t) { t.SetColorFormat(2); },
         "Setting color format of already created render texture is not supported!"},
        {[](RenderTexture& t) { t.SetDepthFormat(2); },
         "Setting depth format of already created render texture is not supported!"},
        {[](RenderTexture& t) { t.SetMipMap(true); },
         "Setting mipmap mode of already created render texture is not supported!"},
        {[](RenderTexture& t) { t.SetDimension(5); },
         "Setting dimension of already created render texture is not supported!"},
        {[](RenderTexture& t) { t.SetRenderTextureDesc(RenderTextureDesc()); },
         "Setting render texture desc of already created render texture is not supported!"},
    };
    RenderTexture& texture = Make();
    ASSERT_TRUE(texture.CreateWithoutSurfaceReuse());
    const RenderTextureDesc before = texture.GetRenderTextureDesc();
    for (const Case& c : cases)
    {
        LogCapture log;
        c.set(texture);
        // Exactly one message each: SetRenderTextureDesc stops at its own check and never reaches
        // the setters it would call.
        EXPECT_EQ(log.CountMessage(c.message), 1u) << c.message;
    }
    // A byte comparison is valid here because the descriptor is twelve 4-byte words with no
    // padding; a field added to it is covered without touching this test.
    EXPECT_EQ(std::memcmp(&before, &texture.GetRenderTextureDesc(), sizeof(before)), 0);
    LogCapture quiet;
    texture.SetVolumeDepth(1);
    texture.SetDepthFormat(0);
    EXPECT_EQ(quiet.GetCount(), 0u) << "setters that compare return silently on the same value";
}

// Uses an uncreated texture, so what is refused is the value and not the moment. 28, 3 and 7 are
// the first numbers past the valid ranges of colour format, depth format and dimension.
TEST_F(RenderTextureTest, SetterValueChecks)
{
    RenderTexture& texture = Make();
    LogCapture log;
    texture.SetAntiAliasing(0);
    texture.SetColorFormat(28);
    texture.SetDepthFormat(3);
    texture.SetDimension(7);
    // A valid change, needed by the next line: binding as multisampled is refused just for
    // dimensions other than 2.
    texture.SetDimension(3);
    texture.SetBindMS(true);
    EXPECT_TRUE(log.Contains("Invalid antiAliasing value (must be at least 1)"));
    EXPECT_TRUE(log.Contains("Invalid RenderTextureFormat!"));
    EXPECT_TRUE(log.Contains("Invalid DepthBufferFormat!"));
    EXPECT_TRUE(log.Contains(
        "Setting unsupported RenderTexture dimension 7 (only 2D, Cube, 3D, 2DArray, CubeArray are supported)"));
    EXPECT_TRUE(log.Contains("Invalid operation for this texture type"));
    EXPECT_EQ(texture.GetAntiAliasing(), 1);
    EXPECT_EQ(texture.GetDimension(), 3);
    // Default is not kept as 7 but replaced by the device's format as soon as it is set.
    texture.SetColorFormat(kRTFormatDefault);
    EXPECT_EQ(texture.GetColorFormat(), m_Device->GetDefaultRTFormat());
}

// Walks through the refusals in turn: no surface yet, then a surface without mips, then mips the
// device generates by itself. The last texture meets the conditions and must stay silent.
TEST_F(RenderTextureTest, GenerateMipsNeedsAColorSurfaceAndManualMips)
{
    RenderTexture& texture = Make();
    LogCapture log;
    texture.GenerateMips();
    EXPECT_TRUE(log.Contains("RenderTexture.GenerateMips failed: render texture is not rendered into yet, or does "
                             "not have a color surface."));
    ASSERT_TRUE(texture.CreateWithoutSurfaceReuse());
    texture.GenerateMips();
    EXPECT_TRUE(log.Contains("RenderTexture.GenerateMips failed: render texture does not have mip maps (set "
                             "useMipMap to true)."));
    // Automatic generation is on in a new texture, so turning mips on is enough to reach this
    // refusal.
    RenderTexture& automatic = Make();
    automatic.SetMipMap(true);
    ASSERT_TRUE(automatic.CreateWithoutSurfaceReuse());
    automatic.GenerateMips();
    EXPECT_TRUE(log.Contains("RenderTexture.GenerateMips failed:  mipmaps for this render texture are generated "
                             "automatically (set autoGenerateMips to false to disable that behavior)."));
    // 256 halves down to 1 in eight steps, which makes nine levels.
    EXPECT_EQ(automatic.GetMipCount(), 9);
    RenderTexture& manual = Make();
    manual.SetMipMap(true);
    manual.SetAutoGenerateMips(false);
    ASSERT_TRUE(manual.CreateWithoutSurfaceReuse());
    // The refusals above are still in the same capture and would spoil the count of 0.
    log.Clear();
    manual.GenerateMips();
    EXPECT_EQ(log.GetCount(), 0u);
}

TEST_F(RenderTextureTest, ReleasingTheActiveTextureWarnsOnceAndLeavesTheBackBufferActive)
{
    RenderTexture& texture = Make();
    // No create call comes first: activating an uncreated texture creates it, as the next check
    // confirms.
    RenderTexture::SetActive(&texture, 0, -1, 0, 0);
    ASSERT_TRUE(texture.IsCreated());
    EXPECT_EQ(RenderTexture::GetActive(0), &texture);
    LogCapture log;
    texture.Release();
    // The count matters as much as the text: switching to the back buffer during the release must
    // not log a second message.
    EXPECT_EQ(log.GetCount(), 1u);
    EXPECT_TRUE(log.Contains("Releasing render texture that is set to be RenderTexture.active!"));
    EXPECT_EQ(RenderTexture::GetActive(0), nullptr);
    EXPECT_TRUE(m_Device->IsRenderingToBackBuffer());
}

TEST_F(RenderTextureTest, AReloadOfGraphicsResourcesRunsWhatEachBitAsksFor)
{
    const struct
    {
        int32_t flags;
        bool renderTexturesReleased;
        bool texturesUploaded;
        // Bit 1 releases the render textures, bit 2 reaches the shader reload, which logs an error
        // here, and bit 4 uploads the textures again. 7 must do all three in one call.
        bool shaderError;
    } cases[] = {
        {1, true, false, false},
        {2, false, false, true},
        {4, false, true, false},
        {7, true, true, true},
    };
    for (const auto& entry : cases)
    {
        SCOPED_TRACE(entry.flags);
        RenderTexture& first = Make(16, 16);
        // Created but never active, next to a first texture that is created by being activated, so
        // the release is shown to reach more than the current target.
        RenderTexture& second = Make(8, 8);
        ASSERT_TRUE(second.CreateWithoutSurfaceReuse());
        RenderTexture::SetActive(&first, 0, -1, 0, 0);
        Object* object = Object::Produce(nullptr, Texture2D::GetClassType(), 0, kMemBaseObject, kCreateObjectDefault);
        auto& texture = *static_cast<Texture2D*>(object);
        ASSERT_TRUE(texture.InitTexture(4, 4, kTexFormatRGBA32, 0));
        texture.UploadToGfxDevice();
        // Drops the upload made just above; an UploadTexture2D found later can then come from the
        // reload alone.
        m_Device->ClearCalls();
        LogCapture log;

        ReloadGraphicsResources(entry.flags);
        // True just when both textures are gone, so a release that missed one of them fails the
        // cases with bit 1.
        EXPECT_EQ(!first.IsCreated() && !second.IsCreated(), entry.renderTexturesReleased);
        EXPECT_EQ(RenderTexture::GetActive(0) == nullptr, entry.renderTexturesReleased);
        EXPECT_EQ(!Calls("UploadTexture2D").empty(), entry.texturesUploaded);
        EXPECT_EQ(log.Contains("Cannot reload shaders on this platform"), entry.shaderError);
        DestroySingleObject(object);
        // For flags 2 and 4 this texture is still created and active; releasing it returns the
        // device to the back buffer before the next case.
        first.Release();
        second.Release();
    }
}

TEST_F(RenderTextureTest, SetActiveSetsTheViewportOfTheTarget)
{
    // The resolution is global state: it is reset here to start from a known point and again at
    // the end so that 320 by 480 doesn't reach other tests.
    ResetScreenManagerIPhoneState();
    SetCurrentResolution(320, 480);
    RenderTexture& texture = Make(128, 64);
    RenderTexture::SetActive(&texture, 0, -1, 0, 0);
    EXPECT_EQ(m_Device->GetViewport(), RectInt(0, 0, 128, 64));
    // For a texture the projection is inverted exactly when the device doesn't use top-left
    // texture coordinates; for the back buffer below it is not inverted.
    EXPECT_TRUE(m_Device->GetInvertProjectionMatrix() != GetGraphicsCaps().usesTopLeftTextureCoordinates);

    RenderTexture::SetActive(nullptr, 0, -1, 0, 0);
    EXPECT_EQ(m_Device->GetViewport(), RectInt(0, 0, 320, 480)) << "the back buffer without a camera: the screen";
    EXPECT_FALSE(m_Device->GetInvertProjectionMatrix());

    FixedCameraState camera(640, 480);
    camera.rendering = true;
    GetRenderManager()->SetCurrentCamera(&camera);
    RenderTexture::SetActive(nullptr, 0, -1, 0, 0);
    // The camera's viewport of 10.25, 20.5, 100, 50 is rounded to whole pixels, with 20.5 going up
    // to 21.
    EXPECT_EQ(m_Device->GetViewport(), RectInt(10, 21, 100, 50)) << "the rendering camera's screen viewport";
    // An unlikely rectangle, so that a viewport reset by the next call would show.
    m_Device->SetViewport(RectInt(1, 2, 3, 4));
    RenderTexture::SetActive(&texture, 0, -1, 0, kActiveKeepViewport);
    EXPECT_EQ(m_Device->GetViewport(), RectInt(1, 2, 3, 4));
    // The camera lives on this test's stack, so the manager must let go of its pointer before the
    // test returns.
    GetRenderManager()->SetCurrentCamera(nullptr);
    ResetScreenManagerIPhoneState();
}

// Single-pass stereo splits the target by the camera's eye rectangles. At a width of 101 each half
// is 50.5, and both the width and the right eye's start round to 51, so the two rectangles
// together reach 102, one pixel past the target.
TEST_F(RenderTextureTest, SinglePassStereoGivesEachEyeItsViewportAndScissorRectangle)
{
    RenderTexture& texture = Make(101, 64);
    FixedCameraState camera(640, 480);
    camera.rendering = true;
    GetRenderManager()->SetCurrentCamera(&camera);
    RenderTexture::SetActive(&texture, 0, -1, 0, 0);
    EXPECT_EQ(m_Device->GetStereoViewport(1), RectInt()) << "no single-pass stereo: the eyes are left alone";

    m_Device->SetSinglePassStereo(2);
    RenderTexture::SetActive(&texture, 0, -1, 0, 0);
    EXPECT_EQ(m_Device->GetStereoViewport(0), RectInt(0, 0, 51, 64));
    EXPECT_EQ(m_Device->GetStereoViewport(1), RectInt(51, 0, 51, 64)) << "each value rounded on its own";
    EXPECT_EQ(m_Device->GetStereoState().scissorRects[1], RectInt(51, 0, 51, 64));

    GetRenderManager()->SetCurrentCamera(nullptr);
    // With no camera there are no eye rectangles to scale, so the values set here must survive,
    // and the scissor rectangle is expected to follow them.
    m_Device->SetStereoViewport(1, RectInt(5, 6, 7, 8));
    RenderTexture::SetActive(&texture, 0, -1, 0, 0);
    EXPECT_EQ(m_Device->GetStereoViewport(1), RectInt(5, 6, 7, 8)) << "without a camera the device's own";
    EXPECT_EQ(m_Device->GetStereoState().scissorRects[1], RectInt(5, 6, 7, 8));
    m_Device->SetSinglePassStereo(0);
}

TEST_F(RenderTextureTest, ContentsNotNeededBecomeTheLoadActionsOfTheBind)
{
    RenderTexture& texture = Make();
    texture.SetDepthFormat(1);
    ASSERT_TRUE(texture.CreateWithoutSurfaceReuse());
    texture.GetColorSurfaceHandle().object->loadAction = kLoadActionClear;
    // Creation is over by now, so the one bind counted below belongs to SetActive.
    m_Device->ClearCalls();
    RenderTexture::SetActive(&texture, 0, -1, 0, kActiveDepthContentsNotNeeded);
    const auto binds = Calls("SetRenderTargetsImpl");
    ASSERT_EQ(binds.size(), 1u);
    EXPECT_EQ(binds[0].arguments, "targets(1 flags 0x2 depth yes)");
    // If the action stayed on the surface, the next bind would apply it a second time.
    EXPECT_EQ(texture.GetColorSurfaceHandle().object->loadAction, 0) << "the pending action is consumed";
}

TEST_F(RenderTextureTest, LoadTimeClampsRepairTheDescriptor)
{
    struct Case
    {
        RenderTextureDesc stored;
        const char* error;
    };
    // Each descriptor starts from valid defaults and gets one bad format or dimension, while the
    // loop adds a width of 0 and 64 samples to all three. Loading must log the bad field with its
    // replacement and quietly bring the others to 1 and 32.
    Case cases[3];
    cases[0].stored.colorFormat = 28;
    cases[0].error = "RenderTexture has an invalid color format 28; using 0.";
    cases[1].stored.depthFormat = 3;
    cases[1].error = "RenderTexture has an invalid depth format 3; using 0.";
    cases[2].stored.dimension = 9;
    cases[2].error = "RenderTexture has an invalid dimension 9; using 2.";
    for (Case& c : cases)
    {
        c.stored.width = 0;
        c.stored.antiAliasing = 64;
        RenderTexture& texture = Make();
        texture.SetRenderTextureDesc(RenderTextureDesc());
        // As a read would leave it: the words stored without the setters' checks.
        const_cast<RenderTextureDesc&>(texture.GetRenderTextureDesc()) = c.stored;
        LogCapture log;
        texture.OnCreatedOrLoaded(0);
        EXPECT_TRUE(log.Contains(c.error)) << c.error;
        const RenderTextureDesc& d = texture.GetRenderTextureDesc();
        EXPECT_EQ(d.width, 1);
        EXPECT_EQ(d.antiAliasing, 32);
        EXPECT_TRUE(d.colorFormat >= 0 && d.colorFormat < kRenderTextureFormatCount);
        EXPECT_TRUE(d.depthFormat >= 0 && d.depthFormat < kDepthFormatCount);
        EXPECT_TRUE(d.dimension >= 2 && d.dimension <= 6);
        // Repaired values must also be usable: a descriptor that is in range but can't be created
        // would fail here.
        EXPECT_TRUE(texture.CreateWithoutSurfaceReuse());
    }
}

TEST_F(RenderTextureTest, GrabPixelsClampsTheRectangleAndCounts)
{
    RenderTexture& texture = Make(64, 32);
    // Horizontally the request covers -8 to 92 and is cut to 0 to 64; vertically it covers -4 to
    // 96 and is cut to 0 to 32.
    texture.GrabPixels(-8, -4, 100, 100);
    const auto grabs = Calls("GrabIntoRenderTexture");
    ASSERT_EQ(grabs.size(), 1u);
    EXPECT_EQ(grabs[0].arguments, "surface,(0 0 64 32)");
    EXPECT_EQ(m_Device->GetFrameStats().renderTextureGrabs, 1);

    // Into given surfaces the rectangle goes as it is, and counts too.
    RenderTexture::GrabIntoSurfaces(texture.GetColorSurfaceHandle(), texture.GetDepthSurfaceHandle(), 4, 2, 200, 8);
    // The first grab is still recorded, so the second is at index 1. Its width of 200 goes through
    // uncut although the texture is 64 wide: clamping belongs to GrabPixels, and callers of the
    // surface form must pass a fitting rectangle themselves.
    ASSERT_EQ(Calls("GrabIntoRenderTexture").size(), 2u);
    EXPECT_EQ(Calls("GrabIntoRenderTexture")[1].arguments, "surface,(4 2 200 8)");
    EXPECT_EQ(m_Device->GetFrameStats().renderTextureGrabs, 2);
}
} // namespace
