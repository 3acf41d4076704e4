// The camera's serialized form (class "Camera", version 2), its class registration and the
// process-wide list of cameras.
#include "Runtime/Allocator/dynamic_array.h"
#include "Runtime/BaseClasses/ClassRegistration.h"
#include "Runtime/Camera/Camera.h"
#include "Runtime/Serialize/Transfer/BitFieldTransfer.h"
#include "Runtime/Serialize/Transfer/ConversionTable.h"
#include "Runtime/Serialize/Transfer/MathTransfer.h"
#include "Runtime/Serialize/Transfer/TransferKinds.h"
#include "Runtime/Utilities/StaticObjectSlot.h"

namespace
{
constexpr uint32_t kNotEditableMeta = 0x800000;
// Lets files that hold the flag under its former key load into the present field.
void RegisterCameraRenamedFields() { RegisterRenamedField("Camera", "is ortho graphic", "orthographic"); }
void DoNothing() {}

// Constant-initialised, so the slot is ready before any constructor of a static object runs,
// including the setup object below.
constinit StaticObjectSlot<dynamic_array<Camera*>> g_AllCameras(kMemPermanent, 16);

// Its constructor runs with the static objects and registers the list for creation at startup;
// GetAllCameras relies on that having happened.
struct AllCamerasSetup
{
    AllCamerasSetup() { g_AllCameras.Setup("Camera", "AllCameras", StaticObjectSlotBase::kCreateAtStartup, 0); }
} g_AllCamerasSetup;
} // namespace

// The order of these calls is the byte order of the stream, which carries no names. A field added,
// moved or resized shifts all that follow it and changes the type tree.
template <typename TransferFunction> void TransferCameraLayout(Camera& camera, TransferFunction& transfer)
{
    transfer.SetVersion(2);
    transfer.Transfer("m_ClearFlags", camera.m_ClearFlags);
    transfer.Transfer("m_BackGroundColor", camera.m_BackGroundColor);
    transfer.Transfer("m_NormalizedViewPortRect", camera.m_NormalizedViewPortRect);
    transfer.Transfer("near clip plane", camera.m_NearClip);
    transfer.Transfer("far clip plane", camera.m_FarClip);
    transfer.Transfer("field of view", camera.m_FieldOfView);
    transfer.Transfer("orthographic", camera.m_Orthographic);
    // The flag takes one byte, so three bytes of padding bring the next float back to a multiple
    // of four.
    transfer.Align();
    transfer.Transfer("orthographic size", camera.m_OrthographicSize);
    transfer.Transfer("m_Depth", camera.m_Depth);
    // Stored as a BitField through a temporary. It is copied back only after a successful read, so
    // a file without the field leaves the mask alone and writing never changes the camera.
    BitField mask{camera.m_CullingMask};
    if (transfer.Transfer("m_CullingMask", mask) && transfer.IsReading())
        camera.m_CullingMask = mask.m_Bits;
    transfer.Transfer("m_RenderingPath", camera.m_RenderingPath, kNotEditableMeta);
    transfer.TransferObjectReference("m_TargetTexture", "PPtr<RenderTexture>", camera.m_TargetTexture);
    transfer.Transfer("m_TargetDisplay", camera.m_TargetDisplay, kNotEditableMeta);
    // The local keeps the stored field a four-byte int, whatever the member's own width.
    int32_t targetEye = camera.m_TargetEye;
    if (transfer.Transfer("m_TargetEye", targetEye) && transfer.IsReading())
        camera.m_TargetEye = targetEye;
    transfer.Transfer("m_HDR", camera.m_HDR);
    transfer.Transfer("m_AllowMSAA", camera.m_AllowMSAA);
    transfer.Transfer("m_AllowDynamicResolution", camera.m_AllowDynamicResolution, kNotEditableMeta);
    transfer.Transfer("m_ForceIntoRT", camera.m_ForceIntoRT);
    transfer.Transfer("m_OcclusionCulling", camera.m_OcclusionCulling);
    // Five one-byte flags stand before this, so three bytes of padding follow.
    transfer.Align();
    transfer.Transfer("m_StereoConvergence", camera.m_StereoConvergence);
    transfer.Transfer("m_StereoSeparation", camera.m_StereoSeparation);
}

IMPLEMENT_OBJECT_CLASS_FULL(Camera, Behaviour, "Camera", "", "Core", Camera::kClassID, kClassFlagsNone,
                            (TypeCallbacks{&RegisterCameraRenamedFields, &DoNothing, nullptr}))
IMPLEMENT_TRANSFER_FIELDS(Camera, Behaviour, TransferCameraLayout)

dynamic_array<Camera*>* GetAllCameras() { return g_AllCameras.Get(); }

void RegisterCameraClass(TypeRegistry& registry) { REGISTER_CLASS(Camera); }
