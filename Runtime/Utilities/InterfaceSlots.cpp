#include "Runtime/Utilities/InterfaceSlots.h"

#include <atomic>

namespace
{
std::atomic<IAssetBundle*> g_AssetBundleInterface{nullptr};
std::atomic<IEnlighten*> g_EnlightenInterface{nullptr};
std::atomic<RealtimeGIUpdater*> g_RealtimeGIUpdater{nullptr};
std::atomic<TextRendering::ITextRendering*> g_TextRenderingInterface{nullptr};
std::atomic<CanvasManagerInterface*> g_CanvasManagerInterface{nullptr};
std::atomic<IIMGUI*> g_IMGUI{nullptr};
std::atomic<IAudio*> g_Audio{nullptr};
std::atomic<IPhysics*> g_Physics{nullptr};
std::atomic<IAnimation*> g_Animation{nullptr};
std::atomic<IParticleSystem*> g_ParticleSystem{nullptr};
std::atomic<IRaycast*> g_Raycast{nullptr};
std::atomic<OcclusionCullingInterface*> g_OcclusionCulling{nullptr};
std::atomic<VRDevice*> g_TestVRDevice{nullptr};
} // namespace

TextRendering::ITextRendering* GetTextRenderingInterface()
{
    return g_TextRenderingInterface.load(std::memory_order_acquire);
}
void SetTextRenderingInterface(TextRendering::ITextRendering* textRendering)
{
    g_TextRenderingInterface.store(textRendering, std::memory_order_release);
}

OcclusionCullingInterface* GetOcclusionCullingInterface() { return g_OcclusionCulling.load(std::memory_order_acquire); }
void SetOcclusionCullingInterface(OcclusionCullingInterface* occlusion)
{
    g_OcclusionCulling.store(occlusion, std::memory_order_release);
}

ColliderEventInterface* GetColliderEventInterface() { return nullptr; }
PauseListenerInterface* GetPauseListenerInterface() { return nullptr; }
VRDevice* GetVRDevice() { return g_TestVRDevice.load(std::memory_order_acquire); }
void SetVRDeviceForTests(VRDevice* device) { g_TestVRDevice.store(device, std::memory_order_release); }
ClothInterface* GetClothInterface() { return nullptr; }
Raycast2DInterface* GetRaycast2DInterface() { return nullptr; }
TerrainInterface* GetTerrainInterface() { return nullptr; }

CanvasManagerInterface* GetCanvasManagerInterface() { return g_CanvasManagerInterface.load(std::memory_order_acquire); }
void SetCanvasManagerInterface(CanvasManagerInterface* canvasManager)
{
    g_CanvasManagerInterface.store(canvasManager, std::memory_order_release);
}

IAssetBundle* GetIAssetBundle() { return g_AssetBundleInterface.load(std::memory_order_acquire); }
void SetIAssetBundle(IAssetBundle* assetBundle)
{
    g_AssetBundleInterface.store(assetBundle, std::memory_order_release);
}

IEnlighten* GetIEnlighten() { return g_EnlightenInterface.load(std::memory_order_acquire); }
void SetIEnlighten(IEnlighten* enlighten) { g_EnlightenInterface.store(enlighten, std::memory_order_release); }
RealtimeGIUpdater* GetRealtimeGIUpdater() { return g_RealtimeGIUpdater.load(std::memory_order_acquire); }
void SetRealtimeGIUpdater(RealtimeGIUpdater* updater) { g_RealtimeGIUpdater.store(updater, std::memory_order_release); }

IIMGUI* GetIIMGUI() { return g_IMGUI.load(std::memory_order_acquire); }
void SetIIMGUI(IIMGUI* imgui) { g_IMGUI.store(imgui, std::memory_order_release); }

IAudio* GetIAudio() { return g_Audio.load(std::memory_order_acquire); }
void SetIAudio(IAudio* audio) { g_Audio.store(audio, std::memory_order_release); }

IPhysics* GetIPhysics() { return g_Physics.load(std::memory_order_acquire); }
void SetIPhysics(IPhysics* physics) { g_Physics.store(physics, std::memory_order_release); }

IAnimation* GetIAnimation() { return g_Animation.load(std::memory_order_acquire); }
void SetIAnimation(IAnimation* animation) { g_Animation.store(animation, std::memory_order_release); }

IParticleSystem* GetIParticleSystem() { return g_ParticleSystem.load(std::memory_order_acquire); }
void SetIParticleSystem(IParticleSystem* particleSystem)
{
    g_ParticleSystem.store(particleSystem, std::memory_order_release);
}

IRaycast* GetRaycastInterface() { return g_Raycast.load(std::memory_order_acquire); }
void SetRaycastInterface(IRaycast* raycast) { g_Raycast.store(raycast, std::memory_order_release); }
