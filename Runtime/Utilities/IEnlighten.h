#pragma once
// The realtime global-illumination runtime as the rest of the engine reaches it (GetIEnlighten,
// InterfaceSlots.h): null while no GI runtime is present. Main thread.
#include <cstdint>
#include <string>

class LightmapSettings;
class Renderer;
struct ColorRGBAf;

class IEnlighten
{
  public:
    virtual ~IEnlighten() = default;
    // A renderer's changed emission colour; whether it was applied.
    virtual bool SetRendererEmissiveColour(Renderer& renderer, const ColorRGBAf& colour) = 0;
    // Queues the albedo of the renderer's system to be rendered again; 1 when the renderer
    // belongs to a system, else 0.
    virtual int32_t QueueRendererAlbedoUpdate(int32_t rendererInstanceID) = 0;
    // A scene was loaded (load mode bit 2 set: loaded in the background).
    virtual void LoadSceneGI(int32_t sceneHandle, int32_t loadMode) = 0;
    virtual void LoadGIData(int32_t sceneHandle, bool additive, const std::string& folder) = 0;
    // Loads the data the settings' scene mapping needs within the budget; false until all is
    // loaded (the caller calls again in a later time slice).
    virtual bool PreloadSceneGI(int32_t budgetMs, int32_t sceneHandle, LightmapSettings& settings,
                                int32_t loadMode) = 0;
    virtual void QueueAllAlbedoUpdates() = 0;
    // The environment is sent again on the next frame.
    virtual void InvalidateEnvironment() = 0;
    // The frame update does nothing until the loading scene's GI is preloaded.
    virtual void SuspendForSceneLoad() = 0;
    // Keeps the interface's slot order; does nothing.
    virtual void ReservedSlot() = 0;
};
