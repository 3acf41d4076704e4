/*
 * Pins down the translation from the engine's format codes to Metal's enums, and the vertex
 * descriptor built from a channel layout, a program's inputs and the stream strides. Both tests
 * call plain functions with literal inputs, so neither sets up a Metal device. The first walks a
 * table of texture formats and then spot-checks the render-texture, depth, stencil and block-width
 * lookups; the second builds one descriptor and reads back its attribute and layout slots.
 */
#include "Runtime/GfxDevice/metal/MetalPixelFormats.h"
#include "Runtime/GfxDevice/metal/VertexDeclarationMetal.h"

#include <gtest/gtest.h>

TEST(MetalPixelFormats, TextureAndRenderTextureFormatsMapAsTheTablesSay)
{
    struct Case
    {
        TextureFormat format;
        bool sRGB;
        MTLPixelFormat expected;
        // The engine format expected back through the third argument. RGB24 is answered with the
        // four-byte RGBA32, while the ASTC, PVRTC and DXT1 rows get their own format back, DXT1
        // even though it has no Metal format here.
        TextureFormat data;
    };
    const Case cases[] = {
        {kTexFormatRGB24, false, MTLPixelFormatRGBA8Unorm, kTexFormatRGBA32},
        {kTexFormatRGB24, true, MTLPixelFormatRGBA8Unorm_sRGB, kTexFormatRGBA32},
        {kTexFormatARGB4444, false, MTLPixelFormatABGR4Unorm, kTexFormatRGBA4444},
        {kTexFormatASTC_RGB_4x4, false, MTLPixelFormatASTC_4x4_LDR, kTexFormatASTC_RGB_4x4},
        {kTexFormatASTC_RGBA_4x4, true, MTLPixelFormatASTC_4x4_sRGB, kTexFormatASTC_RGBA_4x4},
        {kTexFormatPVRTC_RGB4, true, MTLPixelFormatPVRTC_RGB_4BPP_sRGB, kTexFormatPVRTC_RGB4},
        {kTexFormatDXT1, false, MTLPixelFormatInvalid, kTexFormatDXT1},
    };
    for (const Case& c : cases)
    {
        TextureFormat data;
        EXPECT_EQ(TextureFormatToMetal(c.format, c.sRGB, data), c.expected) << c.format;
        EXPECT_EQ(data, c.data) << c.format;
    }
    EXPECT_EQ(RenderTextureFormatToMetal(16, false), MTLPixelFormatR8Unorm);
    EXPECT_EQ(RenderTextureFormatToMetal(16, true), MTLPixelFormatR8Unorm_sRGB);
    // The -1 makes sure that codes below zero are rejected as well as those without a colour
    // format.
    for (int32_t noColor : {1, 3, 21, 28, -1})
        EXPECT_EQ(RenderTextureFormatToMetal(noColor, false), MTLPixelFormatInvalid) << noColor;
    EXPECT_EQ(DepthPixelFormat(1), MTLPixelFormatDepth32Float);
    EXPECT_EQ(StencilPixelFormat(1), MTLPixelFormatInvalid);
    EXPECT_EQ(StencilPixelFormat(2), MTLPixelFormatStencil8);
    // Widths are in texels; an uncompressed format counts as a block one texel wide.
    EXPECT_EQ(MetalFormatBlockWidth(MTLPixelFormatPVRTC_RGBA_2BPP), 16u);
    EXPECT_EQ(MetalFormatBlockWidth(MTLPixelFormatPVRTC_RGB_4BPP_sRGB), 8u);
    EXPECT_EQ(MetalFormatBlockWidth(MTLPixelFormatASTC_10x10_sRGB), 10u);
    EXPECT_EQ(MetalFormatBlockWidth(MTLPixelFormatRGBA16Float), 1u);
}

TEST(MetalVertexDescriptors, ChannelsBecomeAttributesAndStreamsLayouts)
{
    EXPECT_EQ(MetalVertexFormatForChannel(2, 4), MTLVertexFormatUChar4Normalized);
    EXPECT_EQ(MetalVertexFormatForChannel(3, 4), MTLVertexFormatUChar4Normalized);
    EXPECT_EQ(MetalVertexFormatForChannel(1, 1), MTLVertexFormatInvalid);
    EXPECT_EQ(MetalVertexFormatForChannel(12, 0x81), MTLVertexFormatInt); // upper dimension bits are ignored

    // An entry reads stream, offset, format code, dimension: {2, 4, 2, 4} is four components of
    // format 2 at byte 4 of stream 2.
    VertexChannelLayout layout{};
    layout.channels[0] = {0, 0, 0, 3}; // position, stream 0
    layout.channels[1] = {1, 0, 1, 4}; // half4 in stream 1
    layout.channels[2] = {2, 4, 2, 4}; // colour in stream 2 at offset 4
    layout.channels[3] = {3, 0, 0, 2}; // stream 3, not read by the program
    VertexDeclarationMetal declaration(layout);
    MetalVertexProgramInputs program{};
    // Bits 0 to 2 select channels 0 to 2, which keeps channel 3 out although the layout and the
    // strides describe it.
    program.channelMask = 0x7;
    program.attributeIndex[0] = 0;
    // Channel and attribute numbers need not agree: channel 1 has to land in slot 5.
    program.attributeIndex[1] = 5;
    program.attributeIndex[2] = 2;
    const uint8_t strides[4] = {12, 255, 0, 8};
    MTLVertexDescriptor descriptor;
    // With base 10, stream s reads buffer 10 + s.
    MetalBuildVertexDescriptor(program, declaration, strides, 10, descriptor);

    EXPECT_EQ(descriptor.attributes[0].format, MTLVertexFormatFloat3);
    EXPECT_EQ(descriptor.attributes[0].bufferIndex, 10u);
    // The attribute is filled in even though stride 255 leaves its stream without a layout.
    EXPECT_EQ(descriptor.attributes[5].format, MTLVertexFormatHalf4);
    EXPECT_EQ(descriptor.attributes[2].bufferIndex, 12u); // stream 2 reads buffer 12
    EXPECT_EQ(descriptor.attributes[2].offset, 4u);
    EXPECT_EQ(descriptor.layouts[10].stride, 12u);
    EXPECT_EQ(descriptor.layouts[10].stepFunction, MTLVertexStepFunctionPerVertex);
    EXPECT_EQ(descriptor.layouts[11].stride, 0u);  // stride 255: no layout
    EXPECT_EQ(descriptor.layouts[12].stride, 16u); // stride 0: a constant stream
    EXPECT_EQ(descriptor.layouts[12].stepFunction, MTLVertexStepFunctionConstant);
    EXPECT_EQ(descriptor.layouts[12].stepRate, 0u);
    EXPECT_EQ(descriptor.layouts[13].stride, 0u); // no read channel uses stream 3
}
