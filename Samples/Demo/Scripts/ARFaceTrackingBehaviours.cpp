/*
 * Starts face tracking for two behaviours and turns the session's face-anchor events into scene
 * changes. Each Start goes through StartFaceTracking, and only when that returns true does it run
 * the session configuration and subscribe, so a failed start receives no events. After that the
 * handlers do the work: one behaviour moves and toggles an object, the other refills a mesh
 * through FillFaceMesh. Both place their transform from the anchor's pose with the session
 * interface's conversions. The registrations at the end expose the fields and methods under their
 * managed names.
 */
#include "Samples/Demo/Scripts/ARFaceTrackingBehaviours.h"

#include "Managed/EngineApi/core/CoreModuleApplication.h"
#include "Managed/EngineApi/core/CoreModuleDebug.h"
#include "Managed/EngineApi/core/CoreModuleTransform.h"
#include "Platform/Foundation/Assertions/NSAssertionHandler.h"
#include "Samples/Demo/Scripts/ARFaceAnchorData.h"
#include "Samples/Demo/Scripts/ARNativeCalls.h"
#include "Samples/Demo/Scripts/ARScriptSupport.h"
#include "Samples/Demo/Scripts/ArSessionInterface.h"
#include "Samples/Demo/Scripts/DemoScripts.h"

#include <string>

namespace Managed::VorunEngine::AR
{
namespace
{
// The session, the frame rate and the support query; true when face tracking may start. The
// native exception of the query ends here as a logged error and a disabled behaviour, never
// unwinding out of Start.
bool StartFaceTracking(MonoBehaviour& behaviour, ArSessionInterface*& session)
{
    // The session and the frame rate are set before the query, so both stay set even when tracking
    // turns out to be unavailable.
    session = ArSessionInterface::get_Instance();
    Application::set_targetFrameRate(60);
    try
    {
        // A plain false neither logs nor disables the behaviour; only the exception does.
        return ARNativeCalls::FaceTrackingIsSupported();
    }
    catch (const NSException& exception)
    {
        const std::string text = exception.Name() + ": " + exception.Reason();
        Debug::LogError(reinterpret_cast<System::Object*>(ScriptText(text.c_str())), &behaviour);
        behaviour.set_enabled(false);
        return false;
    }
}

void RunFaceTracking(ArSessionInterface* session)
{
    NotNull(session)->RunFaceTrackingConfig(FaceTrackingConfig{WorldAlignment::Gravity, true});
}

// The mesh's vertices, first uv channel and triangles from the face, each read afresh, then its
// bounds and normals.
void FillFaceMesh(Mesh* mesh, FaceAnchorData* anchor)
{
    // Vertices go in before the triangles that index them, and the bounds and normals are computed
    // from the data, so they come last.
    mesh->set_vertices(NotNull(NotNull(anchor)->get_Mesh())->get_Vertices());
    mesh->set_uv(NotNull(anchor->get_Mesh())->get_Uvs());
    mesh->set_triangles(NotNull(anchor->get_Mesh())->get_TriangleIndices());
    mesh->RecalculateBounds();
    mesh->RecalculateNormals();
}
} // namespace

void FaceAnchorFollower::Start()
{
    if (!StartFaceTracking(*this, session))
        return;
    RunFaceTracking(session);
    SubscribeFaceEvents(this);
}

void FaceAnchorFollower::OnFaceAdded(FaceAnchorData* anchor)
{
    // The pose is applied before the object is shown, so it does not appear at an old place. This
    // call also raises for a null faceObject, before the next line uses it.
    OnFaceUpdated(anchor);
    faceObject->SetActive(true);
}

void FaceAnchorFollower::OnFaceUpdated(FaceAnchorData* anchor)
{
    const Matrix4x4 pose = NotNull(anchor)->get_Pose();
    Transform* transform = NotNull(NotNull(faceObject)->get_transform());
    // World position and rotation, so a parent's transform does not shift the object;
    // FaceMeshBuilder sets the local ones instead.
    transform->set_position(ArSessionInterface::PositionFromPose(pose));
    transform->set_rotation(ArSessionInterface::RotationFromPose(pose));
}

void FaceAnchorFollower::OnFaceRemoved(FaceAnchorData*) { NotNull(faceObject)->SetActive(false); }

void FaceMeshBuilder::Start()
{
    // The query runs first, so without a mesh filter the frame rate is still set, but no session
    // is run and no event subscribed.
    if (!StartFaceTracking(*this, session) || !Object::op_Implicit(meshFilter))
        return;
    RunFaceTracking(session);
    SubscribeFaceEvents(this);
}

void FaceMeshBuilder::OnFaceAdded(FaceAnchorData* anchor)
{
    const Matrix4x4 pose = NotNull(anchor)->get_Pose();
    Transform* transform = NotNull(get_transform());
    transform->set_localPosition(ArSessionInterface::PositionFromPose(pose));
    transform->set_localRotation(ArSessionInterface::RotationFromPose(pose));
    // A new mesh for every added face. It takes the place of any earlier one in faceMesh, so later
    // updates fill the newest.
    faceMesh = NewObject<Mesh>();
    faceMesh->Construct();
    FillFaceMesh(faceMesh, anchor);
    // Assigned once filled, so the filter is not given an empty mesh.
    NotNull(meshFilter)->set_mesh(faceMesh);
}

void FaceMeshBuilder::OnFaceUpdated(FaceAnchorData* anchor)
{
    if (!Object::op_Implicit(faceMesh))
        return;
    const Matrix4x4 pose = NotNull(anchor)->get_Pose();
    Transform* transform = NotNull(get_transform());
    transform->set_localPosition(ArSessionInterface::PositionFromPose(pose));
    transform->set_localRotation(ArSessionInterface::RotationFromPose(pose));
    // Refills the mesh the filter already holds, so it needs no new assignment.
    FillFaceMesh(faceMesh, anchor);
}

void FaceMeshBuilder::OnFaceRemoved(FaceAnchorData*)
{
    NotNull(meshFilter)->set_mesh(nullptr);
    // With this null, updates that arrive after the removal stop at the check in OnFaceUpdated.
    faceMesh = nullptr;
}

TORVIC_CLASS(kDemoScriptAssembly, FaceAnchorFollower, MonoBehaviour, "VorunEngine.AR", "FaceAnchorFollower",
             kTorvicTypePublic)
{
    using T = FaceAnchorFollower;
    Field("faceObject", &T::faceObject);
    // Not serialized, because Start assigns it on each run.
    Field("session", &T::session, kTorvicFieldPrivate | kTorvicFieldNotSerialized);
    Method<&T::Start>("Start", kTorvicMethodPrivate);
    Method<&T::OnFaceAdded>("OnFaceAdded", kTorvicMethodPrivate);
    Method<&T::OnFaceUpdated>("OnFaceUpdated", kTorvicMethodPrivate);
    Method<&T::OnFaceRemoved>("OnFaceRemoved", kTorvicMethodPrivate);
}

TORVIC_CLASS(kDemoScriptAssembly, FaceMeshBuilder, MonoBehaviour, "VorunEngine.AR", "FaceMeshBuilder",
             kTorvicTypePublic)
{
    using T = FaceMeshBuilder;
    Field("meshFilter", &T::meshFilter);
    Field("session", &T::session, kTorvicFieldPrivate | kTorvicFieldNotSerialized);
    // Runtime state like the session: OnFaceAdded makes it and OnFaceRemoved drops it.
    Field("faceMesh", &T::faceMesh, kTorvicFieldPrivate | kTorvicFieldNotSerialized);
    Method<&T::Start>("Start", kTorvicMethodPrivate);
    Method<&T::OnFaceAdded>("OnFaceAdded", kTorvicMethodPrivate);
    Method<&T::OnFaceUpdated>("OnFaceUpdated", kTorvicMethodPrivate);
    Method<&T::OnFaceRemoved>("OnFaceRemoved", kTorvicMethodPrivate);
}
} // namespace Managed::VorunEngine::AR
