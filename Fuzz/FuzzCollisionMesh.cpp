// Feeds arbitrary bytes to collision-mesh creation. Input: a mode byte. Bit 0 set: the rest is a
// cooked stream handed to the module interface's CreateKitMeshFromBakedData, a convex one when
// bit 1 is set. Bit 0 clear: bits 1-4 choose flipped winding, 16-bit indices, welding and no
// cleaning; the next byte is the weld tolerance in hundredths; then a little-endian 16-bit point
// count, that many points (three floats each) and the rest as indices, cooked by the module's
// cooker, and the points also cooked as a hull (inflated when bit 5 is set) and, as an engine
// mesh, through the module's CreatePhysicsMesh with the weld byte's low nibble as cooking options
// (mirrored on x when bit 6 is set). Checks: a cooked
// mesh is read back through the interface; its triangles and vertices are no more than given, its
// indices are in range and its remap table rises strictly through the given triangles; a hull has
// 4 to 256 finite vertices and unit face planes; every mesh made is released.
#include "Fuzz/FuzzCheck.h"
#include "Modules/Physics/MemoryStream.h"
#include "Modules/Physics/PhysicsMeshCooking.h"
#include "Modules/Physics/PhysicsModule.h"
#include "Platform/PhysX/PxConvexMesh.h"
#include "Platform/PhysX/PxExtensions.h"
#include "Platform/PhysX/PxPhysics.h"
#include "Platform/PhysX/PxTriangleMesh.h"
#include "Runtime/BaseClasses/ManagerContext.h"
#include "Runtime/BaseClasses/ObjectModelStartup.h"
#include "Runtime/GfxDevice/GfxDeviceTypes.h"
#include "Runtime/Graphics/Mesh/Mesh.h"
#include "Runtime/Jobs/JobSystem.h"
#include "Runtime/Math/Matrix4x4.h"
#include "Runtime/Misc/RuntimeStartup.h"
#include "Runtime/Utilities/ConsoleOutput.h"
#include "Runtime/Utilities/IPhysics.h"
#include "Runtime/Utilities/InterfaceSlots.h"

#include <cmath>
#include <cstring>
#include <vector>

namespace
{
void CheckMesh(const physx::PxTriangleMesh& mesh, uint32_t givenPoints, uint32_t givenTriangles)
{
    FUZZ_CHECK(mesh.getNbTriangles() > 0 && mesh.getNbTriangles() <= givenTriangles);
    FUZZ_CHECK(mesh.getNbVertices() > 0 && mesh.getNbVertices() <= givenPoints);
    for (uint32_t i = 0; i < mesh.getNbTriangles() * 3; ++i)
        FUZZ_CHECK(mesh.getTriangles()[i] < mesh.getNbVertices());
    for (uint32_t t = 0; t < mesh.getNbTriangles(); ++t)
    {
        FUZZ_CHECK(mesh.getTrianglesRemap()[t] < givenTriangles);
        FUZZ_CHECK(t == 0 || mesh.getTrianglesRemap()[t] > mesh.getTrianglesRemap()[t - 1]);
    }
}

void CheckHull(const physx::PxConvexMesh& hull)
{
    FUZZ_CHECK(hull.getNbVertices() >= 4 && hull.getNbVertices() <= physx::kMaxConvexMeshVertices);
    for (uint32_t i = 0; i < hull.getNbVertices(); ++i)
        FUZZ_CHECK(hull.getVertices()[i].isFinite());
    for (uint32_t i = 0; i < hull.getNbPolygons(); ++i)
    {
        const physx::PxVec3& n = hull.getPlanes()[i].n;
        FUZZ_CHECK(std::fabs(std::sqrt(n.x * n.x + n.y * n.y + n.z * n.z) - 1.0f) < 1e-3f);
    }
}

void CookHull(const std::vector<physx::PxVec3>& points, bool inflate)
{
    physx::PxConvexMeshDesc desc;
    desc.pointsData = points.data();
    desc.pointsStride = sizeof(physx::PxVec3);
    desc.pointsCount = static_cast<uint32_t>(points.size());
    desc.flags = physx::PxConvexFlag::eCOMPUTE_CONVEX | (inflate ? physx::PxConvexFlag::eINFLATE_CONVEX : 0u);
    MemoryStream cooked(kMemPhysics);
    if (!GetPhysicsCooking()->cookConvexMesh(desc, cooked))
        return;
    std::vector<uint8_t> bytes(cooked.GetData(), cooked.GetData() + cooked.GetWrittenSize());
    void* hull = GetIPhysics()->CreateKitMeshFromBakedData(true, bytes.data(), bytes.size());
    FUZZ_CHECK(hull != nullptr);
    CheckHull(*static_cast<physx::PxConvexMesh*>(hull));
    GetIPhysics()->ReleaseConvexMesh(hull);
}

// The points and 32-bit indices as an engine mesh, through the module's cooking with the option
// bits (the low nibble of `options`), as a hull and as a triangle mesh, mirrored on x when asked.
void CookThroughTheModule(const std::vector<physx::PxVec3>& points, const std::vector<uint32_t>& indices,
                          uint8_t options, bool mirrored)
{
    if (points.empty() || indices.empty())
        return;
    auto* mesh = static_cast<Mesh*>(
        Object::Produce(Mesh::GetClassType(), Mesh::GetClassType(), 0, kMemBaseObject, kCreateObjectDefault));
    static_assert(sizeof(physx::PxVec3) == sizeof(Vector3f));
    mesh->SetVertices(reinterpret_cast<const Vector3f*>(points.data()), static_cast<uint32_t>(points.size()));
    if (mesh->SetIndices(indices.data(), static_cast<uint32_t>(indices.size()), 0, kPrimitiveTriangles,
                         kSetIndices32Bit, 0))
    {
        Matrix4x4f matrix;
        matrix.SetIdentity();
        if (mirrored)
            matrix.Get(0, 0) = -1.0f;
        const int32_t transformType = mirrored ? 6 : 0;
        for (const bool convex : {true, false})
        {
            void* kitMesh = CreatePhysicsMesh(*mesh, convex, options & 15, matrix, transformType, 0.01f);
            if (kitMesh != nullptr && convex)
                CheckHull(*static_cast<physx::PxConvexMesh*>(kitMesh));
            else if (kitMesh != nullptr)
                CheckMesh(*static_cast<physx::PxTriangleMesh*>(kitMesh), static_cast<uint32_t>(points.size()),
                          static_cast<uint32_t>(indices.size() / 3));
            GetIPhysics()->ReleaseKitObject(kitMesh);
        }
    }
    DestroySingleObject(mesh);
}

void Cook(const uint8_t* data, size_t size, uint8_t mode)
{
    if (size < 3)
        return;
    physx::PxCooking& cooking = *GetPhysicsCooking();
    const physx::PxCookingParams saved = cooking.getParams();
    physx::PxCookingParams params = saved;
    params.meshPreprocessParams = ((mode & 8) != 0 ? physx::PxMeshPreprocessingFlag::eWELD_VERTICES : 0u) |
                                  ((mode & 16) != 0 ? physx::PxMeshPreprocessingFlag::eDISABLE_CLEAN_MESH : 0u);
    params.meshWeldTolerance = data[0] * 0.01f;
    cooking.setParams(params);
    uint16_t pointCount = 0;
    std::memcpy(&pointCount, data + 1, sizeof(pointCount));
    data += 3;
    size -= 3;
    const size_t pointBytes = std::min<size_t>(size_t(pointCount) * 12, size - size % 12);
    std::vector<physx::PxVec3> points(pointBytes / 12);
    if (!points.empty())
        std::memcpy(points.data(), data, pointBytes);
    const bool shortIndices = (mode & 4) != 0;
    const size_t indexSize = shortIndices ? 2 : 4;
    const size_t triangleCount = (size - pointBytes) / (3 * indexSize);
    std::vector<uint8_t> triangles(data + pointBytes, data + pointBytes + triangleCount * 3 * indexSize);

    physx::PxTriangleMeshDesc desc;
    desc.points = physx::PxBoundedData{points.data(), sizeof(physx::PxVec3), static_cast<uint32_t>(points.size())};
    desc.triangles = physx::PxBoundedData{triangles.data(), static_cast<uint32_t>(3 * indexSize),
                                          static_cast<uint32_t>(triangleCount)};
    desc.flags = ((mode & 2) != 0 ? physx::PxMeshFlag::eFLIPNORMALS : 0u) |
                 (shortIndices ? physx::PxMeshFlag::e16_BIT_INDICES : 0u);
    MemoryStream cooked(kMemPhysics);
    const bool ok = cooking.cookTriangleMesh(desc, cooked);
    cooking.setParams(saved);
    CookHull(points, (mode & 32) != 0);
    std::vector<uint32_t> wide(triangleCount * 3);
    for (size_t i = 0; i < wide.size(); ++i)
    {
        if (shortIndices)
        {
            uint16_t value = 0;
            std::memcpy(&value, triangles.data() + i * 2, sizeof(value));
            wide[i] = value;
        }
        else
            std::memcpy(&wide[i], triangles.data() + i * 4, sizeof(uint32_t));
    }
    // The weld byte, read before the counts, lends its low nibble as the cooking options.
    CookThroughTheModule(points, wide, data[-3], (mode & 64) != 0);
    if (!ok)
        return;
    std::vector<uint8_t> bytes(cooked.GetData(), cooked.GetData() + cooked.GetWrittenSize());
    void* mesh = GetIPhysics()->CreateKitMeshFromBakedData(false, bytes.data(), bytes.size());
    FUZZ_CHECK(mesh != nullptr);
    CheckMesh(*static_cast<physx::PxTriangleMesh*>(mesh), static_cast<uint32_t>(points.size()),
              static_cast<uint32_t>(triangleCount));
    GetIPhysics()->ReleaseTriangleMesh(mesh);
}
} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    SetConsoleCallback([](int32_t, const char*, va_list) { return false; });
    RuntimeInitialize();
    InitializeJobSystem();
    InitializeObjectModel(
        [](TypeRegistry& registry)
        {
            RegisterPhysicsClasses(registry);
            RegisterMeshClass(registry);
        });
    InitializeManagerContext();
    InitializePhysicsModule();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size == 0)
        return 0;
    const uint8_t mode = data[0];
    if ((mode & 1) != 0)
    {
        const bool convex = (mode & 2) != 0;
        void* mesh = GetIPhysics()->CreateKitMeshFromBakedData(convex, data + 1, size - 1);
        if (mesh != nullptr && convex)
        {
            CheckHull(*static_cast<physx::PxConvexMesh*>(mesh));
            GetIPhysics()->ReleaseConvexMesh(mesh);
        }
        else if (mesh != nullptr)
        {
            const auto& triangleMesh = *static_cast<physx::PxTriangleMesh*>(mesh);
            for (uint32_t i = 0; i < triangleMesh.getNbTriangles() * 3; ++i)
                FUZZ_CHECK(triangleMesh.getTriangles()[i] < triangleMesh.getNbVertices());
            GetIPhysics()->ReleaseTriangleMesh(mesh);
        }
    }
    else
    {
        Cook(data + 1, size - 1, mode);
    }
    FUZZ_CHECK(GetPhysicsSDK()->getNbTriangleMeshes() == 0 && GetPhysicsSDK()->getNbConvexMeshes() == 0);
    return 0;
}
