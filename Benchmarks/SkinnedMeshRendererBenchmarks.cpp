// SkinnedMeshRenderer::UpdateSkinnedMeshes over 1000 CPU-skinned renderers of a 1000-vertex mesh
// (position, normal and tangent, two bones per vertex over a 16-bone skeleton) into the mapped
// buffers of the recording device, against the deformation kernels alone over the same vertices:
// the same 1000 records, prepared once, deformed into plain buffers by the same number of jobs.
#include "Benchmarks/RuntimeBenchmarkMain.h"
#include "Runtime/BaseClasses/AddComponent.h"
#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/BaseClasses/ObjectModelStartup.h"
#include "Runtime/BaseClasses/Transform/Transform.h"
#include "Runtime/Camera/RendererScene/RendererScene.h"
#include "Runtime/GfxDevice/SkinMeshInfo.h"
#include "Runtime/GfxDevice/TestSupport/ScopedMainRecordingDevice.h"
#include "Runtime/Graphics/Mesh/Mesh.h"
#include "Runtime/Graphics/Mesh/SkinnedMeshRenderer/SkinnedMeshRenderer.h"
#include "Runtime/Graphics/Mesh/SkinnedMeshRenderer/SkinnedMeshRendererManager.h"
#include "Runtime/Graphics/Mesh/Skinning/SkinnedMeshDeformation.h"
#include "Runtime/Graphics/Renderer/RendererUpdateManager.h"
#include "Runtime/Jobs/JobSystem.h"
#include "Runtime/Shaders/Material/Material.h"
#include "Runtime/Shaders/ShaderAsset/Shader.h"

#include <benchmark/benchmark.h>

#include <cmath>
#include <memory>
#include <vector>

namespace
{
// One iteration of either benchmark deforms 1000 x 1000 = 1,000,000 vertices, the figure both
// report as items. The bone count also shapes the mesh: vertex heights run from 0 to 15, one ring
// per bone.
constexpr int kRendererCount = 1000;
constexpr int kVertexCount = 1000;
constexpr int kBoneCount = 16;

// Owns everything SetUp makes. The object pointers are raw, so TearDown must destroy each game
// object and the mesh by hand before it resets the device and deletes the scene.
struct SkinnedScene
{
    std::unique_ptr<ScopedMainRecordingDevice> device;
    Mesh* mesh = nullptr;
    std::vector<GameObject*> gameObjects;
    std::vector<Transform*> bones;
    std::vector<SkinnedMeshRenderer*> renderers;
};
SkinnedScene* g_Scene = nullptr;

// Needs g_Scene, because it records the object there for TearDown. Parents are recorded before
// their children, and the order of destruction depends on that. The object is returned inactive,
// so the caller can add and set up components before calling Activate.
GameObject& MakeGameObject(Transform* parent)
{
    auto* gameObject = static_cast<GameObject*>(Object::Produce(GameObject::GetClassType(), GameObject::GetClassType(),
                                                                0, MemLabelId(kMemBaseObject), kCreateObjectDefault));
    gameObject->OnCreatedOrLoaded(0);
    auto* transform = static_cast<Transform*>(AddComponentUnchecked(*gameObject, Transform::GetClassType()));
    if (parent != nullptr)
        transform->SetParent(parent, 0);
    g_Scene->gameObjects.push_back(gameObject);
    return *gameObject;
}

// Points lie on a unit circle around the y axis, at a height that equals the index of their main
// bone. Vertex 17, for example, has height 17 % 16 = 1 and follows bone 1 by 0.7 and bone 2 by
// 0.3; vertex 15 wraps round to bones 15 and 0.
Mesh* MakeMesh()
{
    auto* mesh = static_cast<Mesh*>(Object::Produce(Mesh::GetClassType(), Mesh::GetClassType(), 0,
                                                    MemLabelId(kMemBaseObject), kCreateObjectDefault));
    std::vector<Vector3f> positions(kVertexCount);
    std::vector<Vector3f> normals(kVertexCount);
    std::vector<Vector4f> tangents(kVertexCount);
    std::vector<BoneWeights4> weights(kVertexCount);
    for (int v = 0; v < kVertexCount; ++v)
    {
        const float a = 0.01f * static_cast<float>(v);
        positions[size_t(v)] = Vector3f(std::cos(a), static_cast<float>(v % kBoneCount), std::sin(a));
        normals[size_t(v)] = Vector3f(std::cos(a), 0, std::sin(a));
        tangents[size_t(v)] = Vector4f(-std::sin(a), 0, std::cos(a), 1);
        const int bone = v % kBoneCount;
        weights[size_t(v)] = BoneWeights4{{0.7f, 0.3f, 0, 0}, {bone, (bone + 1) % kBoneCount, 0, 0}};
    }
    mesh->SetVertices(positions.data(), kVertexCount);
    mesh->SetNormals(normals.data(), kVertexCount);
    mesh->SetTangents(tangents.data(), kVertexCount);
    std::vector<Matrix4x4f> poses(kBoneCount);
    // Bone b rests at height b, so its bind pose moves the mesh down by b: a vertex at height 3
    // lands at height 0 in the space of bone 3.
    for (int b = 0; b < kBoneCount; ++b)
        poses[size_t(b)].SetTranslate(Vector3f(0, -static_cast<float>(b), 0));
    mesh->SetBindPoses(poses.data(), kBoneCount);
    mesh->SetBoneWeights(weights.data(), kVertexCount);
    std::vector<uint32_t> indices;
    // Whole triangles only: the last start is v = 996, which gives 333 triangles and 999 indices.
    // Vertex 999 is in no triangle but is still skinned.
    for (uint32_t v = 0; v + 2 < kVertexCount; v += 3)
        indices.insert(indices.end(), {v, v + 1, v + 2});
    mesh->SetSubMeshCount(1, false);
    mesh->SetIndices(indices.data(), static_cast<uint32_t>(indices.size()), 0, 0, kSetIndices32Bit, 0);
    return mesh;
}

// Builds in order of dependence: classes, scene record, device, mesh, bones, then renderers that
// refer to the mesh and bones by instance ID. The result tells whether the last renderer got its
// cache, which stands as a sample for the rest.
bool SetUp()
{
    InitializeObjectModel(
        [](TypeRegistry& registry)
        {
            RegisterShaderClasses(registry);
            RegisterMaterialClasses(registry);
            RegisterMeshClass(registry);
            RegisterRendererClass(registry);
            RegisterSkinnedMeshRendererClass(registry);
        });
    g_Scene = new SkinnedScene();
    g_Scene->device = std::make_unique<ScopedMainRecordingDevice>();
    g_Scene->device->Get().SetLogging(false);
    g_Scene->mesh = MakeMesh();
    GameObject& root = MakeGameObject(nullptr);
    root.Activate();
    Transform* parent = root.QueryTransform();
    dynamic_array<InstanceID> boneIDs(kMemTempAlloc);
    // The bones form one chain, each the child of the one before, because parent moves on at the
    // end of each pass.
    for (int b = 0; b < kBoneCount; ++b)
    {
        GameObject& bone = MakeGameObject(parent);
        bone.Activate();
        Transform* transform = bone.QueryTransform();
        // The first bone sits at the root and each later one a unit above its parent, which
        // matches the heights in the bind poses.
        transform->SetLocalPosition(Vector3f(0, b == 0 ? 0.0f : 1.0f, 0));
        // A turn of 0.1 radians about z, as sin(0.05) = 0.0499792 and cos(0.05) = 0.9987503. Turns
        // add up along the chain, so the last bone is turned by 1.6 radians and the skin matrices
        // differ from the identity and from each other.
        transform->SetLocalRotation(Quaternionf(0, 0, 0.0499792f, 0.9987503f));
        g_Scene->bones.push_back(transform);
        boneIDs.push_back(transform->GetInstanceID());
        parent = transform;
    }
    for (int i = 0; i < kRendererCount; ++i)
    {
        GameObject& body = MakeGameObject(root.QueryTransform());
        auto* renderer =
            static_cast<SkinnedMeshRenderer*>(AddComponentUnchecked(body, SkinnedMeshRenderer::GetClassType()));
        renderer->SetMesh(g_Scene->mesh->GetInstanceID());
        renderer->SetQuality(2);
        renderer->SetBones(boneIDs);
        renderer->SetRootBone(boneIDs[0]);
        // No camera culls this scene, so the renderers must be updated without having been seen.
        renderer->SetUpdateWhenOffscreen(true);
        // As written data stores it: bounds in the root bone's space, not to be recomputed.
        renderer->SetLocalAABB(AABB(Vector3f(0, 8, 0), Vector3f(2, 9, 2)));
        // Activated last, when mesh, bones and bounds are all set, so the renderer enters the
        // scene complete.
        body.Activate();
        g_Scene->renderers.push_back(renderer);
    }
    // A frame's bounds update builds the renderers' caches.
    GetRendererUpdateManager().RunSceneUpdateCallbacks(GetRendererScene());
    GetRendererUpdateManager().UpdateAll(GetRendererScene());
    return GetSkinnedMeshRendererManager().GetCache(*g_Scene->renderers.back()) != nullptr;
}

void TearDown()
{
    // Geometry jobs may still be using the mesh and the mapped buffers, so they end before
    // anything is destroyed.
    for (SkinnedMeshRenderer* renderer : g_Scene->renderers)
        renderer->EndPendingGeometryJob();
    // Reverse order of creation: renderers go first, then the bones from the tip down, and the
    // root last, so no parent goes before its children.
    for (size_t i = g_Scene->gameObjects.size(); i > 0; --i)
    {
        GameObject& gameObject = *g_Scene->gameObjects[i - 1];
        // Components go from last to first, so the Transform, added first, outlives the others on
        // its object.
        while (gameObject.GetComponentCount() > 0)
            DestroySingleObject(&gameObject.GetComponentAtIndex(gameObject.GetComponentCount() - 1));
        DestroySingleObject(&gameObject);
    }
    DestroySingleObject(g_Scene->mesh);
    g_Scene->device.reset();
    delete g_Scene;
    CleanupObjectModel();
}

// The waits are inside the timed loop, so an iteration covers scheduling, deformation and
// unmapping. Without them, jobs would run on into the next iteration's update.
void BM_UpdateSkinnedMeshes(benchmark::State& state)
{
    SkinnedMeshRendererManager& manager = GetSkinnedMeshRendererManager();
    for (auto _ : state)
    {
        manager.UpdateSkinnedMeshes();
        // Each renderer ends its write: waits for its geometry job and unmaps.
        for (SkinnedMeshRenderer* renderer : g_Scene->renderers)
            renderer->EndPendingGeometryJob();
    }
    state.SetItemsProcessed(state.iterations() * kRendererCount * kVertexCount);
}
// The deformation runs in jobs, so wall time is measured; CPU time of this thread alone would miss
// the workers' share.
BENCHMARK(BM_UpdateSkinnedMeshes)->Unit(benchmark::kMillisecond)->UseRealTime();

// The record is held until the benchmark releases it; the output buffer belongs to the job, so no
// two jobs write the same memory.
struct KernelJob
{
    SkinMeshInfo* info;
    std::vector<uint8_t> output;
};

void DeformJob(void* data)
{
    auto* job = static_cast<KernelJob*>(data);
    // Points the record at plain memory in place of a mapped buffer, so this benchmark pays for no
    // map or unmap.
    job->info->outputVertices = job->output.data();
    DeformSkinnedMesh(*job->info);
}

// The kernels alone: the records prepared once, one job per record into plain memory.
void BM_SkinningKernelsAlone(benchmark::State& state)
{
    // Sized once and never grown, as the scheduled jobs hold pointers to its elements.
    std::vector<KernelJob> jobs(kRendererCount);
    for (int i = 0; i < kRendererCount; ++i)
    {
        jobs[size_t(i)].info = g_Scene->renderers[size_t(i)]->PrepareSkin(false, nullptr);
        if (jobs[size_t(i)].info == nullptr)
        {
            state.SkipWithError("a renderer was not prepared");
            return;
        }
        jobs[size_t(i)].output.resize(size_t(jobs[size_t(i)].info->outputStride) * kVertexCount);
    }
    std::vector<JobFence> fences(kRendererCount);
    for (auto _ : state)
    {
        for (int i = 0; i < kRendererCount; ++i)
            ScheduleJob(fences[size_t(i)], &DeformJob, &jobs[size_t(i)], kJobScheduleImmediately);
        // All jobs must finish before the next iteration, which schedules the same records and
        // writes the same buffers again.
        CompleteFences(fences.data(), kRendererCount);
    }
    // Comes after the last CompleteFences, so no job still reads a record when it is released.
    for (KernelJob& job : jobs)
        ReleaseSkinMeshInfo(job.info);
    state.SetItemsProcessed(state.iterations() * kRendererCount * kVertexCount);
}
BENCHMARK(BM_SkinningKernelsAlone)->Unit(benchmark::kMillisecond)->UseRealTime();
} // namespace

int main(int argc, char** argv) { return RunBenchmarksInRuntime(argc, argv, {&SetUp, &TearDown}); }
