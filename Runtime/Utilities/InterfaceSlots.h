#pragma once
// Process-wide slots through which optional modules make themselves known. Each slot is null
// until its module registers (on the main thread, during start-up); any thread may read them.
namespace TextRendering
{
class ITextRendering;
}
class OcclusionCullingInterface;
class ColliderEventInterface;
class PauseListenerInterface;
class VRDevice;
class CanvasManagerInterface;
class IIMGUI;
class IAudio;
class IPhysics;
class IAssetBundle;
class IEnlighten;
class RealtimeGIUpdater;
class IAnimation;
class IParticleSystem;
class IRaycast;
class ClothInterface;
class Raycast2DInterface;
class TerrainInterface;

TextRendering::ITextRendering* GetTextRenderingInterface();
void SetTextRenderingInterface(TextRendering::ITextRendering* textRendering);

// The occlusion system's interface; the renderer scene's tests install one.
OcclusionCullingInterface* GetOcclusionCullingInterface();
void SetOcclusionCullingInterface(OcclusionCullingInterface* occlusion);

// Nothing in this system fills these; they always answer null.
ColliderEventInterface* GetColliderEventInterface();
PauseListenerInterface* GetPauseListenerInterface();
// Null in the player: no stereo device is registered.
VRDevice* GetVRDevice();
// Test-only: a stereo test device for the cameras' stereo path; null takes it away again.
void SetVRDeviceForTests(VRDevice* device);
ClothInterface* GetClothInterface();
Raycast2DInterface* GetRaycast2DInterface();
TerrainInterface* GetTerrainInterface();

// Receives the UI module's canvas manager at the module's registration.
CanvasManagerInterface* GetCanvasManagerInterface();
void SetCanvasManagerInterface(CanvasManagerInterface* canvasManager);

// The asset-bundle module's interface, installed by its initialise callback and cleared by its
// clean-up callback.
IAssetBundle* GetIAssetBundle();
void SetIAssetBundle(IAssetBundle* assetBundle);

// The realtime global illumination interface, published by its set-up.
IEnlighten* GetIEnlighten();
void SetIEnlighten(IEnlighten* enlighten);
// The realtime global illumination module's update object; null while the module has none.
RealtimeGIUpdater* GetRealtimeGIUpdater();
void SetRealtimeGIUpdater(RealtimeGIUpdater* updater);

// The immediate-mode GUI module's interface, published when the module loads and cleared when it
// unloads.
IIMGUI* GetIIMGUI();
void SetIIMGUI(IIMGUI* imgui);

// The audio and physics modules' interfaces, published by each module's initialise callback and
// cleared by its clean-up; null while the module is not loaded, and callers then skip the call.
IAudio* GetIAudio();
void SetIAudio(IAudio* audio);
IPhysics* GetIPhysics();
void SetIPhysics(IPhysics* physics);

// The animation and particle modules' interfaces, published by each module's initialise callback
// and cleared by its clean-up.
IAnimation* GetIAnimation();
void SetIAnimation(IAnimation* animation);
IParticleSystem* GetIParticleSystem();
void SetIParticleSystem(IParticleSystem* particleSystem);
// The physics raycasts, set by the physics module's set-up and cleared at its shutdown.
IRaycast* GetRaycastInterface();
void SetRaycastInterface(IRaycast* raycast);
