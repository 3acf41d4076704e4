#include "Runtime/GI/Engine/GIDebugTextures.h"

#include "Runtime/BaseClasses/ManagerContext.h"
#include "Runtime/GI/Engine/GISystemTextures.h"
#include "Runtime/GI/Enlighten/EnlightenRuntimeManager.h"
#include "Runtime/GI/Enlighten/GIDataTestFiles.h"
#include "Runtime/GI/Enlighten/GIRuntimeTestScene.h"
#include "Runtime/GfxDevice/TestSupport/ScopedMainRecordingDevice.h"
#include "Runtime/Shaders/Material/Material.h"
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
// The bounds are drawn as the 12 edges of the box grown by 1 % of its extent, with the world
// matrix back as it was; without the colour shader nothing is drawn and the answer is -1.
TEST(GIDebugTextures, SystemBoundsAreTheTwelveEdgesOfTheGrownBox)
{
    ScopedMainRecordingDevice device;
    CreateGlobalShaderPassContext();
    const float bounds[6] = {1.0f, 2.0f, 3.0f, 10.0f, 20.0f, 30.0f};
    RecordingDynamicVBO& vbo = device->GetRecordingDynamicVBO();
    vbo.drawn.clear();
    EXPECT_EQ(DrawSystemBounds(bounds), -1);
    EXPECT_TRUE(vbo.drawn.empty());

    auto* mapper = static_cast<ScriptMapper*>(
        Object::Produce(nullptr, ScriptMapper::GetClassType(), kInstanceIDNone, kMemBaseObject, kCreateObjectDefault));
    SetManagerPtrInContext(kScriptMapper, mapper);
    Shader* color = ShaderTest::BuildShader(
        ShaderTest::ShaderOf("Unlit/Color", {ShaderTest::SubShaderOf({ShaderTest::NormalPass("Main", nullptr)})}));
    mapper->GetShaders().Add(color->GetInstanceID(), EngineString("Unlit/Color"));
    mapper->GetShaders().RebuildIndex();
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

    // The debug material lives until every object is unloaded; the test's goes with its shader.
    dynamic_array<Object*> materials(kMemTempAlloc);
    Object::FindObjectsOfType(Material::GetClassType(), materials, true);
    for (Object* material : materials)
        DestroySingleObject(material);
    ShaderTest::DestroyShader(color);
    SetManagerPtrInContext(kScriptMapper, nullptr);
    DestroySingleObject(mapper);
    DestroyGlobalShaderPassContext();
}
} // namespace
