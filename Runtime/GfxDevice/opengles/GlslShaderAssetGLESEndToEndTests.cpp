// A shader asset on the OpenGL ES device end to end on Mesa: the data writer writes a data folder
// whose shader's GLSL ES program is kGlslEndToEndProgram; loaded through the persistent manager
// and its pass applied, the program is created by the device (type 4), compiled, linked and
// reflected on Mesa. Values set with SetShaderPropertiesCopied reach GL (loose uniforms read back,
// the block's bytes read from its buffer) and a triangle drawn into a render surface reads back
// with the colour they and the bound textures give. The same values again cost no glUniform call
// and no upload.
#include "Runtime/BaseClasses/ManagerContext.h"
#include "Runtime/BaseClasses/ObjectModelStartup.h"
#include "Runtime/Files/AsyncRead/AsyncReadManager.h"
#include "Runtime/Files/FilesTestHelpers.h"
#include "Runtime/GfxDevice/opengles/DataBufferGLES.h"
#include "Runtime/GfxDevice/opengles/FramebufferGLES.h"
#include "Runtime/GfxDevice/opengles/GfxDeviceGLES.h"
#include "Runtime/GfxDevice/opengles/GlslGpuProgramGLES.h"
#include "Runtime/GfxDevice/opengles/TestSupport/GlslEndToEndProgram.h"
#include "Runtime/GfxDevice/opengles/TestSupport/MainGfxDeviceGLES.h"
#include "Runtime/GfxDevice/opengles/TestSupport/ScriptedGLDriver.h"
#include "Runtime/GfxDevice/opengles/VertexAttributesGLES.h"
#include "Runtime/Math/Matrix4x4.h"
#include "Runtime/Math/Vector4.h"
#include "Runtime/Misc/PlayerSettings/GlobalSettingsClasses.h"
#include "Runtime/Serialize/PersistentGameManagerFiles.h"
#include "Runtime/Serialize/PersistentManager.h"
#include "Runtime/Shaders/GraphicsCaps.h"
#include "Runtime/Shaders/ShaderAsset/GpuPrograms/ShaderProgram.h"
#include "Runtime/Shaders/ShaderAsset/RuntimeShader.h"
#include "Runtime/Shaders/ShaderAsset/Shader.h"
#include "Runtime/Shaders/ShaderPropertySheet.h"
#include "Tools/DataWriter/DataFolderBuilder.h"
#include "Tools/DataWriter/DescriptionDocument.h"
#include "Tools/DataWriter/SerializedFileWriter.h"

#include <gtest/gtest.h>

#include <array>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

namespace
{
constexpr int32_t kSize = 16;
constexpr int32_t kFormatRGBA8 = 8;
// Must equal the "id" in Description's JSON: the test loads the shader by this ID, and TearDown
// looks the loaded object up by it.
constexpr int64_t kShaderID = 2;

using GetUniformfv = void(GL_APIENTRY*)(GLuint, GLint, GLfloat*);

// Brings the object model and the manager context up once for the whole test program. What each
// test needs of its own, such as the persistent manager and the device, is made in the fixture
// instead.
class ShaderAssetEnvironment : public testing::Environment
{
  public:
    void SetUp() override
    {
        InitializeObjectModel(&RegisterGlobalSettingsClasses);
        InitializeManagerContext();
    }
    void TearDown() override { CleanupObjectModel(); }
};
// Registered while statics are initialised, so before the tests run. Google Test takes ownership
// of the environment, so nothing here deletes it.
testing::Environment* const g_Environment = testing::AddGlobalTestEnvironment(new ShaderAssetEnvironment);

// The program text as a JSON string.
std::string Quoted(const char* text)
{
    // Escapes newline, quote and backslash and copies the rest as it is, so the text must hold no
    // other control character, which JSON strings do not allow. For example, a line end becomes
    // the two characters \n, and a quote becomes \".
    std::string quoted = "\"";
    for (const char* c = text; *c != '\0'; ++c)
    {
        if (*c == '\n')
            quoted += "\\n";
        else if (*c == '"' || *c == '\\')
            quoted += std::string("\\") + *c;
        else
            quoted += *c;
    }
    return quoted + "\"";
}

// The raw literal stops right after the "glsl" key because Quoted adds the quotes round the
// program itself. The two channel pairs name channels 0 and 4, and sourceMap 17 is 0x11, the bits
// 0 and 4; the test expects this same mask from the linked program.
std::string Description()
{
    return std::string(R"json({"globalAssets": [{"class": "Shader", "id": 2, "shader": {"name": "Test/Tinted",
        "platforms": [9], "subShaders": [{"passes": [{"name": "MAIN", "state": {"zWrite": 0, "zTest": 8, "cull": 0, "colorMask": 15},
        "variants": [{"channels": [[0, 0], [4, 4]], "sourceMap": 17, "glsl": )json") +
           Quoted(kGlslEndToEndProgram) + "}]}]}]}}]}";
}

// Makes a one-texel texture and leaves it bound to the given unit for the draw. With a single
// texel and nearest filtering, the interpolated coordinates have no influence on the colour read.
// The caller deletes the returned name.
uint32_t MakeTexture(CallLayerGLES& layer, int32_t unit, const std::array<uint8_t, 4>& texel)
{
    const GLEntryPointsGLES& gl = layer.GL();
    GLuint name = 0;
    gl.glGenTextures(1, &name);
    // The binding goes through the layer, and the raw calls below act on whatever is bound to the
    // active unit, so they must follow it directly.
    layer.BindTexture(unit, name, GL_TEXTURE_2D);
    gl.glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, 1, 1, 0, GL_RGBA, GL_UNSIGNED_BYTE, texel.data());
    gl.glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
    gl.glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
    return name;
}

// Counts recorded calls whose name starts with glUniform, in every vector and matrix form. The
// search is limited to position 0, so glGetUniformLocation is not counted.
size_t CountUniformCalls(const ScriptedGLDriver& driver)
{
    size_t count = 0;
    for (const ScriptedGLCall& call : driver.GetCalls())
    {
        if (call.name.rfind("glUniform", 0) == 0)
            ++count;
    }
    return count;
}

// Builds the managers, the device and the data folder afresh for each test. The shader itself is
// loaded by the test body, through m_Files.
class GlslShaderAssetGLESTest : public testing::Test
{
  protected:
    void SetUp() override
    {
        // TearDown destroys these in the reverse order.
        CreateAsyncReadManager();
        CreatePersistentManager();
        CreateGlobalShaderPassContext();
        m_Device = CreateMainGfxDeviceGLES();
        ASSERT_NE(m_Device, nullptr);
        // Set once the device exists and before a test loads the shader, whose block is expected
        // to be a per-instance one.
        GetGraphicsCaps().shaderCapabilityBits |= GraphicsCaps::kShaderCapabilityInstancing;
        m_Path = m_Folder / kGlobalAssetsFileName;
        DescriptionDocument document;
        std::string error;
        ASSERT_TRUE(document.Parse(Description(), "shaders.json", error)) << error;
        std::vector<DataFolderFile> files;
        ASSERT_TRUE(BuildDataFolder(document.Root(), DataFolderOptions(), files, error)) << error;
        // The builder can return several files; just the global assets file is written, to the
        // path the shader is later loaded from.
        for (const DataFolderFile& file : files)
        {
            if (file.name == kGlobalAssetsFileName)
            {
                ASSERT_TRUE(SerializedFileWriter::WriteFile(m_Path, file.bytes));
            }
        }
        // Built from the persistent manager, so TearDown releases it before that manager is
        // destroyed.
        m_Files = std::make_unique<PersistentGameManagerFiles>(*GetPersistentManager());
    }
    void TearDown() override
    {
        // Google Test also runs TearDown after a failed assertion, so the shader is looked up by
        // path and ID rather than through a pointer kept by the test. The lookup gives null when
        // it was never loaded.
        const InstanceID id = GetPersistentManager()->InstanceIDForPathAndLocalID(m_Path.c_str(), kShaderID);
        if (Object* object = LookUpRegistered(id); object != nullptr)
        {
            // The shader is cleaned up and destroyed while the device that created its GPU program
            // still exists.
            Object::SetIsPersistent(object, false);
            object->CleanupOnMainThread();
            DestroySingleObject(object);
        }
        m_Files.reset();
        DestroyMainGfxDeviceGLES();
        DestroyGlobalShaderPassContext();
        DestroyPersistentManager();
        DestroyAsyncReadManager();
    }

    ScopedTemporaryDirectory m_Folder;
    std::string m_Path;
    std::unique_ptr<PersistentGameManagerFiles> m_Files;
    // Not owned: DestroyMainGfxDeviceGLES ends its life.
    GfxDeviceGLES* m_Device = nullptr;
};

// Runs in three stages that build on each other: apply the pass and check the reflected
// parameters, draw and read the values and the pixel back, then draw twice more with a recorder in
// place to count GL calls.
TEST_F(GlslShaderAssetGLESTest, WrittenShaderDrawsWithItsValuesOnMesa)
{
    GfxDeviceGLES& device = *m_Device;
    CallLayerGLES& layer = device.GetCallLayer();
    auto* shader = dynamic_cast<Shader*>(m_Files->LoadObject(m_Path.c_str(), kShaderID));
    ASSERT_NE(shader, nullptr);
    ASSERT_TRUE(shader->IsSupported());
    Qarn::Pass& pass = *shader->GetRuntimeShader()->m_SubShaders.at(0)->m_Passes.at(0);

    // The pass draws into a colour surface of its own.
    RenderSurfaceHandle color = device.CreateRenderColorSurface(TextureID(900), kSize, kSize, 1, 1, 2, kFormatRGBA8, 0);
    ASSERT_TRUE(color.IsValid());
    GfxRenderTargetSetup setup;
    InitRenderTargetSetup(setup, color.object, nullptr);
    device.SetRenderTargets(setup);
    device.SetViewport(RectInt{0, 0, kSize, kSize});
    ShaderPropertySheet material;
    ShaderPassContext context;
    Qarn::SubProgram* variants[Qarn::kPassStageCount] = {};
    // Fills variants with one entry per stage. The program is then expected both in the vertex
    // entry and as the one bound on the device, so the references taken below describe the program
    // that draws.
    pass.ApplyPass(0, &material, context, shader, 0, variants);
    ASSERT_NE(variants[kShaderVertex], nullptr);
    const GpuProgram* made = variants[kShaderVertex]->GetGpuProgram();
    ASSERT_NE(made, nullptr);
    ASSERT_EQ(made->GetImplementation(), GlslGpuProgramGLES::kImplementationGlsl);
    ASSERT_TRUE(made->IsSupported());
    ASSERT_EQ(device.GetBoundProgram(), made);
    GlslGpuProgramGLES& program = *device.GetBoundProgram();
    const GpuProgramParameters& params = *device.GetBoundParameters();
    // 0x11 has bits 0 and 4 set, the two channels of the description.
    EXPECT_EQ(program.GetVertexChannelMask(), 0x11);
    ASSERT_EQ(params.GetConstantBuffers().size(), 1u);
    EXPECT_EQ(params.GetConstantBuffers()[0].type, kConstantBufferPerInstance);
    ASSERT_EQ(params.GetConstantBuffers()[0].structParams.size(), 1u);
    EXPECT_EQ(params.GetConstantBuffers()[0].structParams[0].arraySize, 2);
    ASSERT_EQ(params.GetTextureParams().size(), 2u);

    ShaderPropertySheet sheet;
    sheet.SetVector(FastPropertyName("_Tint"), Vector4f(0.5f, 0.5f, 0.5f, 1.0f));
    sheet.SetVector(FastPropertyName("_BlockColor"), Vector4f(0.0f, 0.0f, 0.25f, 0.0f));
    Matrix4x4f identity;
    // In a flat array of 16, the multiples of 5 (0, 5, 10, 15) are the diagonal, whether the
    // matrix is stored by rows or by columns.
    for (int i = 0; i < 16; ++i)
        identity[i] = i % 5 == 0 ? 1.0f : 0.0f;
    sheet.SetMatrix(FastPropertyName("_Object"), identity);
    device.SetShaderPropertiesCopied(sheet);

    // The first texel gives the factor (1, 0.5, 0, 1). The second is all zero, so it adds nothing
    // to the colour.
    uint32_t mainTex = MakeTexture(layer, 0, {255, 128, 0, 255});
    uint32_t second = MakeTexture(layer, 1, {0, 0, 0, 0});
    // Clockwise: the device's front faces.
    const float vertices[] = {-1, -1, 0, 0, 0, -1, 3, 0, 0, 1, 3, -1, 0, 1, 0};
    // Three vertices of five floats, 60 bytes: a position of three, then a coordinate of two. The
    // corners (-1,-1), (-1,3) and (3,-1) cover the whole viewport, so the centre pixel is
    // certainly drawn.
    GfxBufferDesc desc{};
    desc.size = sizeof(vertices);
    desc.target = kGfxBufferTargetVertex;
    GfxBuffer* vertexBuffer = device.CreateBuffer(desc, vertices, 0);
    ASSERT_NE(vertexBuffer, nullptr);
    VertexChannelLayout channels{};
    // The coordinate starts at byte 12, after three 4-byte floats, and the stream's stride of 20
    // spans all five.
    channels.channels[0] = ChannelInfo{0, 0, 0, 3};
    channels.channels[4] = ChannelInfo{0, 12, 0, 2};
    const VertexStreamGLES stream{vertexBuffer, 20};
    // Each of the three draws uses this same sequence, so a difference in the recorded calls comes
    // from the property values alone. The captures are references: a draw sees the parameter
    // generation the device has at that moment.
    const auto draw = [&]
    {
        program.ApplyForDraw(device.GetParameterGeneration(), params, device.GetConstantBufferSizeSetting());
        BindVertexAttributes(layer, device, GetGraphicsCaps().gles.maxAttributes,
                             static_cast<uint32_t>(program.GetVertexChannelMask()), channels, &stream, 1, 0, 0);
        device.BeforeDrawCall();
        layer.DrawArrays(0, 0, 3, 1);
    };
    draw();
    EXPECT_TRUE(layer.CheckErrors("GLSL shader asset draw", "", 0));

    const auto getUniform = reinterpret_cast<GetUniformfv>(LookupGLFunction("glGetUniformfv"));
    ASSERT_NE(getUniform, nullptr);
    const GLuint glProgram = program.GetGLProgram();
    float tint[4] = {};
    getUniform(glProgram, layer.GL().glGetUniformLocation(glProgram, "_Tint"), tint);
    EXPECT_EQ(tint[0], 0.5f);
    EXPECT_EQ(tint[3], 1.0f);
    float row[4] = {};
    // The matrix is an array of vec4 in the program, so element 1 is its second vector, (0, 1, 0,
    // 0) for the identity.
    getUniform(glProgram, layer.GL().glGetUniformLocation(glProgram, "hlslcc_mtx4x4_Object[1]"), row);
    EXPECT_EQ(row[1], 1.0f);
    const UniformBufferStoreGLES& store = device.GetDeviceState().uniformBuffers;
    // A negative index means the store has no buffer for this block.
    const int32_t entry = store.Find(params.GetConstantBuffers()[0].Key());
    ASSERT_GE(entry, 0);
    const DataBufferGLES* blockBuffer = store.GetEntry(entry).buffer;
    ASSERT_NE(blockBuffer, nullptr);
    const int32_t kind = GetBufferTargetKindForUsage(blockBuffer->GetUsage());
    float blockColor[4] = {};
    // Sixteen bytes are one vec4, the start of the block, where the blue of _BlockColor is
    // expected at index 2. The bytes are copied out before the unmap, which ends the pointer's
    // validity.
    const void* mapped = layer.MapBufferRange(blockBuffer->GetName(), kind, 0, 16, GL_MAP_READ_BIT);
    ASSERT_NE(mapped, nullptr);
    std::memcpy(blockColor, mapped, sizeof(blockColor));
    layer.UnmapBuffer(blockBuffer->GetName(), kind);
    EXPECT_EQ(blockColor[2], 0.25f);

    // _Tint * (1, 0.5, 0, 1) + 0 + (0, 0, 0.25, 0), within 2 of 255ths.
    std::array<uint8_t, 4> pixel{};
    layer.BindFramebuffer(1, device.GetFramebuffer().GetBoundHandle());
    layer.GL().glReadPixels(kSize / 2, kSize / 2, 1, 1, GL_RGBA, GL_UNSIGNED_BYTE, pixel.data());
    // Red is 0.5 * 255 = 127.5, green 0.5 * 128 = 64, blue 0.25 * 255 = 63.75 and alpha 255. The
    // tolerance takes up rounding in the blend of these steps.
    const std::array<int, 4> expected = {128, 64, 64, 255};
    for (size_t c = 0; c < 4; ++c)
        EXPECT_LE(std::abs(pixel[c] - expected[c]), 2) << "channel " << c;

    // The same values again: no glUniform call, no buffer upload; a changed one is sent alone.
    ScriptedGLDriver recorder;
    // Forwarding keeps the recorded calls reaching the real driver, so the draws below still run.
    recorder.SetForwarding(true);
    recorder.RecordEntryPoints(layer.MutableGL());
    device.SetShaderPropertiesCopied(sheet);
    draw();
    EXPECT_EQ(CountUniformCalls(recorder), 0u);
    // The block's buffer could be refilled through any of these three calls, so their sum has to
    // stay zero.
    EXPECT_EQ(recorder.CountCalls("glBufferSubData") + recorder.CountCalls("glBufferData") +
                  recorder.CountCalls("glMapBufferRange"),
              0u);
    sheet.SetVector(FastPropertyName("_Tint"), Vector4f(1, 1, 1, 1));
    device.SetShaderPropertiesCopied(sheet);
    draw();
    // The recorder is not cleared between the draws, so this is the total of both: none from the
    // first and one for _Tint from the second. The matrix, though in the same sheet, is not sent
    // again.
    EXPECT_EQ(CountUniformCalls(recorder), 1u);

    layer.DeleteTexture(mainTex);
    layer.DeleteTexture(second);
    device.DeleteBuffer(vertexBuffer);
    // The back buffer becomes the target again first, so that the surface is not destroyed while
    // it is still the device's render target.
    GfxRenderTargetSetup back;
    InitRenderTargetSetup(back, device.GetBackBufferColorSurface().object, device.GetBackBufferDepthSurface().object);
    device.SetRenderTargets(back);
    device.DestroyRenderSurface(color);
}
} // namespace
