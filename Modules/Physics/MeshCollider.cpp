/*
 * Turns the named mesh into a kit shape and rebuilds or drops that shape as settings, scale, body
 * or mesh change. Create is the central path: it releases the old shape, ExtractMeshAndCook picks
 * a shared kit mesh or cooks one, and CreateShapeForMesh makes the shape or queues a warning. The
 * setters store their value and go through Create when the object is active, while ScaleChanged
 * swaps the geometry of the existing shape. The InUse fields remember what the last build used,
 * and the links to the mesh, the body and the pending warnings are undone together by UnlinkNodes.
 */
#include "Modules/Physics/MeshCollider.h"

#include "Modules/Physics/Rigidbody.h"
#include "Platform/PhysX/PxConvexMesh.h"
#include "Platform/PhysX/PxRigidActor.h"
#include "Platform/PhysX/PxTriangleMesh.h"
#include "Runtime/BaseClasses/ClassRegistration.h"
#include "Runtime/BaseClasses/EngineMessages.h"
#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/BaseClasses/MessageHandler.h"
#include "Runtime/BaseClasses/Transform/Transform.h"
#include "Runtime/BaseClasses/Transform/TransformHierarchy.h"
#include "Runtime/Graphics/Mesh/Mesh.h"
#include "Runtime/Graphics/Mesh/MeshRenderer/MeshFilter.h"
#include "Runtime/Math/Matrix3x3.h"
#include "Runtime/Math/Matrix4x4.h"
#include "Runtime/Serialize/Transfer/TransferKinds.h"
#include "Runtime/Utilities/FormatString.h"
#include "Runtime/Utilities/LogAssert.h"

#include <algorithm>
#include <cmath>
#include <type_traits>

namespace
{
constexpr int32_t kInflateOption = 1;
constexpr float kMinSkinWidth = 1e-20f;
constexpr float kMaxSkinWidth = 3.4028233e38f;
constexpr uint32_t kCookingOptionsMetaFlags = 0x800000;
constexpr const char* kConcaveTriggerError = "Triggers on concave MeshColliders are not supported";
constexpr const char* kConcaveTriggerWarning =
    "Non-convex MeshCollider cannot be used as a trigger in Vorun 5.\nIf you want to use this mesh as a trigger you "
    "have to make the MeshCollider convex.";
constexpr const char* kNonKinematicWarning =
    "Non-convex MeshCollider with non-kinematic Rigidbody is no longer supported in Vorun 5.\nIf you want to use a "
    "non-convex mesh either make the Rigidbody kinematic or remove the Rigidbody component.";

// The result is positive and finite: zero and negative widths become kMinSkinWidth, and infinity
// becomes kMaxSkinWidth.
float ClampSkinWidth(float width)
{
    // NaN reads as the smallest width.
    return width >= kMinSkinWidth ? std::min(width, kMaxSkinWidth) : kMinSkinWidth;
}

// Tells whether the world scale is more than three non-negative axis factors, which is all that a
// shared kit mesh gets as its scale.
bool HasSkewedOrNegativeScale(int32_t transformType, const Matrix3x3f& matrix)
{
    // Skew and mirroring come only with a non-uniform scale.
    if ((transformType & kNonUniformScaleTransform) == 0)
        return false;
    for (int row = 0; row < 3; ++row)
        for (int col = 0; col < 3; ++col)
        {
            // On the diagonal any negative value counts as mirrored, so a scale of (-1, 1, 1)
            // returns true at row 0. Off the diagonal, values up to 0.01 either way are taken as
            // no skew.
            const float value = matrix.Get(row, col);
            if (row == col ? value < 0.0f : std::fabs(value) > 0.01f)
                return true;
        }
    return false;
}

// Runs when the mesh is going away. ReleaseShape also takes the collider off the mesh's user list,
// so no pointer to the mesh stays in m_MeshUser.
void OnDidModifyMeshDelete(Object* receiver, int32_t, MessageData&)
{
    static_cast<MeshCollider*>(receiver)->ReleaseShape();
}

// Only marks: the present shape stays as it is, and the mark lets the next SetSharedMesh with the
// same mesh through to a rebuild.
void OnDidModifyMesh(Object* receiver, int32_t, MessageData&) { static_cast<MeshCollider*>(receiver)->MarkMeshDirty(); }
} // namespace

// The order of the calls is the stored layout, with m_Convex first and m_Mesh last. A remapping
// transfer visits the mesh reference alone, since the other fields hold no object IDs.
template <typename TransferFunction> void TransferMeshColliderLayout(MeshCollider& collider, TransferFunction& transfer)
{
    if constexpr (!TransferFunction::IsRemapping())
    {
        transfer.SetVersion(MeshCollider::kVersion);
        transfer.Transfer("m_Convex", collider.m_Convex);
        transfer.Align();
        bool readOptions = true;
        if constexpr (std::is_same_v<TransferFunction, TypeTreeCheckedRead>)
        {
            // Data of another version is read with the bool m_InflateMesh in the place of
            // m_CookingOptions. A true value adds its bit to the options already set, so 14
            // becomes 15; false leaves them alone.
            if (!transfer.StoredVersionIsCurrent())
            {
                readOptions = false;
                bool inflate = false;
                if (transfer.Transfer("m_InflateMesh", inflate) && inflate)
                    collider.m_CookingOptions |= kInflateOption;
                transfer.Align();
            }
        }
        if (readOptions)
        {
            transfer.Transfer("m_CookingOptions", collider.m_CookingOptions, kCookingOptionsMetaFlags);
            transfer.Align();
        }
        transfer.Transfer("m_SkinWidth", collider.m_SkinWidth);
    }
    transfer.TransferObjectReference("m_Mesh", "PPtr<Mesh>", collider.m_Mesh);
}

IMPLEMENT_OBJECT_CLASS_FULL(MeshCollider, Collider, "MeshCollider", "", "Physics", MeshCollider::kClassID,
                            kClassFlagsNone, (TypeCallbacks{&MeshCollider::InitializeClass, nullptr, nullptr}))
IMPLEMENT_TRANSFER_FIELDS(MeshCollider, Collider, TransferMeshColliderLayout)

void RegisterMeshColliderClass(TypeRegistry& registry) { REGISTER_CLASS(MeshCollider); }

void MeshCollider::InitializeClass()
{
    MessageHandler& handler = GetMessageHandler();
    handler.SetMessageCallback(GetClassType(), kOnDidModifyMeshDelete, &OnDidModifyMeshDelete, Mesh::GetClassType());
    handler.SetMessageCallback(GetClassType(), kOnDidModifyMesh, &OnDidModifyMesh, nullptr);
}

MeshCollider::MeshCollider(MemLabelId label, ObjectCreationMode mode) : Collider(label, mode)
{
    // The list nodes lead back to this collider, so that a body walking its concave list or the
    // manager logging a warning can find it.
    m_ConcaveNode.owner = this;
    m_Warning.context = this;
    m_Warning.warning = false;
}

// A warning still queued would otherwise leave the manager's list pointing into freed memory.
MeshCollider::~MeshCollider() { m_Warning.node.RemoveFromList(); }

Mesh* MeshCollider::ResolveMesh() const
{
    Object* object = ResolvePPtr(m_Mesh);
    return object != nullptr && object->Is(Mesh::GetClassType()) ? static_cast<Mesh*>(object) : nullptr;
}

// Takes the collider out of the mesh's user list, the body's concave list and the manager's
// warnings. The pointers are nulled on the way, so a second call finds nothing left to undo.
void MeshCollider::UnlinkNodes()
{
    if (m_MeshUser != nullptr)
    {
        m_MeshUser->RemoveObjectUser(*this);
        m_MeshUser = nullptr;
    }
    if (m_ConcaveBody != nullptr)
    {
        m_ConcaveBody->UnlinkConcaveCollider(*this);
        m_ConcaveBody = nullptr;
    }
    m_Warning.node.RemoveFromList();
}

void MeshCollider::CleanupOnMainThread()
{
    UnlinkNodes();
    Collider::CleanupOnMainThread();
}

void MeshCollider::CheckConsistency()
{
    Collider::CheckConsistency();
    m_SkinWidth = ClampSkinWidth(m_SkinWidth);
}

void MeshCollider::Reset()
{
    Collider::Reset();
    // A collider added beside a mesh filter collides with the filter's mesh.
    if (m_Mesh == kInstanceIDNone && GetGameObjectPtr() != nullptr)
    {
        const MeshFilter* filter = GetGameObject().QueryComponent<MeshFilter>();
        if (filter != nullptr && filter->GetSharedMeshID() != kInstanceIDNone)
        {
            m_Mesh = filter->GetSharedMeshID();
            if (GetGameObject().IsActive())
                Create(nullptr);
        }
    }
    m_Convex = false;
    m_CookingOptions = kDefaultCookingOptions;
    m_OptionsInUse = kDefaultCookingOptions;
    m_SkinWidth = 0.01f;
    // Left dirty so that a later SetSharedMesh naming the mesh already in use still builds from
    // the restored defaults.
    m_MeshDirty = true;
}

// Brings an existing shape into line with freshly loaded fields; a collider without a shape goes
// straight to the base class.
void MeshCollider::OnCreatedOrLoaded(int32_t mode)
{
    if (GetShape() != nullptr)
    {
        const bool shapeConvex = GetShape()->getGeometryType() == physx::PxGeometryType::eCONVEXMESH;
        if (m_Convex != shapeConvex)
            SetConvex(m_Convex);
        // Asked again because SetConvex may have rebuilt, and a rebuild can end without a shape.
        if (GetShape() != nullptr)
        {
            // The setters get the fields' own values on purpose: they compare them with
            // m_MeshInUse and m_SkinWidthInUse, so a difference left by loading causes the
            // rebuild.
            SetSharedMesh(m_Mesh);
            SetSkinWidth(m_SkinWidth);
        }
    }
    Collider::OnCreatedOrLoaded(mode);
}

// A trigger has to stay convex, so turning convexity off is refused with an error and the old
// value kept. Otherwise an active object rebuilds even for an unchanged value.
void MeshCollider::SetConvex(bool convex)
{
    if (!convex && GetIsTrigger())
    {
        ErrorStringObject(kConcaveTriggerError, GetInstanceID());
        return;
    }
    m_Convex = convex;
    if (GetGameObjectPtr() != nullptr && GetGameObject().IsActive())
        Create(nullptr);
}

void MeshCollider::SetSharedMesh(InstanceID mesh)
{
    if (mesh == m_MeshInUse && !m_MeshDirty)
        return;
    m_Mesh = mesh;
    if (GetGameObjectPtr() != nullptr && GetGameObject().IsActive() && GetEnabled())
        Create(nullptr);
}

void MeshCollider::SetSkinWidth(float width)
{
    m_SkinWidth = ClampSkinWidth(width);
    // The width affects only a convex cook with the inflate option, so other colliders just store
    // it.
    if (m_Convex && (m_CookingOptions & kInflateOption) != 0 && m_SkinWidth != m_SkinWidthInUse &&
        GetGameObjectPtr() != nullptr && GetGameObject().IsActive())
        Create(nullptr);
}

void MeshCollider::SetIsTrigger(bool trigger)
{
    if (trigger && !m_Convex)
    {
        ErrorStringObject(kConcaveTriggerError, GetInstanceID());
        return;
    }
    Collider::SetIsTrigger(trigger);
}

// The pointer carries no type, so convex must be the value the kit mesh was made with; a wrong one
// would cast to the wrong class.
void MeshCollider::ReleaseKitMesh(void* kitMesh, bool convex) const
{
    if (kitMesh == nullptr)
        return;
    if (convex)
        static_cast<physx::PxConvexMesh*>(kitMesh)->release();
    else
        static_cast<physx::PxTriangleMesh*>(kitMesh)->release();
}

// Fills out with a kit mesh and the scale to give the kit beside it. When out.shared is false the
// caller holds a reference and must release it after the shape has taken its own. False means no
// mesh, an empty one, an unreadable one that needs its own cook, or a failed cook.
bool MeshCollider::ExtractMeshAndCook(ExtractedKitMesh& out)
{
    Mesh* mesh = ResolveMesh();
    if (mesh == nullptr || mesh->GetVertexCount() == 0 || mesh->GetPrimitiveCount() == 0)
        return false;
    Transform& transform = *GetGameObject().QueryTransform();
    const int32_t transformType = transform.GetTransformType();
    const Matrix3x3f scaleMatrix = transform.GetWorldScaleMatrix();
    if ((m_CookingOptions & kInflateOption) != 0)
        m_SkinWidthInUse = m_SkinWidth;
    // The shared kit meshes serve only the default options, a scale without skew or mirroring, and
    // collision data that is not stale. One miss is enough for a cook of its own.
    const bool dedicated = m_CookingOptions != kDefaultCookingOptions ||
                           HasSkewedOrNegativeScale(transformType, scaleMatrix) || mesh->GetCollisionData().dirty != 0;
    if (dedicated)
    {
        if (!mesh->GetIsReadable())
        {
            ErrorStringObject(FormatString("This MeshCollider (GameObject: '%s' Mesh: '%s') requires the mesh to be "
                                           "marked as readable in order to be usable with the given transform.",
                                           GetGameObject().GetName(), mesh->GetName())
                                  .c_str(),
                              GetInstanceID());
            return false;
        }
        out.kitMesh =
            CreatePhysicsMesh(*mesh, m_Convex, m_CookingOptions, Matrix4x4f(scaleMatrix), transformType, m_SkinWidth);
        // The cook has the scale in its vertices already; passing it again would turn a scale of 2
        // into 4.
        out.scale = Vector3f(1.0f, 1.0f, 1.0f);
        out.shared = false;
    }
    else
    {
        out.kitMesh = m_Convex ? mesh->GetSharedConvexMesh() : mesh->GetSharedTriangleMesh();
        // Only the diagonal reaches the kit, which is enough because skew was sent to the other
        // branch.
        out.scale = Vector3f(scaleMatrix.Get(0, 0), scaleMatrix.Get(1, 1), scaleMatrix.Get(2, 2));
        out.shared = true;
    }
    return out.kitMesh != nullptr;
}

// The cast follows m_Convex, so the kit mesh must come from an extraction made under the same
// m_Convex.
physx::PxGeometryHolder MeshCollider::GeometryFor(void* kitMesh, const Vector3f& scale) const
{
    const physx::PxMeshScale meshScale{ToPx(scale), physx::PxQuat{}};
    if (m_Convex)
        return physx::PxConvexMeshGeometry{meshScale, static_cast<physx::PxConvexMesh*>(kitMesh)};
    return physx::PxTriangleMeshGeometry{meshScale, 0, static_cast<physx::PxTriangleMesh*>(kitMesh)};
}

void MeshCollider::Create(Rigidbody* ignoredBody)
{
    if (GetShape() != nullptr)
        ReleaseShape();
    // Recorded before the extraction, so they name what was tried even when it gives no shape.
    m_MeshInUse = m_Mesh;
    m_OptionsInUse = m_CookingOptions;
    ExtractedKitMesh extracted;
    if (GetGameObjectPtr() == nullptr || !ExtractMeshAndCook(extracted))
        return;
    m_Shared = extracted.shared;
    // Being on the mesh's user list is what brings its change and delete messages here. A link to
    // a different mesh is dropped first.
    if (Mesh* mesh = ResolveMesh())
    {
        if (m_MeshUser != nullptr && m_MeshUser != mesh)
            m_MeshUser->RemoveObjectUser(*this);
        m_MeshUser = mesh;
        mesh->AddObjectUser(*this);
    }
    CreateShapeForMesh(extracted.kitMesh, ignoredBody, extracted.scale);
    // A cook of the collider's own: the shape holds its own reference.
    if (!extracted.shared)
        ReleaseKitMesh(extracted.kitMesh, m_Convex);
    m_MeshDirty = false;
}

void MeshCollider::CreateShapeForMesh(void* kitMesh, Rigidbody* ignoredBody, const Vector3f& scale)
{
    // A warning from an earlier attempt may no longer hold; the checks below queue it again if it
    // does.
    m_Warning.node.RemoveFromList();
    const physx::PxGeometryHolder geometry = GeometryFor(kitMesh, scale);
    if (m_Convex)
    {
        CreateShape(geometry, ignoredBody);
        return;
    }
    Rigidbody* body = FindNewAttachedRigidbody(ignoredBody);
    // The link is made even when no shape follows, so that a non-kinematic body knows which
    // colliders to build once it turns kinematic.
    if (body != nullptr && m_ConcaveBody != body)
    {
        if (m_ConcaveBody != nullptr)
            m_ConcaveBody->UnlinkConcaveCollider(*this);
        m_ConcaveBody = body;
        body->LinkConcaveCollider(*this);
    }
    PhysicsManager* manager = GetPhysicsManagerPtr();
    // Without a body, or with a kinematic one, a concave shape is allowed unless the collider is a
    // trigger.
    if (body == nullptr || body->GetIsKinematic())
    {
        if (!GetIsTrigger())
            CreateShape(geometry, ignoredBody);
        else if (manager != nullptr)
        {
            m_Warning.message = kConcaveTriggerWarning;
            manager->LinkPendingWarning(m_Warning);
        }
        return;
    }
    if (manager != nullptr)
    {
        m_Warning.message = kNonKinematicWarning;
        manager->LinkPendingWarning(m_Warning);
    }
}

void MeshCollider::ReleaseShape()
{
    UnlinkNodes();
    // The shape holds the only reference to a mesh of the collider's own: it goes with the shape.
    Collider::ReleaseShape();
    m_MeshDirty = false;
}

// Gives the existing shape new geometry instead of making a new shape. If the extraction fails,
// the old geometry and scale stay in force.
void MeshCollider::ScaleChanged()
{
    if (GetShape() == nullptr)
        return;
    ExtractedKitMesh extracted;
    if (!ExtractMeshAndCook(extracted))
    {
        WarningStringObject("Setting scale failed, ignoring request. Please check all scaling axes are non-zero.",
                            GetInstanceID());
        return;
    }
    m_Shared = extracted.shared;
    GetShape()->setGeometry(GeometryFor(extracted.kitMesh, extracted.scale));
    // Released only after setGeometry, when the shape holds its own reference.
    if (!extracted.shared)
        ReleaseKitMesh(extracted.kitMesh, m_Convex);
    UpdateAttachedBodyMass();
}

void MeshCollider::TransformChanged(int32_t flags)
{
    if (GetShape() == nullptr)
    {
        // An attempt may have failed because of the old transform, such as a skew over an
        // unreadable mesh, so a change is a reason to try again.
        CreateShapeIfNeeded();
        return;
    }
    ApplyTransformChange(flags);
}
