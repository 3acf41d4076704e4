// A camera rendered into the six faces of a cube render texture on the OpenGL ES device over Mesa,
// as the main device: the scene is a skybox sphere coloured by its direction (x, y and z mapped
// from -1..1 to 0..1 in red, green and blue), so each face shows its own axis and orientation.
// The faces, read back with glReadPixels, side by side from +x to -z, match the expected image
// TestImages/cubemap-six-faces.png; a mismatch writes the pixels beside the test's temporaries.
#include "Runtime/BaseClasses/ClassRegistration.h"
#include "Runtime/BaseClasses/ManagerContext.h"
#include "Runtime/BaseClasses/ObjectTransfer.h"
#include "Runtime/Camera/CameraTestFixture.h"
#include "Runtime/Camera/RenderLoops/Skybox.h"
#include "Runtime/Camera/RenderSettings.h"
#include "Runtime/GfxDevice/opengles/GfxDeviceGLES.h"
#include "Runtime/GfxDevice/opengles/TestSupport/ExpectedImageGLES.h"
#include "Runtime/GfxDevice/opengles/TestSupport/MainGfxDeviceGLES.h"
#include "Runtime/Graphics/ImageFiltersBlit.h"
#include "Runtime/Graphics/Mesh/MeshVertexFormat.h"
#include "Runtime/Graphics/RenderBufferManager.h"
#include "Runtime/Graphics/RenderTexture.h"
#include "Runtime/Graphics/TestRenderTextures.h"
#include "Runtime/Serialize/TransferTestHelpers.h"
#include "Runtime/Shaders/Material.h"
#include "Runtime/Shaders/Shader.h"
#include "Runtime/Shaders/ShaderNameRegistry.h"
#include "Runtime/Utilities/RuntimeInitializeAndCleanup.h"
#include "Tools/DataWriter/DescriptionDocument.h"
#include "Tools/DataWriter/SampleSceneShaders.h"
#include "Tools/DataWriter/ShaderDescription.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace
{
constexpr int32_t kFaceSize = 32;
constexpr int32_t kFaceCount = 6;
constexpr int32_t kTolerance = 2;

// One source serves both stages, told apart by the VERTEX and FRAGMENT defines. The second matrix
// starts at 64 because the first takes 16 floats of 4 bytes. The direction is normalised for each
// pixel, since interpolating between vertices shortens it. Straight along +x it is (1, 0, 0),
// which becomes (1, 0.5, 0.5), or about 255, 128, 128 in bytes.
constexpr const char* kDirectionSkyShader = R"json({
  "name": "Test/DirectionSky",
  "platforms": [9],
  "subShaders": [{"passes": [{
    "state": {"cull": 0, "zTest": 4, "zWrite": 0, "colorMask": 15},
    "variants": [{
      "channels": [[0, 0], [4, 4]], "sourceMap": 17,
      "parameters": [{"name": "vorun_ObjectToWorld", "rows": 4, "columns": 4, "index": 0},
                     {"name": "vorun_MatrixVP", "rows": 4, "columns": 4, "index": 64}],
      "glsl": ["#version 300 es",
               "uniform highp mat4 vorun_ObjectToWorld;",
               "uniform highp mat4 vorun_MatrixVP;",
               "#ifdef VERTEX",
               "in highp vec3 in_POSITION0;",
               "in highp vec3 in_TEXCOORD0;",
               "out highp vec3 direction;",
               "void main()",
               "{",
               "    direction = in_TEXCOORD0;",
               "    gl_Position = vorun_MatrixVP * (vorun_ObjectToWorld * vec4(in_POSITION0, 1.0));",
               "}",
               "#endif",
               "#ifdef FRAGMENT",
               "precision mediump float;",
               "in highp vec3 direction;",
               "layout(location = 0) out mediump vec4 SV_Target0;",
               "void main()",
               "{",
               "    SV_Target0 = vec4(normalize(direction) * 0.5 + 0.5, 1.0);",
               "}",
               "#endif"]
    }]
  }]}]
})json";

// The fixture produces a RenderSettings through its class type, so the class has to be registered
// before a test runs. This static object arranges that during runtime initialisation; there is no
// clean-up function to go with it.
RegisterRuntimeInitializeAndCleanup g_CubemapGLESTestClasses(
    [](void*)
    {
        TypeRegistry& registry = GetTypeRegistry();
        RegisterRenderSettingsClass(registry);
    },
    nullptr, 1);

class RenderToCubemapGLESTest : public CameraTest
{
  protected:
    // The order matters: the device comes first because the shaders are loaded for it, and the
    // managers are in the context before the shaders and the sky material are entered in them. A
    // failed ASSERT leaves SetUp early, so members may still be null when TearDown runs.
    void SetUp() override
    {
        CameraTest::SetUp();
        CreateGlobalShaderPassContext();
        m_Device = CreateMainGfxDeviceGLES();
        ASSERT_NE(m_Device, nullptr);
        m_Mapper = &ProduceManager<ScriptMapper>();
        SetManagerPtrInContext(kScriptMapper, m_Mapper);
        m_Settings = &ProduceManager<RenderSettings>();
        m_Settings->Reset();
        SetManagerPtrInContext(kRenderSettings, m_Settings);
        // These materials are kept outside the fixture, so one from an earlier test could still
        // refer to a shader that is gone.
        ClearBlitMaterials();
        StaticVertexFormat::InitializeAll();

        Shader* copy = LoadShader(SampleBlitCopyShaderJson());
        ASSERT_NE(copy, nullptr);
        // Entered under its name so that the blit code can find it; the test never hands this
        // shader over directly.
        m_Mapper->GetShaders().Add(copy->GetInstanceID(), EngineString("Hidden/BlitCopy"));
        Shader* sky = LoadShader(kDirectionSkyShader);
        ASSERT_NE(sky, nullptr);
        m_Materials.push_back(Material::CreateMaterial(sky, 0));
        m_Settings->SetSkyboxMaterialID(m_Materials.back()->GetInstanceID());
    }
    // Takes things down while what they depend on still exists: the active target is let go before
    // its texture, materials go before their shaders, managers leave the context before they are
    // destroyed, and the device goes after the objects that may hold its resources. GoogleTest
    // calls this even after a fatal failure in SetUp, hence the null checks.
    void TearDown() override
    {
        RenderTexture::SetActive(nullptr, 0, -1, 0, 0);
        ReleaseSkyboxBuffers();
        StaticVertexFormat::CleanupAll();
        GetRenderBufferManager().Cleanup();
        RenderBufferManager::Destroy();
        // The copy material is not made by the fixture itself, so it is picked up here to be
        // destroyed with the others. This has to come before ClearBlitMaterials, after which the
        // pointer could no longer be asked for.
        if (Material* copy = GetBlitMaterial(kBlitMaterialCopy); copy != nullptr && m_Mapper != nullptr)
            m_Materials.push_back(copy);
        ClearBlitMaterials();
        for (Material* material : m_Materials)
        {
            material->CleanupOnMainThread();
            DestroySingleObject(material);
        }
        for (Shader* shader : m_Shaders)
        {
            shader->CleanupOnMainThread();
            DestroySingleObject(shader);
        }
        SetManagerPtrInContext(kRenderSettings, nullptr);
        SetManagerPtrInContext(kScriptMapper, nullptr);
        // Backwards through the order of creation, so the two managers, made first, are destroyed
        // last.
        for (auto it = m_Objects.rbegin(); it != m_Objects.rend(); ++it)
            DestroySingleObject(*it);
        if (m_Device != nullptr)
            DestroyMainGfxDeviceGLES();
        DestroyGlobalShaderPassContext();
        CameraTest::TearDown();
    }

    // A manager object, destroyed with the test's other objects.
    template <typename T> T& ProduceManager()
    {
        Object* object = Object::Produce(nullptr, T::GetClassType(), 0, kMemBaseObject, kCreateObjectDefault);
        m_Objects.push_back(object);
        return *static_cast<T*>(object);
    }

    // A shader written by the data writer from its description and read through its transfer.
    Shader* LoadShader(const std::string& json)
    {
        DescriptionDocument document;
        std::string error;
        std::vector<uint8_t> bytes;
        // The second step runs only if the text could be parsed, so the error string holds the
        // message of the step that failed.
        if (!document.Parse(json, "shader.json", error) || !BuildShaderObject(document.Root(), bytes, error))
        {
            ADD_FAILURE() << error;
            return nullptr;
        }
        Shader* shader = static_cast<Shader*>(
            Object::Produce(nullptr, Shader::GetClassType(), kInstanceIDNone, kMemBaseObject, kCreateObjectDefault));
        // Recorded before the shader is read, so TearDown destroys it even if a later step goes
        // wrong.
        m_Shaders.push_back(shader);
        const TransferTest::Bytes stored(bytes.begin(), bytes.end());
        TransferTest::ReadStreamOf(
            stored, [shader](auto& transfer) { TransferObjectRoot(*shader, transfer); }, kTransferOptionFileData);
        // The two steps of loading, in the order a loaded object goes through them; only then is
        // the shader asked whether the device supports it.
        shader->OnCreatedOrLoadedOnLoadingThread();
        shader->OnCreatedOrLoaded(0);
        EXPECT_TRUE(shader->IsSupported());
        return shader;
    }

    // Face `face` of the cube's first level, read with glReadPixels (bottom row first).
    std::vector<uint8_t> ReadFace(RenderTexture& cube, int32_t face)
    {
        // The capture reads from the active target, so the wanted face is made active first. It
        // stays active afterwards, until the next face or TearDown replaces it.
        RenderTexture::SetActive(&cube, 0, face, 0, 0);
        std::vector<uint8_t> pixels(size_t(kFaceSize) * kFaceSize * 4, 0);
        EXPECT_TRUE(m_Device->CaptureScreenshot(RectInt{0, 0, kFaceSize, kFaceSize}, pixels.data()));
        return pixels;
    }

    GfxDeviceGLES* m_Device = nullptr;
    ScriptMapper* m_Mapper = nullptr;
    RenderSettings* m_Settings = nullptr;
    std::vector<Shader*> m_Shaders;
    std::vector<Material*> m_Materials;
    std::vector<Object*> m_Objects;
};

TEST_F(RenderToCubemapGLESTest, TheSixFacesOfADirectionColouredSkyMatchTheirExpectedImage)
{
    Camera& camera = MakeCamera(Vector3f(0.0f, 1.0f, 0.0f));
    camera.SetClearFlags(Camera::kClearSkybox);
    RenderTexture& cube = ProduceTestRenderTexture(m_Objects, kFaceSize, kFaceSize);
    // Set before the surfaces are created, so that they are made for a cube and not for a flat
    // texture.
    cube.SetDimension(4);
    ASSERT_TRUE(cube.CreateWithoutSurfaceReuse());

    // 63 has the six lowest bits set, one for each face.
    ASSERT_TRUE(Camera::RenderToCubemap(camera, &cube, 63, nullptr, nullptr, 1, 2));

    // The faces side by side in one strip, bottom row first.
    const int32_t stripWidth = kFaceSize * kFaceCount;
    // 192 by 32 pixels of 4 bytes, 24576 bytes in all.
    std::vector<uint8_t> strip(size_t(stripWidth) * kFaceSize * 4, 0);
    for (int32_t face = 0; face < kFaceCount; ++face)
    {
        const std::vector<uint8_t> pixels = ReadFace(cube, face);
        for (int32_t y = 0; y < kFaceSize; ++y)
        {
            const uint8_t* row = &pixels[size_t(y * kFaceSize * 4)];
            // Rows are copied one at a time because a row of the strip is six times as long as a
            // row of a face. For face 2 and y = 1 the source starts at byte 128 and the target at
            // (192 + 64) * 4 = 1024.
            std::copy(row, row + kFaceSize * 4, &strip[size_t((y * stripWidth + face * kFaceSize) * 4)]);
        }
        // The face's centre looks straight along its axis.
        const uint8_t* centre = &pixels[size_t(((kFaceSize / 2) * kFaceSize + kFaceSize / 2) * 4)];
        // Faces come in pairs, positive direction first. Face 3 gives axis 1 and an odd remainder,
        // so it looks along -y and its green must be near 0. The channels of the other two axes
        // are near 128 there, so a mixed-up axis falls well outside the allowed 12.
        const int32_t axis = face / 2;
        const int32_t expected = face % 2 == 0 ? 255 : 0;
        EXPECT_NEAR(centre[axis], expected, 12) << "face " << face;
    }
    // The centre pixels cannot show a face that is turned or mirrored about its axis; comparing
    // the whole strip does.
    EXPECT_TRUE(MatchesExpectedImageGLES("cubemap-six-faces", uint32_t(stripWidth), kFaceSize, strip, kTolerance));
}
} // namespace
