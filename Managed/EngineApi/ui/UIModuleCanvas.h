#pragma once
// VorunEngine.Canvas: the handle of the engine's UI canvas. Members forward to the canvas
// module's internal calls; the will-render event, its sender and the on-demand refresh are here.
// Main thread, except the event accessors (compare-and-swap).
#include "Managed/EngineApi/core/CoreModuleCamera.h"
#include "Managed/EngineApi/core/CoreModuleMaterials.h"

#include <cstdint>

namespace Managed::VorunEngine
{
// Canvas/PreRenderCanvasesHandler: () -> void.
struct CanvasPreRenderCanvasesHandler : System::MulticastDelegate
{
};

// One bit per extra vertex channel a canvas's batches carry.
enum class AdditionalCanvasShaderChannels : int32_t
{
    None = 0,
    TexCoord1 = 1,
    TexCoord2 = 2,
    TexCoord3 = 4,
    Normal = 8,
    Tangent = 16,
};

struct Canvas : Behaviour
{
    static inline CanvasPreRenderCanvasesHandler* preRenderCanvases = nullptr;

    int32_t get_renderMode();
    bool get_isRootCanvas();
    Camera* get_worldCamera();
    void set_worldCamera(Camera* value);
    float get_scaleFactor();
    void set_scaleFactor(float value);
    float get_referencePixelsPerUnit();
    void set_referencePixelsPerUnit(float value);
    bool get_pixelPerfect();
    int32_t get_renderOrder();
    bool get_overrideSorting();
    void set_overrideSorting(bool value);
    int32_t get_sortingOrder();
    void set_sortingOrder(int32_t value);
    int32_t get_targetDisplay();
    int32_t get_sortingLayerID();
    void set_sortingLayerID(int32_t value);
    AdditionalCanvasShaderChannels get_additionalShaderChannels();
    void set_additionalShaderChannels(AdditionalCanvasShaderChannels value);
    Canvas* get_rootCanvas();
    static Material* GetDefaultCanvasMaterial();
    static Material* GetETC1SupportedCanvasMaterial();

    static void add_preRenderCanvases(CanvasPreRenderCanvasesHandler* value);
    static void remove_preRenderCanvases(CanvasPreRenderCanvasesHandler* value);
    // Reads the listeners once; a listener's exception ends the call there and reaches the caller.
    static void SendWillRenderCanvases();
    static void RefreshCanvasesNow() { SendWillRenderCanvases(); }
};
} // namespace Managed::VorunEngine
