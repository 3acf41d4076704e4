/*
 * Answers the engine's internal calls from ordinary maps and vectors, so that compiled scripts can
 * run in a test without an engine. The free functions are the entry points; they hold no state and
 * reach the one SceneStandIn through Scene(), while tests read and preset that same object
 * directly. Poses are found in two steps, from object to transform and from transform to pose.
 * Install has to run before a test fills the scene, because it ends by replacing the whole scene
 * with an empty one.
 */
#include "Samples/Demo/Scripts/ARSceneStandIn.h"

#include "Managed/EngineApi/core/CoreModuleMesh.h"
#include "Platform/Torvic/TorvicInternal.h"
#include "Samples/Demo/Scripts/ARSessionTestBridge.h"

namespace
{
using namespace Managed::VorunEngine;

SceneStandIn& Scene() { return SceneStandIn::Get(); }

// Serves an object that is already allocated, unlike Make, which allocates one itself. Both must
// leave a transform and a pose behind, because later lookups use at(), which throws
// std::out_of_range for a missing entry.
void CreateGameObject(GameObject* self, TorvicString* name)
{
    Scene().names[self] = name == nullptr ? "" : TorvicStringToUtf8(name);
    Scene().transforms[self] = NewManaged<Transform>();
    Scene().poses[Scene().transforms[self]] = ScenePose{};
}
Managed::VorunEngine::Object* Clone(Managed::VorunEngine::Object* original)
{
    // A component is copied with its object, and the copy's component of its class answers.
    auto owned = Scene().owners.find(reinterpret_cast<Component*>(original));
    auto* source = owned != Scene().owners.end() ? owned->second : reinterpret_cast<GameObject*>(original);
    GameObject* copy = Scene().visualChild.count(source) ? Scene().MakeWithVisual(Scene().names[source])
                                                         : Scene().Make(Scene().names[source]);
    // The hook runs before a requested component is attached below and before InstantiateAt sets
    // the pose, so it sees a copy at the zero position without that component.
    if (Scene().onClone)
        Scene().onClone(copy);
    if (owned != Scene().owners.end())
        return Scene().Attach(copy, original->klass);
    return copy;
}
Managed::VorunEngine::Object* InstantiateAt(Managed::VorunEngine::Object* original, Vector3* position,
                                            Quaternion* rotation)
{
    // The original has to be a game object: for a component, Clone returns the new component,
    // which has no entry in transforms, and PoseOf would throw.
    auto* copy = reinterpret_cast<GameObject*>(Clone(original));
    Scene().PoseOf(copy).position = *position;
    Scene().PoseOf(copy).rotation = *rotation;
    return copy;
}
void SetName(Managed::VorunEngine::Object* object, TorvicString* name)
{
    Scene().names[reinterpret_cast<GameObject*>(object)] = TorvicStringToUtf8(name);
}
Transform* TransformOfObject(GameObject* object) { return Scene().transforms.at(object); }
GameObject* GameObjectOf(Component* component) { return Scene().owners.at(component); }
// Looks at the object first and then at its visual, one level down, and returns the earliest added
// match or null. The unnamed flag is ignored.
Component* InChildren(GameObject* object, Managed::System::Type* type, bool)
{
    // count() is asked first because operator[] would store a null child for an object without a
    // visual, and Clone would then take it for a prefab with one.
    for (GameObject* candidate : {object, Scene().visualChild.count(object) ? Scene().visualChild[object] : nullptr})
        if (candidate != nullptr)
            if (auto found = Scene().Of(candidate, type->_impl); !found.empty())
                return found.front();
    return nullptr;
}
Component* AddComponentOf(GameObject* owner, Managed::System::Type* type) { return Scene().Attach(owner, type->_impl); }
void FindComponent(GameObject* owner, Managed::System::Type* type, void* oneFurtherThanResult)
{
    const auto found = Scene().Of(owner, type->_impl);
    // The caller passes the address one pointer past the result slot, so index -1 is the slot
    // itself. It is written even when nothing is found, leaving null rather than an old value.
    static_cast<Component**>(oneFurtherThanResult)[-1] = found.empty() ? nullptr : found.front();
}
void FindSiblingComponent(Component* component, Managed::System::Type* type, void* oneFurtherThanResult)
{
    FindComponent(Scene().owners.at(component), type, oneFurtherThanResult);
}
// The delay is ignored. A game object matches nothing in the component lists and is just recorded;
// a component also leaves its list, so Of stops finding it, while its owners entry stays and still
// answers get_gameObject.
void DestroyObject(Managed::VorunEngine::Object* object, float)
{
    Scene().destroyed.push_back(object);
    for (auto& [owner, list] : Scene().components)
        std::erase(list, reinterpret_cast<Component*>(object));
}
void SetPosition(Transform* t, Vector3* value) { Scene().poses.at(t).position = *value; }
void SetRotation(Transform* t, Quaternion* value) { Scene().poses.at(t).rotation = *value; }
// World and local values are separate fields with no parent arithmetic between them: setting a
// local position of (1, 2, 3) leaves the world position as it was.
void SetLocalPosition(Transform* t, Vector3* value)
{
    Scene().poses.at(t).localPosition = *value;
    Scene().localPositions.push_back(*value);
}
void SetLocalRotation(Transform*, Quaternion* value) { Scene().localRotations.push_back(*value); }
void SetLocalScale(Transform* t, Vector3* value) { Scene().poses.at(t).localScale = *value; }
void GetPosition(Transform* t, Vector3* value) { *value = Scene().poses.at(t).position; }
void GetRotation(Transform* t, Quaternion* value) { *value = Scene().poses.at(t).rotation; }
void GetLocalScale(Transform* t, Vector3* value) { *value = Scene().poses.at(t).localScale; }
// Translation and scale only: the objects these tests build into records are not turned.
void TranslateAndScale(Vector3* position, Quaternion*, Vector3* scale, Matrix4x4* result)
{
    *result = Matrix4x4{};
    // Scale sits on the diagonal and translation in the last column. With position (1, 2, 3) and
    // scale (2, 2, 2), the point (1, 1, 1) lands on (3, 4, 5).
    result->e00 = scale->x;
    result->e11 = scale->y;
    result->e22 = scale->z;
    result->e03 = position->x;
    result->e13 = position->y;
    result->e23 = position->z;
    result->e33 = 1;
}
void SetIntensity(Light* light, float value)
{
    // The throw comes before either record, so a failed call leaves lightValues and lightCalls
    // unchanged. While destroyedLight is null, a null light matches it and raises as well.
    if (light == Scene().destroyedLight)
        TorvicThrow(TorvicClassOf<Managed::System::NullReferenceException>(), "The light was destroyed.");
    Scene().lightValues[light].first = value;
    Scene().lightCalls.emplace_back('i', value);
}
Camera* MainCamera() { return Scene().mainCamera; }
// The component is ignored, so values written through different components' transforms land in one
// pose. That transform needs its own entry in poses, or the setters throw.
Transform* TransformOfComponent(Component*) { return Scene().componentTransform; }
void SetFrameRate(int32_t value) { Scene().frameRates.push_back(value); }
void SetEnabled(Behaviour* behaviour, bool value) { Scene().enabled[behaviour] = value; }
void SetTemperature(Light* light, float value)
{
    Scene().lightValues[light].second = value;
    Scene().lightCalls.emplace_back('t', value);
}
} // namespace

SceneStandIn& SceneStandIn::Get()
{
    static SceneStandIn scene;
    return scene;
}

GameObject* SceneStandIn::Make(const std::string& name)
{
    auto* object = NewManaged<GameObject>();
    names[object] = name;
    transforms[object] = NewManaged<Transform>();
    poses[transforms[object]] = ScenePose{};
    return object;
}

// The visual is a full object with its own transform and is tied to the parent through visualChild
// alone. Its MeshFilter is what InChildren finds when the parent has none.
GameObject* SceneStandIn::MakeWithVisual(const std::string& name)
{
    GameObject* object = Make(name);
    GameObject* visual = Make(name + " visual");
    Attach(visual, TorvicClassOf<MeshFilter>());
    visualChild[object] = visual;
    return object;
}

Component* SceneStandIn::Attach(GameObject* owner, TorvicClass* klass)
{
    auto* component = reinterpret_cast<Component*>(torvic_object_new(klass));
    components[owner].push_back(component);
    owners[component] = owner;
    return component;
}

std::vector<Component*> SceneStandIn::Of(GameObject* object, TorvicClass* klass)
{
    std::vector<Component*> found;
    // An unknown object gets an empty list here and so an empty result, not an error.
    for (Component* component : components[object])
        if (torvic_class_is_assignable_from(klass, component->klass))
            found.push_back(component);
    return found;
}

void SetActive(GameObject* object, bool value)
{
    // Stored before the hook runs, so a hook that reads active sees the new value. The hook also
    // fires when the value did not change.
    Scene().active[object] = value;
    if (Scene().onSetActive)
        Scene().onSetActive(object, value);
}
// Over the player's 640 x 960 screen.
void ScreenToViewport(Camera*, Vector3* screen, Vector3* viewport)
{
    *viewport = Vector3{screen->x / 640.0f, screen->y / 960.0f, 0.0f};
}
int32_t TouchCount() { return Scene().touchCount; }
// The touch index is ignored: with touchCount at 2, both indexes answer the same touch.
void GetTouch(int32_t, Managed::VorunEngine::Touch* touch) { *touch = Scene().touch; }

void SceneStandIn::Install()
{
    // The cast to const void* drops the function types, so the compiler cannot check a handler
    // against the signature in its name; parameters and return type have to be matched by hand.
    ARSessionTestBridge::AddInternalCalls({
        {"VorunEngine.GameObject::Internal_CreateGameObject(VorunEngine.GameObject,System.String)",
         reinterpret_cast<const void*>(&CreateGameObject)},
        {"VorunEngine.Object::Internal_CloneSingle(VorunEngine.Object)", reinterpret_cast<const void*>(&Clone)},
        {"VorunEngine.Object::Internal_InstantiateSingle_Injected(VorunEngine.Object,VorunEngine.Vector3&,"
         "VorunEngine.Quaternion&)",
         reinterpret_cast<const void*>(&InstantiateAt)},
        {"VorunEngine.Object::SetName(VorunEngine.Object,System.String)", reinterpret_cast<const void*>(&SetName)},
        {"VorunEngine.GameObject::get_transform()", reinterpret_cast<const void*>(&TransformOfObject)},
        {"VorunEngine.Component::get_gameObject()", reinterpret_cast<const void*>(&GameObjectOf)},
        {"VorunEngine.GameObject::GetComponentInChildren(System.Type,System.Boolean)",
         reinterpret_cast<const void*>(&InChildren)},
        {"VorunEngine.GameObject::Internal_AddComponentWithType(System.Type)",
         reinterpret_cast<const void*>(&AddComponentOf)},
        {"VorunEngine.Object::Destroy(VorunEngine.Object,System.Single)",
         reinterpret_cast<const void*>(&DestroyObject)},
        {"VorunEngine.Transform::INTERNAL_set_position(VorunEngine.Vector3&)",
         reinterpret_cast<const void*>(&SetPosition)},
        {"VorunEngine.Transform::INTERNAL_set_rotation(VorunEngine.Quaternion&)",
         reinterpret_cast<const void*>(&SetRotation)},
        {"VorunEngine.Transform::INTERNAL_set_localPosition(VorunEngine.Vector3&)",
         reinterpret_cast<const void*>(&SetLocalPosition)},
        {"VorunEngine.Transform::INTERNAL_set_localRotation(VorunEngine.Quaternion&)",
         reinterpret_cast<const void*>(&SetLocalRotation)},
        {"VorunEngine.Transform::INTERNAL_set_localScale(VorunEngine.Vector3&)",
         reinterpret_cast<const void*>(&SetLocalScale)},
        {"VorunEngine.Transform::INTERNAL_get_position(VorunEngine.Vector3&)",
         reinterpret_cast<const void*>(&GetPosition)},
        {"VorunEngine.Transform::INTERNAL_get_rotation(VorunEngine.Quaternion&)",
         reinterpret_cast<const void*>(&GetRotation)},
        {"VorunEngine.Transform::INTERNAL_get_localScale(VorunEngine.Vector3&)",
         reinterpret_cast<const void*>(&GetLocalScale)},
        {"VorunEngine.GameObject::GetComponentFastPath(System.Type,System.IntPtr)",
         reinterpret_cast<const void*>(&FindComponent)},
        {"VorunEngine.Component::GetComponentFastPath(System.Type,System.IntPtr)",
         reinterpret_cast<const void*>(&FindSiblingComponent)},
        {"VorunEngine.Light::set_intensity(System.Single)", reinterpret_cast<const void*>(&SetIntensity)},
        {"VorunEngine.Light::set_colorTemperature(System.Single)", reinterpret_cast<const void*>(&SetTemperature)},
        {"VorunEngine.Matrix4x4::TRS_Injected", reinterpret_cast<const void*>(&TranslateAndScale)},
        {"VorunEngine.Camera::get_main()", reinterpret_cast<const void*>(&MainCamera)},
        {"VorunEngine.Application::set_targetFrameRate(System.Int32)", reinterpret_cast<const void*>(&SetFrameRate)},
        {"VorunEngine.Behaviour::set_enabled(System.Boolean)", reinterpret_cast<const void*>(&SetEnabled)},
        {"VorunEngine.Component::get_transform()", reinterpret_cast<const void*>(&TransformOfComponent)},
        {"VorunEngine.GameObject::SetActive(System.Boolean)", reinterpret_cast<const void*>(&SetActive)},
        {"VorunEngine.Camera::ScreenToViewportPoint_Injected(VorunEngine.Vector3&,VorunEngine.Vector3&)",
         reinterpret_cast<const void*>(&ScreenToViewport)},
        {"VorunEngine.Input::get_touchCount()", reinterpret_cast<const void*>(&TouchCount)},
        {"VorunEngine.Input::INTERNAL_CALL_GetTouch(System.Int32,VorunEngine.Touch&)",
         reinterpret_cast<const void*>(&GetTouch)},
    });
    // Assigning into the existing object keeps references from Get() valid while clearing the
    // maps, logs, hooks and preset answers. The handlers look the scene up on each call, so they
    // work on the emptied one.
    Get() = SceneStandIn{};
}
