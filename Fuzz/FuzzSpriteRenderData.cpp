// Reading sprites and their render data from arbitrary stored bytes, then drawing the result as a
// sprite render node on the recording device and writing it back. The first byte picks the read:
// bit 0 the checked read over the current type tree (else the binary stream read), bit 1 the
// other byte order (checked read only), bit 2 a bare render-data record of version 1 (checked
// read). The rest is the stored bytes.
#include "Fuzz/FuzzCheck.h"
#include "Runtime/BaseClasses/ObjectModelStartup.h"
#include "Runtime/BaseClasses/ObjectTransfer.h"
#include "Runtime/Camera/RenderNodeQueue/RenderNodeQueue.h"
#include "Runtime/GfxDevice/TestSupport/ScopedMainRecordingDevice.h"
#include "Runtime/Graphics/Sprites/Sprite.h"
#include "Runtime/Graphics/Sprites/SpriteRenderDataTransfer.h"
#include "Runtime/Graphics/Sprites/SpriteRenderDataVersion1Record.h"
#include "Runtime/Graphics/Sprites/SpriteRenderNode.h"
#include "Runtime/Graphics/Texture/Texture2D.h"
#include "Runtime/Misc/RuntimeStartup.h"
#include "Runtime/Serialize/Transfer/InMemoryTransfer.h"
#include "Runtime/Serialize/Transfer/TransferKinds.h"
#include "Runtime/Utilities/ConsoleOutput.h"

#include <cstddef>
#include <cstdint>
#include <vector>

namespace
{
using SpriteTestRecords::Version1Record;
bool SwallowConsole(int32_t, const char*, va_list) { return false; }

TypeTree* g_SpriteTree = nullptr;
TypeTree* g_Version1Tree = nullptr;

struct ObjectRootOf
{
    Object& object;
    template <typename Kind> void operator()(Kind& transfer) const { TransferObjectRoot(object, transfer); }
};

// What was read holds together: every index addresses a vertex, every sub-mesh lies in the
// index buffer; then the record draws and writes back.
void RunOperations(const SpriteRenderData& data)
{
    const SharedMeshData& mesh = data.GetMesh();
    const uint32_t vertexCount = mesh.vertexData.GetVertexCount();
    for (size_t i = 0; i + 1 < mesh.indexBuffer.size(); i += 2)
        FUZZ_CHECK(uint32_t(mesh.indexBuffer[i] | (mesh.indexBuffer[i + 1] << 8)) < vertexCount);
    for (const SubMesh& subMesh : mesh.subMeshes)
        FUZZ_CHECK(uint64_t(subMesh.firstByte) + uint64_t(subMesh.indexCount) * 2 <= mesh.indexBuffer.size());

    RenderNodeQueue queue(kMemTempAlloc);
    RenderNode& node = queue.AddNode();
    SpriteRenderNodeData record{{0.5f, 1, 1, 1}, 0x0101, const_cast<SharedMeshData*>(&mesh), 1};
    node.rendererData = &record;
    node.customProps = RenderNodeCustomProps{nullptr, 0};
    node.customPropsFlags = 0;
    const uint32_t channels =
        (1u << kVertexChannelPosition) | (1u << kVertexChannelColor) | (1u << kVertexChannelTexCoord0);
    DrawSpriteRenderNode(queue, 0, channels, 0);
}
} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    RuntimeInitialize();
    SetConsoleCallback(&SwallowConsole);
    InitializeObjectModel(
        [](TypeRegistry& registry)
        {
            RegisterTextureClasses(registry);
            RegisterSpriteClass(registry);
        });
    new ScopedMainRecordingDevice();
    Object* probe = Object::Produce(nullptr, Sprite::GetClassType(), 0, kMemBaseObject, kCreateObjectDefault);
    g_SpriteTree = new TypeTree();
    BuildTypeTreeForObject(*probe, *g_SpriteTree, 0);
    DestroySingleObject(probe);
    Version1Record<1> record;
    g_Version1Tree = new TypeTree(InMemoryTransfer::BuildTree(record));
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size < 1)
        return 0;
    const uint8_t mode = data[0];
    const InMemoryTransfer::Bytes bytes(data + 1, data + size);
    const uint32_t options = (mode & 2) != 0 ? uint32_t(kTransferOptionSwapEndian) : 0u;
    if ((mode & 4) != 0)
    {
        SpriteRenderData record;
        InMemoryTransfer::ReadChecked(*g_Version1Tree, bytes, record, options);
        RunOperations(record);
        InMemoryTransfer::WriteStream(record);
        return 0;
    }
    auto* sprite =
        static_cast<Sprite*>(Object::Produce(nullptr, Sprite::GetClassType(), 0, kMemBaseObject, kCreateObjectDefault));
    if ((mode & 1) != 0)
        InMemoryTransfer::ReadCheckedOf(*g_SpriteTree, bytes, ObjectRootOf{*sprite}, options);
    else
        InMemoryTransfer::ReadStreamOf(bytes, ObjectRootOf{*sprite});
    RunOperations(sprite->GetRenderData());
    sprite->GetBounds(Vector2f(0, 0), true, true);
    InMemoryTransfer::WriteStreamOf(ObjectRootOf{*sprite});
    sprite->CleanupOnMainThread();
    DestroySingleObject(sprite);
    return 0;
}
