#pragma once
// Kit collision meshes from engine meshes: the fast cooker's parameters swapped for each cook
// under one lock (meshes may pre-cook on the loading thread while the main thread cooks), convex
// hulls through a cooked stream, triangle meshes inserted directly, and cooking into bytes.
#include "Runtime/Allocator/dynamic_array.h"

#include <cstdint>
#include <string>

class Matrix4x4f;
class Mesh;

// Cooking options: 1 inflate the hull, 2 favour simulation speed, 4 clean the mesh, 8 keep the
// vertices as they are (no merging of identical positions).
constexpr int32_t kDefaultCookingOptions = 14;

namespace physx
{
class PxCooking;
class PxFoundation;
struct PxCookingParams;
struct PxTolerancesScale;
} // namespace physx

// What the module's cooking object and the fast cooker share: the kit's ARM target (platform 3),
// skin width 0.025 times the tolerances' length and area test 0.06 times its square; the rest as
// the kit sets it.
physx::PxCookingParams MakeCookingParams(const physx::PxTolerancesScale& scale);

// The process-wide fast cooker that mesh colliders cook with, made and released by the physics
// manager: MakeCookingParams of the default tolerances (1, 1000, 10), with cooking hint 1.
// Without a foundation it logs and stays null; while one exists nothing is made. True when this
// call made it.
bool CreateFastCooker(physx::PxFoundation* foundation);
void ReleaseFastCooker();
physx::PxCooking* GetFastCooker();

// A kit convex mesh (physx::PxConvexMesh) or triangle mesh (physx::PxTriangleMesh), or null. With
// a transform type other than 0 the matrix is baked into the vertices; bit 4 of the type (odd
// negative scale axes) flips the triangles.
void* CreatePhysicsMesh(Mesh& mesh, bool convex, int32_t options, const Matrix4x4f& matrix, int32_t transformType,
                        float skinWidth);
// "Mesh asset path" and the asset path in double quotes: empty quotes in a player.
std::string MeshAssetPathDescription(const Mesh& mesh);
// The mesh as messages name it: its asset path description, a blank and its name.
std::string DescribeMesh(const Mesh& mesh);
// The cooked stream of the mesh in its own space; false with the bytes cleared on failure.
bool CookPhysicsMeshToBuffer(Mesh& mesh, bool convex, bool inflate, bool platformFlag, dynamic_array<uint8_t>& bytes);
