#include "Modules/Physics/PhysicsMeshCooking.h"

#include "Modules/Physics/MemoryStream.h"
#include "Modules/Physics/PhysicsModule.h"
#include "Platform/PhysX/PxConvexMesh.h"
#include "Platform/PhysX/PxExtensions.h"
#include "Platform/PhysX/PxFoundation.h"
#include "Platform/PhysX/PxPhysics.h"
#include "Platform/PhysX/PxTriangleMesh.h"
#include "Runtime/Graphics/Mesh/Mesh.h"
#include "Runtime/Math/Matrix4x4.h"
#include "Runtime/Utilities/FormatString.h"
#include "Runtime/Utilities/LogAssert.h"

#include <cstring>
#include <mutex>
#include <unordered_map>

namespace
{
constexpr int32_t kCookingInflateOption = 1;
constexpr int32_t kSimulationSpeedOption = 2;
constexpr int32_t kCleanOption = 4;
constexpr int32_t kKeepVerticesOption = 8;
constexpr int32_t kOddNegativeScale = 4;
constexpr uint32_t kCleaningOffFlag = physx::PxMeshPreprocessingFlag::eDISABLE_CLEAN_MESH;

std::mutex g_CookingLock;
physx::PxCooking* g_FastCooker = nullptr;

struct ExtractedMesh
{
    dynamic_array<Vector3f> positions{kMemTempAlloc};
    dynamic_array<uint32_t> indices{kMemTempAlloc};
};

// Keeps the first of each bit-identical position and remaps the indices to it.
void WeldColocatedVertices(ExtractedMesh& extracted)
{
    struct Key
    {
        uint32_t bits[3];
        bool operator==(const Key& other) const { return std::memcmp(bits, other.bits, sizeof(bits)) == 0; }
    };
    struct KeyHash
    {
        size_t operator()(const Key& key) const
        {
            return (size_t(key.bits[0]) * 73856093u) ^ (size_t(key.bits[1]) * 19349663u) ^
                   (size_t(key.bits[2]) * 83492791u);
        }
    };
    std::unordered_map<Key, uint32_t, KeyHash> first;
    dynamic_array<Vector3f> kept(kMemTempAlloc);
    dynamic_array<uint32_t> target(kMemTempAlloc);
    target.resize_uninitialized(extracted.positions.size());
    for (size_t i = 0; i < extracted.positions.size(); ++i)
    {
        Key key;
        std::memcpy(key.bits, &extracted.positions[i], sizeof(key.bits));
        const auto [it, inserted] = first.try_emplace(key, static_cast<uint32_t>(kept.size()));
        if (inserted)
            kept.push_back(extracted.positions[i]);
        target[i] = it->second;
    }
    for (uint32_t& index : extracted.indices)
        index = target[index];
    extracted.positions = std::move(kept);
}

bool ExtractCollisionMesh(Mesh& mesh, ExtractedMesh& extracted, bool skipMerge)
{
    if (mesh.GetVertexCount() == 0)
        return false;
    if (!mesh.GetIsReadable())
    {
        ErrorStringObject(
            ("CollisionMeshData couldn't be created because the mesh has been marked as non-accessible. " +
             DescribeMesh(mesh))
                .c_str(),
            mesh.GetInstanceID());
        return false;
    }
    extracted.positions.resize_uninitialized(mesh.GetVertexCount());
    mesh.ExtractPositions(extracted.positions.data());
    dynamic_array<int32_t> triangles(kMemTempAlloc);
    mesh.GetAllTriangles(triangles);
    extracted.indices.reserve(triangles.size());
    for (int32_t index : triangles)
    {
        if (index < 0 || static_cast<uint32_t>(index) >= mesh.GetVertexCount())
            return false;
        extracted.indices.push_back(static_cast<uint32_t>(index));
    }
    if (!skipMerge)
        WeldColocatedVertices(extracted);
    return true;
}

void BakeTransform(ExtractedMesh& extracted, const Matrix4x4f& matrix, int32_t transformType)
{
    if (transformType == 0)
        return;
    for (Vector3f& position : extracted.positions)
        position = matrix.MultiplyPoint3(position);
}

physx::PxTriangleMeshDesc DescribeTriangles(const ExtractedMesh& extracted, int32_t transformType)
{
    physx::PxTriangleMeshDesc desc;
    desc.points = physx::PxBoundedData{extracted.positions.data(), sizeof(Vector3f),
                                       static_cast<uint32_t>(extracted.positions.size())};
    desc.triangles = physx::PxBoundedData{extracted.indices.data(), 3 * sizeof(uint32_t),
                                          static_cast<uint32_t>(extracted.indices.size() / 3)};
    desc.flags = (transformType & kOddNegativeScale) != 0 ? physx::PxMeshFlag::eFLIPNORMALS : 0u;
    return desc;
}

bool CookMeshToStream(Mesh& mesh, bool convex, bool inflate, const Matrix4x4f& matrix, int32_t transformType,
                      physx::PxOutputStream& stream)
{
    physx::PxCooking* cooking = GetFastCooker();
    ExtractedMesh extracted;
    if (cooking == nullptr || !ExtractCollisionMesh(mesh, extracted, false))
        return false;
    BakeTransform(extracted, matrix, transformType);
    if (!convex)
        return cooking->cookTriangleMesh(DescribeTriangles(extracted, transformType), stream);
    physx::PxConvexMeshDesc desc;
    desc.pointsData = extracted.positions.data();
    desc.pointsStride = sizeof(Vector3f);
    desc.pointsCount = static_cast<uint32_t>(extracted.positions.size());
    desc.flags = physx::PxConvexFlag::eCOMPUTE_CONVEX | (inflate ? physx::PxConvexFlag::eINFLATE_CONVEX : 0u);
    desc.vertexLimit = 256;
    if (cooking->cookConvexMesh(desc, stream))
        return true;
    ErrorStringObject(
        FormatString("Failed to create Convex Mesh from source mesh \"%s\". Source mesh is likely have too "
                     "many smooth surface regions. Please reduce the surface smoothness of the source "
                     "mesh. Alternatively turn on Inflate Mesh and increase the Skin Width sufficiently "
                     "for this mesh.",
                     mesh.GetName())
            .c_str(),
        mesh.GetInstanceID());
    return false;
}

// The kit makes the triangle mesh at once through its insertion callback, without a stream.
physx::PxTriangleMesh* CreateTriangleMeshDirect(Mesh& mesh, const Matrix4x4f& matrix, int32_t transformType,
                                                bool skipMerge)
{
    physx::PxCooking* cooking = GetFastCooker();
    physx::PxPhysics* physics = GetPhysicsSDK();
    ExtractedMesh extracted;
    if (cooking == nullptr || physics == nullptr || !ExtractCollisionMesh(mesh, extracted, skipMerge))
        return nullptr;
    BakeTransform(extracted, matrix, transformType);
    return cooking->createTriangleMesh(DescribeTriangles(extracted, transformType),
                                       physics->getPhysicsInsertionCallback());
}

// Restores the fast cooker's parameters on every way out.
class CookerParameterScope
{
  public:
    explicit CookerParameterScope(physx::PxCooking& cooking) : m_Cooking(cooking), m_Saved(cooking.getParams()) {}
    ~CookerParameterScope() { m_Cooking.setParams(m_Saved); }
    CookerParameterScope(const CookerParameterScope&) = delete;
    CookerParameterScope& operator=(const CookerParameterScope&) = delete;
    const physx::PxCookingParams& Saved() const { return m_Saved; }

  private:
    physx::PxCooking& m_Cooking;
    physx::PxCookingParams m_Saved;
};
} // namespace

std::string MeshAssetPathDescription(const Mesh&) { return "Mesh asset path \"\""; }

std::string DescribeMesh(const Mesh& mesh)
{
    // No scene object is named by a mesh here: the description starts at its asset path.
    return MeshAssetPathDescription(mesh) + " Mesh name \"" + mesh.GetName() + "\"";
}

physx::PxCookingParams MakeCookingParams(const physx::PxTolerancesScale& scale)
{
    constexpr uint32_t kArmCookingPlatform = 3;
    physx::PxCookingParams params(scale);
    params.targetPlatform = kArmCookingPlatform;
    params.skinWidth = 0.025f * scale.length;
    params.areaTestEpsilon = 0.06f * scale.length * scale.length;
    return params;
}

bool CreateFastCooker(physx::PxFoundation* foundation)
{
    if (foundation == nullptr)
    {
        ErrorString("Could not initialize FastCooker because PxFoundation is null.");
        return false;
    }
    if (g_FastCooker != nullptr)
        return false;
    physx::PxCookingParams params = MakeCookingParams(physx::PxTolerancesScale());
    params.meshCookingHint = 1;
    g_FastCooker = physx::PxCreateCooking(physx::PX_PHYSICS_VERSION, *foundation, params);
    return g_FastCooker != nullptr;
}

void ReleaseFastCooker()
{
    if (g_FastCooker != nullptr)
        g_FastCooker->release();
    g_FastCooker = nullptr;
}

physx::PxCooking* GetFastCooker() { return g_FastCooker; }

void* CreatePhysicsMesh(Mesh& mesh, bool convex, int32_t options, const Matrix4x4f& matrix, int32_t transformType,
                        float skinWidth)
{
    physx::PxCooking* cooking = GetFastCooker();
    physx::PxPhysics* physics = GetPhysicsSDK();
    if (cooking == nullptr || physics == nullptr)
        return nullptr;
    const std::lock_guard<std::mutex> lock(g_CookingLock);
    CookerParameterScope scope(*cooking);
    physx::PxCookingParams params = scope.Saved();
    params.skinWidth = skinWidth;
    params.meshCookingHint = (options & kSimulationSpeedOption) != 0 ? 0u : 1u;
    if ((options & kCleanOption) != 0)
        params.meshPreprocessParams &= ~kCleaningOffFlag;
    else
        params.meshPreprocessParams |= kCleaningOffFlag;
    cooking->setParams(params);
    if (convex)
    {
        MemoryStream stream(kMemTempAlloc);
        if (!CookMeshToStream(mesh, true, (options & kCookingInflateOption) != 0, matrix, transformType, stream))
            return nullptr;
        return physics->createConvexMesh(stream);
    }
    return CreateTriangleMeshDirect(mesh, matrix, transformType, (options & kKeepVerticesOption) != 0);
}

bool CookPhysicsMeshToBuffer(Mesh& mesh, bool convex, bool inflate, bool platformFlag, dynamic_array<uint8_t>& bytes)
{
    physx::PxCooking* cooking = GetFastCooker();
    bytes.clear();
    if (cooking == nullptr)
    {
        bytes.clear_dealloc();
        return false;
    }
    const std::lock_guard<std::mutex> lock(g_CookingLock);
    CookerParameterScope scope(*cooking);
    physx::PxCookingParams params = scope.Saved();
    params.targetPlatform = platformFlag ? 2u : 0u;
    cooking->setParams(params);
    MemoryStream stream(kMemTempAlloc);
    Matrix4x4f identity;
    identity.SetIdentity();
    if (!CookMeshToStream(mesh, convex, inflate, identity, 0, stream))
    {
        bytes.clear_dealloc();
        return false;
    }
    bytes.assign(stream.GetData(), stream.GetData() + stream.GetWrittenSize());
    return true;
}
