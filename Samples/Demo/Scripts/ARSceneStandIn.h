#pragma once
// Test-only: a stand-in of the engine's scene for the AR scripts' tests. Game objects with a
// transform each and components; a prefab's visual is a child object holding a MeshFilter, and a
// clone of a prefab gets a visual of its own; Destroy records and takes a component off its object
// at once. Install registers the engine calls the scripts make (objects, components, transforms,
// the main camera, the TRS matrix, light values, the frame rate, enabling, activation, touches,
// screen-to-viewport points over 640 x 960, the screen's size) over it and empties it.
#include "Managed/EngineApi/core/CoreModuleCamera.h"
#include "Managed/EngineApi/core/CoreModuleGameObject.h"
#include "Managed/EngineApi/core/CoreModuleInput.h"
#include "Managed/EngineApi/core/CoreModuleLighting.h"
#include "Managed/EngineApi/core/CoreModuleTransform.h"

#include <functional>
#include <map>
#include <string>
#include <utility>
#include <vector>

template <class T> T* NewManaged() { return reinterpret_cast<T*>(torvic_object_new(TorvicClassOf<T>())); }
// A delegate of the handler type over the registered method F.
template <class Handler, auto F> Handler* Bind()
{
    auto* handler = reinterpret_cast<Handler*>(torvic_object_new(TorvicClassOf<Handler>()));
    handler->method = TorvicMethodOf<F>();
    handler->method_ptr = handler->method->directCall;
    return handler;
}

struct ScenePose
{
    Managed::VorunEngine::Vector3 position{};
    Managed::VorunEngine::Quaternion rotation{};
    Managed::VorunEngine::Vector3 localPosition{};
    Managed::VorunEngine::Vector3 localScale{1, 1, 1};
};

struct SceneStandIn
{
    using GameObject = Managed::VorunEngine::GameObject;
    using Component = Managed::VorunEngine::Component;
    using Transform = Managed::VorunEngine::Transform;

    std::map<GameObject*, std::string> names;
    std::map<GameObject*, Transform*> transforms;
    std::map<Transform*, ScenePose> poses;
    std::map<GameObject*, GameObject*> visualChild;
    std::map<Component*, GameObject*> owners;
    std::map<GameObject*, std::vector<Component*>> components;
    std::vector<Managed::VorunEngine::Object*> destroyed;
    // Every local position and local rotation set, in order.
    std::vector<Managed::VorunEngine::Vector3> localPositions;
    std::vector<Managed::VorunEngine::Quaternion> localRotations;
    // Each light's (intensity, colour temperature) and every light call, as ('i' or 't', value);
    // the destroyed light's intensity call raises the engine's error.
    std::map<Managed::VorunEngine::Light*, std::pair<float, float>> lightValues;
    std::vector<std::pair<char, float>> lightCalls;
    Managed::VorunEngine::Light* destroyedLight = nullptr;
    // What Camera.main answers, and the transform of every component (the camera's).
    Managed::VorunEngine::Camera* mainCamera = nullptr;
    Transform* componentTransform = nullptr;
    // Every frame rate asked for, and each behaviour's enabled state as last set.
    std::vector<int32_t> frameRates;
    std::map<Managed::VorunEngine::Behaviour*, bool> enabled;
    // Each object's active state as last set, and a hook told of every set.
    std::map<GameObject*, bool> active;
    std::function<void(GameObject*, bool)> onSetActive;
    // What the input answers: the touch count and every touch read.
    int32_t touchCount = 0;
    Managed::VorunEngine::Touch touch{};
    // What the screen's width and height answer, in pixels.
    int32_t screenWidth = 0;
    int32_t screenHeight = 0;
    // Called with each new copy an instantiation makes, as the copy's Awake would run.
    std::function<void(GameObject*)> onClone;

    static SceneStandIn& Get();
    static void Install();

    GameObject* Make(const std::string& name);
    GameObject* MakeWithVisual(const std::string& name);
    // A new component of the class on the object.
    Component* Attach(GameObject* owner, TorvicClass* klass);
    ScenePose& PoseOf(GameObject* object) { return poses.at(transforms.at(object)); }
    // The object's components of the class or derived from it, in the order they were added.
    std::vector<Component*> Of(GameObject* object, TorvicClass* klass);
};
