#pragma once
// Test-only, without a test framework (tests, fuzz targets and benchmarks): the managed UI on real
// objects. A loaded script manager over the engine's assemblies with the UI module and the UI
// assembly; the whole process set-up for programs that run no test fixture; and a maker of game
// objects with rect transforms, managed components as scripts and sprites, which destroys what it
// made. Main thread.
#include "Managed/EngineApi/core/CoreModuleSprites.h"
#include "Platform/Torvic/TorvicClassBuilder.h"
#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/BaseClasses/ObjectModelStartup.h"
#include "Runtime/Math/Rect.h"
#include "Runtime/Math/Vector2.h"
#include "Runtime/Math/Vector4.h"

#include <vector>

class MonoManager;

// Managed engine classes map to their native types through it. The facade assembly is an empty
// image whose lookups fall back to the core and UI modules. Null when the runtime could not
// start; the caller destroys it.
MonoManager* CreateUIScriptManager();

// For the process, once: the job system, the object model with the canvas, mesh, texture,
// material, shader, sprite, behaviour and script manager classes, an 800 x 400 screen, the
// scripting domain with every internal call the program links, the script manager with the
// engine's class lookup, behaviour managers and a delayed-call manager. False when the runtime
// could not start. Stopping destroys the managers, the object model and the job system; the
// objects made are destroyed first. The extra classes join the object model's.
bool StartManagedUIWorld(ExtraClassRegistration extraClasses = nullptr);
void StopManagedUIWorld();

struct UISpriteFields
{
    Rectf rect;
    // Left, bottom, right, top.
    Vector4f border;
    float pixelsPerUnit = 100.0f;
    // The packed part of the texture and its offset in the sprite rectangle (the padding).
    Rectf textureRect;
    Vector2f textureRectOffset;
};
class Sprite;
namespace UI
{
class Canvas;
}
// Reads the rectangle, borders and pixels per unit into the sprite through its transfer and sets
// its render data over the texture; false when the read failed.
bool ReadSpriteFields(Sprite& sprite, InstanceID texture, const UISpriteFields& fields);

class UIObjectMaker
{
  public:
    UIObjectMaker() = default;
    UIObjectMaker(const UIObjectMaker&) = delete;
    UIObjectMaker& operator=(const UIObjectMaker&) = delete;
    // Deactivates the game objects made, then destroys every object made, the last first.
    ~UIObjectMaker();

    template <typename T> T& Produce() { return *static_cast<T*>(ProduceOf(T::GetClassType())); }
    // An active game object with a rect transform, under the parent when given.
    GameObject& Node(const char* name, GameObject* parent);
    // A new screen-space overlay canvas (100 reference pixels per unit) on the node.
    UI::Canvas& OverlayCanvas(GameObject& node);
    // A behaviour of the managed class added to the object; its managed instance.
    template <typename T> T* Script(GameObject& node);
    void* Script(GameObject& node, TorvicClass* klass);

    // A sprite with the fields over a new RGBA texture of the size (wrap mode repeat or clamp); its
    // wrapper, null when the fields could not be read.
    Managed::VorunEngine::Sprite* Sprite(const UISpriteFields& fields, int32_t textureWidth, int32_t textureHeight,
                                         bool repeatingTexture);

  private:
    Object* ProduceOf(const RuntimeType* type);
    std::vector<InstanceID> m_Made;
};

template <typename T> T* UIObjectMaker::Script(GameObject& node)
{
    return reinterpret_cast<T*>(Script(node, TorvicClassOf<T>()));
}
