// Mesh particles drawn instanced: the instance buffer, one instanced draw per mesh, and what the
// buffer keeps between frames.
#include "Modules/ParticleSystem/Renderer/ParticleGeometryJobs.h"

#include "Modules/ParticleSystem/Renderer/ParticleGeometryJobsTestFixture.h"

namespace
{
// A material whose shader has a procedural-instancing pass, on a device that draws instanced and
// holds compute buffers.
class InstancedMeshParticlesTest : public ParticleGeometryJobsTest
{
  protected:
    InstancedMeshParticlesTest()
    {
        using namespace ShaderTest;
        GetGraphicsCaps().shaderCapabilityBits |= GraphicsCaps::kShaderCapabilityInstancing;
        GetGraphicsCaps().shaderCapabilityBits |= 1u << 14;
        shader = BuildShader(ShaderOf("Test/ParticleInstanced", {SubShaderOf({NormalPass("Main", nullptr)})}));
        shader->GetRuntimeShader()->m_SubShaders[0]->m_Passes[0]->m_HasProceduralInstancingVariant = true;
        material = Material::CreateMaterial(shader, 0);
    }
    ~InstancedMeshParticlesTest() override
    {
        material->CleanupOnMainThread();
        DestroySingleObject(material);
        ShaderTest::DestroyShader(shader);
    }

    // Mesh mode with the meshes, drawn instanced.
    System MakeInstancedSystem(size_t count, const std::vector<Mesh*>& meshes)
    {
        System s = MakeSystem(count);
        s.renderer->SetMaterialCount(1);
        s.renderer->StoreMaterial(material->GetInstanceID(), 0);
        for (size_t e = 0; e < meshes.size(); ++e)
            s.renderer->SetMeshReference(int32_t(e), meshes[e]->GetInstanceID());
        s.renderer->SetRenderMode(kParticleRenderModeMesh);
        return s;
    }

    // Eight particles over two meshes, scheduled: seeds 0 and 2 pick mesh 0 of 2, seed 1 mesh 1,
    // so particles 1, 3 and 6 take mesh 0 and the other five mesh 1.
    System ScheduleThreeAndFive()
    {
        Mesh& first = MakeTriangleMesh(false);
        Mesh& second = MakeTriangleMesh(true);
        System s = MakeInstancedSystem(8, {&first, &second});
        const uint32_t seeds[8] = {1, 0, 1, 2, 1, 1, 0, 1};
        for (size_t i = 0; i < 8; ++i)
            s.system->GetParticles().randomSeed[i] = seeds[i];
        Schedule({s});
        return s;
    }

    Shader* shader = nullptr;
    Material* material = nullptr;
};

TEST_F(InstancedMeshParticlesTest, EachMeshsRecordsReachTheInstanceBufferOnceTheJobEnds)
{
    const System s = ScheduleThreeAndFive();
    const ParticleRenderData& data = s.renderer->GetRenderData();
    ASSERT_TRUE(data.meshDrawInfo.instanced);
    EXPECT_EQ(data.meshDrawInfo.meshCount, 2u);
    EXPECT_EQ(data.meshDrawInfo.instanceCounts[0], 3u);
    EXPECT_EQ(data.meshDrawInfo.instanceCounts[1], 5u);
    EXPECT_EQ(data.meshDrawInfo.instanceStride, 56u);
    EXPECT_EQ(data.meshDrawInfo.indexTotal, 0u);
    ASSERT_NE(data.instanceBuffer, nullptr);
    EXPECT_EQ(data.instanceBuffer, s.renderer->GetInstanceBuffer());
    EXPECT_EQ(data.instanceBuffer->GetStride(), 56u);
    EXPECT_NE(data.geometryJobSlot, 0u);
    EXPECT_EQ(data.particleChunk.chunkId, 0xFFFFFFFFu);

    GetGfxDevice().EndGeometryJob(data.geometryJobSlot);
    const auto& bytes = static_cast<RecordingGfxBuffer*>(data.instanceBuffer->GetGpuBuffer())->bytes;
    ASSERT_GE(bytes.size(), 8u * 56u);
    const size_t particleOfSlot[8] = {1, 3, 6, 0, 2, 4, 5, 7};
    for (size_t slot = 0; slot < 8; ++slot)
    {
        Vector3f translation;
        std::memcpy(&translation, bytes.data() + slot * 56 + 36, 12);
        EXPECT_EQ(translation, Vector3f(float(particleOfSlot[slot]), 0, -10)) << slot;
        EXPECT_EQ(bytes[slot * 56 + 48], uint8_t(particleOfSlot[slot])) << slot;
    }
}

// The instanced draws of the node: one per mesh over its records, the base instance id a half
// past the first record, the instance data the renderer's buffer.
std::vector<std::string> InstancedDraws(RecordingGfxDevice& recording)
{
    std::vector<std::string> draws;
    for (const RecordingGfxDevice::Call& call : recording.GetCallsNamed("DrawBuffers"))
        draws.push_back(call.arguments.substr(call.arguments.rfind(',') + 1));
    return draws;
}

std::vector<std::string> BaseInstanceIds(RecordingGfxDevice& recording)
{
    std::vector<std::string> ids;
    for (const RecordingGfxDevice::Call& call : recording.GetCallsNamed("SetShaderPropertiesCopied"))
    {
        const size_t at = call.arguments.find("vorun_BaseInstanceID=");
        if (at != std::string::npos)
            ids.push_back(call.arguments.substr(at + 21, call.arguments.find_first_of(" }", at) - at - 21));
    }
    return ids;
}

TEST_F(InstancedMeshParticlesTest, EachMeshDrawsItsRecordsWithOneInstancedDraw)
{
    const System s = ScheduleThreeAndFive();
    device->ClearCalls();
    EXPECT_TRUE(Draw({s}).empty());
    EXPECT_EQ(InstancedDraws(device.Get()), (std::vector<std::string>{"3@0", "5@3"}));
    EXPECT_EQ(BaseInstanceIds(device.Get()), (std::vector<std::string>{"0.5", "3.5"}));
    const std::string properties = device->GetCallsNamed("SetShaderPropertiesCopied").back().arguments;
    EXPECT_NE(properties.find("vorun_ParticleUseMeshColors=0"), std::string::npos) << properties;

    // A mesh that cannot be drawn keeps its records: the next mesh still starts after them, and a
    // mesh without particles draws nothing (a count of 0 would draw one instance).
    ParticleRenderData& data = s.renderer->GetRenderData();
    data.meshDrawInfo.meshCount = 3;
    data.meshDrawInfo.instanceCounts[2] = 0;
    MeshRenderingData::Init(data.instancedMeshes[2], *s.renderer->GetCachedMesh(0), nullptr, 0, nullptr, nullptr);
    MeshRenderingData::Release(data.instancedMeshes[0]);
    device->ClearCalls();
    Draw({s});
    EXPECT_EQ(InstancedDraws(device.Get()), (std::vector<std::string>{"5@3"}));
    EXPECT_EQ(BaseInstanceIds(device.Get()), (std::vector<std::string>{"3.5"}));
}

// Instanced meshes draw from their own index buffers, so a mesh with 32-bit indices on a device
// without them is not refused: every frame schedules its instance job, which ends with its record.
TEST_F(InstancedMeshParticlesTest, A32BitMeshOnA16BitDeviceIsNotRefusedWhenDrawnInstanced)
{
    Mesh& mesh = MakeTriangleMesh(false);
    mesh.UnshareMeshData();
    const_cast<SharedMeshData&>(mesh.GetSharedMeshData()).indexFormat = 1;
    const uint32_t triangle[3] = {0, 2, 1};
    mesh.SetIndices(triangle, 3, 0, 0, kSetIndices32Bit, 0);
    const System s = MakeInstancedSystem(4, {&mesh});
    GraphicsCaps& caps = GetGraphicsCaps();
    caps.supports32BitIndexBuffer = false;
    LogCapture log;
    for (int frame = 0; frame < 3; ++frame)
    {
        Schedule({s});
        const ParticleRenderData& data = s.renderer->GetRenderData();
        EXPECT_TRUE(data.meshDrawInfo.instanced) << frame;
        EXPECT_EQ(data.meshDrawInfo.instanceCounts[0], 4u) << frame;
        EXPECT_NE(data.geometryJobSlot, 0u) << frame;
        GetGfxDevice().EndAllGeometryJobs();
    }
    caps.supports32BitIndexBuffer = true;
    EXPECT_EQ(log.GetCount(), 0u);
    EXPECT_EQ(s.system->GetParticles().GetReferenceCount(), 1);
}

TEST_F(InstancedMeshParticlesTest, TheInstanceBufferIsKeptWhileItFitsTheParticlesAndTheStride)
{
    Mesh& mesh = MakeTriangleMesh(false);
    System s = MakeInstancedSystem(10, {&mesh});
    struct Step
    {
        const char* name;
        size_t particles;
        bool customColorOnly;
        bool kept;
        uint64_t count;
        uint64_t stride;
    };
    const Step steps[] = {
        {"first frame", 10, false, false, 10, 56},
        {"fewer particles", 5, false, true, 10, 56},
        {"more particles", 20, false, false, 20, 56},
        {"another stream list", 20, true, false, 20, 52},
    };
    const ComputeBuffer* previous = nullptr;
    for (const Step& step : steps)
    {
        SCOPED_TRACE(step.name);
        // The last frame's job reads the particles until it ends.
        GetGfxDevice().EndAllGeometryJobs();
        s.system->GetParticles().Resize(step.particles);
        if (step.customColorOnly)
        {
            const uint8_t ids[] = {kParticleStreamPosition, kParticleStreamColor};
            s.renderer->SetVertexStreams(ids, 2);
            s.renderer->SetUseCustomVertexStreams(true);
        }
        Schedule({s});
        const ComputeBuffer* buffer = s.renderer->GetInstanceBuffer();
        ASSERT_NE(buffer, nullptr);
        EXPECT_EQ(buffer->GetCount(), step.count);
        EXPECT_EQ(buffer->GetStride(), step.stride);
        if (step.kept)
        {
            EXPECT_EQ(buffer, previous);
        }
        previous = buffer;
    }
    // The renderer's clean-up ends the job and gives the buffer back.
    s.renderer->CleanupOnMainThread();
    EXPECT_EQ(s.renderer->GetInstanceBuffer(), nullptr);
    EXPECT_EQ(ComputeBuffer::GetFirst(), nullptr);
    EXPECT_EQ(s.renderer->GetRenderData().geometryJobSlot, 0u);
}
} // namespace
