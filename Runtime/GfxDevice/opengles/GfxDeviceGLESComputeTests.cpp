// Compute programs and random-write targets of the OpenGL ES device on Mesa at level 3: a dispatch
// writes a storage buffer and an image that read back, uniform size checks, link failures, the
// random-write slots, sRGB images bound through a linear view (or nowhere without views), atomic
// counters through the shared scratch slots, buffer textures and the storage barrier after writes.
#include "Runtime/GfxDevice/opengles/GfxDeviceGLES.h"

#include "Runtime/GfxDevice/opengles/BufferGLES.h"
#include "Runtime/GfxDevice/opengles/DataBufferGLES.h"
#include "Runtime/GfxDevice/opengles/GLTextureRecord.h"
#include "Runtime/GfxDevice/opengles/TestSupport/MesaGfxDeviceGLES.h"
#include "Runtime/Shaders/Material/ComputeShader.h"
#include "Runtime/TestSupport/LogCapture.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

namespace GfxDeviceGLESComputeTests
{

namespace
{
// SetUp passes this to Start and then requires the context to come up at kGLContextLevelES31, so
// the value and that check have to change together.
constexpr int32_t kShellAPIForLevel3 = 4;
constexpr int32_t kFormatRGBA8 = 8;
// OpenGL ES has no sRGB image format, so a texture uploaded with this one cannot be bound as an
// image under its own format. The linear-view test depends on that.
constexpr int32_t kFormatRGBA8SRGB = 4;

// One group is 4 x 4 invocations, so i runs over 0 to 15 and every element of a 16-element buffer
// is written once. With _Scale 3 and _Offset.x 5, invocation (2, 1) has i = 6 and stores 23. The
// explicit uniform locations let the tests address _Scale and _Offset without reflection.
constexpr const char* kKernel = R"(#version 310 es
layout(local_size_x = 4, local_size_y = 4) in;
layout(rgba8, binding = 0) writeonly uniform highp image2D image;
layout(std430, binding = 1) buffer Values { uint values[]; };
layout(location = 0) uniform uint _Scale;
layout(location = 1) uniform vec4 _Offset;
void main()
{
    uint i = gl_GlobalInvocationID.y * 4u + gl_GlobalInvocationID.x;
    values[i] = i * _Scale + uint(_Offset.x);
    imageStore(image, ivec2(gl_GlobalInvocationID.xy), vec4(float(gl_GlobalInvocationID.x) / 3.0, 0.0, 1.0, 1.0));
}
)";

// Describes one non-array uniform by location, leaving the name at 0. Type 5 goes with uint
// uniforms and 0 with float ones, as the reflection test also expects; vector is the number of
// components.
ComputeShaderParam Param(int32_t location, int32_t type, int32_t vector)
{
    return ComputeShaderParam{0, type, location, 1, 1, vector};
}

// GoogleTest constructs a new fixture for each test, so a test starts with its own Mesa device and
// what it does to device state stays out of the next one's device.
class GfxDeviceGLESComputeTest : public ::testing::Test
{
  protected:
    // A fatal failure in SetUp keeps the test body from running. The level is checked apart from
    // Start because compute shaders need OpenGL ES 3.1, and the bodies dereference the device
    // straight away.
    void SetUp() override
    {
        ASSERT_TRUE(m_Mesa.Start(kGfxRendererOpenGLES3x, kShellAPIForLevel3));
        ASSERT_EQ(Device().GetContextLevel(), kGLContextLevelES31);
    }
    GfxDeviceGLES& Device() { return *m_Mesa.device; }
    // The length comes from strlen, so the terminator is not counted. A failed build comes back as
    // an invalid handle instead of an assertion, which lets the link-failure test use this helper
    // too.
    ComputeProgramHandle Make(const char* source)
    {
        return Device().CreateComputeProgram("kernel", reinterpret_cast<const uint8_t*>(source), std::strlen(source));
    }

    MesaGfxDeviceGLES m_Mesa;
};

TEST_F(GfxDeviceGLESComputeTest, ADispatchWritesABufferAndAnImageThatReadBack)
{
    GfxDeviceGLES& device = Device();
    ComputeProgramHandle program = Make(kKernel);
    ASSERT_TRUE(program.IsValid());
    const uint32_t scale = 3;
    // Sizes are given in bytes: 4 is one uint, which matches the single component that Param
    // declares.
    device.SetComputeProgramParam(program, Param(0, 5, 1), 4, &scale);
    LogCapture log;
    // 20 bytes are five floats for a vec4. The first four are still uploaded and the 99 is
    // dropped, so the 5 in x reaches the kernel and shows up in every value read back.
    const float offset[5] = {5, 0, 0, 0, 99};
    device.SetComputeProgramParam(program, Param(1, 0, 4), 20, offset);
    EXPECT_TRUE(log.Contains("ComputeShader: Trying to set uniform with 5 elements whereas only 4 were expected. The "
                             "excess data is being discarded."));
    // 12 bytes are three floats, too few for the vec4, so nothing is uploaded and the earlier 5
    // stays. Had the 50 been taken, the values below would be i * 3 + 50.
    const float ignored[3] = {50, 0, 0};
    device.SetComputeProgramParam(program, Param(1, 0, 4), 12, ignored);
    EXPECT_TRUE(log.Contains(
        "ComputeShader: Trying to set uniform with 3 elements whereas 4 were expected. Could not set uniform."));

    GfxBufferDesc desc{};
    // Sixteen uints, one for each invocation of the single 4 x 4 group dispatched below.
    desc.size = 16 * 4;
    desc.target = kGfxBufferTargetStructured;
    desc.stride = 4;
    GfxBuffer* buffer = device.CreateBuffer(desc, nullptr, 0);
    ASSERT_NE(buffer, nullptr);
    RenderSurfaceHandle image = device.CreateRenderColorSurface(TextureID(980), 4, 4, 1, 1, 2, kFormatRGBA8, 0);
    ASSERT_TRUE(image.IsValid());

    ComputeShaderResources resources;
    // The entries name no bind point, and the kernel finds them at image binding 0 and storage
    // binding 1, which are their positions in the list. Swapping them would break the match with
    // the kernel's layout qualifiers.
    resources.randomWrites.resize(2);
    resources.randomWrites[0].textureID = 980;
    resources.randomWrites[0].flags = ComputeShaderResources::kRandomWriteTexture;
    resources.randomWrites[1].buffer = buffer;
    device.SetActiveComputeProgram(program);
    device.UpdateComputeResources(resources);
    device.DispatchComputeProgram(program, 1, 1, 1);

    std::vector<uint32_t> values(16, 0);
    device.GetComputeBufferData(buffer, values.data(), values.size() * 4, 0);
    for (uint32_t i = 0; i < 16; ++i)
        EXPECT_EQ(values[i], i * 3 + 5) << i;

    // Reading the image through a framebuffer needs the framebuffer barrier after the shader's writes.
    device.GetCallLayer().GL().glMemoryBarrier(GL_FRAMEBUFFER_BARRIER_BIT);
    GfxRenderTargetSetup setup;
    InitRenderTargetSetup(setup, image.object, nullptr);
    device.SetRenderTargets(setup);
    std::vector<uint8_t> pixels(4 * 4 * 4, 0);
    ASSERT_TRUE(device.CaptureScreenshot(RectInt{0, 0, 4, 4}, pixels.data()));
    // Red is x / 3 stored in 8 bits, so the steps are 0, 85, 170 and 255, with a tolerance of 1
    // for rounding. Blue is a constant 1.0 and must be exactly 255. Only the first row is
    // compared.
    for (int32_t x = 0; x < 4; ++x)
    {
        EXPECT_NEAR(pixels[x * 4], x * 85, 1) << x;
        EXPECT_EQ(pixels[x * 4 + 2], 255) << x;
    }
    // A GL error need not change any of the values read above, so the error state is checked
    // separately.
    EXPECT_TRUE(device.GetCallLayer().CheckErrors("compute test", "", 0));

    // The back buffer becomes the render target again before the image goes, so the surface is not
    // destroyed while it is still the current target.
    InitRenderTargetSetup(setup, device.GetBackBufferColorSurface().object, device.GetBackBufferDepthSurface().object);
    device.SetRenderTargets(setup);
    device.DestroyRenderSurface(image);
    device.DeleteBuffer(buffer);
    device.DestroyComputeProgram(program);
    // DestroyComputeProgram also resets the caller's handle, so the handle cannot be used
    // afterwards as if the program still existed.
    EXPECT_FALSE(program.IsValid());
}

TEST_F(GfxDeviceGLESComputeTest, ConstantBuffersUploadWhatIsDirtyAndBindAtTheirIndex)
{
    GfxDeviceGLES& device = Device();
    // With four outputs of the form x * scale + offset, the first value gives the offset and the
    // differences give the scale. The result therefore tells which upload reached binding 2.
    ComputeProgramHandle program = Make(R"(#version 310 es
layout(local_size_x = 4) in;
layout(std140, binding = 2) uniform Params { uint scale; uint offset; };
layout(std430, binding = 0) buffer Values { uint values[]; };
void main() { values[gl_GlobalInvocationID.x] = gl_GlobalInvocationID.x * scale + offset; }
)");
    ASSERT_TRUE(program.IsValid());
    const uint32_t sizes[2] = {16, 32};
    // Starting at -1 shows that the call writes both entries. Real ids are above 0, because 0 is
    // what a device without compute hands back.
    int32_t ids[2] = {-1, -1};
    device.CreateComputeConstantBuffers(2, sizes, ids);
    ASSERT_GT(ids[0], 0);
    ASSERT_GT(ids[1], 0);
    EXPECT_NE(ids[0], ids[1]);

    GfxBufferDesc desc{};
    desc.size = 4 * 4;
    desc.target = kGfxBufferTargetStructured;
    desc.stride = 4;
    GfxBuffer* buffer = device.CreateBuffer(desc, nullptr, 0);
    ASSERT_NE(buffer, nullptr);
    ComputeShaderResources resources;
    resources.randomWrites.resize(1);
    resources.randomWrites[0].buffer = buffer;
    // Updates, binds and dispatches once, then returns the four results. The block carries the
    // data of both buffers, bit n of dirty asks for an upload of buffer n, and binds gives each
    // buffer its index.
    const auto run = [&](const std::vector<uint32_t>& block, uint32_t dirty, const int32_t(&binds)[2])
    {
        // Each buffer takes 8 bytes, a scale and an offset: the first from byte 0 of the block,
        // the second from byte 8. In the block {1, 0, 10, 7} the second buffer gets scale 10 and
        // offset 7, which yields 7, 17, 27, 37.
        const uint32_t updateSizes[2] = {8, 8};
        const uint32_t offsets[2] = {0, 8};
        // The block's byte size goes along so that ranges can be checked against it. {5, 5} is
        // only 8 bytes, so the second buffer's range of 8 to 16 lies outside; that buffer keeps
        // scale 2 and offset 1 from the second run and gives 1, 3, 5, 7 again.
        device.UpdateComputeConstantBuffers(2, ids, dirty, static_cast<int32_t>(block.size() * 4),
                                            reinterpret_cast<const uint8_t*>(block.data()), updateSizes, offsets,
                                            binds);
        device.SetActiveComputeProgram(program);
        device.UpdateComputeResources(resources);
        device.DispatchComputeProgram(program, 1, 1, 1);
        std::vector<uint32_t> values(4, 0);
        device.GetComputeBufferData(buffer, values.data(), values.size() * 4, 0);
        return values;
    };
    // The second buffer goes to binding 2: its half of the block is what the kernel reads.
    EXPECT_EQ(run({1, 0, 10, 7}, 3, {3, 2}), (std::vector<uint32_t>{7, 17, 27, 37}));
    // A dirty buffer uploads again (replaced first while the GPU may still read it).
    EXPECT_EQ(run({1, 0, 2, 1}, 2, {-1, 2}), (std::vector<uint32_t>{1, 3, 5, 7}));
    // Not dirty: only bound, and the first buffer at binding 2 holds its first upload; a negative
    // bind index leaves a buffer alone.
    EXPECT_EQ(run({9, 9, 9, 9}, 0, {2, -1}), (std::vector<uint32_t>{0, 1, 2, 3}));
    // A range past the data block is not uploaded.
    EXPECT_EQ(run({5, 5}, 3, {-1, 2}), (std::vector<uint32_t>{1, 3, 5, 7}));
    EXPECT_TRUE(device.GetCallLayer().CheckErrors("constant buffers", "", 0));

    device.DestroyComputeConstantBuffers(2, ids);
    // Destroyed ids are unknown: nothing is bound for them.
    m_Mesa.Record();
    // Apart from the ids the request is a valid one: both dirty bits are set, both ranges fit into
    // the 8 bytes and both bind indices are non-negative. A count of zero can therefore only come
    // from the ids being unknown.
    const uint32_t block[2] = {1, 1};
    const uint32_t updateSizes[2] = {8, 8};
    const uint32_t offsets[2] = {0, 0};
    const int32_t binds[2] = {2, 3};
    device.UpdateComputeConstantBuffers(2, ids, 3, 8, reinterpret_cast<const uint8_t*>(block), updateSizes, offsets,
                                        binds);
    EXPECT_EQ(m_Mesa.driver->CountCalls("glBindBufferBase"), 0u);

    // Without compute no buffers are made.
    GetGraphicsCaps().shaderCapabilityBits &= ~0x4000u;
    // The -1 shows that the entry is overwritten with 0 and not merely left alone when the
    // capability bit is off.
    int32_t none[1] = {-1};
    device.CreateComputeConstantBuffers(1, sizes, none);
    EXPECT_EQ(none[0], 0);
    // The caps are shared state outside this test's locals, so the bit is set again before the
    // remaining calls run.
    GetGraphicsCaps().shaderCapabilityBits |= 0x4000u;

    device.DeleteBuffer(buffer);
    device.DestroyComputeProgram(program);
}

// Declares one resource of each kind that reflection sorts into its own list, with two loose
// uniforms. Everything is used in main, since the linker may drop an unused uniform and reflection
// would then not see it. The counter is called like the storage buffer with _counter appended, and
// its binding and offset are expected on that buffer's entry.
constexpr const char* kReflectedKernel = R"(#version 310 es
#extension GL_EXT_texture_buffer : require
layout(local_size_x = 2, local_size_y = 3) in;
uniform uint _Scale;
uniform vec4 _Offset;
layout(std140, binding = 2) uniform Params { vec4 _Tint; uint _Count; };
uniform highp sampler2D _Source;
uniform highp samplerBuffer _Lookup;
layout(rgba8, binding = 3) writeonly uniform highp image2D _Result;
layout(std430, binding = 1) buffer _Values { uint values[]; };
layout(binding = 0, offset = 4) uniform atomic_uint _Values_counter;
void main()
{
    uvec2 p = gl_GlobalInvocationID.xy;
    vec4 c = texture(_Source, vec2(0.5)) + texelFetch(_Lookup, int(p.x)) + _Tint + _Offset;
    imageStore(_Result, ivec2(p), c);
    uint n = atomicCounterIncrement(_Values_counter);
    values[n] = p.x * _Scale + _Count;
}
)";

// Names are compared as property indices, so the same string has to give the same index here and
// inside the reflection code.
int32_t Name(const char* name) { return FastPropertyName(name).index; }

TEST_F(GfxDeviceGLESComputeTest, ReflectionFillsTheKernelAndMergesIntoWhatItNames)
{
    GfxDeviceGLES& device = Device();
    ComputeProgramHandle program = Make(kReflectedKernel);
    ASSERT_TRUE(program.IsValid());
    ComputeShaderKernel kernel;
    // A leftover entry that the program does not have. It must be gone after the first reflection,
    // which fills the kernel from scratch.
    kernel.textures.push_back({Name("_Stale"), 5, 5});
    ComputeShaderKernelParameters loose;
    ComputeShaderKernelParameters constants;
    // A last argument of 0 replaces the kernel's lists with what the program contains; the later
    // call passes 1 to update the existing entries instead.
    device.ReflectComputeProgram(program, kernel, loose, constants, 0);

    // The shader gives no local_size_z, and GLSL defaults it to 1.
    EXPECT_EQ((std::vector<int32_t>(kernel.threadGroupSize, kernel.threadGroupSize + 3)),
              (std::vector<int32_t>{2, 3, 1}));
    ASSERT_EQ(loose.params.size(), 2u);
    // GL does not promise an order for active uniforms, so each entry is identified by name before
    // its type and size are compared.
    for (const ComputeShaderParam& param : loose.params)
    {
        const bool scale = param.name == Name("_Scale");
        EXPECT_TRUE(scale || param.name == Name("_Offset"));
        EXPECT_EQ(param.type, scale ? 5 : 0);
        EXPECT_EQ(param.columnCount, scale ? 1 : 4);
        EXPECT_EQ(param.rowCount, 1);
        EXPECT_EQ(param.arraySize, 1);
        // For a loose uniform the offset field carries the GL location, where -1 would mean that
        // the uniform was not found. For block members below, the same field is a byte offset.
        EXPECT_GE(param.offset, 0) << "the location";
    }
    ASSERT_EQ(constants.constantBuffers.size(), 1u);
    const ComputeShaderConstantBuffer& block = constants.constantBuffers[0];
    EXPECT_EQ(block.name, Name("Params"));
    ASSERT_EQ(block.params.size(), 2u);
    for (const ComputeShaderParam& member : block.params)
    {
        // Under std140 the vec4 occupies bytes 0 to 15, which puts the uint at 16.
        const bool tint = member.name == Name("_Tint");
        EXPECT_TRUE(tint || member.name == Name("_Count"));
        EXPECT_EQ((std::vector<int32_t>{member.offset, member.type, member.columnCount}),
                  (tint ? std::vector<int32_t>{0, 0, 4} : std::vector<int32_t>{16, 5, 1}));
    }
    ASSERT_EQ(kernel.constantBuffers.size(), 1u);
    EXPECT_EQ(kernel.constantBuffers[0].name, Name("Params"));
    // Reflection binds each block at its own index.
    EXPECT_EQ(kernel.constantBuffers[0].binding, 0);
    // The members end at byte 20, and std140 rounds the block up to a multiple of 16, giving 32.
    EXPECT_EQ(kernel.constantBuffers[0].size, 32);

    ASSERT_EQ(kernel.textures.size(), 1u) << "the lists start again";
    EXPECT_EQ(kernel.textures[0].name, Name("_Source"));
    EXPECT_EQ(kernel.textures[0].sampler, -1);
    ASSERT_EQ(kernel.buffers.size(), 1u);
    EXPECT_EQ(kernel.buffers[0].name, Name("_Lookup"));
    EXPECT_NE(kernel.buffers[0].binding & int32_t(0x80000000u), 0) << "read through a buffer texture";
    // The low 16 bits hold the texture unit. It has to differ from the unit of _Source, because GL
    // rejects a dispatch in which two samplers of different types refer to the same unit.
    EXPECT_NE(kernel.buffers[0].binding & 0xFFFF, kernel.textures[0].unit);
    ASSERT_EQ(kernel.images.size(), 1u);
    EXPECT_EQ(kernel.images[0].name, Name("_Result"));
    // After a fresh fill the entry's own binding stays at -1, while the shader's declared binding
    // 3 is kept in imageBindings.
    EXPECT_EQ(kernel.images[0].binding, -1);
    EXPECT_EQ(kernel.imageBindings, (std::vector<int32_t>{3}));
    ASSERT_EQ(kernel.storageBuffers.size(), 1u);
    const ComputeShaderKernel::Buffer& values = kernel.storageBuffers[0];
    // The counter has no entry of its own: its binding 0 and byte offset 4 are attached to the
    // storage buffer it counts for.
    EXPECT_EQ((std::vector<int32_t>{values.name, values.binding, values.counterBinding, values.counterOffset}),
              (std::vector<int32_t>{Name("_Values"), 1, 0, 4}));

    // Merging: the kernel's own entries get the program's bindings; an image the program lacks goes.
    ComputeShaderKernel merged;
    // The numbers in these entries deliberately differ from the program's, so any that survive the
    // merge are noticed.
    merged.textures.push_back({Name("_Source"), 9, 4});
    merged.images.push_back({Name("_Missing"), 5});
    merged.images.push_back({Name("_Result"), 0x10007});
    // This list runs parallel to images. When _Missing is removed its 5 must go as well, and the 7
    // of _Result becomes the program's 3.
    merged.imageBindings = {5, 7};
    merged.storageBuffers.push_back({Name("_Values"), 9, 2, 8});
    merged.constantBuffers.push_back({Name("Old"), 0, 4});
    ComputeShaderKernelParameters mergedLoose;
    // The constants list still holds Params from the first call, so this call has to find that
    // entry by name and not append a second one.
    device.ReflectComputeProgram(program, merged, mergedLoose, constants, 1);
    ASSERT_EQ(merged.textures.size(), 1u);
    EXPECT_EQ(merged.textures[0].unit, kernel.textures[0].unit);
    EXPECT_EQ(merged.textures[0].sampler, -1);
    ASSERT_EQ(merged.images.size(), 1u);
    EXPECT_EQ(merged.images[0].name, Name("_Result"));
    // Only the low half is replaced by the program's binding: 0x10007 keeps its upper 0x10000 and
    // becomes 0x10003.
    EXPECT_EQ(merged.images[0].binding, 0x10003);
    EXPECT_EQ(merged.imageBindings, (std::vector<int32_t>{3}));
    // The binding 9 becomes the program's 1, but the counter pair ends at -1, unlike the fresh
    // fill above, which reports 0 and 4.
    EXPECT_EQ((std::vector<int32_t>{merged.storageBuffers[0].binding, merged.storageBuffers[0].counterBinding,
                                    merged.storageBuffers[0].counterOffset}),
              (std::vector<int32_t>{1, -1, -1}));
    EXPECT_TRUE(merged.buffers.empty()) << "merging adds no entries";
    ASSERT_EQ(merged.constantBuffers.size(), 1u) << "always rebuilt";
    EXPECT_EQ(merged.constantBuffers[0].name, Name("Params"));
    // The buffer of that name in the list given keeps the members it has.
    ASSERT_EQ(constants.constantBuffers.size(), 1u);
    EXPECT_EQ(constants.constantBuffers[0].params.size(), 2u);
    EXPECT_TRUE(device.GetCallLayer().CheckErrors("compute reflection", "", 0));

    // Without a program nothing changes.
    device.ReflectComputeProgram(ComputeProgramHandle(), merged, mergedLoose, constants, 0);
    // The call passed 0, the mode that otherwise restarts the lists, so the surviving entry shows
    // that the invalid handle is handled before anything is cleared.
    EXPECT_EQ(merged.textures.size(), 1u);
    device.DestroyComputeProgram(program);
}

TEST_F(GfxDeviceGLESComputeTest, AProgramThatDoesNotLinkIsReportedAndNotMade)
{
    LogCapture log;
    // missing() is declared but has no body. The source therefore gets past compilation and fails
    // only when the program is linked, which is the step whose message is expected.
    ComputeProgramHandle program =
        Make("#version 310 es\nlayout(local_size_x = 1) in;\nvoid missing();\nvoid main() { missing(); }\n");
    EXPECT_FALSE(program.IsValid());
    EXPECT_TRUE(log.Contains("ERROR: Unable to link compute shader!"));
    // This source already fails to compile, so the invalid handle is covered for that stage too.
    EXPECT_FALSE(Make("#version 310 es\nnot a shader\n").IsValid());
}

TEST_F(GfxDeviceGLESComputeTest, RandomWriteSlotsHoldATextureOrABufferWithinTheirRange)
{
    GfxDeviceGLES& device = Device();
    LogCapture log;
    // One index lies above the range and one below it, each through a different setter, so both
    // setters must do their own check. That makes two messages.
    device.SetRandomWriteTargetTexture(8, TextureID(1));
    device.SetRandomWriteTargetBuffer(-1, nullptr);
    EXPECT_EQ(log.CountMessage("Random write target index out of bounds"), 2u);
    EXPECT_FALSE(device.HasActiveRandomWriteTarget());

    GfxBufferDesc desc{};
    desc.size = 16;
    desc.target = kGfxBufferTargetStructured;
    desc.stride = 4;
    GfxBuffer* buffer = device.CreateBuffer(desc, nullptr, 0);
    // The texture goes in first so that the buffer has something to displace. A slot holds either
    // a texture or a buffer, and setting one must clear the other.
    device.SetRandomWriteTargetTexture(2, TextureID(5));
    device.SetRandomWriteTargetBuffer(2, buffer);
    EXPECT_TRUE(device.HasActiveRandomWriteTarget());
    EXPECT_EQ(device.GetDeviceState().randomWrites[2].buffer, buffer);
    EXPECT_FALSE(device.GetDeviceState().randomWrites[2].texture.IsValid());
    EXPECT_EQ(device.GetDeviceState().highestRandomWrite, 2);
    // Clearing comes before DeleteBuffer so that no slot is left pointing at a deleted buffer.
    device.ClearRandomWriteTargets();
    EXPECT_FALSE(device.HasActiveRandomWriteTarget());
    EXPECT_EQ(device.GetDeviceState().randomWrites[2].buffer, nullptr);
    device.DeleteBuffer(buffer);
}

TEST_F(GfxDeviceGLESComputeTest, SRGBTexturesAreImagesThroughALinearViewOrNotAtAll)
{
    GfxDeviceGLES& device = Device();
    ComputeProgramHandle program = Make(kKernel);
    ASSERT_TRUE(program.IsValid());
    // Two textures are needed because a view stays with its texture's record. Once 981 has been
    // given one, only an untouched texture can show what happens without view support.
    for (const TextureID id : {TextureID(981), TextureID(982)})
    {
        TextureUploadDesc upload;
        const std::vector<uint8_t> texels(4 * 4 * 4, 0);
        upload.data = texels.data();
        upload.dataSize = static_cast<int32_t>(texels.size());
        upload.width = 4;
        upload.height = 4;
        upload.format = kFormatRGBA8SRGB;
        device.UploadTexture2D(id, upload);
    }
    ComputeShaderResources resources;
    resources.randomWrites.resize(1);
    resources.randomWrites[0].flags = ComputeShaderResources::kRandomWriteTexture;
    m_Mesa.Record();

    resources.randomWrites[0].textureID = 981;
    // A driver without texture views skips this half; the half after it runs either way.
    if (GetGraphicsCaps().gles.hasTextureView)
    {
        device.UpdateComputeResources(resources);
        const GLTextureRecord* record = FindGLTextureRecord(TextureID(981));
        EXPECT_NE(record->viewName, 0u);
        const std::vector<int64_t> bound = m_Mesa.driver->GetFirstArguments("glBindImageTexture");
        // glBindImageTexture takes seven arguments, with the texture name at index 1 and the
        // format at index 6. The name must be that of the view, and the format the linear GL_RGBA8
        // that matches the kernel's rgba8 qualifier.
        ASSERT_EQ(bound.size(), 7u);
        EXPECT_EQ(bound[1], static_cast<int64_t>(record->viewName));
        EXPECT_EQ(bound[6], GL_RGBA8);
    }
    // Turning the capability off sends the second texture down the path without views, whatever
    // the driver supports. The recorded calls are cleared next so that the bind of the first
    // texture is not counted.
    GetGraphicsCaps().gles.hasTextureView = false;
    m_Mesa.driver->ClearCalls();
    resources.randomWrites[0].textureID = 982;
    device.UpdateComputeResources(resources);
    EXPECT_EQ(m_Mesa.driver->CountCalls("glBindImageTexture"), 0u);
    EXPECT_EQ(FindGLTextureRecord(TextureID(982))->viewName, 0u);
    device.DeleteTexture(TextureID(981));
    device.DeleteTexture(TextureID(982));
    device.DestroyComputeProgram(program);
}
// Counts with the atomic counter at the byte offset given (its scratch slot) into the storage
// buffer at binding 0, one element per invocation.
std::string CountingKernel(int32_t counterOffset)
{
    // atomicCounterIncrement returns the value before the increment. A dispatch that finds the
    // counter at 4 therefore sets elements 4 to 7 and leaves it at 8, so the elements written show
    // where each dispatch began.
    return "#version 310 es\nlayout(local_size_x = 4) in;\nlayout(binding = 0, offset = " +
           std::to_string(counterOffset) +
           ") uniform atomic_uint counter;\n"
           "layout(std430, binding = 0) buffer Values { uint values[]; };\n"
           "void main() { values[atomicCounterIncrement(counter)] = 1u; }\n";
}

// Reads the counter buffer that belongs to the buffer, not the scratch slot. While the counter
// lives in a slot this gives the value last stored here, which may be behind the real count. The
// buffer must have been created with a counter; a failed map reads as 0.
uint32_t ReadCounterBuffer(GfxBuffer* buffer)
{
    DataBufferGLES& counter = *static_cast<BufferGLES*>(buffer)->counter;
    uint32_t value = 0;
    if (const void* mapped = counter.Map(0, 4, GL_MAP_READ_BIT); mapped != nullptr)
        std::memcpy(&value, mapped, 4);
    counter.Unmap();
    return value;
}

TEST_F(GfxDeviceGLESComputeTest, AtomicCountersLiveInSharedSlotsAndGoBackToTheirBuffersWhenDisplaced)
{
    GfxDeviceGLES& device = Device();
    const std::string atZero = CountingKernel(0);
    const std::string atFour = CountingKernel(4);
    ComputeProgramHandle slot0 = Make(atZero.c_str());
    ComputeProgramHandle slot1 = Make(atFour.c_str());
    ASSERT_TRUE(slot0.IsValid());
    ASSERT_TRUE(slot1.IsValid());
    GfxBufferDesc desc{};
    desc.size = 16 * 4;
    // The extra bit asks for a buffer with a counter. The assertion after creation checks this,
    // since ReadCounterBuffer dereferences the counter without a test.
    desc.target = kGfxBufferTargetStructured | 0x20;
    desc.stride = 4;
    GfxBuffer* a = device.CreateBuffer(desc, nullptr, 0);
    GfxBuffer* b = device.CreateBuffer(desc, nullptr, 0);
    ASSERT_NE(static_cast<BufferGLES*>(a)->counter, nullptr);
    // The counter entry names atomic binding 0 and a byte offset that must equal the one compiled
    // into the program. Each counter takes 4 bytes, so offset 0 is slot 0 and offset 4 is slot 1.
    const auto run = [&](GfxBuffer* buffer, ComputeProgramHandle program, int32_t counterOffset)
    {
        device.BindComputeBuffer(buffer, 0, ComputeShaderResources::MakeCounterEntry(0, counterOffset), true);
        device.DispatchComputeProgram(program, 1, 1, 1);
    };

    // A counts twice in slot 0; B taking the slot puts A's 8 back into A's counter buffer.
    run(a, slot0, 0);
    run(a, slot0, 0);
    // B starts from its own 0 and the dispatch brings the slot to 4, but its counter buffer still
    // reads 0, because values are written back only when the counter has to leave.
    run(b, slot0, 0);
    EXPECT_EQ(ReadCounterBuffer(a), 8u);
    EXPECT_EQ(ReadCounterBuffer(b), 0u) << "B's counter lives in the slot";
    // -1 marks a buffer whose counter is in no slot, so its own counter buffer holds the current
    // value.
    EXPECT_EQ(static_cast<BufferGLES*>(a)->compute->scratchSlot, -1);
    // A comes back in slot 1 from its buffer; B moves there from slot 0, carrying its 4 along.
    run(a, slot1, 4);
    // A entered slot 1 with its 8 and counted to 12, which goes back to A when B takes the slot. B
    // brings its 4 from slot 0 and counts to 8.
    run(b, slot1, 4);
    EXPECT_EQ(ReadCounterBuffer(a), 12u);
    EXPECT_EQ(static_cast<BufferGLES*>(b)->compute->scratchSlot, 1);
    // This displaces B once more, so its 8 is written back. A goes on from 12 to 16 and so fills
    // its last four elements.
    run(a, slot1, 4);
    EXPECT_EQ(ReadCounterBuffer(b), 8u);

    std::vector<uint32_t> values(16, 0);
    device.GetComputeBufferData(a, values.data(), values.size() * 4, 0);
    // A ran four times with four invocations, so all 16 elements are set. If a slot change had
    // lost a count, some elements would be written twice and others would stay 0.
    for (uint32_t i = 0; i < 16; ++i)
        EXPECT_EQ(values[i], 1u) << "A " << i;
    device.GetComputeBufferData(b, values.data(), values.size() * 4, 0);
    // B ran twice, so exactly its first eight elements are set.
    for (uint32_t i = 0; i < 16; ++i)
        EXPECT_EQ(values[i], i < 8 ? 1u : 0u) << "B " << i;

    // No counter: an entry with a negative half, or a buffer without a counter buffer.
    m_Mesa.Record();
    // The expected count of zero covers storage binds as well as counter binds, so neither the
    // bind word nor the counter entry may lead to a glBindBufferBase call here.
    device.BindComputeBuffer(a, 2147483647u, -1, false);
    device.BindComputeBuffer(a, 2147483647u, ComputeShaderResources::MakeCounterEntry(0, -4), false);
    EXPECT_EQ(m_Mesa.driver->CountCalls("glBindBufferBase"), 0u);
    EXPECT_TRUE(device.GetCallLayer().CheckErrors("atomic counters", "", 0));
    device.DeleteBuffer(a);
    device.DeleteBuffer(b);
    device.DestroyComputeProgram(slot0);
    device.DestroyComputeProgram(slot1);
}

TEST_F(GfxDeviceGLESComputeTest, AKernelsBuffersBindByTheirWordsAndCountersAndCountsAreSetAndCopied)
{
    GfxDeviceGLES& device = Device();
    // The counter, the input and the output sit at bindings 1, 3 and 5, so a bind that used list
    // positions would miss them. GL leaves the order of invocations open; the exact sequences
    // expected below rely on the four taking the counter in order.
    ComputeProgramHandle program = Make(R"(#version 310 es
layout(local_size_x = 4) in;
layout(binding = 1, offset = 8) uniform atomic_uint counter;
layout(std430, binding = 3) readonly buffer Input { uint inputs[]; };
layout(std430, binding = 5) buffer Output { uint outputs[]; };
void main() { outputs[atomicCounterIncrement(counter)] = inputs[gl_GlobalInvocationID.x] + 100u; }
)");
    ASSERT_TRUE(program.IsValid());
    GfxBufferDesc desc{};
    desc.size = 8 * 4;
    desc.target = kGfxBufferTargetStructured;
    desc.stride = 4;
    const uint32_t input[8] = {1, 2, 3, 4, 5, 6, 7, 8};
    GfxBuffer* source = device.CreateBuffer(desc, input, 0);
    GfxBuffer* counts = device.CreateBuffer(desc, nullptr, 0);
    // This bit also gives a buffer a counter. source and counts were created before it was added
    // and have none.
    desc.target = kGfxBufferTargetStructured | 0x10;
    GfxBuffer* output = device.CreateBuffer(desc, nullptr, 0);
    GfxBuffer* unbound = device.CreateBuffer(desc, nullptr, 0);
    ComputeShaderResources resources;
    resources.buffers = {source};
    // Runs parallel to buffers: the word at an index says where the buffer at that index is bound,
    // here storage binding 3.
    resources.bufferBindWords = {3};
    // The entry carries its own bind point 5 and its counter place, binding 1 at byte 8, so being
    // first in the list does not put it at binding 0.
    resources.randomWrites.push_back({output, 0, 0, 0, 5, ComputeShaderResources::MakeCounterEntry(1, 8)});
    const auto dispatch = [&]
    {
        device.SetActiveComputeProgram(program);
        device.UpdateComputeResources(resources);
        device.DispatchComputeProgram(program, 1, 1, 1);
    };
    const auto read = [&](GfxBuffer* buffer)
    {
        std::vector<uint32_t> values(8, 0);
        device.GetComputeBufferData(buffer, values.data(), values.size() * 4, 0);
        return values;
    };

    // The counter starts where it was set, in the slot of byte offset 8.
    device.SetComputeBufferCounterValue(output, 2);
    // The buffer has not been bound yet, so the value goes to its own counter buffer. The first
    // bind then has to carry the 2 into the slot.
    EXPECT_EQ(ReadCounterBuffer(output), 2u);
    dispatch();
    // Byte offset 8 divided by 4 bytes per counter is slot 2.
    EXPECT_EQ(static_cast<BufferGLES*>(output)->compute->scratchSlot, 2);
    EXPECT_EQ(read(output), (std::vector<uint32_t>{0, 0, 101, 102, 103, 104, 0, 0}));
    // The count is copied from the slot it lives in.
    device.CopyComputeBufferCount(output, counts, 4);
    // The counter went from 2 to 6, and byte offset 4 is element 1 of the destination. The
    // output's own counter buffer may lag behind the slot, so copying from there could give the
    // old 2.
    EXPECT_EQ(read(counts), (std::vector<uint32_t>{0, 6, 0, 0, 0, 0, 0, 0}));
    // Setting it while it lives in the slot sets both.
    device.SetComputeBufferCounterValue(output, 0);
    // This checks the buffer's own copy. The dispatch that follows checks the slot: it writes from
    // element 0 again, while elements 4 and 5 keep 103 and 104 from the first run.
    EXPECT_EQ(ReadCounterBuffer(output), 0u);
    dispatch();
    EXPECT_EQ(read(output), (std::vector<uint32_t>{101, 102, 103, 104, 103, 104, 0, 0}));
    // The buffer is 32 bytes long, so offset 28 is the last place where the 4-byte count still
    // fits.
    device.CopyComputeBufferCount(output, counts, 28);
    EXPECT_EQ(read(counts)[7], 4u);

    // Nothing for a source never bound with a counter or 4 bytes that do not fit.
    m_Mesa.Record();
    device.CopyComputeBufferCount(unbound, counts, 0);
    // 30 + 4 is 34, past the end of the 32 bytes, so the copy is dropped whole and not cut short.
    device.CopyComputeBufferCount(output, counts, 30);
    device.CopyComputeBufferCount(output, nullptr, 0);
    EXPECT_EQ(m_Mesa.driver->CountCalls("glCopyBufferSubData"), 0u);
    EXPECT_EQ(read(counts), (std::vector<uint32_t>{0, 6, 0, 0, 0, 0, 0, 4}));
    EXPECT_TRUE(device.GetCallLayer().CheckErrors("counter copies", "", 0));
    for (GfxBuffer* buffer : {source, counts, output, unbound})
        device.DeleteBuffer(buffer);
    device.DestroyComputeProgram(program);
}

TEST_F(GfxDeviceGLESComputeTest, ABufferIsReadAsATextureAndWrittenAsAnImageThroughItsBufferTexture)
{
    GfxDeviceGLES& device = Device();
    ASSERT_TRUE(GetGraphicsCaps().gles.hasTextureBuffer);
    ComputeProgramHandle program = Make(R"(#version 310 es
#extension GL_EXT_texture_buffer : require
layout(local_size_x = 4) in;
uniform highp samplerBuffer source;
layout(r32f, binding = 1) writeonly uniform highp imageBuffer destination;
void main()
{
    int i = int(gl_GlobalInvocationID.x);
    imageStore(destination, i, vec4(texelFetch(source, i).x * 2.0));
}
)");
    ASSERT_TRUE(program.IsValid());
    GfxBufferDesc desc{};
    desc.size = 4 * 4;
    desc.target = kGfxBufferTargetStructured;
    desc.stride = 4;
    const float input[4] = {1.0f, 2.0f, 3.0f, 4.5f};
    GfxBuffer* source = device.CreateBuffer(desc, input, 0);
    GfxBuffer* destination = device.CreateBuffer(desc, nullptr, 0);
    // Unit 3 for the texture (the sampler is set to it), image unit 1 for the image.
    const GLint location = device.GetCallLayer().GL().glGetUniformLocation(
        static_cast<GLuint>(*static_cast<uint32_t*>(program.object)), "source");
    ASSERT_GE(location, 0);
    // The shader declares no binding for the sampler, which would therefore read unit 0. It is set
    // by hand to the unit that the bind word of source uses.
    const GLint unit = 3;
    device.GetCallLayer().GL().glProgramUniform1iv(static_cast<GLuint>(*static_cast<uint32_t*>(program.object)),
                                                   location, 1, &unit);
    // The top bit of the word selects binding as a texture and the next bit binding as an image,
    // with the unit in the low bits. -1 means no counter, and the last argument is true just for
    // the buffer that the kernel writes.
    device.BindComputeBuffer(source, 0x80000000u | 3u, -1, false);
    device.BindComputeBuffer(destination, 0x40000000u | 1u, -1, true);
    device.DispatchComputeProgram(program, 1, 1, 1);

    // The texture was made during the bind and is remembered with the buffer. Its R32F format has
    // to agree with the r32f qualifier of the image in the kernel.
    const TextureID texture = static_cast<BufferGLES*>(destination)->compute->imageView;
    ASSERT_TRUE(texture.IsValid());
    const GLTextureRecord* record = FindGLTextureRecord(texture);
    ASSERT_NE(record, nullptr);
    EXPECT_EQ(record->target, static_cast<uint32_t>(GL_TEXTURE_BUFFER));
    EXPECT_EQ(record->internalFormat, static_cast<uint32_t>(GL_R32F));
    float output[4] = {};
    // This reads the buffer itself and not the texture, so it shows that the image writes landed
    // in the buffer's own storage.
    device.GetComputeBufferData(destination, output, sizeof(output), 0);
    for (int32_t i = 0; i < 4; ++i)
        EXPECT_FLOAT_EQ(output[i], input[i] * 2.0f) << i;
    // The buffer texture is made once and goes with its buffer.
    device.BindComputeBuffer(destination, 0x40000000u | 1u, -1, true);
    // Binding again must reuse the same texture id instead of making another.
    EXPECT_EQ(static_cast<BufferGLES*>(destination)->compute->imageView, texture);
    EXPECT_TRUE(device.GetCallLayer().CheckErrors("buffer textures", "", 0));
    device.DeleteBuffer(destination);
    EXPECT_EQ(FindGLTextureRecord(texture), nullptr);
    device.DeleteBuffer(source);
    device.DestroyComputeProgram(program);
}

TEST_F(GfxDeviceGLESComputeTest, AReadAfterADispatchThatWroteTheBufferWaitsForTheStorageBarrier)
{
    GfxDeviceGLES& device = Device();
    ComputeProgramHandle program = Make(kKernel);
    ASSERT_TRUE(program.IsValid());
    GfxBufferDesc desc{};
    desc.size = 16 * 4;
    desc.target = kGfxBufferTargetStructured;
    desc.stride = 4;
    GfxBuffer* buffer = device.CreateBuffer(desc, nullptr, 0);
    m_Mesa.Record();
    // The last argument marks the buffer as written by the next dispatch, which is what later
    // makes a barrier necessary. Uniforms and image are left unset, because only the recorded
    // calls matter here.
    device.BindComputeBuffer(buffer, 1, -1, true);
    device.DispatchComputeProgram(program, 1, 1, 1);
    // Clears what the first dispatch recorded, so a barrier found afterwards belongs to the second
    // bind or dispatch.
    m_Mesa.driver->ClearCalls();
    device.BindComputeBuffer(buffer, 1, -1, false);
    device.DispatchComputeProgram(program, 1, 1, 1);
    // glMemoryBarrier has a single argument, so one entry means that it was called and an empty
    // list that it was not. The mask is tested for the storage bit 0x2000 alone, as other bits may
    // be set with it.
    const std::vector<int64_t> barrier = m_Mesa.driver->GetFirstArguments("glMemoryBarrier");
    ASSERT_EQ(barrier.size(), 1u) << "no barrier before the second dispatch";
    EXPECT_NE(barrier[0] & 0x2000, 0);
    device.DeleteBuffer(buffer);
    device.DestroyComputeProgram(program);
}
} // namespace

namespace
{
// A skinning kernel in the layout GPU skinning binds: bones, source, skin and output buffers in
// that order; one bone is a uint index, two are two weights then two indices.
std::string SkinningKernel(int32_t bones, bool normals)
{
    // GLSL wants #version ahead of everything else, so the defines are added after it.
    std::string source = "#version 310 es\n#define BONES " + std::to_string(bones) + "\n";
    // The source tests NORMALS with #ifdef, so it must stay undefined for the other kernels;
    // defining it as 0 would still switch normals on.
    if (normals)
        source += "#define NORMALS 1\n";
    // The buffers are plain float and uint arrays because std430 would align a vec3 to 16 bytes,
    // while vertices are packed at 3 or 6 floats. The early return matters as groups are 64 wide:
    // 70 vertices start 128 invocations. Normals are transformed with w = 0, so a bone's
    // translation does not move them.
    source += R"(layout(local_size_x = 64) in;
layout(location = 0) uniform uint g_VertCount;
layout(std430, binding = 0) readonly buffer Bones { mat4 g_mBones[]; };
layout(std430, binding = 1) readonly buffer Source { float g_SourceVBO[]; };
layout(std430, binding = 2) readonly buffer Skin { uint g_SourceSkin[]; };
layout(std430, binding = 3) writeonly buffer Out { float g_MeshVertsOut[]; };
#ifdef NORMALS
const uint kStride = 6u;
#else
const uint kStride = 3u;
#endif
void main()
{
    uint v = gl_GlobalInvocationID.x;
    if (v >= g_VertCount)
        return;
#if BONES == 1
    mat4 m = g_mBones[g_SourceSkin[v]];
#else
    mat4 m = uintBitsToFloat(g_SourceSkin[v * 4u]) * g_mBones[g_SourceSkin[v * 4u + 2u]] +
             uintBitsToFloat(g_SourceSkin[v * 4u + 1u]) * g_mBones[g_SourceSkin[v * 4u + 3u]];
#endif
    uint s = v * kStride;
    vec4 p = m * vec4(g_SourceVBO[s], g_SourceVBO[s + 1u], g_SourceVBO[s + 2u], 1.0);
    g_MeshVertsOut[s] = p.x;
    g_MeshVertsOut[s + 1u] = p.y;
    g_MeshVertsOut[s + 2u] = p.z;
#ifdef NORMALS
    vec4 n = m * vec4(g_SourceVBO[s + 3u], g_SourceVBO[s + 4u], g_SourceVBO[s + 5u], 0.0);
    g_MeshVertsOut[s + 3u] = n.x;
    g_MeshVertsOut[s + 4u] = n.y;
    g_MeshVertsOut[s + 5u] = n.z;
#endif
}
)";
    return source;
}

// The lookup is a plain function pointer that cannot capture anything, so the test passes its
// shader through this global. It points at a local object and must be reset before that object is
// gone.
ComputeShader* g_SkinningShader = nullptr;
BuiltinComputeShader* FindSkinningShader(const char* name)
{
    return std::strcmp(name, "internalskinning.compute") == 0 ? g_SkinningShader : nullptr;
}
} // namespace

TEST_F(GfxDeviceGLESComputeTest, SkinningByComputeRunsTheKernelOfItsBonesAndChannels)
{
    GfxDeviceGLES& device = Device();
    RenderJobDeviceScope scope(device);
    const auto id = [](const char* name) { return FastPropertyName(name).index; };
    // Kernel 4 x (bones / 2) + normals and tangents: one bone at 0 to 3, two at 4 to 7.
    ComputeShaderVariant variant{static_cast<int32_t>(device.GetRenderer()), GetGraphicsCaps().glLevel, {}, {}};
    // All eight kernels share the name CSMain, so a kernel is picked by its index. Odd indices get
    // the source with normals. One bone with channels 1 leads to kernel 0, two bones with channels
    // 3 to 4 + 1 = 5.
    for (int32_t kernel = 0; kernel < 8; ++kernel)
    {
        ComputeShaderKernelDesc desc;
        desc.name = id("CSMain");
        // The binding numbers repeat those in the kernel's layout qualifiers, and the two lists
        // must be changed together.
        desc.buffers = {
            {id("g_mBones"), 0}, {id("g_SourceVBO"), 1}, {id("g_SourceSkin"), 2}, {id("g_MeshVertsOut"), 3}};
        // Type 5 is a uint, and the 0 after it is the location that the kernel gives g_VertCount.
        desc.looseParams = {{id("g_VertCount"), 5, 0, 1, 1, 1}};
        const std::string code = SkinningKernel(kernel < 4 ? 1 : 2, (kernel & 1) != 0);
        desc.code.assign(code.begin(), code.end());
        variant.kernels.push_back(desc);
    }
    ComputeShader shader(kInstanceIDNone, {variant});
    g_SkinningShader = &shader;
    const BuiltinComputeShaderLookup previous = SetBuiltinComputeShaderLookup(&FindSkinningShader);

    // The stride is 4 for every buffer because the kernel reads them as single floats or uints,
    // apart from the bones, which it takes as whole matrices.
    const auto buffer = [&](const void* data, size_t bytes)
    {
        GfxBufferDesc desc{};
        desc.size = bytes;
        desc.target = kGfxBufferTargetStructured;
        desc.stride = 4;
        return device.CreateBuffer(desc, data, 0);
    };
    // Elements are stored column by column, as the kernel's mat4 reads them, so index 12 is the x
    // translation. With the values set below, bone 1 maps (x, y) to (-y, x).
    Matrix4x4f bones[2] = {Matrix4x4f::identity, Matrix4x4f::identity};
    bones[0][12] = 10.0f; // bone 0 moves by +10 in x
    bones[1][0] = 0.0f;   // bone 1 turns x into y
    bones[1][1] = 1.0f;
    bones[1][4] = -1.0f;
    bones[1][5] = 0.0f;
    GfxBuffer* boneBuffer = buffer(bones, sizeof(bones));
    // 70 vertices: two thread groups.
    constexpr int32_t kVertices = 70;
    std::vector<float> source(kVertices * 6);
    for (int32_t v = 0; v < kVertices; ++v)
    {
        // Vertex v lies at (v, 1, 2) with the normal (1, 0, 0), so a result shows which vertex it
        // came from.
        const float vertex[6] = {float(v), 1.0f, 2.0f, 1.0f, 0.0f, 0.0f};
        std::copy(vertex, vertex + 6, source.begin() + v * 6);
    }
    GfxBuffer* sourceBuffer = buffer(source.data(), source.size() * 4);
    // Sized for six floats per vertex, the largest case, and reused by the position-only cases.
    GfxBuffer* output = buffer(nullptr, source.size() * 4);

    struct Case
    {
        int32_t bones;
        uint32_t channels;
        // The skin words of one vertex, repeated for all of them: a single bone index, or two
        // weights followed by two indices.
        uint32_t skin[4];
        // Vertex 69 after skinning: position, then the normal when skinned.
        float expected[6];
        size_t floats;
    };
    const float half = 0.5f;
    // The skin stream is made of uints, so a weight travels as the bit pattern of its float, which
    // the kernel turns back with uintBitsToFloat.
    uint32_t halfBits = 0;
    std::memcpy(&halfBits, &half, 4);
    // Vertex 69 starts at (69, 1, 2). Bone 0 gives (79, 1, 2) and bone 1 gives (-1, 69, 2); half
    // of each adds up to (39, 35, 2). Its normal stays (1, 0, 0) under bone 0 and becomes (0, 1,
    // 0) under bone 1, so the blend is (0.5, 0.5, 0).
    const Case cases[] = {
        {1, 1, {0}, {79, 1, 2}, 3},
        {1, 1, {1}, {-1, 69, 2}, 3},
        {2, 3, {halfBits, halfBits, 0, 1}, {39, 35, 2, 0.5f, 0.5f, 0}, 6},
    };
    for (const Case& c : cases)
    {
        const size_t skinWords = c.bones == 1 ? 1 : 4;
        std::vector<uint32_t> skin(kVertices * skinWords);
        for (int32_t v = 0; v < kVertices; ++v)
            std::copy(c.skin, c.skin + skinWords, skin.begin() + v * skinWords);
        GfxBuffer* skinBuffer = buffer(skin.data(), skin.size() * 4);
        const size_t stride = c.floats;
        // UpdateBuffer is given no length, so packed keeps the full size of the source buffer even
        // when only three floats per vertex are filled.
        std::vector<float> packed(source.size());
        for (int32_t v = 0; v < kVertices; ++v)
            std::copy(source.begin() + v * 6, source.begin() + v * 6 + long(stride), packed.begin() + v * stride);
        device.UpdateBuffer(sourceBuffer, packed.data(), 0);
        device.SkinOnGPUCompute(sourceBuffer, skinBuffer, boneBuffer, output, kVertices, c.bones, c.channels);
        std::vector<float> skinned(packed.size());
        device.GetComputeBufferData(output, skinned.data(), skinned.size() * 4, 0);
        // Vertex 69 is the last one and belongs to the second group of 64, so it is right only if
        // the group count was rounded up. With three floats per vertex its data starts at float
        // 207.
        for (size_t i = 0; i < c.floats; ++i)
            EXPECT_NEAR(skinned[69 * stride + i], c.expected[i], 1e-5f) << c.bones << " bones, float " << i;
        device.DeleteBuffer(skinBuffer);
    }
    EXPECT_TRUE(device.GetCallLayer().CheckErrors("compute skinning", "", 0));
    // The previous lookup is put back and the global cleared while shader still exists, so nothing
    // can reach it after the test returns.
    SetBuiltinComputeShaderLookup(previous);
    g_SkinningShader = nullptr;
    device.DeleteBuffer(output);
    device.DeleteBuffer(sourceBuffer);
    device.DeleteBuffer(boneBuffer);
}

} // namespace GfxDeviceGLESComputeTests
