/*
 * Answers the tween engine's native calls from plain C++ records, so that tests can set the state
 * beforehand and read it afterwards. InstallFakeEngineCalls binds functions of the Calls namespace
 * to call signatures, and these find the record behind a managed pointer through the maps of the
 * engine that g_Engine points to. That pointer must be set before an object is made or a call is
 * served. Time moves only in RunFakeFrame, which starts components, sends the update messages,
 * steps coroutines and then drops what was destroyed. ReleaseFakeEngine ends the life of the
 * records and of the handles that keep their managed objects alive.
 */
#pragma once
// Test and fuzz harness only: the engine's side of the calls the tween engine makes. Game objects
// with a transform (world and local position, local scale) and their components; adding a component
// wakes it as the engine does (Awake during the add); Destroy takes effect at the end of the frame;
// coroutines run as the engine's do (a first step at the start, a wait for seconds of scaled time,
// a wait for another coroutine, which one stopped by name never continues); messages sent to game
// objects are noted; the clock and the log are the test's.
#include "Managed/EngineApi/audio/AudioModuleClip.h"
#include "Managed/EngineApi/audio/AudioModuleSource.h"
#include "Managed/EngineApi/core/CoreModuleCoroutine.h"
#include "Managed/EngineApi/core/CoreModuleDebug.h"
#include "Managed/EngineApi/core/CoreModuleLighting.h"
#include "Managed/EngineApi/core/CoreModuleYieldInstructions.h"
#include "Managed/EngineApi/physics/PhysicsModuleColliders.h"
#include "Managed/PluginScripts/TweenEngine.h"
#include "Platform/Torvic/ClassLibrary/CorlibGenerics.h"
#include "Platform/Torvic/TorvicException.h"
#include "Platform/Torvic/TorvicInternal.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <initializer_list>
#include <map>
#include <set>
#include <string>
#include <unordered_map>
#include <vector>

namespace TweenTests
{
using namespace Managed;
namespace Api = Managed::VorunEngine;

// Owned by the engine's objects list and deleted in ReleaseFakeEngine. Tests hold references and
// pointers to it, so it is allocated singly and does not move when the list grows.
struct FakeObject
{
    Api::GameObject* gameObject = nullptr;
    Api::Transform* transform = nullptr;
    Api::Vector3 position{};
    // Independent of position: writing one leaves the other as it was, since no parent transform
    // is worked out. A test that needs both has to set both.
    Api::Vector3 localPosition{};
    Api::Vector3 localScale{1, 1, 1};
    // The rotation as the fake's Euler conversions encode it: the angles in radians in x, y, z.
    Api::Quaternion rotation{0, 0, 0, 1};
    // Turned a quarter turn about y: its own z axis is the world's x axis.
    bool quarterTurn = false;
    std::string name;
    // In the order they were added, which is also the order of messages and of lookups. Destroyed
    // ones stay listed until the end of the frame.
    std::vector<Api::Component*> components;
    // When set, GetComponent hands out a Rigidbody even though none is listed among the
    // components.
    bool hasRigidbody = false;
    std::vector<Api::Vector3> bodyMoves;
    // Filled in by the test and not owned here. The order is the index order that Child uses, and
    // a child has no link back to its parent.
    std::vector<FakeObject*> children;
    // A light component and its colour, when the object has one.
    bool hasLight = false;
    // Made by the first GetComponent that asks for it; hasLight alone decides whether that
    // happens.
    Api::Light* light = nullptr;
    Api::Color lightColor{};
};

// What the two gizmo calls were given, in order.
struct GizmoCall
{
    // Tells which fields count: from and to for a line, color for a colour change. The others stay
    // at zero.
    bool isLine;
    Api::Color color;
    Api::Vector3 from;
    Api::Vector3 to;
};

// Its place in a frame follows from three fields. With waitingOn set it is left to the other
// coroutine, with a wakeAt of zero or more it waits for the clock, and with neither it runs in the
// next frame's coroutine phase. Done overrides them all.
struct FakeRoutine
{
    Api::MonoBehaviour* owner = nullptr;
    // The method name it was started under, the only thing StopByName can match besides the owner.
    std::string name;
    Managed::System::Collections::IEnumerator* enumerator = nullptr;
    float wakeAt = -1.0f;             // a wait for seconds: the scaled time it ends
    FakeRoutine* waitingOn = nullptr; // a wait for another coroutine
    // Set both when the enumerator ends and when the coroutine is stopped, so one test keeps it
    // from being stepped again; stopped tells the two apart.
    bool done = false;
    bool stopped = false;
};

// An audio source's state; clips are four seconds long.
struct FakeAudio
{
    // These defaults are what a source has on first use, since AudioOf creates the entry on
    // demand.
    float volume = 1.0f;
    float pitch = 1.0f;
    Api::AudioClip* clip = nullptr;
    bool playOnAwake = true;
    std::vector<Api::AudioClip*> oneShots;
};

struct SentMessage
{
    Api::GameObject* receiver;
    std::string name;
    // Given a handle when the message is noted, so a test can still inspect it after later
    // allocations.
    Managed::System::Object* argument;
};

struct FakeEngine
{
    std::vector<FakeObject*> objects;
    // Holds added components and lights, but not transforms, which have a map of their own below.
    std::unordered_map<Api::Component*, FakeObject*> owners;
    // Entries are not taken out at the end of a frame, so IsDestroyed stays true for a component
    // from the Destroy call onwards.
    std::vector<Api::Object*> destroyed;
    std::vector<FakeRoutine*> routines;
    std::vector<SentMessage> messages;
    // Managed exceptions that left a message or a coroutine step, as the engine logs them, and
    // calls the fake could not serve.
    std::vector<std::string> exceptions;
    // A component enters this set at its first start phase, which is what keeps Start from running
    // twice.
    std::set<Api::Component*> started;
    // Holds what was switched off; a component missing from it counts as enabled, so new ones need
    // no entry.
    std::set<Api::Component*> disabled;
    // Each log entry as "<type> <text>".
    std::vector<std::string> logged;
    std::vector<GizmoCall> gizmos;
    float time = 0.0f;
    float deltaTime = 0.0f;
    float realTime = 0.0f;
    // Only its address is used. It goes into m_CachedPtr so that managed objects look backed by a
    // native one to the existence test.
    int native = 0;

    // An unknown component raises the managed null reference, which the managed code under test
    // can catch or pass on as it would a real one.
    FakeObject* OwnerOf(Api::Component* component)
    {
        auto found = owners.find(component);
        if (found == owners.end())
            TorvicRaiseNullReference();
        return found->second;
    }
    // GC handles of every managed object the fake keeps: the collector does not scan its records.
    std::vector<uint32_t> handles;
    std::unordered_map<Api::GameObject*, FakeObject*> byGameObject;
    std::unordered_map<Api::Transform*, FakeObject*> byTransform;
    std::unordered_map<Api::AudioSource*, FakeAudio> audio;

    // An object the fake does not know is a destroyed one to the engine's bindings.
    FakeObject* ObjectOf(Api::GameObject* gameObject)
    {
        auto found = byGameObject.find(gameObject);
        if (found == byGameObject.end())
            TorvicRaiseNullReference();
        return found->second;
    }
};

// Every helper below reads it without a null check. The test has to point it at a live FakeEngine
// first and keep that engine until ReleaseFakeEngine has run.
inline FakeEngine* g_Engine = nullptr;

// Keeps a managed object alive while the fake engine holds it.
template <class T> T* Kept(T* object)
{
    // Null passes through without a handle, so optional arguments can be wrapped directly. The
    // same object kept twice gets two handles, and both are freed at the end.
    if (object != nullptr)
        g_Engine->handles.push_back(torvic_gchandle_new(reinterpret_cast<TorvicObject*>(object), false));
    return object;
}

inline TorvicArrayOf<Managed::System::Object*>* Items(std::initializer_list<Managed::System::Object*> items)
{
    auto* array = Managed::System::Collections::Generic::TorvicNewArrayOf<Managed::System::Object*>(
        static_cast<int32_t>(items.size()));
    // The array follows the order of the list, which is what lets a caller write keys and values
    // in turn. A null item is stored as null.
    int32_t i = 0;
    for (Managed::System::Object* item : items)
        TorvicArrayAt(array, i++) = item;
    return array;
}

// For managed classes that have an m_CachedPtr. The object gets a handle at once, because the
// fake's records are the only place that will refer to it.
template <class T> T* NewManaged()
{
    auto* object = Kept(reinterpret_cast<T*>(torvic_object_new(TorvicClassOf<T>())));
    object->m_CachedPtr = &g_Engine->native;
    return object;
}

// Searches from the object's own class up through its parents, so a derived method is found before
// the one it replaces. Overloads that take parameters are passed over.
inline const TorvicMethod* MethodNamed(const TorvicClass* klass, const char* name)
{
    for (; klass != nullptr; klass = klass->parent)
        for (const TorvicMethod* method : klass->methods)
            if (std::strcmp(method->name, name) == 0 && method->parameterCount == 0)
                return method;
    return nullptr;
}

// Records "<class>: <message>", with nothing after the colon when the exception has no message.
inline void NoteException(const TorvicManagedException& e)
{
    auto* exception = reinterpret_cast<Managed::System::Exception*>(e.GetObject());
    g_Engine->exceptions.push_back(std::string(exception->klass->name) + ": " +
                                   (exception->_message != nullptr ? TorvicStringToUtf8(exception->_message) : ""));
}

// Sends a message without arguments as the engine does: a managed exception is noted.
inline void SendMessage(Api::Object* target, const char* name)
{
    const TorvicMethod* method = MethodNamed(target->klass, name);
    // A class without the method simply does not take part, as with a component that has no
    // FixedUpdate; nothing is noted.
    if (method == nullptr)
        return;
    // The invoke call hands the exception back here instead of throwing it, so one failing
    // component does not end the frame for the rest. The note starts with the method's name.
    TorvicObject* exception = nullptr;
    torvic_runtime_invoke_api(method, target, nullptr, &exception);
    if (exception != nullptr)
        g_Engine->exceptions.push_back(std::string(name) + ": " + exception->klass->name);
}

namespace Calls
{
inline Api::Component* AddComponent(Api::GameObject* self, Managed::System::Type* type)
{
    FakeObject* owner = g_Engine->ObjectOf(self);
    auto* component = Kept(reinterpret_cast<Api::Component*>(torvic_object_new(type->_impl)));
    component->m_CachedPtr = &g_Engine->native;
    // The component is listed and given its owner before Awake is sent, because Awake may ask for
    // its game object or transform, and OwnerOf would raise a null reference for it otherwise.
    owner->components.push_back(component);
    g_Engine->owners[component] = owner;
    SendMessage(component, "Awake");
    return component;
}
inline Api::Component* GetComponent(Api::GameObject* self, Managed::System::Type* type)
{
    FakeObject* owner = g_Engine->ObjectOf(self);
    // Answered from the flag with a new object for each call, so two results are not the same
    // pointer.
    if (type->_impl == TorvicClassOf<Api::Rigidbody>() && owner->hasRigidbody)
        return NewManaged<Api::Rigidbody>();
    if (type->_impl == TorvicClassOf<Api::Light>() && owner->hasLight)
    {
        // Made once and then reused. Its entry in owners is what lets the colour calls get from
        // the light back to the object's lightColor.
        if (owner->light == nullptr)
        {
            owner->light = NewManaged<Api::Light>();
            g_Engine->owners[owner->light] = owner;
        }
        return owner->light;
    }
    // An exact class match: a component of a derived class is not found when its base is asked
    // for. Among several of one class the first added wins.
    for (Api::Component* component : owner->components)
        if (component->klass == type->_impl)
            return component;
    return nullptr;
}
inline Api::GameObject* ComponentGameObject(Api::Component* self)
{
    // Transforms come first because owners does not list them; a transform passed on to OwnerOf
    // would raise a null reference.
    auto transform = g_Engine->byTransform.find(reinterpret_cast<Api::Transform*>(self));
    if (transform != g_Engine->byTransform.end())
        return transform->second->gameObject;
    return g_Engine->OwnerOf(self)->gameObject;
}
inline Api::Transform* ComponentTransform(Api::Component* self) { return g_Engine->OwnerOf(self)->transform; }
inline Api::Transform* GameObjectTransform(Api::GameObject* self) { return g_Engine->ObjectOf(self)->transform; }
// The delay is ignored. The object is only noted here: messages and coroutine steps skip a noted
// component from now on, while RunFakeFrame takes it off its object later.
inline void Destroy(Api::Object* object, float) { g_Engine->destroyed.push_back(object); }
inline bool IsMonoBehaviour(Api::Object*) { return true; }
inline FakeAudio& AudioOf(Api::AudioSource* self)
{
    if (self == nullptr)
        TorvicRaiseNullReference();
    // The index operator creates a default state for a source seen for the first time. The
    // reference stays valid when other sources are added, since an unordered_map does not move its
    // elements.
    return g_Engine->audio[self];
}
inline float GetVolume(Api::AudioSource* self) { return AudioOf(self).volume; }
inline void SetVolume(Api::AudioSource* self, float value) { AudioOf(self).volume = value; }
inline float GetPitch(Api::AudioSource* self) { return AudioOf(self).pitch; }
inline void SetPitch(Api::AudioSource* self, float value) { AudioOf(self).pitch = value; }
inline Api::AudioClip* GetClip(Api::AudioSource* self) { return AudioOf(self).clip; }
inline void SetClip(Api::AudioSource* self, Api::AudioClip* clip) { AudioOf(self).clip = clip; }
inline void SetPlayOnAwake(Api::AudioSource* self, bool value) { AudioOf(self).playOnAwake = value; }
// The clip is noted and the volume scale dropped. Nothing plays, so the source's own clip stays as
// it was.
inline void PlayOneShot(Api::AudioSource* self, Api::AudioClip* clip, float) { AudioOf(self).oneShots.push_back(clip); }
inline float ClipLength(Api::AudioClip*) { return 4.0f; }
inline bool ClipAmbisonic(Api::AudioClip*) { return false; }

// Steps a coroutine and reads what it waits for next.
inline void StepRoutine(FakeRoutine* routine)
{
    // Last step's wait is cleared first. If it stayed, a coroutine that now yields null would
    // still look as if it were waiting for the old time or the old coroutine.
    routine->wakeAt = -1.0f;
    routine->waitingOn = nullptr;
    // Stays false when MoveNext throws, so a failing coroutine is noted and then treated as
    // finished, and its waiter goes on.
    bool more = false;
    try
    {
        more = TorvicCallVirtual<&Managed::System::Collections::IEnumerator::MoveNext>(routine->enumerator);
    }
    catch (const TorvicManagedException& e)
    {
        NoteException(e);
    }
    if (!more)
    {
        // A finishing coroutine resumes its waiter inside its own last step.
        routine->done = true;
        // An index loop, because a resumed waiter may start further coroutines and so grow the
        // vector, which would break an iterator. The step can recurse: a waiter that finishes
        // resumes its own waiter in turn.
        for (size_t i = 0; i < g_Engine->routines.size(); ++i)
            if (FakeRoutine* waiter = g_Engine->routines[i]; waiter->waitingOn == routine && !waiter->done)
                StepRoutine(waiter);
        return;
    }
    Managed::System::Object* current =
        TorvicCallVirtual<&Managed::System::Collections::IEnumerator::get_Current>(routine->enumerator);
    // A null yield leaves both waits clear, which means the next frame. A yielded object of a
    // class not tested below is treated the same way.
    if (current == nullptr)
        return;
    // The wait counts from the scaled time of this step: at 2.0 a wait of 0.5 gives a wakeAt of
    // 2.5, and the first frame whose clock reaches that resumes it.
    if (current->klass == TorvicClassOf<Api::WaitForSeconds>())
        routine->wakeAt = g_Engine->time + reinterpret_cast<Api::WaitForSeconds*>(current)->seconds;
    else if (current->klass == TorvicClassOf<Api::Coroutine>())
        routine->waitingOn = static_cast<FakeRoutine*>(reinterpret_cast<Api::Coroutine*>(current)->nativeHandle);
}

inline Api::Coroutine* StartRoutine(Api::MonoBehaviour* owner, const std::string& name,
                                    Managed::System::Collections::IEnumerator* enumerator)
{
    auto* routine = new FakeRoutine{owner, name, Kept(enumerator)};
    // Listed before its first step, so that code running inside that step can already find it by
    // name and stop it.
    g_Engine->routines.push_back(routine);
    StepRoutine(routine);
    auto* handle = reinterpret_cast<Api::Coroutine*>(torvic_object_new(TorvicClassOf<Api::Coroutine>()));
    // The link that StepRoutine follows when another coroutine yields this handle. It points at
    // the record, which lives until ReleaseFakeEngine.
    handle->nativeHandle = routine;
    return handle;
}

inline Api::Coroutine* StartByName(Api::MonoBehaviour* self, TorvicString* name, Managed::System::Object*)
{
    const std::string text = TorvicStringToUtf8(name);
    const TorvicMethod* method = MethodNamed(self->klass, text.c_str());
    // A missing method goes into exceptions and null is returned, so a mistyped name shows up in
    // the test's list instead of passing unnoticed.
    if (method == nullptr)
    {
        g_Engine->exceptions.push_back("no coroutine method " + text);
        return nullptr;
    }
    TorvicObject* exception = nullptr;
    // For an iterator method this call only creates the enumerator; its body first runs in
    // StartRoutine. The argument of the managed call is ignored, since only methods without
    // parameters are looked up.
    TorvicObject* enumerator = torvic_runtime_invoke_api(method, self, nullptr, &exception);
    if (exception != nullptr || enumerator == nullptr)
    {
        g_Engine->exceptions.push_back("coroutine " + text + " did not start");
        return nullptr;
    }
    return StartRoutine(self, text, reinterpret_cast<Managed::System::Collections::IEnumerator*>(enumerator));
}

// Stops every unfinished coroutine of that name on this owner, not just the latest. Waiters are
// left alone: done is set here without the walk that StepRoutine makes at a normal end.
inline void StopByName(Api::MonoBehaviour* self, TorvicString* name)
{
    const std::string text = TorvicStringToUtf8(name);
    for (FakeRoutine* routine : g_Engine->routines)
        if (routine->owner == self && routine->name == text && !routine->done)
            routine->done = routine->stopped = true;
}

inline void SendMessageTo(Api::GameObject* self, TorvicString* name, Managed::System::Object* argument,
                          Api::SendMessageOptions)
{
    // Only noted, not delivered: no method of the receiver runs, so a test checks callbacks by
    // reading this list.
    g_Engine->messages.push_back({self, TorvicStringToUtf8(name), Kept(argument)});
}

inline void GetComponents(Api::Component* self, Managed::System::Type* type, Managed::System::Object* results)
{
    auto* list = reinterpret_cast<Managed::System::Collections::Generic::List<Managed::System::Object*>*>(results);
    // Appends to the list the caller passed and does not clear it. The class has to match exactly,
    // as in GetComponent.
    for (Api::Component* component : g_Engine->OwnerOf(self)->components)
        if (component->klass == type->_impl)
            list->Add(reinterpret_cast<Managed::System::Object*>(component));
}

inline void MovePosition(Api::Rigidbody* self, Api::Vector3* position)
{
    for (FakeObject* object : g_Engine->objects)
        if (object->hasRigidbody)
            object->bodyMoves.push_back(*position);
    (void)self;
}
inline float Time() { return g_Engine->time; }
inline float DeltaTime() { return g_Engine->deltaTime; }
inline float RealTime() { return g_Engine->realTime; }
inline FakeObject* TransformOwner(Api::Transform* self)
{
    auto found = g_Engine->byTransform.find(self);
    if (found == g_Engine->byTransform.end())
        TorvicRaiseNullReference();
    return found->second;
}
inline Managed::System::Array* GetComponentsArray(Api::GameObject* self, Managed::System::Type* type, bool, bool, bool,
                                                  bool, Managed::System::Object*)
{
    // Collected first because a managed array needs its length when it is made. With no match the
    // caller gets an empty array, not null.
    std::vector<Api::Component*> found;
    for (Api::Component* component : g_Engine->ObjectOf(self)->components)
        if (component->klass == type->_impl)
            found.push_back(component);
    auto* array = reinterpret_cast<TorvicArrayOf<Api::Component*>*>(torvic_array_new(type->_impl, found.size()));
    for (size_t i = 0; i < found.size(); ++i)
        TorvicArrayAt(array, static_cast<int32_t>(i)) = found[i];
    return reinterpret_cast<Managed::System::Array*>(array);
}
// Enabling a disabled component sends OnEnable, as the engine does.
inline void SetEnabled(Api::Behaviour* self, bool value)
{
    // Switching off only records the fact; no OnDisable is sent.
    if (!value)
    {
        g_Engine->disabled.insert(self);
        return;
    }
    // Erase returns 0 for a component that was not disabled, so enabling it again sends nothing.
    if (g_Engine->disabled.erase(self) != 0)
        SendMessage(self, "OnEnable");
}
inline int32_t ChildCount(Api::Transform* self) { return static_cast<int32_t>(TransformOwner(self)->children.size()); }
inline Api::Transform* Child(Api::Transform* self, int32_t index)
{
    // The index is checked by at(), which throws a C++ out_of_range, not a managed exception.
    return TransformOwner(self)->children.at(static_cast<size_t>(index))->transform;
}
inline void RecordGizmoLine(Api::Vector3* from, Api::Vector3* to)
{
    g_Engine->gizmos.push_back({true, {}, *from, *to});
}
inline void RecordGizmoColor(Api::Color* value) { g_Engine->gizmos.push_back({false, *value, {}, {}}); }

// A game object made by script code: a new record with its own transform.
inline void CreateGameObject(Api::GameObject* self, TorvicString* name)
{
    // Does for a script-made object what MakeObject does for a test's. The managed object already
    // exists, so it is only kept and registered, and its record starts at the origin. Without the
    // two map entries the next call on it would raise a null reference.
    auto* object = new FakeObject;
    object->name = name != nullptr ? TorvicStringToUtf8(name) : "";
    object->gameObject = Kept(self);
    self->m_CachedPtr = &g_Engine->native;
    object->transform = NewManaged<Api::Transform>();
    g_Engine->objects.push_back(object);
    g_Engine->byGameObject[self] = object;
    g_Engine->byTransform[object->transform] = object;
}
inline void GetLightColor(Api::Light* self, Api::Color* out) { *out = g_Engine->OwnerOf(self)->lightColor; }
inline void SetLightColor(Api::Light* self, Api::Color* value) { g_Engine->OwnerOf(self)->lightColor = *value; }
// Names game objects only.
inline void SetObjectName(Api::Object* self, TorvicString* name)
{
    // Naming something else, a component for instance, finds no entry and is ignored.
    if (auto found = g_Engine->byGameObject.find(reinterpret_cast<Api::GameObject*>(self));
        found != g_Engine->byGameObject.end())
        found->second->name = TorvicStringToUtf8(name);
}
// Faces the point: pitch about x and yaw about y, no roll, in the fake's radian encoding.
inline void LookAtPoint(Api::Transform* self, Api::Vector3* point, Api::Vector3*)
{
    FakeObject* object = TransformOwner(self);
    const float dx = point->x - object->position.x;
    const float dy = point->y - object->position.y;
    const float dz = point->z - object->position.z;
    // For an object at the origin, the point (0, 1, 1) gives a pitch of -atan2(1, 1), about
    // -0.785, and no yaw, while (1, 0, 0) gives no pitch and a yaw of about 1.571. The minus makes
    // a point above the object a negative pitch. The up vector is ignored.
    object->rotation = {-std::atan2(dy, std::sqrt(dx * dx + dz * dz)), std::atan2(dx, dz), 0.0f, 1.0f};
}
inline void GetPosition(Api::Transform* self, Api::Vector3* out) { *out = TransformOwner(self)->position; }
inline void SetPosition(Api::Transform* self, Api::Vector3* value) { TransformOwner(self)->position = *value; }
inline void GetLocalPosition(Api::Transform* self, Api::Vector3* out) { *out = TransformOwner(self)->localPosition; }
inline void SetLocalPosition(Api::Transform* self, Api::Vector3* value)
{
    TransformOwner(self)->localPosition = *value;
}
inline void GetRotation(Api::Transform* self, Api::Quaternion* out) { *out = TransformOwner(self)->rotation; }
inline void SetRotation(Api::Transform* self, Api::Quaternion* value) { TransformOwner(self)->rotation = *value; }
// The angles are stored as they are, with w at 1, so ToEulerRad returns exactly what went in. Such
// a value is no true rotation: multiplying or blending it as a quaternion gives no meaningful
// angles.
inline void FromEulerRad(Api::Vector3* euler, Api::Quaternion* out) { *out = {euler->x, euler->y, euler->z, 1}; }
inline void ToEulerRad(Api::Quaternion* rotation, Api::Vector3* out) { *out = {rotation->x, rotation->y, rotation->z}; }
// Looks at quarterTurn and not at rotation. With the flag set (0, 0, 1) becomes (1, 0, 0), and (1,
// 0, 0) becomes (0, 0, -1); without it the direction comes back unchanged.
inline void TransformDirection(Api::Transform* self, Api::Vector3* direction, Api::Vector3* out)
{
    *out = TransformOwner(self)->quarterTurn ? Api::Vector3{direction->z, direction->y, -direction->x} : *direction;
}
// The top of the range: the largest offset a jitter can draw.
inline float RandomRange(float, float max) { return max; }
inline void RecordLog(Api::LogType type, TorvicString* text, Api::Object*)
{
    // The type is written as its number, so a test that looks for an entry has to compare against
    // the numeric value of the LogType.
    g_Engine->logged.push_back(std::to_string(static_cast<int32_t>(type)) + " " + TorvicStringToUtf8(text));
}
inline void GetLocalScale(Api::Transform* self, Api::Vector3* out) { *out = TransformOwner(self)->localScale; }
inline void SetLocalScale(Api::Transform* self, Api::Vector3* value) { TransformOwner(self)->localScale = *value; }
} // namespace Calls

// Registers the fake's side of every call the tween engine makes, by signature.
inline void InstallFakeEngineCalls()
{
    // The casts drop the function types, so the compiler cannot compare a function with its
    // signature text. When either changes, match them by hand: the instance comes first, a
    // by-reference parameter arrives as a pointer, and a value returned through one is written to
    // it.
    const std::pair<const char*, const void*> calls[] = {
        {"VorunEngine.GameObject::Internal_AddComponentWithType(System.Type)",
         reinterpret_cast<const void*>(&Calls::AddComponent)},
        {"VorunEngine.GameObject::GetComponent(System.Type)", reinterpret_cast<const void*>(&Calls::GetComponent)},
        {"VorunEngine.GameObject::get_transform()", reinterpret_cast<const void*>(&Calls::GameObjectTransform)},
        {"VorunEngine.Component::get_gameObject()", reinterpret_cast<const void*>(&Calls::ComponentGameObject)},
        {"VorunEngine.Component::get_transform()", reinterpret_cast<const void*>(&Calls::ComponentTransform)},
        {"VorunEngine.Object::Destroy(VorunEngine.Object,System.Single)",
         reinterpret_cast<const void*>(&Calls::Destroy)},
        {"VorunEngine.Time::get_time()", reinterpret_cast<const void*>(&Calls::Time)},
        {"VorunEngine.Time::get_deltaTime()", reinterpret_cast<const void*>(&Calls::DeltaTime)},
        {"VorunEngine.Time::get_realtimeSinceStartup()", reinterpret_cast<const void*>(&Calls::RealTime)},
        {"VorunEngine.Transform::INTERNAL_get_position(VorunEngine.Vector3&)",
         reinterpret_cast<const void*>(&Calls::GetPosition)},
        {"VorunEngine.Transform::INTERNAL_set_position(VorunEngine.Vector3&)",
         reinterpret_cast<const void*>(&Calls::SetPosition)},
        {"VorunEngine.Transform::INTERNAL_get_localPosition(VorunEngine.Vector3&)",
         reinterpret_cast<const void*>(&Calls::GetLocalPosition)},
        {"VorunEngine.Transform::INTERNAL_set_localPosition(VorunEngine.Vector3&)",
         reinterpret_cast<const void*>(&Calls::SetLocalPosition)},
        {"VorunEngine.Transform::INTERNAL_get_localScale(VorunEngine.Vector3&)",
         reinterpret_cast<const void*>(&Calls::GetLocalScale)},
        {"VorunEngine.Transform::INTERNAL_set_localScale(VorunEngine.Vector3&)",
         reinterpret_cast<const void*>(&Calls::SetLocalScale)},
        {"VorunEngine.Transform::INTERNAL_get_rotation(VorunEngine.Quaternion&)",
         reinterpret_cast<const void*>(&Calls::GetRotation)},
        {"VorunEngine.Transform::INTERNAL_set_rotation(VorunEngine.Quaternion&)",
         reinterpret_cast<const void*>(&Calls::SetRotation)},
        {"VorunEngine.Quaternion::Internal_FromEulerRad_Injected(VorunEngine.Vector3&,VorunEngine.Quaternion&)",
         reinterpret_cast<const void*>(&Calls::FromEulerRad)},
        {"VorunEngine.Quaternion::Internal_ToEulerRad_Injected(VorunEngine.Quaternion&,VorunEngine.Vector3&)",
         reinterpret_cast<const void*>(&Calls::ToEulerRad)},
        {"VorunEngine.Transform::INTERNAL_CALL_TransformDirection(VorunEngine.Transform,VorunEngine.Vector3&,"
         "VorunEngine.Vector3&)",
         reinterpret_cast<const void*>(&Calls::TransformDirection)},
        {"VorunEngine.Random::Range(System.Single,System.Single)", reinterpret_cast<const void*>(&Calls::RandomRange)},
        {"VorunEngine.AudioSource::get_volume()", reinterpret_cast<const void*>(&Calls::GetVolume)},
        {"VorunEngine.AudioSource::set_volume(System.Single)", reinterpret_cast<const void*>(&Calls::SetVolume)},
        {"VorunEngine.AudioSource::get_pitch()", reinterpret_cast<const void*>(&Calls::GetPitch)},
        {"VorunEngine.AudioSource::set_pitch(System.Single)", reinterpret_cast<const void*>(&Calls::SetPitch)},
        {"VorunEngine.AudioSource::get_clip()", reinterpret_cast<const void*>(&Calls::GetClip)},
        {"VorunEngine.AudioSource::set_clip(VorunEngine.AudioClip)", reinterpret_cast<const void*>(&Calls::SetClip)},
        {"VorunEngine.AudioSource::set_playOnAwake(System.Boolean)",
         reinterpret_cast<const void*>(&Calls::SetPlayOnAwake)},
        {"VorunEngine.AudioSource::PlayOneShotHelper(VorunEngine.AudioClip,System.Single)",
         reinterpret_cast<const void*>(&Calls::PlayOneShot)},
        {"VorunEngine.AudioClip::get_length()", reinterpret_cast<const void*>(&Calls::ClipLength)},
        {"VorunEngine.AudioClip::get_ambisonic()", reinterpret_cast<const void*>(&Calls::ClipAmbisonic)},
        {"VorunEngine.MonoBehaviour::IsObjectMonoBehaviour(VorunEngine.Object)",
         reinterpret_cast<const void*>(&Calls::IsMonoBehaviour)},
        {"VorunEngine.MonoBehaviour::StartCoroutineManaged(System.String,System.Object)",
         reinterpret_cast<const void*>(&Calls::StartByName)},
        {"VorunEngine.MonoBehaviour::StopCoroutine(System.String)", reinterpret_cast<const void*>(&Calls::StopByName)},
        {"VorunEngine.GameObject::SendMessage(System.String,System.Object,VorunEngine.SendMessageOptions)",
         reinterpret_cast<const void*>(&Calls::SendMessageTo)},
        {"VorunEngine.Component::GetComponentsForListInternal(System.Type,System.Object)",
         reinterpret_cast<const void*>(&Calls::GetComponents)},
        {"VorunEngine.Rigidbody::INTERNAL_CALL_MovePosition(VorunEngine.Rigidbody,VorunEngine.Vector3&)",
         reinterpret_cast<const void*>(&Calls::MovePosition)},
        {"VorunEngine.DebugLogHandler::Internal_Log", reinterpret_cast<const void*>(&Calls::RecordLog)},
        {"VorunEngine.GameObject::GetComponentsInternal(System.Type,System.Boolean,System.Boolean,System.Boolean,"
         "System.Boolean,System.Object)",
         reinterpret_cast<const void*>(&Calls::GetComponentsArray)},
        {"VorunEngine.GameObject::Internal_CreateGameObject(VorunEngine.GameObject,System.String)",
         reinterpret_cast<const void*>(&Calls::CreateGameObject)},
        {"VorunEngine.Object::SetName(VorunEngine.Object,System.String)",
         reinterpret_cast<const void*>(&Calls::SetObjectName)},
        {"VorunEngine.Light::get_color_Injected(VorunEngine.Color&)",
         reinterpret_cast<const void*>(&Calls::GetLightColor)},
        {"VorunEngine.Light::set_color_Injected(VorunEngine.Color&)",
         reinterpret_cast<const void*>(&Calls::SetLightColor)},
        {"VorunEngine.Transform::INTERNAL_CALL_LookAt(VorunEngine.Transform,VorunEngine.Vector3&,VorunEngine.Vector3&)",
         reinterpret_cast<const void*>(&Calls::LookAtPoint)},
        {"VorunEngine.Behaviour::set_enabled(System.Boolean)", reinterpret_cast<const void*>(&Calls::SetEnabled)},
        {"VorunEngine.Transform::get_childCount()", reinterpret_cast<const void*>(&Calls::ChildCount)},
        {"VorunEngine.Transform::GetChild(System.Int32)", reinterpret_cast<const void*>(&Calls::Child)},
        // The test executable's own recording binding of the gizmo calls, which the player leaves empty.
        {"VorunEngine.Gizmos::INTERNAL_CALL_DrawLine(VorunEngine.Vector3&,VorunEngine.Vector3&)",
         reinterpret_cast<const void*>(&Calls::RecordGizmoLine)},
        {"VorunEngine.Gizmos::INTERNAL_set_color(VorunEngine.Color&)",
         reinterpret_cast<const void*>(&Calls::RecordGizmoColor)},
    };
    // The names are string literals, so they remain valid after this local table is gone.
    for (const auto& [name, function] : calls)
        torvic_add_internal_call(name, function);
}

// The position is the world one; the local position stays at zero and the scale at one. The
// reference is good until ReleaseFakeEngine deletes the record.
inline FakeObject& MakeObject(Api::Vector3 position = {})
{
    auto* object = new FakeObject;
    object->gameObject = NewManaged<Api::GameObject>();
    object->transform = NewManaged<Api::Transform>();
    object->position = position;
    g_Engine->objects.push_back(object);
    g_Engine->byGameObject[object->gameObject] = object;
    g_Engine->byTransform[object->transform] = object;
    return *object;
}

// Gives the object another transform (a rect transform, say) in place of its own.
inline void ReplaceTransform(FakeObject& object, Api::Transform* transform)
{
    // The old entry goes first, and from then on a call on the old transform raises a null
    // reference. Left in place, it would still lead to this object and two transforms would answer
    // for it.
    g_Engine->byTransform.erase(object.transform);
    object.transform = transform;
    g_Engine->byTransform[transform] = &object;
}

inline void ReleaseFakeEngine()
{
    // The lookup maps keep their entries, which point at deleted records after this. No binding
    // may therefore be called on this engine once it has been released.
    for (FakeObject* object : g_Engine->objects)
        delete object;
    for (FakeRoutine* routine : g_Engine->routines)
        delete routine;
    g_Engine->objects.clear();
    g_Engine->routines.clear();
    // Freed after the records that referred to the objects are gone; from here on the collector
    // may reclaim them.
    for (uint32_t handle : g_Engine->handles)
        torvic_gchandle_free(handle);
    g_Engine->handles.clear();
}

inline bool IsDestroyed(Api::Object* object)
{
    return std::find(g_Engine->destroyed.begin(), g_Engine->destroyed.end(), object) != g_Engine->destroyed.end();
}

// The engine's start phase for components added since the last one: Start, run as a coroutine.
inline void StartNewComponents()
{
    // Starting a component can create objects and add components. The index copes with a growing
    // objects list, and the inner loop walks a copy because the component list itself may change.
    // What joins an object already passed waits for the next start phase.
    for (size_t o = 0; o < g_Engine->objects.size(); ++o)
        for (Api::Component* component : std::vector<Api::Component*>(g_Engine->objects[o]->components))
            if (g_Engine->started.insert(component).second && !IsDestroyed(component))
            {
                const TorvicMethod* start = MethodNamed(component->klass, "Start");
                // No Start is normal and not noted. The component is already in the started set,
                // so it is not looked at again.
                if (start == nullptr)
                    continue;
                TorvicObject* exception = nullptr;
                TorvicObject* enumerator = torvic_runtime_invoke_api(start, component, nullptr, &exception);
                // A null result counts as a failure as well: Start is expected to return an
                // enumerator, so a plain void Start would be noted here.
                if (exception != nullptr || enumerator == nullptr)
                {
                    g_Engine->exceptions.push_back("Start did not run");
                    continue;
                }
                Calls::StartRoutine(reinterpret_cast<Api::MonoBehaviour*>(component), "Start",
                                    reinterpret_cast<Managed::System::Collections::IEnumerator*>(enumerator));
            }
}

// One frame of `dt` seconds: the start phase, the fixed step (one per frame, of the same length),
// Update, the coroutines that are due, then the destruction of the frame's destroyed components.
// Disabled (paused) components get no messages.
inline void RunFakeFrame(float dt)
{
    // Runs before deltaTime is set, so the first step of a Start coroutine still sees the previous
    // frame's length.
    StartNewComponents();
    g_Engine->deltaTime = dt;
    // The message is the outer loop: all objects get FixedUpdate before the first Update goes out.
    // Destroyed and disabled are tested just before each send, so a component that an earlier one
    // destroyed or paused in the same pass is skipped.
    for (const char* message : {"FixedUpdate", "Update"})
        for (size_t o = 0; o < g_Engine->objects.size(); ++o)
            for (Api::Component* component : std::vector<Api::Component*>(g_Engine->objects[o]->components))
                if (!IsDestroyed(component) && g_Engine->disabled.count(component) == 0)
                    SendMessage(component, message);
    // The clocks move between Update and the coroutines. In a first frame of 0.1 Update still
    // reads a time of 0, while a coroutine reads 0.1 and a wait of 0.1 begun at 0 is due. Both
    // clocks advance by the same amount, as there is no time scale here.
    g_Engine->time += dt;
    g_Engine->realTime += dt;
    // By index, because a step can start new coroutines. These join the end of the list, and one
    // without a wait is stepped again in this same pass.
    for (size_t i = 0; i < g_Engine->routines.size(); ++i)
    {
        FakeRoutine* routine = g_Engine->routines[i];
        // A coroutine whose owner was destroyed is passed over without being marked done, so
        // anything waiting on it is not resumed.
        if (routine->done || IsDestroyed(routine->owner))
            continue;
        // A waiter is resumed by the coroutine it waits on, never by the frame.
        if (routine->waitingOn == nullptr && (routine->wakeAt < 0.0f || g_Engine->time >= routine->wakeAt))
            Calls::StepRoutine(routine);
    }
    // Left until the loops over the components are finished. Only the fake's lists change: the
    // managed objects stay alive through their handles, so a test can still read a tween that has
    // ended.
    for (FakeObject* object : g_Engine->objects)
        std::erase_if(object->components, [](Api::Component* c) { return IsDestroyed(c); });
    // A destroyed game object is gone to the engine's existence test from the end of the frame.
    for (Api::Object* object : g_Engine->destroyed)
        if (g_Engine->byGameObject.count(reinterpret_cast<Api::GameObject*>(object)) != 0)
            object->m_CachedPtr = nullptr;
}
} // namespace TweenTests
