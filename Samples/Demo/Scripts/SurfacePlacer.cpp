/*
 * Moves the target transform to where an AR hit test meets a surface. PlaceAtScreenCentre and the
 * touch handling in Update both turn a screen position into viewport coordinates and pass it to
 * one loop, which tries the result types until TryPlaceAt answers true. The scan guide's placed
 * flag picks the rule for a hit: before it is set, placementEnabled lets the model move; otherwise
 * a drag is needed. Touches are ignored until PlaceAtScreenCentre has set armed.
 */
#include "Samples/Demo/Scripts/SurfacePlacer.h"

#include "Managed/EngineApi/core/CoreModuleCamera.h"
#include "Managed/EngineApi/core/CoreModuleDebug.h"
#include "Managed/EngineApi/core/CoreModuleInput.h"
#include "Managed/EngineApi/core/CoreModuleScreen.h"
#include "Managed/EngineApi/core/CoreModuleTransform.h"
#include "Managed/EngineApi/physics/PhysicsModuleRaycast.h"
#include "Managed/UI/UIEvents/EventSystem.h"
#include "Platform/Torvic/TorvicClassBuilder.h"
#include "Platform/Torvic/TorvicInternal.h"
#include "Samples/Demo/Scripts/ARScriptSupport.h"
#include "Samples/Demo/Scripts/ArSessionInterface.h"
#include "Samples/Demo/Scripts/DemoScripts.h"
#include "Samples/Demo/Scripts/PanelFocusController.h"
#include "Samples/Demo/Scripts/ScanGuidePanel.h"

#include <string>

namespace Managed::Demo
{
using VorunEngine::Vector3;
using VorunEngine::AR::NotNull;
using VorunEngine::AR::ScriptText;

namespace
{
// A plane's estimated extent, a plane without extent, a feature point: the platform's bits.
constexpr int64_t kResultTypes[] = {16, 8, 1};
// Phase 2, a resting finger, has no constant here: it passes neither test in Update and moves
// nothing.
constexpr int32_t kTouchBegan = 0;
constexpr int32_t kPlacerTouchMoved = 1;
constexpr int32_t kTouchEnded = 3;

void LogPlacement(const std::string& text)
{
    VorunEngine::Debug::Log(reinterpret_cast<System::Object*>(ScriptText(text.c_str())));
}
} // namespace

void SurfacePlacer::Construct()
{
    rayLength = 30.0f;
    hitLayers = VorunEngine::LayerMask{1024};
    active = true;
}

bool SurfacePlacer::TryPlaceAt(double x, double y, int64_t resultTypes)
{
    auto* results = NotNull(VorunEngine::AR::ArSessionInterface::get_Instance())->RunHitTest(x, y, resultTypes);
    // An empty result answers false, which sends PlaceAtViewportPoint on to the next result type.
    if (NotNull(results)->get_Count() == 0)
        return false;
    const VorunEngine::AR::HitResultInfo hit = results->get_Item(0);
    LogPlacement("SurfacePlacer: hit of type " + std::to_string(resultTypes));
    const bool placed = NotNull(ScanGuidePanel::get_Instance())->placed;
    // Once the model is placed, a pointer over the UI must not move it. Answering true also stops
    // the remaining result types from being tried for this point.
    if (NotNull(VorunEngine::UIEvents::EventSystem::get_current())->IsPointerOverObject() && placed)
        return true;
    // With placementEnabled off, an unplaced model falls through to the dragging branch.
    if (!placed && placementEnabled)
        NotNull(target)->set_position(VorunEngine::AR::ArSessionInterface::PositionFromPose(hit.worldTransform));
    else if (dragging)
    {
        NotNull(target)->set_position(VorunEngine::AR::ArSessionInterface::PositionFromPose(hit.worldTransform));
        NotNull(PanelFocusController::get_Instance())->OrientModel();
    }
    return true;
}

void SurfacePlacer::PlaceAtViewportPoint(Vector3 point)
{
    for (const int64_t types : kResultTypes)
        if (TryPlaceAt(point.x, point.y, types))
            return;
}

void SurfacePlacer::PlaceAtScreenCentre()
{
    // Set before the hit test and kept whatever its outcome, so touches are handled from here on
    // even if the centre finds no surface.
    armed = true;
    // The halves are integer divisions: a width of 1125 gives 562, not 562.5.
    const Vector3 centre{static_cast<float>(VorunEngine::Screen::get_width() / 2),
                         static_cast<float>(VorunEngine::Screen::get_height() / 2), 0.0f};
    PlaceAtViewportPoint(NotNull(VorunEngine::Camera::get_main())->ScreenToViewportPoint(centre));
}

void SurfacePlacer::Update()
{
    if (!active)
    {
        LogPlacement("SurfacePlacer: inactive");
        return;
    }
    // A missing target ends the frame quietly here, before NotNull in TryPlaceAt can be reached
    // with it.
    if (!armed || VorunEngine::Input::get_touchCount() == 0 || target == nullptr)
        return;
    VorunEngine::Touch touch = VorunEngine::Input::GetTouch(0);
    const int32_t phase = touch.get_phase();
    VorunEngine::Camera* camera = NotNull(VorunEngine::Camera::get_main());
    if (phase == kTouchBegan)
    {
        VorunEngine::RaycastHit hit{};
        if (VorunEngine::Physics::Raycast(camera->ScreenPointToRay(touch.get_position()), hit))
        {
            VorunEngine::Transform* struck = NotNull(hit.get_transform());
            LogPlacement("SurfacePlacer: touched " + TorvicStringToUtf8(struck->get_name()));
            // The drag starts when the ray strikes this component's own game object; the
            // comparison does not look at target.
            if (VorunEngine::Object::op_Equality(struck->get_gameObject(), get_gameObject()))
            {
                dragging = true;
                LogPlacement("SurfacePlacer: dragging " + TorvicStringToUtf8(get_gameObject()->get_name()));
            }
        }
    }
    else if (phase == kTouchEnded)
    {
        dragging = false;
        LogPlacement("SurfacePlacer: touch ended");
    }
    // A touch that has just begun goes on to placement too, so a drag can move the model in its
    // first frame.
    if (phase != kTouchBegan && phase != kPlacerTouchMoved)
        return;
    const VorunEngine::Vector2 position = touch.get_position();
    PlaceAtViewportPoint(camera->ScreenToViewportPoint(Vector3{position.x, position.y, 0.0f}));
}

// PlaceAtViewportPoint is not registered, as its callers are the two native methods above.
TORVIC_CLASS(kDemoScriptAssembly, SurfacePlacer, VorunEngine::MonoBehaviour, "Demo", "SurfacePlacer", kTorvicTypePublic)
{
    using T = SurfacePlacer;
    Field("target", &T::target);
    Field("rayLength", &T::rayLength);
    Field("hitLayers", &T::hitLayers);
    Field("active", &T::active);
    Field("placementEnabled", &T::placementEnabled);
    Field("dragging", &T::dragging);
    Field("armed", &T::armed);
    Constructor<&T::Construct>();
    Method<&T::TryPlaceAt>("TryPlaceAt");
    Method<&T::PlaceAtScreenCentre>("PlaceAtScreenCentre");
    Method<&T::Update>("Update", kTorvicMethodPrivate);
}
} // namespace Managed::Demo
