#pragma once
// The two behaviours that follow a tracked face: FaceAnchorFollower keeps `faceObject` on the
// face's pose and shows it only while the face is tracked; FaceMeshBuilder builds an engine mesh
// of the face geometry on its object and keeps it up to date. Both start face tracking in Start
// when the native side reports it supported. On this host the support query raises the native
// face-tracking-not-enabled exception: Start logs it as an error, subscribes to nothing and
// disables the behaviour. Main thread.
#include "Managed/EngineApi/core/CoreModuleMesh.h"
#include "Managed/EngineApi/core/CoreModuleMonoBehaviour.h"
#include "Samples/Demo/Scripts/ARScriptSupport.h"
#include "Samples/Demo/Scripts/ArSessionInterface.h"

namespace Managed::VorunEngine::AR
{
struct FaceAnchorData;

// The behaviour's OnFaceAdded, OnFaceUpdated and OnFaceRemoved on the three face-anchor events.
template <class Behaviour> void SubscribeFaceEvents(Behaviour* behaviour)
{
    ArSessionInterface::add_FaceAnchorAddedEvent(HandlerOn<ARFaceAnchorAdded, &Behaviour::OnFaceAdded>(behaviour));
    ArSessionInterface::add_FaceAnchorUpdatedEvent(
        HandlerOn<ARFaceAnchorUpdated, &Behaviour::OnFaceUpdated>(behaviour));
    ArSessionInterface::add_FaceAnchorRemovedEvent(
        HandlerOn<ARFaceAnchorRemoved, &Behaviour::OnFaceRemoved>(behaviour));
}

struct FaceAnchorFollower : MonoBehaviour
{
    GameObject* faceObject;
    ArSessionInterface* session;

    void Start();
    void OnFaceAdded(FaceAnchorData* anchor);
    void OnFaceUpdated(FaceAnchorData* anchor);
    void OnFaceRemoved(FaceAnchorData* anchor);
};

struct FaceMeshBuilder : MonoBehaviour
{
    MeshFilter* meshFilter;
    ArSessionInterface* session;
    // Null until a face is added, and again after its removal.
    Mesh* faceMesh;

    void Start();
    void OnFaceAdded(FaceAnchorData* anchor);
    // Nothing before a face is added.
    void OnFaceUpdated(FaceAnchorData* anchor);
    void OnFaceRemoved(FaceAnchorData* anchor);
};
} // namespace Managed::VorunEngine::AR
