#pragma once
// The mesh kind of collider: a convex or triangle-mesh kit shape from a Mesh. Colliders whose mesh,
// options and world scale allow it share the mesh's own cooked kit meshes, the scale going to the
// kit as a mesh scale; others cook a mesh of their own with the options and the scale and skew
// baked in. Concave meshes are refused for triggers and for non-kinematic bodies through the
// manager's pending warnings. Main thread.
#include "Modules/Physics/Collider.h"
#include "Modules/Physics/PhysicsManager.h"
#include "Modules/Physics/PhysicsMeshCooking.h"
#include "Runtime/Math/Vector3.h"

class Mesh;

class MeshCollider : public Collider
{
    DECLARE_OBJECT_CLASS(MeshCollider)
  public:
    static constexpr PersistentTypeID kClassID = 64;
    static constexpr int32_t kVersion = 3;

    MeshCollider(MemLabelId label, ObjectCreationMode mode);
    ~MeshCollider() override;
    DECLARE_TRANSFER_FIELDS();

    // Class initialisation: the mesh's change messages.
    static void InitializeClass();

    void CleanupOnMainThread() override;
    void OnCreatedOrLoaded(int32_t mode) override;
    void CheckConsistency() override;
    void Reset() override;

    void SetIsTrigger(bool trigger) override;
    void Create(Rigidbody* ignoredBody) override;
    void ReleaseShape() override;
    void ScaleChanged() override;
    void TransformChanged(int32_t flags) override;

    void SetConvex(bool convex);
    bool GetConvex() const { return m_Convex; }
    void SetSharedMesh(InstanceID mesh);
    InstanceID GetMeshInstanceID() const { return m_Mesh; }
    // The mesh it names, or null when it names none or the object is not a mesh.
    Mesh* ResolveMesh() const;
    void SetSkinWidth(float width);
    float GetSkinWidth() const { return m_SkinWidth; }
    void SetCookingOptions(int32_t options) { m_CookingOptions = options; }
    int32_t GetCookingOptions() const { return m_CookingOptions; }
    // Whether the shape uses the mesh's shared kit mesh.
    bool IsShared() const { return m_Shared; }
    // The body whose concave list holds this collider, or null; cleared by the body when it goes.
    void ClearConcaveBody() { m_ConcaveBody = nullptr; }
    // Set when the mesh changed since the shape was made.
    void MarkMeshDirty() { m_MeshDirty = true; }

    ColliderListNode m_ConcaveNode;

  private:
    template <typename TransferFunction> friend void TransferMeshColliderLayout(MeshCollider&, TransferFunction&);

    struct ExtractedKitMesh
    {
        void* kitMesh = nullptr;
        Vector3f scale{1.0f, 1.0f, 1.0f};
        bool shared = false;
    };
    bool ExtractMeshAndCook(ExtractedKitMesh& out);
    void CreateShapeForMesh(void* kitMesh, Rigidbody* ignoredBody, const Vector3f& scale);
    physx::PxGeometryHolder GeometryFor(void* kitMesh, const Vector3f& scale) const;
    void ReleaseKitMesh(void* kitMesh, bool convex) const;
    void UnlinkNodes();

    bool m_Convex = false;
    bool m_Shared = false;
    InstanceID m_Mesh = kInstanceIDNone;
    InstanceID m_MeshInUse = kInstanceIDNone;
    Mesh* m_MeshUser = nullptr;
    Rigidbody* m_ConcaveBody = nullptr;
    PendingPhysicsWarning m_Warning;
    bool m_MeshDirty = true;
    int32_t m_CookingOptions = kDefaultCookingOptions;
    float m_SkinWidth = 0.01f;
    float m_SkinWidthInUse = 0.0f;
    int32_t m_OptionsInUse = kDefaultCookingOptions;
};

void RegisterMeshColliderClass(TypeRegistry& registry);
