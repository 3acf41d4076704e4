#pragma once
// Where new particles start and in which direction they leave: the shape, its placement in the
// system and the mesh or texture it may sample. Every transfer kind clamps each field right after
// it, writers included (they write the value as it was and keep the clamped one).
#include "Modules/ParticleSystem/MultiModeParameter.h"
#include "Modules/ParticleSystem/ParticleSystemModule.h"
#include "Modules/ParticleSystem/ParticleValueClamp.h"
#include "Modules/ParticleSystem/ShapeModuleMeshElements.h"
#include "Modules/ParticleSystem/ShapeTextureSampler.h"
#include "Runtime/Geometry/AABB.h"
#include "Runtime/Math/Matrix4x4.h"
#include "Runtime/Math/Random.h"
#include "Runtime/Math/Vector3.h"
#include "Runtime/Serialize/Transfer/InstanceID.h"
#include "Runtime/Serialize/Transfer/MathTransfer.h"

#include <cstdint>
#include <type_traits>

class Mesh;
class Object;
class Texture2D;
class ParticleStore;
struct ParticlePlaybackState;
struct SharedMeshData;
struct SkinMeshInfo;
struct ParticleSystemMainSettings;

class ShapeModule : public ParticleSystemModule
{
  public:
    static constexpr int32_t kMaxShapeType = 18;

    explicit ShapeModule(MemLabelId label);
    static const char* GetTypeString() { return "ShapeModule"; }

    // The defaults of a new component: an enabled cone of 25° and radius 1.
    void Reset();
    // Every field into its stored range.
    void Clamp();

    template <typename TransferFunction> void Transfer(TransferFunction& transfer);

    // The generator from randomSeed (lane i from seed + 367 i) and the phases back to 0.
    void ResetRandomSeed(const ParticleSystemMainSettings& settings);
    // Advances the radius and arc phases by dt at their speeds (ShapeModuleEmission.cpp).
    void UpdateModePhases(const ParticleSystemMainSettings& settings, const ParticlePlaybackState& state, float dt);
    // Places the new particles [start, count) of the store and sets their directions; the k-th
    // was born the fraction clamp(step (offset + k), 0, 1) of the step ago. emitter carries shape
    // offsets and directions into the simulation space (its translation is not used). Lanes up
    // to the next multiple of 4 are written too.
    void Emit(const ParticlePlaybackState& state, ParticleStore& store, size_t start, size_t count, float step,
              float offset, const Matrix4x4f& emitter, bool wantsRotationAxes);

    // Widens box (in the simulation space) by where particles can start and, with speeds the
    // lower and upper distances a particle travels, where they can go (ShapeModuleEmission.cpp).
    void CalculateProceduralBounds(Vector3f& boxMin, Vector3f& boxMax, const Vector3f& shapeScale,
                                   float speeds[2]) const;

    // Mesh sources (ShapeModuleMesh.cpp). owner is the system holding the module: it joins the
    // mesh's users and receives its messages. Main thread, except ReleaseMeshData (update job).
    // Resolves the source (m_Mesh, or the renderer of types 13 and 14 through the player's
    // calls), joins its mesh's users, clamps m_MeshMaterialIndex and builds the tables.
    void ResolveMesh(Object& owner);
    // After the system is created or loaded: the module joins its mesh's users anew for owner,
    // and the generator and the phases restart from randomSeed.
    void OnSystemLoaded(Object& owner, const ParticleSystemMainSettings& settings);
    // With a resolved mesh, m_MeshMaterialIndex names one of its sub-meshes.
    void ClampMeshMaterialIndex();
    // Rebuilds the tables from the mesh; a mesh the tables cannot read is dropped.
    void BuildMeshElements();
    // Before an update: re-resolves a changed source, holds the mesh data (and for type 14 the
    // skinning record into the space of worldToLocal, the system's) for the step, takes the
    // renderer's material colours, warns about a surface of zero size and copies a newly
    // assigned texture's pixels.
    void UpdateMeshAndTexture(Object& owner, const Matrix4x4f& worldToLocal);
    // The sampler of the texture copy (no pixels without a texture).
    ShapeTextureSampler MakeTextureSampler() const;
    void ReleaseMeshData();
    // The mesh is going away: forget it (the next preparation resolves again).
    void ClearMesh();
    void LeaveMeshUserList(Object& owner);
    // The renderer of types 13 and 14, null for the other types or when it does not resolve.
    Object* ResolveRendererSource() const;
    Mesh* GetSourceMesh() const { return m_SourceMesh; }
    const ShapeModuleMeshElements& GetMeshElements() const { return m_MeshElements; }
    const AABB& GetMeshBounds() const { return m_MeshBounds; }

    Rand4 m_Random;
    float m_RadiusPhase = 0.0f;
    float m_PreviousRadiusPhase = 0.0f;
    float m_ArcPhase = 0.0f;
    float m_PreviousArcPhase = 0.0f;

    int32_t type;
    float angle;
    float length;
    Vector3f boxThickness;
    float radiusThickness;
    float donutRadius;
    Vector3f m_Position;
    Vector3f m_Rotation; // Euler angles in degrees
    Vector3f m_Scale;
    int32_t placementMode;
    int32_t m_MeshMaterialIndex;
    float m_MeshNormalOffset;
    InstanceID m_Mesh;
    InstanceID m_MeshRenderer;
    InstanceID m_SkinnedMeshRenderer;
    bool m_UseMeshMaterialIndex;
    bool m_UseMeshColors;
    bool alignToDirection;
    InstanceID m_Texture;
    int32_t m_TextureClipChannel;
    float m_TextureClipThreshold;
    int32_t m_TextureUVChannel;
    bool m_TextureColorAffectsParticles;
    bool m_TextureAlphaAffectsParticles;
    bool m_TextureBilinearFiltering;
    float randomDirectionAmount;
    float sphericalDirectionAmount;
    float randomPositionAmount;
    MultiModeParameter radius;
    MultiModeParameter arc; // degrees

  private:
    // The shape's placement: rotation, scale (with the state's shape scale) and position.
    Matrix4x4f BuildShapeMatrix(const ParticlePlaybackState& state) const;
    // Start positions, directions and colour factors on the mesh for the particles [start, count).
    void EmitFromMesh(ParticleStore& store, size_t start, size_t count, const Matrix4x4f& emitter,
                      const Matrix4x4f& shape, bool rotationAxes);
    // Random direction and position, the shape and emitter matrices, alignment and axes, for
    // one group of four.
    void FinishEmission(ParticleStore& store, size_t group, Vector3f* p, Vector3f* d, float directionAmount,
                        const Matrix4x4f& emitter, const Matrix4x4f& shape, bool rotationAxes);
    // The source mesh of the type and its bounds (the zero box without a source).
    Mesh* ResolveSourceMesh(AABB& bounds) const;
    // The sub-mesh colours from the renderer's materials (types 13 and 14, with mesh colours on).
    void UpdateMeshColors();
    void ClampRadius() { radius.value = ClampParticleFloat(radius.value, 0.01f); }
    void ClampArc() { arc.value = ClampParticleFloat(arc.value, 0.0f, 360.0f); }
    // Stored versions up to 4 kept the box and mesh scales apart and had shell types of their own.
    void ConvertScaleAndShellTypes(TypeTreeCheckedRead& transfer);
    // Stored versions up to 3 kept radius and arc as plain floats.
    void ConvertRadiusAndArc(TypeTreeCheckedRead& transfer);

    Mesh* m_SourceMesh = nullptr;
    Mesh* m_MeshUserOf = nullptr; // the mesh whose user list holds the owner
    AABB m_MeshBounds = AABB::zero;
    // The settings the tables were built for; a change rebuilds them.
    int32_t m_BuiltMaterialIndex = 0;
    bool m_BuiltUseMaterialIndex = false;
    bool m_BuiltUseMeshColors = false;
    int32_t m_BuiltPlacementMode = 0;
    SharedMeshData* m_MeshData = nullptr; // held for one update step
    SkinMeshInfo* m_SkinInfo = nullptr;   // likewise, for type 14
    ShapeModuleMeshElements m_MeshElements;
    // The texture the pixel copy was made from, and the copy (mip 0, row after row).
    Texture2D* m_SampledTexture = nullptr;
    dynamic_array<ColorRGBA32> m_TexturePixels;
    int32_t m_TextureWidth = 0;
    int32_t m_TextureHeight = 0;

    void RefreshTextureCopy();
};

template <typename TransferFunction> void ShapeModule::Transfer(TransferFunction& transfer)
{
    constexpr bool kChecked = std::is_same_v<TransferFunction, TypeTreeCheckedRead>;
    transfer.SetVersion(5);
    ParticleSystemModule::Transfer(transfer);

    int32_t storedType = type;
    transfer.Transfer("type", storedType);
    type = ClampParticleInt(storedType, 0, kMaxShapeType);
    transfer.Transfer("angle", angle);
    transfer.Transfer("length", length);
    transfer.Transfer("boxThickness", boxThickness);
    transfer.Transfer("radiusThickness", radiusThickness);
    transfer.Transfer("donutRadius", donutRadius);
    transfer.Transfer("m_Position", m_Position);
    transfer.Transfer("m_Rotation", m_Rotation);
    transfer.Transfer("m_Scale", m_Scale);
    int32_t storedPlacement = placementMode;
    transfer.Transfer("placementMode", storedPlacement);
    placementMode = storedPlacement;
    transfer.Transfer("m_MeshMaterialIndex", m_MeshMaterialIndex);
    transfer.Transfer("m_MeshNormalOffset", m_MeshNormalOffset);
    transfer.TransferObjectReference("m_Mesh", "PPtr<Mesh>", m_Mesh);
    transfer.TransferObjectReference("m_MeshRenderer", "PPtr<MeshRenderer>", m_MeshRenderer);
    transfer.TransferObjectReference("m_SkinnedMeshRenderer", "PPtr<SkinnedMeshRenderer>", m_SkinnedMeshRenderer);
    transfer.Transfer("m_UseMeshMaterialIndex", m_UseMeshMaterialIndex);
    transfer.Transfer("m_UseMeshColors", m_UseMeshColors);
    transfer.Transfer("alignToDirection", alignToDirection);
    transfer.Align();
    transfer.TransferObjectReference("m_Texture", "PPtr<Texture2D>", m_Texture);
    transfer.Transfer("m_TextureClipChannel", m_TextureClipChannel);
    transfer.Transfer("m_TextureClipThreshold", m_TextureClipThreshold);
    transfer.Transfer("m_TextureUVChannel", m_TextureUVChannel);
    transfer.Transfer("m_TextureColorAffectsParticles", m_TextureColorAffectsParticles);
    transfer.Transfer("m_TextureAlphaAffectsParticles", m_TextureAlphaAffectsParticles);
    transfer.Transfer("m_TextureBilinearFiltering", m_TextureBilinearFiltering);
    transfer.Align();
    transfer.Transfer("randomDirectionAmount", randomDirectionAmount);
    transfer.Transfer("sphericalDirectionAmount", sphericalDirectionAmount);
    transfer.Transfer("randomPositionAmount", randomPositionAmount);
    Clamp();

    bool converted = false;
    if constexpr (kChecked)
    {
        ConvertScaleAndShellTypes(transfer);
        if (transfer.StoredVersionAtMost(3))
        {
            ConvertRadiusAndArc(transfer);
            converted = true;
        }
        if (transfer.StoredVersionAtMost(2))
        {
            bool randomDirection = false;
            transfer.Transfer("randomDirection", randomDirection);
            randomDirectionAmount = randomDirection ? 1.0f : 0.0f;
        }
    }
    if (!converted)
    {
        transfer.Transfer("radius", radius);
        ClampRadius();
        transfer.Transfer("arc", arc);
        ClampArc();
    }
}
