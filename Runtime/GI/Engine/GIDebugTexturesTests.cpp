#include "Runtime/GI/Engine/GIDebugTextures.h"

#include "Runtime/BaseClasses/ManagerContext.h"
#include "Runtime/GI/Engine/GISystemTextures.h"
#include "Runtime/GI/Enlighten/EnlightenRuntimeManager.h"
#include "Runtime/GI/Enlighten/GIDataTestFiles.h"
#include "Runtime/GI/Enlighten/GIRuntimeTestScene.h"
#include "Runtime/GfxDevice/TestSupport/ScopedMainRecordingDevice.h"
#include "Runtime/Graphics/Mesh/Mesh.h"
#include "Runtime/Graphics/Mesh/MeshRenderer/MeshRenderer.h"
#include "Runtime/Graphics/ScreenManager/ScreenManagerIPhone.h"
#include "Runtime/Graphics/Texture/Texture2D.h"
#include "Runtime/Shaders/Material/Material.h"
#include "Runtime/Shaders/Material/SharedMaterialData.h"
#include "Runtime/Shaders/ShaderAsset/ShaderNameRegistry.h"
#include "Runtime/Shaders/ShaderAsset/ShaderTestBuilders.h"
#include "Runtime/Shaders/ShaderPropertySheet.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <map>
#include <set>
#include <vector>

namespace
{
using namespace GIDataTesting;

const int32_t kTypes[] = {kGITextureCharting,       kGITextureAlbedo, kGITextureEmissive,      kGITextureIrradiance,
                          kGITextureDirectionality, kGITextureBaked,  kGITextureInputWorkspace};

std::map<int32_t, Hash128> KeysOf(const EnlightenRuntimeManager& manager, const Hash128& input)
{
    std::map<int32_t, Hash128> keys;
    for (int32_t type : kTypes)
        keys[type] = DebugTextureKey(manager, input, type);
    return keys;
}

// A cached debug view is made again when what it shows may have changed: the albedo and emission
// views with the albedo overruns, the solved views with the albedo queue; the key tells the
// input systems and the types apart.
TEST(GIDebugTextures, TheKeyFollowsTheCounterEachViewDependsOn)
{
    Runtime runtime(Runtime::SystemsUpTo(4));
    runtime.SyncWithRushingClock(4);
    EnlightenRuntimeManager& manager = runtime.manager;

    const Hash128 input = MakeHash(7);
    std::map<int32_t, Hash128> keys = KeysOf(manager, input);
    for (int32_t a : kTypes)
        for (int32_t b : kTypes)
            EXPECT_EQ(a == b, keys[a] == keys[b]) << "types " << a << " and " << b;
    EXPECT_NE(DebugTextureKey(manager, MakeHash(8), kGITextureAlbedo), keys[kGITextureAlbedo]);
    EXPECT_EQ(DebugTextureKey(manager, input, kGITextureAlbedo), keys[kGITextureAlbedo]);

    // Frames whose renders overrun: the queue shrinks, is refilled, then drains.
    const bool refills[] = {false, false, true, true, true, false, false, false};
    for (size_t frame = 0; frame < std::size(refills); ++frame)
    {
        if (refills[frame])
            manager.QueueAllAlbedoUpdates();
        const int32_t overruns = manager.GetAlbedoOverrunCount();
        const int32_t queueLength = manager.GetPreviousAlbedoRenderQueueLength();
        manager.Update();
        manager.GetUpdateManager()->Flush();
        const bool overrunsChanged = manager.GetAlbedoOverrunCount() != overruns;
        const bool queueChanged = manager.GetPreviousAlbedoRenderQueueLength() != queueLength;
        const std::map<int32_t, Hash128> next = KeysOf(manager, input);
        for (int32_t type : kTypes)
        {
            const bool albedoView = type == kGITextureAlbedo || type == kGITextureEmissive;
            const bool solvedView =
                type == kGITextureIrradiance || type == kGITextureDirectionality || type == kGITextureInputWorkspace;
            const bool expectChange = (albedoView && overrunsChanged) || (solvedView && queueChanged);
            EXPECT_EQ(next.at(type) != keys[type], expectChange) << "frame " << frame << " type " << type;
        }
        keys = next;
    }
}
} // namespace

namespace
{
// The recording device, the global pass context and a script mapper that finds the debug
// shaders added; the debug materials made from them go with them.
class GIDebugDrawingTest : public testing::Test
{
  protected:
    GIDebugDrawingTest()
    {
        CreateGlobalShaderPassContext();
        m_Mapper = static_cast<ScriptMapper*>(Object::Produce(nullptr, ScriptMapper::GetClassType(), kInstanceIDNone,
                                                              kMemBaseObject, kCreateObjectDefault));
        SetManagerPtrInContext(kScriptMapper, m_Mapper);
    }
    ~GIDebugDrawingTest() override
    {
        // The debug materials live until every object is unloaded; the test's go with its shaders.
        dynamic_array<Object*> materials(kMemTempAlloc);
        Object::FindObjectsOfType(Material::GetClassType(), materials, true);
        for (Object* material : materials)
            DestroySingleObject(material);
        for (Shader* shader : m_Shaders)
            ShaderTest::DestroyShader(shader);
        SetManagerPtrInContext(kScriptMapper, nullptr);
        DestroySingleObject(m_Mapper);
        DestroyGlobalShaderPassContext();
    }
    void AddShaders(std::initializer_list<const char*> names)
    {
        for (const char* name : names)
        {
            m_Shaders.push_back(ShaderTest::BuildShader(
                ShaderTest::ShaderOf(name, {ShaderTest::SubShaderOf({ShaderTest::NormalPass("Main", nullptr)})})));
            m_Mapper->GetShaders().Add(m_Shaders.back()->GetInstanceID(), EngineString(name));
        }
        m_Mapper->GetShaders().RebuildIndex();
    }

    ScopedMainRecordingDevice m_Device;
    ScriptMapper* m_Mapper = nullptr;
    std::vector<Shader*> m_Shaders;
};

// The bounds are drawn as the 12 edges of the box grown by 1 % of its extent, with the world
// matrix back as it was; without the colour shader nothing is drawn and the answer is -1.
TEST_F(GIDebugDrawingTest, SystemBoundsAreTheTwelveEdgesOfTheGrownBox)
{
    ScopedMainRecordingDevice& device = m_Device;
    const float bounds[6] = {1.0f, 2.0f, 3.0f, 10.0f, 20.0f, 30.0f};
    RecordingDynamicVBO& vbo = device->GetRecordingDynamicVBO();
    vbo.drawn.clear();
    EXPECT_EQ(DrawSystemBounds(bounds), -1);
    EXPECT_TRUE(vbo.drawn.empty());

    AddShaders({"Unlit/Color"});
    Matrix4x4f world;
    world.SetTranslate(Vector3f(5.0f, 0.0f, 0.0f));
    device->SetWorldMatrix(world);

    EXPECT_EQ(DrawSystemBounds(bounds), 0);
    EXPECT_EQ(device->GetWorldMatrix(), world);
    ASSERT_EQ(vbo.drawn.size(), 1u);
    const RecordingDynamicVBO::DrawnChunk& chunk = vbo.drawn[0];
    ASSERT_EQ(chunk.vertexCount, 24u);
    // Every edge runs along one axis between two corners of the grown box, and each of the 12
    // (corner, axis) pairs appears once.
    const float low[3] = {1.0f - 10.1f, 2.0f - 20.2f, 3.0f - 30.3f};
    const float high[3] = {1.0f + 10.1f, 2.0f + 20.2f, 3.0f + 30.3f};
    std::set<std::pair<int, int>> edges;
    for (uint32_t e = 0; e < 12; ++e)
    {
        ImmediateVertexData a, b;
        std::memcpy(&a, chunk.vertexBytes.data() + 2 * e * sizeof(a), sizeof(a));
        std::memcpy(&b, chunk.vertexBytes.data() + (2 * e + 1) * sizeof(b), sizeof(b));
        int axis = -1, corner = 0;
        for (int k = 0; k < 3; ++k)
        {
            const bool aHigh = std::abs(a.position[k] - high[k]) < 1e-4f;
            EXPECT_TRUE(aHigh || std::abs(a.position[k] - low[k]) < 1e-4f) << "edge " << e << " axis " << k;
            if (a.position[k] != b.position[k])
                axis = k;
            else if (aHigh)
                corner |= 1 << k;
        }
        ASSERT_GE(axis, 0) << "edge " << e;
        edges.insert({corner, axis});
    }
    EXPECT_EQ(edges.size(), 12u);
}
} // namespace

namespace
{
TEST(GIDebugTextures, APreviewFitsTheScreenLessItsMarginAtAPositiveScale)
{
    struct Case
    {
        int32_t textureWidth, textureHeight, screenWidth, screenHeight;
        float scale;
        int32_t width, height;
    };
    const Case cases[] = {
        {256, 128, 1034, 1034, 0.5f, 512, 256}, {128, 256, 1034, 524, 1.0f, 257, 514},
        {256, 128, 1034, 1034, 0.0f, 256, 128}, {64, 64, 100, 100, -1.0f, 64, 64},
        {100, 10, 210, 1000, 1.0f, 200, 20},
    };
    for (const Case& c : cases)
    {
        int32_t width = 0, height = 0;
        GetGITexturePreviewSize(c.textureWidth, c.textureHeight, c.screenWidth, c.screenHeight, c.scale, width, height);
        EXPECT_EQ(width, c.width) << c.textureWidth << "x" << c.textureHeight << " scale " << c.scale;
        EXPECT_EQ(height, c.height) << c.textureWidth << "x" << c.textureHeight << " scale " << c.scale;
    }
}

// An unscaled preview: the orange frame one pixel around the texture's own size, then the
// texture through the preview material set up for the type; the matrices are restored.
TEST_F(GIDebugDrawingTest, APreviewDrawsItsFrameThenTheTextureWithTheTypesMaterialValues)
{
    ScopedMainRecordingDevice& device = m_Device;
    AddShaders({"Unlit/Color", "Hidden/GIDebug/TextureUV"});
    Texture2D* texture = BuildSystemTexture(6, 3, kGITextureBaked, true);
    ASSERT_NE(texture, nullptr);
    Matrix4x4f world;
    world.SetTranslate(Vector3f(5.0f, 0.0f, 0.0f));
    device->SetWorldMatrix(world);
    RecordingDynamicVBO& vbo = device->GetRecordingDynamicVBO();
    vbo.drawn.clear();

    DrawGITexturePreview(*texture, kGITextureBaked, nullptr, 0, 0.0f);

    EXPECT_EQ(device->GetWorldMatrix(), world);
    ASSERT_EQ(vbo.drawn.size(), 2u);
    const Rectf expected[2] = {Rectf(4.0f, 4.0f, 8.0f, 5.0f), Rectf(5.0f, 5.0f, 6.0f, 3.0f)};
    for (size_t quad = 0; quad < 2; ++quad)
    {
        ASSERT_EQ(vbo.drawn[quad].vertexCount, 4u);
        float minX = 1e9f, minY = 1e9f, maxX = -1e9f, maxY = -1e9f;
        for (uint32_t v = 0; v < 4; ++v)
        {
            ImmediateVertexData vertex;
            std::memcpy(&vertex, vbo.drawn[quad].vertexBytes.data() + v * sizeof(vertex), sizeof(vertex));
            minX = std::min(minX, vertex.position[0]);
            maxX = std::max(maxX, vertex.position[0]);
            minY = std::min(minY, vertex.position[1]);
            maxY = std::max(maxY, vertex.position[1]);
        }
        EXPECT_EQ(Rectf(minX, minY, maxX - minX, maxY - minY), expected[quad]) << "quad " << quad;
    }
    dynamic_array<Object*> materials(kMemTempAlloc);
    Object::FindObjectsOfType(Material::GetClassType(), materials, true);
    ASSERT_EQ(materials.size(), 2u);
    for (Object* object : materials)
    {
        Material& material = *static_cast<Material*>(object);
        if (material.GetShader() == m_Shaders[0])
        {
            EXPECT_EQ(material.GetColor(FastPropertyName("_Color")),
                      ColorRGBAf(242.0f / 255.0f, 184.0f / 255.0f, 68.0f / 255.0f, 1.0f));
            continue;
        }
        const SharedMaterialData* data = material.PeekSharedMaterialData();
        ASSERT_NE(data, nullptr);
        EXPECT_GE(data->properties.GetTextureValueOffset(FastPropertyName("_MainTex")), 0) << "the texture is bound";
        const int32_t decode = data->properties.FindVector(FastPropertyName("_Decode_HDR"));
        ASSERT_GE(decode, 0);
        EXPECT_EQ(data->properties.GetVector(decode), Vector4f(-1.0f, 1.0f, 0.0f, 0.0f))
            << "no lightmap settings: the default decoding";
        EXPECT_EQ(material.GetFloat(FastPropertyName("_StaticUV1")), 1.0f) << "a baked view reads the first UVs";
        EXPECT_EQ(material.GetFloat(FastPropertyName("_ConvertToLinearSpace")), 0.0f);
    }
    DestroySingleObject(texture);
}
} // namespace

namespace
{
// At a positive scale a mesh renderer's UV layout goes over the preview: each of its sub-meshes
// drawn in wireframe with the UV material, for its baked or its realtime UVs; an unscaled
// preview draws no layout.
TEST_F(GIDebugDrawingTest, APreviewDrawsAMeshRenderersUVLayoutInWireframe)
{
    ScopedMainRecordingDevice& device = m_Device;
    SetCurrentResolution(640, 480);
    AddShaders({"Unlit/Color", "Hidden/GIDebug/TextureUV", "Hidden/GIDebug/UV1sAsPositions"});
    auto* mesh = static_cast<Mesh*>(
        Object::Produce(nullptr, Mesh::GetClassType(), kInstanceIDNone, kMemBaseObject, kCreateObjectDefault));
    const Vector3f positions[4] = {{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0}};
    mesh->SetVertices(positions, 4);
    mesh->SetSubMeshCount(2, false);
    const uint32_t first[3] = {0, 1, 2}, second[3] = {0, 2, 3};
    mesh->SetIndices(first, 3, 0, 0, kSetIndices32Bit, 0);
    mesh->SetIndices(second, 3, 1, 0, kSetIndices32Bit, 0);
    auto* renderer = static_cast<MeshRenderer*>(
        Object::Produce(nullptr, MeshRenderer::GetClassType(), kInstanceIDNone, kMemBaseObject, kCreateObjectDefault));
    renderer->SetSharedMesh(mesh->GetInstanceID());
    renderer->SetLightmapIndex(0);
    Texture2D* texture = BuildSystemTexture(8, 8, kGITextureBaked, true);
    ASSERT_NE(texture, nullptr);
    struct Case
    {
        float scale;
        int32_t uvMode;
        bool layout;
    };
    const Case cases[] = {{1.0f, 0, true}, {1.0f, 1, true}, {0.0f, 0, false}};
    for (const Case& c : cases)
    {
        device->ClearCalls();
        DrawGITexturePreview(*texture, kGITextureBaked, renderer, c.uvMode, c.scale);
        std::vector<std::string> wireframe;
        bool on = false;
        int drawsInWireframe = 0;
        for (const RecordingGfxDevice::Call& call : device->GetCalls())
        {
            if (call.name == "SetWireframe")
            {
                wireframe.push_back(call.arguments);
                on = call.arguments == "true";
            }
            else if (on && call.name == "DrawBuffers")
                ++drawsInWireframe;
        }
        const std::vector<std::string> expected =
            c.layout ? std::vector<std::string>{"true", "false"} : std::vector<std::string>{};
        EXPECT_EQ(wireframe, expected) << "scale " << c.scale << " uv mode " << c.uvMode;
        EXPECT_EQ(drawsInWireframe, c.layout ? 2 : 0) << "scale " << c.scale << " uv mode " << c.uvMode;
    }

    DestroySingleObject(texture);
    DestroySingleObject(renderer);
    DestroySingleObject(mesh);
}
} // namespace
