#pragma once
// Demo.SurfacePlacer puts the model on a detected surface: at the screen centre when the scan
// guide asks, then under a touch that began on the model, by the AR hit test over three result
// types in order (a plane's extent, a plane, a feature point). Main thread.
#include "Managed/EngineApi/core/CoreModuleMonoBehaviour.h"
#include "Managed/EngineApi/core/CoreModuleSmallValues.h"

namespace Managed::Demo
{
struct SurfacePlacer : VorunEngine::MonoBehaviour
{
    VorunEngine::Transform* target;
    float rayLength;
    VorunEngine::LayerMask hitLayers;
    bool active;
    bool placementEnabled;
    bool dragging;
    bool armed;

    void Construct();
    // True when the hit test found a result, whether or not the model moved.
    bool TryPlaceAt(double x, double y, int64_t resultTypes);
    void PlaceAtScreenCentre();
    void Update();

  private:
    // TryPlaceAt with each result type in order until one answers true.
    void PlaceAtViewportPoint(VorunEngine::Vector3 point);
};
} // namespace Managed::Demo
