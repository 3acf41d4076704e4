#pragma once
// Rich-text read-outs in a corner of the screen, each building its text object when it wakes:
// `CanvasFrameRateCounter` (a UI text under its own rect transform) and `WorldFrameRateCounter` (a
// 3D text hung 100 units in front of the main camera) show the frame rate and frame time measured
// over `updateInterval` seconds of real time; `CameraCornerLabel` shows a fixed 3D text in a corner
// of the main camera's view. A corner outside 0-3 leaves the read-out where it is. Main thread.
#include "Managed/EngineApi/core/CoreModuleCamera.h"
#include "Managed/EngineApi/core/CoreModuleMonoBehaviour.h"
#include "Managed/EngineApi/core/CoreModuleRectTransform.h"
#include "Managed/Quillo/QLR_CanvasText.h"
#include "Managed/Quillo/QLR_WorldText.h"
#include "Managed/Quillo/TextContainer.h"

#include <cstdint>

namespace Managed::Demo
{
enum class ScreenCorner : int32_t
{
    TopLeft = 0,
    BottomLeft = 1,
    TopRight = 2,
    BottomRight = 3,
};

// The fixed texts the read-outs share.
inline constexpr char kReadoutObjectName[] = "Corner Readout";
inline constexpr char kReadoutFontPath[] = "Fonts/Readout SDF";
inline constexpr char kReadoutMaterialPath[] = "Fonts/Readout SDF Material";
inline constexpr char kCornerLabelText[] = "Vorun AR";
// Below 10 fps, below 30 fps, and above.
inline constexpr const char* kFrameRateColorTags[] = {"<#ff0000>", "<#ffff00>", "<#00ff00>"};
inline constexpr char kFrameRateFormat[] = "{0:2} FPS\n{1:2} MS";

struct CanvasFrameRateCounter : VorunEngine::MonoBehaviour
{
    float updateInterval;
    float intervalStart;
    int32_t frames;
    ScreenCorner corner;
    TorvicString* colorTag;
    Quillo::QLR_CanvasText* text;
    VorunEngine::RectTransform* holder;
    int32_t appliedCorner;

    void Construct();
    void Awake();
    void Start();
    void Update();
    void SetCorner(ScreenCorner value);
};

struct WorldFrameRateCounter : VorunEngine::MonoBehaviour
{
    float updateInterval;
    float intervalStart;
    int32_t frames;
    ScreenCorner corner;
    TorvicString* colorTag;
    Quillo::QLR_WorldText* text;
    VorunEngine::Transform* holder;
    VorunEngine::Camera* viewCamera;
    int32_t appliedCorner;

    void Construct();
    void Awake();
    void Start();
    void Update();
    void SetCorner(ScreenCorner value);
};

struct CameraCornerLabel : VorunEngine::MonoBehaviour
{
    ScreenCorner corner;
    Quillo::QLR_WorldText* text;
    Quillo::TextContainer* frame;
    VorunEngine::Transform* holder;
    VorunEngine::Camera* viewCamera;

    void Construct();
    void Awake();
    void SetCorner(ScreenCorner value);
};
} // namespace Managed::Demo
