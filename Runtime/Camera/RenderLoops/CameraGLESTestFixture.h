/*
 * Builds the smallest engine state in which a camera can render on the OpenGL ES device, and takes
 * it down again after each test. SetUp creates the pass context, the device and the managers, then
 * loads the blit shader and registers its name; derived fixtures call it first and add their own
 * shaders. The factory methods record what they make in three lists, which TearDown empties in
 * dependency order while the device still exists. The read methods return pixels for comparison.
 */
#pragma once
// Test-only: cameras on the OpenGL ES device over Mesa as the main device, with a script mapper,
// render settings and graphics settings in the manager context and shaders written by the data
// writer from their descriptions (GLSL ES texts); "Hidden/BlitCopy" is the sample scene's. Every
// object is released after the test. The test executable registers the render settings class.
#include "Runtime/BaseClasses/ManagerContext.h"
#include "Runtime/BaseClasses/ObjectTransfer.h"
#include "Runtime/Camera/CameraTestFixture.h"
#include "Runtime/Camera/GraphicsSettings.h"
#include "Runtime/Camera/RenderLoops/Skybox.h"
#include "Runtime/Camera/RenderSettings/RenderSettings.h"
#include "Runtime/GfxDevice/opengles/GfxDeviceGLES.h"
#include "Runtime/GfxDevice/opengles/TestSupport/MainGfxDeviceGLES.h"
#include "Runtime/Graphics/ImageFilters/ImageFiltersBlit.h"
#include "Runtime/Graphics/Mesh/MeshVertexFormat.h"
#include "Runtime/Graphics/RenderTexture/RenderBufferManager.h"
#include "Runtime/Graphics/RenderTexture/RenderTexture.h"
#include "Runtime/Graphics/RenderTexture/TestRenderTextures.h"
#include "Runtime/Serialize/Transfer/InMemoryTransfer.h"
#include "Runtime/Shaders/Material/Material.h"
#include "Runtime/Shaders/ShaderAsset/Shader.h"
#include "Runtime/Shaders/ShaderAsset/ShaderNameRegistry.h"
#include "Tools/DataWriter/DescriptionDocument.h"
#include "Tools/DataWriter/SampleSceneShaders.h"
#include "Tools/DataWriter/ShaderDescription.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

class CameraGLESTest : public CameraTest
{
  protected:
    void SetUp() override
    {
        CameraTest::SetUp();
        CreateGlobalShaderPassContext();
        m_Device = CreateMainGfxDeviceGLES();
        // A fatal assertion leaves SetUp at once, yet GoogleTest still runs TearDown, which is why
        // the members start as null and TearDown tests the device and the mapper.
        ASSERT_NE(m_Device, nullptr);
        m_Mapper = &ProduceManager<ScriptMapper>();
        SetManagerPtrInContext(kScriptMapper, m_Mapper);
        m_RenderSettings = &ProduceManager<RenderSettings>();
        m_RenderSettings->Reset();
        SetManagerPtrInContext(kRenderSettings, m_RenderSettings);
        m_GraphicsSettings = &ProduceManager<GraphicsSettings>();
        SetManagerPtrInContext(kGraphicsSettings, m_GraphicsSettings);
        // Blit materials are kept outside the fixture, so any left from earlier would refer to
        // shaders this test doesn't own.
        ClearBlitMaterials();
        StaticVertexFormat::InitializeAll();
        Shader* copy = LoadShader(SampleBlitCopyShaderJson());
        ASSERT_NE(copy, nullptr);
        // Code under test finds shaders by name through the mapper, so loading alone is not
        // enough; a derived fixture has to register its named shaders the same way.
        m_Mapper->GetShaders().Add(copy->GetInstanceID(), EngineString("Hidden/BlitCopy"));
    }
    void TearDown() override
    {
        // Nothing may stay bound as the render target while the textures are being destroyed
        // below.
        RenderTexture::SetActive(nullptr, 0, -1, 0, 0);
        ReleaseSkyboxBuffers();
        StaticVertexFormat::CleanupAll();
        GetRenderBufferManager().Cleanup();
        RenderBufferManager::Destroy();
        // The copy material is made by the blit code and not by MakeMaterial. It is fetched before
        // the blit materials are cleared, as its pointer would be lost after that, and joins the
        // list so that it is destroyed with the others.
        if (Material* copy = GetBlitMaterial(kBlitMaterialCopy); copy != nullptr && m_Mapper != nullptr)
            m_Materials.push_back(copy);
        ClearBlitMaterials();
        // Materials go before the shaders they were created from.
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
        // The context lets go of the managers before the loop below destroys them, so no lookup
        // can return a dead one.
        SetManagerPtrInContext(kGraphicsSettings, nullptr);
        SetManagerPtrInContext(kRenderSettings, nullptr);
        SetManagerPtrInContext(kScriptMapper, nullptr);
        // Reverse order destroys the newest objects first; the managers were produced at the start
        // of SetUp and so go last.
        for (auto it = m_Objects.rbegin(); it != m_Objects.rend(); ++it)
            DestroySingleObject(*it);
        // The device outlives the objects above, whose graphics resources are released through it.
        if (m_Device != nullptr)
            DestroyMainGfxDeviceGLES();
        DestroyGlobalShaderPassContext();
        CameraTest::TearDown();
    }

    // A manager object, destroyed with the test's other objects.
    template <typename T> T& ProduceManager()
    {
        // The object comes back as produced, without a reset or load callbacks; a caller that
        // needs defaults asks for them, as SetUp does for the render settings.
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
        // The shader is built only if the text parses. Either failure is recorded with its message
        // and returns null, so callers have to assert on the result.
        if (!document.Parse(json, "shader.json", error) || !BuildShaderObject(document.Root(), bytes, error))
        {
            ADD_FAILURE() << error;
            return nullptr;
        }
        Shader* shader = static_cast<Shader*>(
            Object::Produce(nullptr, Shader::GetClassType(), kInstanceIDNone, kMemBaseObject, kCreateObjectDefault));
        // The shader is listed before its data is read, so TearDown destroys it whatever happens
        // next.
        m_Shaders.push_back(shader);
        const InMemoryTransfer::Bytes stored(bytes.begin(), bytes.end());
        InMemoryTransfer::ReadStreamOf(
            stored, [shader](auto& transfer) { TransferObjectRoot(*shader, transfer); }, kTransferOptionFileData);
        // The loading-thread step has to come before the main-thread one, as in a normal load.
        shader->OnCreatedOrLoadedOnLoadingThread();
        shader->OnCreatedOrLoaded(0);
        // An unsupported shader fails the test but is still returned, so null means only that the
        // description could not be built.
        EXPECT_TRUE(shader->IsSupported());
        return shader;
    }
    Material& MakeMaterial(Shader& shader)
    {
        m_Materials.push_back(Material::CreateMaterial(&shader, 0));
        return *m_Materials.back();
    }

    // A created render texture, released after the test.
    RenderTexture& MakeTarget(int32_t width, int32_t height, int32_t dimension = 2)
    {
        RenderTexture& texture = ProduceTestRenderTexture(m_Objects, width, height);
        // The dimension has to be set before creation, which makes the surface from it.
        texture.SetDimension(dimension);
        EXPECT_TRUE(texture.CreateWithoutSurfaceReuse());
        return texture;
    }

    // A face (-1: none) of the texture's first level (or the back buffer), read with glReadPixels (bottom row first).
    std::vector<uint8_t> Read(RenderTexture& texture, int32_t width, int32_t height, int32_t face = -1)
    {
        return ReadActive(&texture, width, height, face);
    }
    std::vector<uint8_t> ReadBackBuffer(int32_t width, int32_t height) { return ReadActive(nullptr, width, height); }
    std::vector<uint8_t> ReadActive(RenderTexture* texture, int32_t width, int32_t height, int32_t face = -1)
    {
        // The texture stays active after the read, so a test that goes on drawing has to set its
        // target again.
        RenderTexture::SetActive(texture, 0, face, 0, 0);
        // Four bytes per pixel: a 96 x 64 target gives 24576 bytes. Widening before the
        // multiplication keeps the product out of 32-bit arithmetic.
        std::vector<uint8_t> pixels(size_t(width) * size_t(height) * 4, 0);
        EXPECT_TRUE(m_Device->CaptureScreenshot(RectInt{0, 0, width, height}, pixels.data()));
        return pixels;
    }

    GfxDeviceGLES* m_Device = nullptr;
    // The manager pointers are only shortcuts; m_Objects owns the managers.
    ScriptMapper* m_Mapper = nullptr;
    RenderSettings* m_RenderSettings = nullptr;
    GraphicsSettings* m_GraphicsSettings = nullptr;
    std::vector<Shader*> m_Shaders;
    std::vector<Material*> m_Materials;
    std::vector<Object*> m_Objects;
};
