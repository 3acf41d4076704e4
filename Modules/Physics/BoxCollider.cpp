/*
 * Keeps the PhysX box of a collider in step with the stored size and centre and with the
 * transform's scale. Size and scale changes go through GetGlobalExtents into a new box geometry
 * and a mass update of the attached body, while centre changes take the pose path through
 * TransformChanged. The setters store the value before they look for a shape, so Create can pick
 * it up later. Two warning nodes embedded in the collider can be linked into the physics manager's
 * pending list, and they leave it when the shape or the collider goes away.
 */
#include "Modules/Physics/BoxCollider.h"

#include "Modules/Physics/Rigidbody.h"
#include "Platform/PhysX/PxRigidActor.h"
#include "Runtime/BaseClasses/ClassRegistration.h"
#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/BaseClasses/Transform/Transform.h"
#include "Runtime/Geometry/AABB.h"
#include "Runtime/Graphics/RendererBoundsAccess/RendererBoundsAccess.h"
#include "Runtime/Serialize/Transfer/MathTransfer.h"
#include "Runtime/Serialize/Transfer/TransferKinds.h"

#include <algorithm>
#include <type_traits>

namespace
{
// Lower bound of each half extent, so an axis of size zero still has a positive thickness.
constexpr float kMinHalfExtent = 1.1920929e-7f;
constexpr const char* kNegativeSizeMessage =
    "BoxColliders does not support negative scale or size.\nThe effective box size has been forced positive and is "
    "likely to give unexpected collision geometry.\nIf you absolutely need to use negative scaling you can use the "
    "convex MeshCollider.";
const Vector3f kUnitMultiplier(1.0f, 1.0f, 1.0f);
} // namespace

template <typename TransferFunction> void TransferBoxColliderLayout(BoxCollider& box, TransferFunction& transfer)
{
    if constexpr (!TransferFunction::IsRemapping())
    {
        transfer.SetVersion(BoxCollider::kVersion);
        transfer.Align();
        if constexpr (std::is_same_v<TransferFunction, TypeTreeCheckedRead>)
        {
            if (!transfer.StoredVersionIsCurrent())
            {
                // Older data holds half extents, so a stored 0.5, 1, 2 becomes a size of 1, 2, 4.
                // The size stays as it was when the transfer does not report the field.
                Vector3f extents = box.m_Size * 0.5f;
                if (transfer.Transfer("m_Extents", extents))
                    box.m_Size = extents * 2.0f;
                transfer.Transfer("m_Center", box.m_Center);
                return;
            }
        }
        transfer.Transfer("m_Size", box.m_Size);
        transfer.Transfer("m_Center", box.m_Center);
    }
}

IMPLEMENT_OBJECT_CLASS(BoxCollider, Collider, "Physics", BoxCollider::kClassID, kClassFlagsNone)
IMPLEMENT_TRANSFER_FIELDS(BoxCollider, Collider, TransferBoxColliderLayout)

void RegisterBoxColliderClass(TypeRegistry& registry) { REGISTER_CLASS(BoxCollider); }

BoxCollider::BoxCollider(MemLabelId label, ObjectCreationMode mode) : Collider(label, mode)
{
    m_NegativeSizeWarning.message = kNegativeSizeMessage;
    m_NegativeSizeWarning.context = this;
    m_StaticCombinedWarning.message =
        "BoxColliders created at Runtime does not work well with Statically Combined meshes.\nStatically Combined "
        "meshes cannot be expected to have the same size as the original Mesh.\nPlease either add the BoxColliders "
        "in the Editor or avoid setting the GameObject to Static.";
    m_StaticCombinedWarning.context = this;
}

BoxCollider::~BoxCollider() { UnlinkWarnings(); }

void BoxCollider::UnlinkWarnings()
{
    m_NegativeSizeWarning.node.RemoveFromList();
    m_StaticCombinedWarning.node.RemoveFromList();
}

void BoxCollider::Reset()
{
    Collider::Reset();
    m_Size = Vector3f(1.0f, 1.0f, 1.0f);
    m_Center = Vector3f(0.0f, 0.0f, 0.0f);
}

void BoxCollider::ContextualReset()
{
    AABB bounds;
    if (GetGameObjectPtr() == nullptr || !GetRendererLocalBounds(GetGameObject(), bounds))
    {
        SetSize(Vector3f(1.0f, 1.0f, 1.0f));
        SetCenter(Vector3f(0.0f, 0.0f, 0.0f));
        return;
    }
    // The extent of an AABB is half its width, hence the doubling.
    SetSize(bounds.GetExtent() * 2.0f);
    SetCenter(bounds.GetCenter());
    // An entry left by an earlier reset goes first, so it does not linger when this reset finds no
    // static batch.
    m_StaticCombinedWarning.node.RemoveFromList();
    PhysicsManager* manager = GetPhysicsManagerPtr();
    if (manager != nullptr && GetShape() != nullptr && IsRendererStaticallyBatched(GetGameObject()))
        manager->LinkPendingWarning(m_StaticCombinedWarning);
}

void BoxCollider::CleanupOnMainThread()
{
    UnlinkWarnings();
    Collider::CleanupOnMainThread();
}

void BoxCollider::ReleaseShape()
{
    // Both warnings are queued only while a shape exists, so they are withdrawn together with it.
    UnlinkWarnings();
    Collider::ReleaseShape();
}

void BoxCollider::OnCreatedOrLoaded(int32_t mode)
{
    // Loading writes the fields directly, so the setters run here to push the loaded values into a
    // shape that already exists.
    if (GetShape() != nullptr)
    {
        SetSize(m_Size);
        SetCenter(m_Center);
    }
    Collider::OnCreatedOrLoaded(mode);
}

Vector3f BoxCollider::GetGlobalExtents(const Vector3f& multiplier)
{
    const Vector3f scale = GetGameObject().QueryTransform()->GetWorldScaleLossy();
    Vector3f half;
    bool negative = false;
    for (int i = 0; i < 3; ++i)
    {
        // Only the sign of the whole product counts. Size -4 at scale 1 gives h = -2, flipped to 2
        // with a warning; size -4 at scale -1 gives 2 without one.
        const float v = m_Size[i] * (scale[i] * multiplier[i]);
        float h = v * 0.5f;
        if (h < 0.0f)
        {
            h = v * -0.5f;
            negative = true;
        }
        // A NaN stays NaN here; the kit refuses it with its own report.
        half[i] = h < kMinHalfExtent ? kMinHalfExtent : h;
    }
    if (negative && GetShape() != nullptr)
        if (PhysicsManager* manager = GetPhysicsManagerPtr())
            manager->LinkPendingWarning(m_NegativeSizeWarning);
    return half;
}

Vector3f BoxCollider::GetGlobalCenter() { return GetGameObject().QueryTransform()->TransformPoint(m_Center); }

void BoxCollider::Create(Rigidbody* ignoredBody)
{
    if (GetShape() != nullptr)
        ReleaseShape();
    // The extents are computed before the new shape exists, so a negative axis queues no warning
    // from this call.
    CreateShape(physx::PxBoxGeometry{ToPx(GetGlobalExtents(kUnitMultiplier))}, ignoredBody);
}

void BoxCollider::SetSize(const Vector3f& size)
{
    m_Size = size;
    if (GetShape() == nullptr)
        return;
    GetShape()->setGeometry(physx::PxBoxGeometry{ToPx(GetGlobalExtents(kUnitMultiplier))});
    UpdateAttachedBodyMass();
}

void BoxCollider::SetCenter(const Vector3f& center)
{
    m_Center = center;
    // The centre belongs to the pose and not to the box geometry, so no new extents are needed.
    if (GetShape() != nullptr)
        TransformChanged(1);
}

void BoxCollider::ScaleChanged()
{
    if (GetShape() == nullptr)
        return;
    GetShape()->setGeometry(physx::PxBoxGeometry{ToPx(GetGlobalExtents(kUnitMultiplier))});
    UpdateAttachedBodyMass();
}

void BoxCollider::TransformChanged(int32_t flags) { ApplyTransformChange(flags); }

PhysicsPose BoxCollider::CalculateWorldPose(Transform& transform)
{
    return PhysicsPose{transform.TransformPoint(m_Center), transform.GetRotation()};
}

void BoxCollider::UpdateStaticActorPose()
{
    if (GetShape() == nullptr)
        return;
    Transform& transform = *GetGameObject().QueryTransform();
    // The actor stands at the world position of the box centre, not at the transform's origin.
    // Scale has no place in the pose because the half extents carry it.
    GetShape()->getActor()->setGlobalPose(ToPx(transform.TransformPoint(m_Center), transform.GetRotation()));
}
