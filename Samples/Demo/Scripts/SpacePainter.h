#pragma once
// Demo.SpacePainter paints in space: a button steps through idle, colour choice (the colour
// picker shown) and painting; while painting, every camera frame adds a point paintDistance in
// front of the device once it is more than minDistance from the last, and the stroke's points
// show as particles in the chosen colour. Each new painting starts a new stroke; the earlier ones
// stay. Main thread.
#include "Managed/EngineApi/core/CoreModuleMonoBehaviour.h"
#include "Managed/EngineApi/physics/ParticleSystemModule.h"
#include "Platform/Torvic/ClassLibrary/CorlibGenerics.h"
#include "Samples/Demo/Scripts/ARSessionHandlers.h"
#include "Samples/Demo/Scripts/HsvColorModel.h"

namespace Managed::Demo
{
enum class PaintMode : int32_t
{
    Idle = 0,
    ColourChoice = 1,
    Painting = 2,
};

struct SpacePainter : VorunEngine::MonoBehaviour
{
    VorunEngine::ParticleSystem* particlePrefab;
    float minDistance;
    bool dirty;
    float particleSize;
    float paintDistance;
    HsvColorModel* colourModel;
    VorunEngine::ParticleSystem* currentStroke;
    VorunEngine::Vector3 lastPosition;
    System::Collections::Generic::List<VorunEngine::Vector3>* points;
    VorunEngine::Color paintColour;
    System::Collections::Generic::List<VorunEngine::ParticleSystem*>* finishedStrokes;
    int32_t mode;

    void Construct();
    void Start();
    void OnFrame(VorunEngine::AR::VorunARCamera camera);
    void OnGUI();
    void Update();
    void SetColour(VorunEngine::Color c) { paintColour = c; }
    // The next mode, as the button does: the picker shows only for the colour choice, and painting
    // starts a new stroke.
    void NextMode();
};
} // namespace Managed::Demo
