#pragma once
// The colour picker's colour views: Demo.GraphicTint colours a UI graphic, Demo.RendererTint a
// renderer's own material, with the model's colour; Demo.SwatchShelf shows the colour in a new
// swatch image, turns the first inactive swatch on with it (AddSwatch) and picks a swatch's colour
// back into the model (SelectSwatch). Main thread.
#include "Managed/EngineApi/core/CoreModuleMonoBehaviour.h"
#include "Samples/Demo/Scripts/HsvColorModel.h"

namespace Managed::VorunEngine
{
struct Renderer;
}
namespace Managed::VorunEngine::UI
{
struct Graphic;
struct Image;
} // namespace Managed::VorunEngine::UI

namespace Managed::Demo
{
struct GraphicTint : VorunEngine::MonoBehaviour
{
    HsvColorModel* picker;
    VorunEngine::UI::Graphic* graphic;

    void OnEnable();
    void OnDisable();
    void OnModelColor(VorunEngine::Color color);
};

struct RendererTint : VorunEngine::MonoBehaviour
{
    VorunEngine::Renderer* targetRenderer;
    HsvColorModel* picker;

    // Subscribes for good and tints at once.
    void Start();
    void OnModelColor(VorunEngine::Color color);
};

struct SwatchShelf : VorunEngine::MonoBehaviour
{
    HsvColorModel* picker;
    TorvicArrayOf<VorunEngine::GameObject*>* swatches;
    VorunEngine::UI::Image* newSwatchImage;

    void Awake();
    void OnModelColor(VorunEngine::Color color);
    void AddSwatch();
    void SelectSwatch(VorunEngine::UI::Image* image);
};
} // namespace Managed::Demo
