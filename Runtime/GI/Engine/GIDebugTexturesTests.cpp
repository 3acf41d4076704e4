/*
 * Checks the debug views of GI systems from three sides: the keys they are cached by, what they
 * draw on screen, and the textures they are made into. The key test steps a running manager frame
 * by frame and compares keys with the counters it reads itself. The drawing tests use a recording
 * device and read back the vertices, calls and material values it kept. The terrain tests check
 * tile positions on a hand-built mapping, then the texels of textures made from four loaded
 * systems. The two fixtures install managers in the global context, so their destructors must
 * clear them again for the tests that follow.
 */
#include "Runtime/GI/Engine/GIDebugTextures.h"

#include "Runtime/BaseClasses/ManagerContext.h"
#include "Runtime/GI/Engine/GIAtlasTextureAdapter.h"
#include "Runtime/GI/Engine/GISystemTextures.h"
#include "Runtime/GI/Enlighten/EnlightenRuntimeManager.h"
#include "Runtime/GI/Enlighten/GIDataTestFiles.h"
#include "Runtime/GI/Enlighten/GIRuntimeTestScene.h"
#include "Runtime/GfxDevice/BuiltinParamValues.h"
#include "Runtime/GfxDevice/BuiltinShaderParamNames/BuiltinShaderParamNames.h"
#include "Runtime/GfxDevice/SharedGfxData.h"
#include "Runtime/GfxDevice/TestSupport/ScopedMainRecordingDevice.h"
#include "Runtime/Graphics/LightmapSettings/LightmapSettings.h"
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

#include <algorithm>
#include <array>
#include <cmath>
#include <cstring>
#include <map>
#include <set>
#include <string>
#include <utility>
#include <vector>

namespace
{
using namespace GIDataTesting;

// The charting and baked types are included although the key test ties them to no counter: their
// keys must stay the same through all its frames.
const int32_t kTypes[] = {kGITextureCharting,       kGITextureAlbedo, kGITextureEmissive,      kGITextureIrradiance,
                          kGITextureDirectionality, kGITextureBaked,  kGITextureInputWorkspace};

// Takes a snapshot of the keys at the manager's present counters, so that two snapshots around an
// update show which views would be made again.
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
    // Running both loops over the full list checks inequality for each pair of different types,
    // including charting against irradiance, which show the same picture but must not share a key.
    for (int32_t a : kTypes)
        for (int32_t b : kTypes)
            EXPECT_EQ(a == b, keys[a] == keys[b]) << "types " << a << " and " << b;
    EXPECT_NE(DebugTextureKey(manager, MakeHash(8), kGITextureAlbedo), keys[kGITextureAlbedo]);
    // With no update in between, asking again must give the same key, or a cached view would never
    // be found.
    EXPECT_EQ(DebugTextureKey(manager, input, kGITextureAlbedo), keys[kGITextureAlbedo]);

    // Frames whose renders overrun: the queue shrinks, is refilled, then drains.
    const bool refills[] = {false, false, true, true, true, false, false, false};
    // The frames differ only in whether the queue is refilled first. Which of them overrun is not
    // written down here; it is read from the counters, so the test does not depend on how many
    // renders fit in one frame.
    for (size_t frame = 0; frame < std::size(refills); ++frame)
    {
        if (refills[frame])
            manager.QueueAllAlbedoUpdates();
        // Both counters are read after the refill and before the update, so the differences below
        // cover just this frame's update and flush.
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
            // The expectation works both ways: a key that stays while its counter moves would show
            // an old picture, and a key that moves without it would remake the texture for
            // nothing. Charting and baked fall in neither group, so for them a change is an error.
            const bool expectChange = (albedoView && overrunsChanged) || (solvedView && queueChanged);
            EXPECT_EQ(next.at(type) != keys[type], expectChange) << "frame " << frame << " type " << type;
        }
        // The next frame is compared with this one and not with the start, since a queue length
        // can return to an earlier value and bring the earlier key back.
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
    // The mapper is put in the context while it still has no shaders, so a test starts in the
    // state where the debug shaders are missing and opts in through AddShaders.
    GIDebugDrawingTest()
    {
        CreateGlobalShaderPassContext();
        m_Mapper = static_cast<ScriptMapper*>(Object::Produce(nullptr, ScriptMapper::GetClassType(), kInstanceIDNone,
                                                              kMemBaseObject, kCreateObjectDefault));
        SetManagerPtrInContext(kScriptMapper, m_Mapper);
    }
    // Tears down in the order of use: materials before the shaders they were made from, and the
    // context's mapper pointer before the mapper, so that nothing is left pointing at a destroyed
    // object.
    ~GIDebugDrawingTest() override
    {
        // The debug materials live until every object is unloaded; the test's go with its shaders.
        dynamic_array<Object*> materials(kMemTempAlloc);
        // The materials are gathered into a list first and destroyed afterwards, so the search
        // does not run over a set of objects that is shrinking.
        Object::FindObjectsOfType(Material::GetClassType(), materials, true);
        for (Object* material : materials)
            DestroySingleObject(material);
        for (Shader* shader : m_Shaders)
            ShaderTest::DestroyShader(shader);
        SetManagerPtrInContext(kScriptMapper, nullptr);
        DestroySingleObject(m_Mapper);
        DestroyGlobalShaderPassContext();
    }
    // Builds a one-pass shader for each name and registers it with the mapper. The shaders stay in
    // m_Shaders in the order given, and tests rely on this: they take m_Shaders[0] to be
    // "Unlit/Color", so that name must come first.
    void AddShaders(std::initializer_list<const char*> names)
    {
        for (const char* name : names)
        {
            m_Shaders.push_back(ShaderTest::BuildShader(
                ShaderTest::ShaderOf(name, {ShaderTest::SubShaderOf({ShaderTest::NormalPass("Main", nullptr)})})));
            m_Mapper->GetShaders().Add(m_Shaders.back()->GetInstanceID(), EngineString(name));
        }
        // One rebuild after the loop covers all the names just added; it has to follow the
        // additions for the index to include them.
        m_Mapper->GetShaders().RebuildIndex();
    }

    // Declared first, so the device exists before the constructor body runs and outlives the
    // destructor body, which still destroys shaders and materials.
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
    // No shader has been added yet, so this call takes the path that answers -1 and must leave the
    // cleared recording empty.
    EXPECT_EQ(DrawSystemBounds(bounds), -1);
    EXPECT_TRUE(vbo.drawn.empty());

    AddShaders({"Unlit/Color"});
    // A world matrix other than identity makes the check below mean something: code that reset the
    // matrix to identity instead of restoring it would fail.
    Matrix4x4f world;
    world.SetTranslate(Vector3f(5.0f, 0.0f, 0.0f));
    device->SetWorldMatrix(world);

    EXPECT_EQ(DrawSystemBounds(bounds), 0);
    EXPECT_EQ(device->GetWorldMatrix(), world);
    ASSERT_EQ(vbo.drawn.size(), 1u);
    const RecordingDynamicVBO::DrawnChunk& chunk = vbo.drawn[0];
    // Twelve separate lines with two vertices each; corners are repeated and not shared through an
    // index.
    ASSERT_EQ(chunk.vertexCount, 24u);
    // Every edge runs along one axis between two corners of the grown box, and each of the 12
    // (corner, axis) pairs appears once.
    const float low[3] = {1.0f - 10.1f, 2.0f - 20.2f, 3.0f - 30.3f};
    // The extents 10, 20 and 30 grow to 10.1, 20.2 and 30.3 while the centre stays, so x runs from
    // -9.1 to 11.1, y from -18.2 to 22.2 and z from -27.3 to 33.3.
    const float high[3] = {1.0f + 10.1f, 2.0f + 20.2f, 3.0f + 30.3f};
    std::set<std::pair<int, int>> edges;
    for (uint32_t e = 0; e < 12; ++e)
    {
        // Line e is made of vertices 2e and 2e + 1. They are copied out with memcpy because the
        // recording is plain bytes, with no promise of the alignment or type of a vertex.
        ImmediateVertexData a, b;
        std::memcpy(&a, chunk.vertexBytes.data() + 2 * e * sizeof(a), sizeof(a));
        std::memcpy(&b, chunk.vertexBytes.data() + (2 * e + 1) * sizeof(b), sizeof(b));
        // The axis is the one the two ends differ on; the corner has bit k set when the line lies
        // on the high side of axis k. A line from (high, low, low) to (high, high, low) gives axis
        // 1 and corner 1. The bit of the line's own axis stays clear, so the result does not
        // depend on which end comes first.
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
        // A line whose ends coincide differs on no axis and would leave -1 here.
        ASSERT_GE(axis, 0) << "edge " << e;
        edges.insert({corner, axis});
    }
    // The set drops repeats, and three axes with four corners each allow only 12 pairs, so 12
    // entries from 12 lines mean that no edge is missing or drawn twice.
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
    // In the first case (1034 - 10) * 0.5 leaves 512 x 512, and 256 x 128 grows to 512 x 256. In
    // the second the space is 1024 x 514 and the height limits, giving 257 x 514. In the last it
    // is 200 x 990 and the width limits, giving 200 x 20. The scales 0 and -1 keep the texture's
    // own size, whatever the screen.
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

// The bounds and the preview frame draw with one colour material, and the preview sets both
// built-in lightmap scale-offsets to the whole texture.
TEST_F(GIDebugDrawingTest, TheBoundsAndThePreviewShareTheColourMaterial)
{
    ScopedMainRecordingDevice& device = m_Device;
    AddShaders({"Unlit/Color", "Hidden/GIDebug/TextureUV"});
    Texture2D* texture = BuildSystemTexture(2, 2, kGITextureAlbedo, true);
    ASSERT_NE(texture, nullptr);
    std::vector<int32_t> scaleOffsets;
    for (const char* name : {"vorun_LightmapST", "vorun_DynamicLightmapST"})
    {
        int32_t index = -1;
        ASSERT_TRUE(FindBuiltinVector(name, index)) << name;
        // Values unlike the expected (1, 1, 0, 0) are planted first, so the final check can pass
        // only if the preview wrote both vectors.
        device->GetBuiltinParamValuesForWrite().vectors[index] = Vector4f(2.0f, 3.0f, 4.0f, 5.0f);
        scaleOffsets.push_back(index);
    }
    const float bounds[6] = {0.0f, 0.0f, 0.0f, 1.0f, 1.0f, 1.0f};
    ASSERT_EQ(DrawSystemBounds(bounds), 0);
    DrawGITexturePreview(*texture, kGITextureAlbedo, nullptr, 0, 1.0f);
    ASSERT_EQ(DrawSystemBounds(bounds), 0);
    // Bounds and preview alternate twice, so the colour material is asked for by both users, first
    // when it has to be made and then when it already exists.
    DrawGITexturePreview(*texture, kGITextureAlbedo, nullptr, 0, 1.0f);

    dynamic_array<Object*> materials(kMemTempAlloc);
    Object::FindObjectsOfType(Material::GetClassType(), materials, true);
    // Counts only materials made from "Unlit/Color", since the preview's texture material is alive
    // too. After four draws the count must still be one.
    EXPECT_EQ(std::count_if(materials.begin(), materials.end(),
                            [&](Object* material)
                            { return static_cast<Material*>(material)->GetShader() == m_Shaders[0]; }),
              1);
    for (const int32_t index : scaleOffsets)
        EXPECT_EQ(device->GetBuiltinParamValuesForWrite().vectors[index], Vector4f(1.0f, 1.0f, 0.0f, 0.0f));
    DestroySingleObject(texture);
}

// An unscaled preview: the orange frame one pixel around the texture's own size, then the
// texture through the preview material set up for the type; the matrices are restored.
TEST_F(GIDebugDrawingTest, APreviewDrawsItsFrameThenTheTextureWithTheTypesMaterialValues)
{
    ScopedMainRecordingDevice& device = m_Device;
    AddShaders({"Unlit/Color", "Hidden/GIDebug/TextureUV"});
    // Unequal sides make a swap of width and height visible in the quads below.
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
    // The texture's quad starts at (5, 5) with its own size of 6 x 3. The frame goes one pixel
    // further on each side, so it starts at (4, 4) and measures 8 x 5. It has to be drawn first,
    // or it would cover the texture.
    const Rectf expected[2] = {Rectf(4.0f, 4.0f, 8.0f, 5.0f), Rectf(5.0f, 5.0f, 6.0f, 3.0f)};
    for (size_t quad = 0; quad < 2; ++quad)
    {
        ASSERT_EQ(vbo.drawn[quad].vertexCount, 4u);
        // Each quad is reduced to the rectangle around its four vertices, so the order of the
        // corners does not matter.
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
    // One material draws the frame and one the texture. The search promises no order, so the loop
    // tells them apart by their shader.
    ASSERT_EQ(materials.size(), 2u);
    for (Object* object : materials)
    {
        Material& material = *static_cast<Material*>(object);
        if (material.GetShader() == m_Shaders[0])
        {
            // This is the orange of an unscaled preview; at a positive scale the frame would be
            // white.
            EXPECT_EQ(material.GetColor(FastPropertyName("_Color")),
                      ColorRGBAf(242.0f / 255.0f, 184.0f / 255.0f, 68.0f / 255.0f, 1.0f));
            continue;
        }
        const SharedMaterialData* data = material.PeekSharedMaterialData();
        ASSERT_NE(data, nullptr);
        EXPECT_GE(data->properties.GetTextureValueOffset(FastPropertyName("_MainTex")), 0) << "the texture is bound";
        const int32_t decode = data->properties.FindVector(FastPropertyName("_Decode_HDR"));
        ASSERT_GE(decode, 0);
        // This fixture puts no lightmap settings in the context, so the decode values must come
        // from the fallback.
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
    // A positive scale fits the preview to the screen, so the screen size has to be set for the
    // scaled cases.
    SetCurrentResolution(640, 480);
    AddShaders({"Unlit/Color", "Hidden/GIDebug/TextureUV", "Hidden/GIDebug/UV1sAsPositions"});
    auto* mesh = static_cast<Mesh*>(
        Object::Produce(nullptr, Mesh::GetClassType(), kInstanceIDNone, kMemBaseObject, kCreateObjectDefault));
    const Vector3f positions[4] = {{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0}};
    mesh->SetVertices(positions, 4);
    // Two triangles that share the diagonal from vertex 0 to vertex 2 go into separate sub-meshes,
    // so a drawing that stopped after the first sub-mesh would show up in the draw count.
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
    // The texture is a baked view in all three cases, so the second one shows that the UV mode,
    // not the texture's type, picks the layout. The third passes the renderer as well, and only
    // its scale of 0 keeps the layout away.
    const Case cases[] = {{1.0f, 0, true}, {1.0f, 1, true}, {0.0f, 0, false}};
    for (const Case& c : cases)
    {
        // Starts the record afresh, so the counts below belong to this case alone.
        device->ClearCalls();
        DrawGITexturePreview(*texture, kGITextureBaked, renderer, c.uvMode, c.scale);
        std::vector<std::string> wireframe;
        // Follows the wireframe state through the calls in order, so draws made before it is
        // turned on or after it is turned off are not counted as part of the layout.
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
        // The exact pair also demands that wireframe is turned off again; left on, it would spoil
        // whatever is drawn next.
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

namespace
{
// Describes one system by its place in the atlas and its two hashes: views are asked for by the
// input hash, while the loaded data is found by the radiosity hash.
EnlightenSystemInformation SystemOf(const Hash128& input, const Hash128& radiosity, int32_t atlasOffsetX)
{
    EnlightenSystemInformation system;
    system.atlasOffsetX = atlasOffsetX;
    system.inputSystemHash = input;
    system.radiositySystemHash = radiosity;
    return system;
}

// The renderer of a terrain whose chunks are the systems from firstSystem on; without a renderer
// the first system names none the mapping holds.
void AddTerrain(EnlightenSceneMapping& mapping, int32_t firstSystem, int32_t chunksX, int32_t chunksY,
                InstanceID renderer)
{
    // The index 1000 lies far beyond the few renderers these tests add, so it stands for a terrain
    // whose renderer cannot be found.
    mapping.m_Systems[size_t(firstSystem)].rendererIndex = 1000;
    if (renderer != kInstanceIDNone)
    {
        EnlightenRendererInformation information;
        information.renderer = renderer;
        information.systemId = firstSystem;
        // The index is taken before the push, when the list's size is still the place the new
        // entry will get.
        mapping.m_Systems[size_t(firstSystem)].rendererIndex = uint32_t(mapping.m_Renderers.size());
        mapping.m_Systems[size_t(firstSystem)].rendererSize = 1;
        mapping.m_Renderers.push_back(information);
    }
    mapping.m_TerrainChunks.push_back({firstSystem, chunksX, chunksY});
    // The lookup is built from the renderer list, so it has to be rebuilt once the list has grown.
    mapping.RebuildRendererLookup();
}

// Input hashes start at 0x60 while the radiosity hashes here start at 1, so a lookup that mixed up
// the two kinds would find nothing.
Hash128 InputHash(int32_t system) { return MakeHash(uint8_t(0x60 + system)); }

// The view of a terrain's first chunk lays its chunks' tiles out row by row, the irradiance and
// directionality tiles overlapping by their shared edge; a plain system, or a later chunk, is one
// tile. Grids from bad scene data (no chunks, chunks past the systems, too large) are refused.
TEST(GIDebugTextures, ATerrainsViewLaysItsChunksOutInAGrid)
{
    EnlightenSceneMapping mapping(kMemDefault);
    for (int32_t i = 0; i < 12; ++i)
        mapping.m_Systems.push_back(SystemOf(InputHash(i), MakeHash(uint8_t(i + 1)), 0));
    // Of systems 0 to 11, 0 is plain, 1 to 4 form a 2 x 2 terrain, 5 to 7 a 3 x 1 and 8 to 9 a 2 x
    // 1 without a renderer. The last two are bad data: 10 has a grid of no chunks, and 11 claims
    // four chunks although it is the last system.
    AddTerrain(mapping, 1, 2, 2, InstanceID(50));
    AddTerrain(mapping, 5, 3, 1, InstanceID(60));
    AddTerrain(mapping, 8, 2, 1, kInstanceIDNone);
    AddTerrain(mapping, 10, 0, 1, InstanceID(70));
    AddTerrain(mapping, 11, 2, 2, InstanceID(80));

    using Origins = std::vector<std::pair<int32_t, int32_t>>;
    struct Case
    {
        int32_t system, type, tileWidth, tileHeight;
        bool laidOut;
        int32_t width, height;
        // Empty: the chunks have no place.
        Origins origins;
    };
    const Origins plain{{0, 0}};
    const Origins apart{{0, 0}, {4, 0}, {0, 3}, {4, 3}};
    // Tiles of 4 x 3 that share an edge step by 3 and 2 instead of 4 and 3, so two by two of them
    // cover 3 + 4 = 7 by 2 + 3 = 5 texels and not 8 by 6.
    const Origins shared{{0, 0}, {3, 0}, {0, 2}, {3, 2}};
    // System 2 is a later chunk of the first terrain and gets a single tile. System 8 is laid out,
    // but without a renderer its chunks have no scale-offset and so no origin. Three tiles of 1 <<
    // 30 texels exceed a 32-bit integer, so that grid must be refused and not wrap round. System
    // 20 is not in the mapping.
    const Case cases[] = {
        {0, kGITextureAlbedo, 4, 3, true, 4, 3, plain},
        {2, kGITextureAlbedo, 4, 3, true, 4, 3, plain},
        {1, kGITextureAlbedo, 4, 3, true, 8, 6, apart},
        {1, kGITextureInputWorkspace, 4, 3, true, 8, 6, apart},
        {1, kGITextureIrradiance, 4, 3, true, 7, 5, shared},
        {1, kGITextureCharting, 4, 3, true, 7, 5, shared},
        {1, kGITextureDirectionality, 4, 3, true, 7, 5, shared},
        {5, kGITextureEmissive, 2, 2, true, 6, 2, {{0, 0}, {2, 0}, {4, 0}}},
        {5, kGITextureIrradiance, 2, 2, true, 4, 2, {{0, 0}, {1, 0}, {2, 0}}},
        {8, kGITextureAlbedo, 4, 3, true, 8, 3, {}},
        {10, kGITextureAlbedo, 4, 3, false, 0, 0, {}},
        {11, kGITextureAlbedo, 4, 3, false, 0, 0, {}},
        {5, kGITextureAlbedo, 1 << 30, 1, false, 0, 0, {}},
        {20, kGITextureAlbedo, 4, 3, false, 0, 0, {}},
    };
    for (const Case& c : cases)
    {
        GIDebugTextureLayout layout;
        const std::string name = "system " + std::to_string(c.system) + " type " + std::to_string(c.type);
        ASSERT_EQ(GetDebugTextureLayout(mapping, InputHash(c.system), c.type, c.tileWidth, c.tileHeight, layout),
                  c.laidOut)
            << name;
        if (!c.laidOut)
            continue;
        EXPECT_EQ(layout.width, c.width) << name;
        EXPECT_EQ(layout.height, c.height) << name;
        EXPECT_EQ(layout.firstSystem, c.system) << name;
        const int32_t chunks = layout.chunksX * layout.chunksY;
        // Only origins that were found are collected, so an empty expected list means that the
        // call refused all chunks of the grid.
        Origins origins;
        for (int32_t chunk = 0; chunk < chunks; ++chunk)
        {
            int32_t x = -1, y = -1;
            if (GetDebugTileOrigin(mapping, layout, chunk, x, y))
                origins.push_back({x, y});
        }
        EXPECT_EQ(origins, c.origins) << name;
        int32_t x = -1, y = -1;
        // The chunk count itself is the first index past the end; together with -1 it tests both
        // borders of the valid range.
        EXPECT_FALSE(GetDebugTileOrigin(mapping, layout, chunks, x, y)) << name;
        EXPECT_FALSE(GetDebugTileOrigin(mapping, layout, -1, x, y)) << name;
    }
}
} // namespace

namespace
{
// Outputs of 2 x 2 texels over the two points, whose albedo image is 2 x 1.
GIDataFileWriter::SystemDescription SquareOutputSystem()
{
    // The height and the texel list are set together, because 2 x 2 outputs need four entries. Two
    // rows let neighbouring tiles overlap by one row while each still adds another.
    GIDataFileWriter::SystemDescription description = SmallSystem();
    description.outputHeight = 2;
    description.outputTexels = {0, 1, 1, 0};
    return description;
}

// A terrain of 2 x 2 chunk systems loaded and added, side by side in one 8 x 8 atlas of engine
// textures (RGBM irradiance, which needs no device), with the current lightmap settings' mapping
// holding them.
class GITerrainDebugTexturesTest : public testing::Test
{
  protected:
    GITerrainDebugTexturesTest() : m_Runtime(Runtime::SystemsUpTo(4), true, &m_Atlases, SquareOutputSystem())
    {
        // The format is chosen before the sync adds the systems, so their atlases are in it from
        // the start.
        m_Runtime.manager.SetIrradianceFormat(EnlightenRuntimeManager::kFormatRGBA32);
        m_Runtime.SyncWithRushingClock(4);
        m_Runtime.manager.GetUpdateManager()->Flush();
        m_Settings = static_cast<LightmapSettings*>(Object::Produce(
            nullptr, LightmapSettings::GetClassType(), kInstanceIDNone, kMemBaseObject, kCreateObjectDefault));
        m_Settings->Reset();
        EnlightenSceneMapping& mapping = Mapping();
        // Offsets of 0, 2, 4 and 6 put the four outputs, each two texels wide, next to each other
        // across the 8 texels of the atlas. The radiosity hashes 1 to 4 tie the entries to the
        // systems loaded by the runtime.
        for (int32_t chunk = 0; chunk < 4; ++chunk)
            mapping.m_Systems.push_back(SystemOf(InputHash(chunk), MakeHash(uint8_t(chunk + 1)), chunk * 2));
        AddTerrain(mapping, 0, 2, 2, InstanceID(50));
        SetManagerPtrInContext(kLightmapSettings, m_Settings);
    }
    ~GITerrainDebugTexturesTest() override
    {
        // The context lets go of the settings before they are destroyed. The runtime and then the
        // atlases follow after this body, as members go in reverse order.
        SetManagerPtrInContext(kLightmapSettings, nullptr);
        DestroySingleObject(m_Settings);
    }
    EnlightenSceneMapping& Mapping() { return m_Settings->GetEnlightenSceneMapping(); }
    RadiosityData& Data(int32_t chunk)
    {
        RadiosityData* data = m_Runtime.manager.GetDataStore().FindSystemData(MakeHash(uint8_t(chunk + 1)));
        EXPECT_NE(data, nullptr);
        return *data;
    }
    // A texel of an RGBA32 view.
    static std::array<uint8_t, 4> Texel(const Texture2D& texture, int32_t x, int32_t y)
    {
        std::array<uint8_t, 4> texel{};
        std::memcpy(texel.data(), texture.GetTextureData()->data.data() + size_t(y * texture.GetDataWidth() + x) * 4,
                    4);
        return texel;
    }
    // Red tells the chunk, green the column and blue the row, so a wrong texel shows where it came
    // from. Chunk 3 at (1, 0) is (130, 150, 60, 255).
    static std::array<uint8_t, 4> ChunkColour(int32_t chunk, int32_t x, int32_t y)
    {
        return {uint8_t(10 + 40 * chunk), uint8_t(50 + 100 * x), uint8_t(60 + 100 * y), 255};
    }
    size_t TextureCount()
    {
        dynamic_array<Object*> textures(kMemTempAlloc);
        Object::FindObjectsOfType(Texture2D::GetClassType(), textures, true);
        return textures.size();
    }
    // Asks for the view of chunk 0, the one system whose view shows the whole terrain. Null means
    // that no texture was made; otherwise the test has to destroy it.
    Texture2D* Create(int32_t type)
    {
        Object* object = LookUpRegistered(CreateDebugTexture(m_Runtime.manager, InputHash(0), type));
        return object != nullptr ? static_cast<Texture2D*>(object) : nullptr;
    }

    // Must stay ahead of m_Runtime, which is given its address: it is then constructed first and
    // destroyed last.
    GIAtlasTextureAdapter m_Atlases;
    Runtime m_Runtime;
    LightmapSettings* m_Settings = nullptr;
};

// Each chunk's albedo image goes to its tile, the chunks row by row; a chunk whose data is not
// loaded leaves no view and no texture behind.
TEST_F(GITerrainDebugTexturesTest, TheAlbedoViewShowsEveryChunkInItsTile)
{
    for (int32_t chunk = 0; chunk < 4; ++chunk)
    {
        uint8_t* albedo = Data(chunk).GetAlbedoTextureData();
        ASSERT_NE(albedo, nullptr);
        for (int32_t x = 0; x < 2; ++x)
            std::memcpy(albedo + x * 4, ChunkColour(chunk, x, 0).data(), 4);
    }
    const Hash128 loaded = Mapping().m_Systems[3].radiositySystemHash;
    // No loaded system has the hash 9, so chunk 3 is still in the grid but its data cannot be
    // found.
    Mapping().m_Systems[3].radiositySystemHash = MakeHash(9);
    const size_t textures = TextureCount();
    EXPECT_EQ(Create(kGITextureAlbedo), nullptr);
    // The first three chunks do have data, so a texture begun for them must have been given up by
    // the time the call fails. An equal count shows that it was.
    EXPECT_EQ(TextureCount(), textures);
    Mapping().m_Systems[3].radiositySystemHash = loaded;

    Texture2D* view = Create(kGITextureAlbedo);
    ASSERT_NE(view, nullptr);
    EXPECT_EQ(std::string(view->GetName()), "Vorun GI (4x2) Albedo");
    // Tiles are two texels wide and one high, so column / 2 + 2 * row gives the chunk and column %
    // 2 the texel in it. Texel (3, 1) belongs to chunk 3 and shows its second texel.
    for (int32_t y = 0; y < 2; ++y)
        for (int32_t x = 0; x < 4; ++x)
            EXPECT_EQ(Texel(*view, x, y), ChunkColour(x / 2 + 2 * y, x % 2, 0)) << x << ", " << y;
    DestroySingleObject(view);
}

// The irradiance tiles come from each chunk's own rectangle of the atlas and overlap their
// neighbours by one texel, the later chunk's texels on top; the input-point tiles lie apart.
TEST_F(GITerrainDebugTexturesTest, TheIrradianceTilesShareTheirEdgesAndThePointTilesLieApart)
{
    for (int32_t chunk = 0; chunk < 4; ++chunk)
    {
        Object* object = LookUpRegistered(m_Runtime.manager.GetAtlasTextureForSystem(MakeHash(uint8_t(chunk + 1)), 0));
        ASSERT_NE(object, nullptr);
        auto& atlas = *static_cast<Texture2D*>(object);
        for (int32_t y = 0; y < 2; ++y)
            for (int32_t x = 0; x < 2; ++x)
            {
                const std::array<uint8_t, 4> colour = ChunkColour(chunk, x, y);
                // Chunk c owns columns 2c and 2c + 1 of the shared atlas. A view that read from
                // the atlas origin for all chunks would show chunk 0's colours four times.
                atlas.SetPixel(0, chunk * 2 + x, y,
                               ColorRGBAf(colour[0] / 255.0f, colour[1] / 255.0f, colour[2] / 255.0f, 1.0f));
            }
    }
    Texture2D* irradiance = Create(kGITextureIrradiance);
    ASSERT_NE(irradiance, nullptr);
    EXPECT_EQ(std::string(irradiance->GetName()), "Vorun GI (3x3) Irradiance RGBM");
    // The chunk that wrote each texel last, and where its tile starts.
    const int32_t owners[3][3] = {{0, 1, 1}, {2, 3, 3}, {2, 3, 3}};
    // Tiles of 2 x 2 step by one texel, so they start at (0, 0), (1, 0), (0, 1) and (1, 1), and
    // all four cover the centre. Chunk 3 is written last and owns it.
    for (int32_t y = 0; y < 3; ++y)
        for (int32_t x = 0; x < 3; ++x)
        {
            // Taking the owner's start from the position gives the texel inside its tile: at (2,
            // 0) the owner is chunk 1, which starts at (1, 0), so its texel (1, 0) is expected.
            const int32_t owner = owners[y][x];
            EXPECT_EQ(Texel(*irradiance, x, y), ChunkColour(owner, x - owner % 2, y - owner / 2)) << x << ", " << y;
        }
    DestroySingleObject(irradiance);

    // Two points a chunk: tiles of 1 x 3 whose last row has no point and stays clear.
    Texture2D* points = Create(kGITextureInputWorkspace);
    ASSERT_NE(points, nullptr);
    // For two points the width is floor(sqrt(2)) = 1 and the height floor(2 / 1 + 1) = 3. Two by
    // two such tiles without overlap make 2 x 6.
    ASSERT_EQ(points->GetDataWidth(), 2);
    ASSERT_EQ(points->GetDataHeight(), 6);
    // Only alpha is compared, as the light of the points is not set up here. Rows 2 and 5 are the
    // last of their tiles and must stay at 0.
    for (int32_t y = 0; y < 6; ++y)
        for (int32_t x = 0; x < 2; ++x)
            EXPECT_EQ(Texel(*points, x, y)[3], y % 3 < 2 ? 255 : 0) << x << ", " << y;
    DestroySingleObject(points);
}
} // namespace
