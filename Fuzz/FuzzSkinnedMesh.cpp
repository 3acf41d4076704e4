// Reading a mesh and a skinned mesh renderer from arbitrary stored bytes, then preparing the
// renderer's skinning and deforming into a buffer of exactly the output size. Input: a mode byte
// (bit 0: the stored bones are replaced, in order, by three live bone transforms), the mesh's
// byte count (uint16, little-endian), the mesh's stream bytes, then the renderer's stream bytes.
// Checks: a prepared record describes the mesh's vertex count and stream stride; the deformation
// stays inside the source and output buffers (ASan).
#include "Fuzz/FuzzCheck.h"
#include "Runtime/BaseClasses/ObjectTransfer.h"
#include "Runtime/BaseClasses/Transform/Transform.h"
#include "Runtime/GfxDevice/SkinMeshInfo.h"
#include "Runtime/Graphics/Mesh/Mesh.h"
#include "Runtime/Graphics/Mesh/SkinnedMeshRenderer/SkinnedMeshRenderer.h"
#include "Runtime/Graphics/Mesh/Skinning/SkinnedMeshDeformation.h"
#include "Runtime/Graphics/Renderer/RendererTestSupport.h"
#include "Runtime/Misc/RuntimeStartup.h"
#include "Runtime/Serialize/Transfer/InMemoryTransfer.h"
#include "Runtime/Serialize/Transfer/TransferKinds.h"
#include "Runtime/Utilities/ConsoleOutput.h"

#include <cstddef>
#include <cstdint>
#include <vector>

namespace
{
bool SwallowConsole(int32_t, const char*, va_list) { return false; }

constexpr int kLiveBoneCount = 3;

void ReadObject(Object& object, const uint8_t* data, size_t size)
{
    const InMemoryTransfer::Bytes bytes(data, data + size);
    InMemoryTransfer::ReadStreamOf(
        bytes, [&](auto& transfer) { TransferObjectRoot(object, transfer); }, kTransferOptionOmitComponentLinks);
}

void PrepareAndDeform(SkinnedMeshRenderer& renderer, const Mesh& mesh)
{
    SkinMeshInfo* info = renderer.PrepareSkin(false, nullptr);
    if (info == nullptr)
        return;
    FUZZ_CHECK(info->vertexCount == static_cast<int32_t>(mesh.GetVertexCount()));
    FUZZ_CHECK(info->outputStride == mesh.GetVertexData().GetStream(0).stride);
    std::vector<uint8_t> output(size_t(info->vertexCount) * size_t(info->outputStride));
    info->outputVertices = output.data();
    DeformSkinnedMesh(*info);
    ReleaseSkinMeshInfo(info);
}
} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    RuntimeInitialize();
    SetConsoleCallback(&SwallowConsole);
    StartRendererTestRuntime(
        [](TypeRegistry& registry)
        {
            RegisterMeshClass(registry);
            RegisterSkinnedMeshRendererClass(registry);
        });
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size < 3)
        return 0;
    const uint8_t mode = data[0];
    const size_t meshSize = std::min<size_t>(size - 3, size_t(data[1]) | (size_t(data[2]) << 8));
    const uint8_t* meshBytes = data + 3;
    RendererTestObjects objects;
    Mesh& mesh = objects.MakeObject<Mesh>();
    ReadObject(mesh, meshBytes, meshSize);
    mesh.OnCreatedOrLoaded(0);
    GameObject& gameObject = objects.MakeGameObject("Skinned");
    auto& renderer = objects.Add<SkinnedMeshRenderer>(gameObject);
    ReadObject(renderer, meshBytes + meshSize, size - 3 - meshSize);
    if ((mode & 1) != 0)
    {
        dynamic_array<InstanceID> bones(renderer.GetBones());
        InstanceID live[kLiveBoneCount];
        for (int i = 0; i < kLiveBoneCount; ++i)
        {
            Transform& bone = *objects.MakeGameObject("Bone").QueryComponent<Transform>();
            bone.SetPosition(Vector3f(float(i), 1.0f, 0.0f));
            live[i] = bone.GetInstanceID();
        }
        for (size_t i = 0; i < bones.size(); ++i)
            bones[i] = live[i % kLiveBoneCount];
        renderer.SetBones(bones);
    }
    renderer.SetMesh(mesh.GetInstanceID());
    PrepareAndDeform(renderer, mesh);
    mesh.CleanupOnMainThread();
    return 0;
}
