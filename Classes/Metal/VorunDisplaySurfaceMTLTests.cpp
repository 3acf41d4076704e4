/*
 * Builds surfaces from rendering requests with the Metal steps and checks the formats, sizes,
 * sample counts and labels of the textures that result. The fixture owns one record and gives it a
 * system device and a layer; Recreate hands both to RecreateDisplaySurface and returns which parts
 * were made again. Several tests recreate the same record twice, since what must stay untouched
 * matters as much as what is replaced. The system configuration, the multisampling switch and the
 * compatibility patches are shared by the whole process, so they are set up before the surface is
 * made and put back afterwards.
 */
#include "Classes/Metal/VorunDisplaySurfaceMTL.h"

#include "Classes/Services/RenderingAPI.h"
#include "Classes/Services/VorunMetalShell.h"

#include <gtest/gtest.h>

namespace
{
class MetalDisplaySurface : public testing::Test
{
  protected:
    void SetUp() override
    {
        // Clears whatever an earlier test left in the shared configuration before this fixture's
        // own sample counts go in.
        ResetMetalSystemConfiguration();
        GetMetalSystemConfiguration().sampleCounts = {1, 4};
        surface.device = MTLCreateSystemDefaultDevice();
        surface.layer = MetalNew<CAMetalLayer>();
        EnableMetalMultisampling();
    }
    void TearDown() override
    {
        SetDisplayMultisampleSupported(false);
        // Assigning an empty record drops the textures, the layer and the device while the
        // configuration they were made under is still in place.
        surface = VorunDisplaySurfaceMTL();
        ResetMetalSystemConfiguration();
    }
    // The width and height are the screen's size; the rendering size comes from the request. The
    // result is a set of bits, one for each part made again, and 0 when the request changes
    // nothing.
    uint32_t Recreate(const RenderingSurfaceParams& request, uint32_t width = 1280, uint32_t height = 720)
    {
        return RecreateDisplaySurface(surface, request, width, height, GetDisplaySurfaceStepsMTL());
    }
    VorunDisplaySurfaceMTL surface;
};

TEST(MetalDisplayColorFormat, WideColourAndSRGBChooseTheFormat)
{
    // The two wishes are independent: sRGB moves either format up by one, 80 to 81 and 554 to 555.
    EXPECT_EQ(MetalDisplayColorFormat(0, 0), 80);
    EXPECT_EQ(MetalDisplayColorFormat(0, 1), 81);
    EXPECT_EQ(MetalDisplayColorFormat(1, 0), 554);
    EXPECT_EQ(MetalDisplayColorFormat(1, 1), 555);
}

TEST_F(MetalDisplaySurface, TheLayerTakesTheFormatAndThreeProxyTexturesOfTheScreensSize)
{
    RenderingSurfaceParams request;
    request.useSRGB = 1;
    request.framebufferOnly = 1;
    // A record that has never been built makes all four parts, even though no off-screen target
    // comes out of it here.
    EXPECT_EQ(Recreate(request), kRecreatedSystem | kRecreatedTarget | kRecreatedDepth | kRecreatedEngineBuffers);
    EXPECT_EQ(surface.layer->pixelFormat(), 81);
    EXPECT_EQ(surface.colorFormat, 81u);
    EXPECT_TRUE(surface.layer->framebufferOnly());
    EXPECT_TRUE(surface.layer->drawsAsynchronously());
    EXPECT_FALSE(surface.layer->presentsWithTransaction());
    for (const MetalRef<MTLTexture>& proxy : surface.proxyTextures)
    {
        ASSERT_TRUE(proxy);
        EXPECT_EQ(proxy->width(), 1280u);
        EXPECT_EQ(proxy->height(), 720u);
        EXPECT_EQ(proxy->pixelFormat(), 81);
        EXPECT_EQ(proxy->usage(), 5u);
    }
    EXPECT_EQ(surface.systemColorTexture.get(), surface.proxyTextures[0].get());
    // Same sizes, no multisampling: the engine draws straight into the screen's texture.
    EXPECT_FALSE(surface.targetColorRT);
    EXPECT_FALSE(surface.targetAAColorRT);

    // A format change alone remakes nothing; the format is taken when the screen's buffer is made
    // again (here the screen turned).
    request.useWideColor = 1;
    // The record still holds the sRGB format alone after this call. Code that changes the colour
    // wish cannot count on the layer following until the screen's buffer is remade.
    EXPECT_EQ(Recreate(request), 0u);
    EXPECT_EQ(surface.layer->pixelFormat(), 81);
    Recreate(request, 720, 1280);
    EXPECT_EQ(surface.layer->pixelFormat(), 555);
    EXPECT_EQ(surface.proxyTextures[2]->pixelFormat(), 555);
}

TEST_F(MetalDisplaySurface, AnUnsupportedSampleCountMakesFourSampleTexturesWhileTheRecordKeepsTheRequest)
{
    RenderingSurfaceParams request;
    // Eight is not among the fixture's counts of 1 and 4, so the textures fall back to 4.
    request.sampleCount = 8;
    request.renderWidth = 640;
    request.renderHeight = 360;
    Recreate(request);
    EXPECT_EQ(surface.sampleCount, 8);
    ASSERT_TRUE(surface.targetAAColorRT);
    EXPECT_EQ(surface.targetAAColorRT->sampleCount(), 4u);
    EXPECT_EQ(surface.targetAAColorRT->textureType(), MTLTextureType2DMultisample);
    EXPECT_EQ(surface.targetAAColorRT->label(), "targetAAColorRT");
    ASSERT_TRUE(surface.targetColorRT);
    EXPECT_EQ(surface.targetColorRT->label(), "targetColorRT");
    EXPECT_EQ(surface.targetColorRT->width(), 640u);
    EXPECT_EQ(surface.targetColorRT->sampleCount(), 1u);
    ASSERT_TRUE(surface.depthTexture);
    // Metal wants all attachments of a pass to have the same sample count, so depth and stencil
    // must follow the replaced count of 4 and not the 8 kept in the record.
    EXPECT_EQ(surface.depthTexture->sampleCount(), 4u);
    EXPECT_EQ(surface.stencilTexture->sampleCount(), 4u);
    EXPECT_EQ(surface.depthTexture->width(), 640u);
}

TEST_F(MetalDisplaySurface, FourSamplesAtTheScreensSizeStillMakeAnUnlabelledResolveTarget)
{
    RenderingSurfaceParams request;
    request.sampleCount = 4;
    Recreate(request);
    ASSERT_TRUE(surface.targetAAColorRT);
    EXPECT_EQ(surface.targetAAColorRT->sampleCount(), 4u);
    ASSERT_TRUE(surface.targetColorRT);
    // The label is the visible difference from a target made for a differing size, which is named
    // "targetColorRT". The texture is needed all the same: the four samples must be resolved into
    // a single-sample image before the present.
    EXPECT_EQ(surface.targetColorRT->label(), "");
    EXPECT_EQ(surface.targetColorRT->textureType(), MTLTextureType2D);
    EXPECT_EQ(surface.targetColorRT->sampleCount(), 1u);
    EXPECT_EQ(surface.targetColorRT->width(), 1280u);
}

TEST_F(MetalDisplaySurface, DepthAndStencilAreMadeEvenWithNoDepthStencil)
{
    RenderingSurfaceParams request;
    // On Metal the wish does not keep the two textures from being made, so code after the
    // recreation can count on both being there.
    request.noDepthStencil = 1;
    Recreate(request);
    ASSERT_TRUE(surface.depthTexture);
    ASSERT_TRUE(surface.stencilTexture);
    EXPECT_EQ(surface.depthTexture->pixelFormat(), 252);
    EXPECT_EQ(surface.stencilTexture->pixelFormat(), 253);
    EXPECT_EQ(surface.depthTexture->usage(), 4u);
    EXPECT_EQ(surface.stencilTexture->usage(), 4u);
}

TEST_F(MetalDisplaySurface, ATurnedScreenGetsNewProxiesAndAnOffScreenTargetOnlyWhileTheSizesDiffer)
{
    RenderingSurfaceParams request;
    Recreate(request);
    const MTLTexture* firstProxy = surface.proxyTextures[0].get();
    // The same request again changes nothing.
    EXPECT_EQ(Recreate(request), 0u);
    EXPECT_EQ(surface.proxyTextures[0].get(), firstProxy);
    // Turned: the screen's buffer and everything after it are made again.
    EXPECT_EQ(Recreate(request, 720, 1280) & kRecreatedSystem, kRecreatedSystem);
    EXPECT_EQ(surface.proxyTextures[0]->width(), 720u);
    EXPECT_FALSE(surface.targetColorRT);
    request.renderWidth = 360;
    request.renderHeight = 640;
    Recreate(request, 720, 1280);
    ASSERT_TRUE(surface.targetColorRT);
    EXPECT_EQ(surface.targetColorRT->width(), 360u);
    // Depth follows the rendering size, 360 x 640, and not the turned screen's 720 x 1280, since
    // it is used together with the off-screen target.
    EXPECT_EQ(surface.depthTexture->height(), 640u);
}

TEST_F(MetalDisplaySurface, TheDrawablesTextureReplacesTheProxyOnlyWhenOneIsAvailable)
{
    Recreate(RenderingSurfaceParams());
    surface.layer->setDrawableSize({1280, 720}); // the view's size
    MTLTexture* const proxy = surface.proxyTextures[0].get();
    surface.layer->SetWithholdDrawables(true);
    // With no drawable to be had, the call returns null and leaves the placeholder in place, so
    // the record never loses its colour texture.
    EXPECT_EQ(VorunAcquireDrawableTexture(&surface), nullptr);
    EXPECT_EQ(surface.systemColorTexture.get(), proxy);
    surface.layer->SetWithholdDrawables(false);
    MTLTexture* const drawn = VorunAcquireDrawableTexture(&surface);
    ASSERT_NE(drawn, nullptr);
    EXPECT_EQ(surface.systemColorTexture.get(), drawn);
    EXPECT_EQ(drawn->width(), 1280u);
    EXPECT_EQ(drawn->pixelFormat(), 80);
    EXPECT_EQ(VorunAcquireDrawableTexture(&surface), drawn); // one drawable per frame
    // No end-of-frame step runs in this test, so the drawable is dropped by hand.
    surface.drawable = nullptr;
}

TEST_F(MetalDisplaySurface, ADeviceWithoutTheSampleCountQueryIsPatchedToAnswerOneAndFour)
{
    MetalSystemConfiguration& configuration = GetMetalSystemConfiguration();
    // The system could do 2 and 8 samples, but with the query missing nobody can ask it. The
    // patched answer is fixed at 1 and 4 and does not look at this list.
    configuration.sampleCounts = {1, 2, 4, 8};
    configuration.missingMethods.insert("MTLDevice supportsTextureSampleCount:");
    MetalRef<MTLDevice> device = MTLCreateSystemDefaultDevice();
    PatchMetalCompatibility(device.get());
    EXPECT_TRUE(MetalCompatibilityPatched());
    EXPECT_TRUE(MetalRespondsToSelector("MTLDevice", "supportsTextureSampleCount:"));
    EXPECT_TRUE(device->supportsTextureSampleCount(1));
    EXPECT_FALSE(device->supportsTextureSampleCount(2));
    EXPECT_TRUE(device->supportsTextureSampleCount(4));
    EXPECT_FALSE(device->supportsTextureSampleCount(8));
    surface.device = device;
    RenderingSurfaceParams request;
    // Two samples are refused by the patched query, so the request ends up with 4 like any other
    // unsupported count.
    request.sampleCount = 2;
    Recreate(request);
    EXPECT_EQ(surface.targetAAColorRT->sampleCount(), 4u);
    ResetShellMetalObjects();
}

TEST_F(MetalDisplaySurface, ADescriptorClassWithoutUsageIsPatchedToIgnoreItAndAnswerZero)
{
    MetalSystemConfiguration& configuration = GetMetalSystemConfiguration();
    configuration.missingMethods.insert("MTLTextureDescriptor usage");
    configuration.missingMethods.insert("MTLTextureDescriptor setUsage:");
    MetalResetValidationErrors();
    // The descriptor is made before the patch on purpose: the methods are added to the class, so
    // an object that already exists gains them too.
    MetalRef<MTLTextureDescriptor> descriptor =
        MTLTextureDescriptor::texture2DDescriptorWithPixelFormat(MTLPixelFormatBGRA8Unorm, 4, 4, false);
    // Unpatched, the system has no such selectors.
    descriptor->setUsage(5);
    EXPECT_EQ(MetalValidationErrorCount(), 1);
    // The error just provoked is wiped, so that the zero expected at the end covers the patched
    // calls alone.
    MetalResetValidationErrors();

    MetalRef<MTLDevice> device = MTLCreateSystemDefaultDevice();
    PatchMetalCompatibility(device.get());
    EXPECT_TRUE(MetalRespondsToSelector("MTLTextureDescriptor", "setUsage:"));
    EXPECT_TRUE(MetalRespondsToSelector("MTLTextureDescriptor", "usage"));
    descriptor->setUsage(5);
    // The added setter throws the value away, so the 5 set above reads back as 0.
    EXPECT_EQ(descriptor->usage(), 0u);
    // The surfaces are made without a complaint.
    surface.device = device;
    RenderingSurfaceParams request;
    request.sampleCount = 4;
    request.renderWidth = 640;
    request.renderHeight = 360;
    Recreate(request);
    EXPECT_TRUE(surface.targetAAColorRT);
    EXPECT_TRUE(surface.depthTexture);
    EXPECT_EQ(MetalValidationErrorCount(), 0) << MetalLastValidationError();
    ResetShellMetalObjects();
}

TEST_F(MetalDisplaySurface, ADeviceWithTheQueryIsLeftAlone)
{
    MetalRef<MTLDevice> device = MTLCreateSystemDefaultDevice();
    PatchMetalCompatibility(device.get());
    // A null entry means no replacement was installed, so the refusal of 2 samples below is the
    // system's own answer.
    EXPECT_EQ(GetMetalSystemConfiguration().addedSupportsTextureSampleCount, nullptr);
    EXPECT_FALSE(device->supportsTextureSampleCount(2)); // this fixture's system: 1 and 4
    EXPECT_EQ(GetMetalSystemConfiguration().addedUsage, nullptr);
    ResetShellMetalObjects();
}
} // namespace

TEST_F(MetalDisplaySurface, ATextureCacheTargetSharesItsPixelBuffersBytesAndGoesWithTheTarget)
{
    VorunSetSelectedRenderingAPI(apiMetal);
    RenderingSurfaceParams request;
    request.useTextureCache = 1;
    Recreate(request);
    ASSERT_TRUE(HasCVTextureCache(surface.cvTextureCache));
    ASSERT_NE(surface.cvPixelBuffer, nullptr);
    // Asking for a cache forces a target even though the rendering and screen sizes are equal.
    ASSERT_TRUE(surface.targetColorRT) << "at the screen's size too";
    EXPECT_EQ(surface.targetColorRT.get(), GetMetalTextureFromCVTextureCache(surface.cvTextureCacheTexture));
    EXPECT_EQ(surface.targetColorRT->width(), 1280u);
    EXPECT_EQ(surface.targetColorRT->usage(), 5u);
    EXPECT_EQ(surface.targetColorRT->label(), "targetColorRT");
    // The texture and the pixel buffer share one block of memory, so what is drawn into the target
    // can be read from the buffer without a copy.
    EXPECT_EQ(surface.targetColorRT->SampleImage(0, 0, 0, 0), surface.cvPixelBuffer->BaseAddress());
    EXPECT_TRUE(surface.cvPixelBuffer->Attributes().metalCompatible);

    // Switching the cache off must remake the target although no size has changed; otherwise the
    // record would go on using a texture whose pixel buffer is gone.
    request.useTextureCache = 0;
    Recreate(request);
    EXPECT_FALSE(HasCVTextureCache(surface.cvTextureCache));
    EXPECT_EQ(surface.cvPixelBuffer, nullptr);
    EXPECT_FALSE(surface.targetColorRT) << "equal sizes without a cache: no target";
    ResetShellMetalObjects();
    VorunSetSelectedRenderingAPI(apiOpenGLES3);
}
