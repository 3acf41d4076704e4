// Reading a mesh from arbitrary stored bytes, then running the operations that walk what was read:
// triangles, bounds, normals, channel extraction and writing it back (which compresses it again
// when it was stored compressed). The first byte picks the read: bit 0 the checked read over the
// current type tree (else the binary stream read), bit 1 the other byte order (checked read
// only), bit 2 the option that keeps compressed meshes plain. The rest is the object's bytes.
#include "Fuzz/FuzzCheck.h"
#include "Runtime/BaseClasses/ObjectModelStartup.h"
#include "Runtime/BaseClasses/ObjectTransfer.h"
#include "Runtime/Graphics/Mesh/Mesh.h"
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

TypeTree* g_Tree = nullptr;

// The mesh as the root of the transfer helpers.
struct ObjectRootOf
{
    Object& object;
    template <typename Kind> void operator()(Kind& transfer) const { TransferObjectRoot(object, transfer); }
};

void RunOperations(Mesh& mesh)
{
    dynamic_array<int32_t> triangles(kMemTempAlloc);
    mesh.GetAllTriangles(triangles);
    for (int32_t index : triangles)
        FUZZ_CHECK(index >= 0);
    const uint32_t count = mesh.GetVertexCount();
    const VertexData& data = mesh.GetVertexData();
    if (data.HasChannel(kVertexChannelPosition) && data.GetDataPtr() != nullptr)
    {
        std::vector<Vector3f> positions(count);
        mesh.ExtractPositions(positions.data());
        std::vector<float> uv(static_cast<size_t>(count) * 4);
        for (int set = 0; set < 8; ++set)
            mesh.ExtractUV(set, uv.data(), 4);
        std::vector<ColorRGBAf> colours(count);
        mesh.ExtractColorsFloat(colours.data());
        std::vector<ColorRGBA32> bytes(count);
        mesh.ExtractColors32(bytes.data());
        mesh.RecalculateNormals();
    }
    mesh.RecalculateBounds();
    InMemoryTransfer::WriteStreamOf(ObjectRootOf{mesh});
}
} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    RuntimeInitialize();
    SetConsoleCallback(&SwallowConsole);
    InitializeObjectModel(&RegisterMeshClass);
    Object* probe = Object::Produce(nullptr, Mesh::GetClassType(), 0, kMemBaseObject, kCreateObjectDefault);
    g_Tree = new TypeTree();
    BuildTypeTreeForObject(*probe, *g_Tree, 0);
    DestroySingleObject(probe);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size < 1)
        return 0;
    const uint8_t mode = data[0];
    const InMemoryTransfer::Bytes bytes(data + 1, data + size);
    auto* mesh =
        static_cast<Mesh*>(Object::Produce(nullptr, Mesh::GetClassType(), 0, kMemBaseObject, kCreateObjectDefault));
    const uint32_t options = (mode & 4) != 0 ? uint32_t(kTransferOptionOmitComponentLinks) : 0u;
    if ((mode & 1) != 0)
        InMemoryTransfer::ReadCheckedOf(*g_Tree, bytes, ObjectRootOf{*mesh},
                                        options | ((mode & 2) != 0 ? uint32_t(kTransferOptionSwapEndian) : 0u));
    else
        InMemoryTransfer::ReadStreamOf(bytes, ObjectRootOf{*mesh}, options);
    RunOperations(*mesh);
    mesh->CleanupOnMainThread();
    DestroySingleObject(mesh);
    return 0;
}
