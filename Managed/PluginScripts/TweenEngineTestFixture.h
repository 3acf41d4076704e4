#pragma once
// Test-only: the engine's side of the calls the tween engine makes, kept by the test. Game objects
// with a transform (world position only) and their components; adding a component wakes it as the
// engine does (Awake during the add); Destroy is noted; the clock and the log are the test's.
#include "Managed/EngineApi/core/CoreModuleValueTestHelpers.h"
#include "Managed/EngineApi/physics/PhysicsModuleColliders.h"
#include "Managed/PluginScripts/TweenEngine.h"
#include "Platform/Torvic/TorvicInternal.h"
#include "Runtime/Scripting/ScriptingTestClasses.h"

#include <gtest/gtest.h>

#include <cstring>
#include <map>
#include <string>
#include <vector>

namespace TweenTests
{
using namespace Managed;
namespace Api = Managed::VorunEngine;

struct FakeObject
{
    Api::GameObject* gameObject = nullptr;
    Api::Transform* transform = nullptr;
    Api::Vector3 position{};
    std::vector<Api::Component*> components;
    bool hasRigidbody = false;
};

struct FakeEngine
{
    std::vector<FakeObject*> objects;
    std::map<Api::Component*, FakeObject*> owners;
    std::vector<Api::Object*> destroyed;
    float time = 0.0f;
    float deltaTime = 0.0f;
    float realTime = 0.0f;
    int native = 0;

    FakeObject* OwnerOf(Api::Component* component) { return owners.at(component); }
    FakeObject* ObjectOf(Api::GameObject* gameObject)
    {
        for (FakeObject* object : objects)
            if (object->gameObject == gameObject)
                return object;
        return nullptr;
    }
};

inline FakeEngine* g_Engine = nullptr;

template <class T> T* NewManaged()
{
    auto* object = reinterpret_cast<T*>(torvic_object_new(TorvicClassOf<T>()));
    object->m_CachedPtr = &g_Engine->native;
    return object;
}

inline const TorvicMethod* MethodNamed(const TorvicClass* klass, const char* name)
{
    for (; klass != nullptr; klass = klass->parent)
        for (const TorvicMethod* method : klass->methods)
            if (std::strcmp(method->name, name) == 0 && method->parameterCount == 0)
                return method;
    return nullptr;
}

// Sends a message without arguments as the engine does: a managed exception is the test's failure.
inline void SendMessage(Api::Object* target, const char* name)
{
    const TorvicMethod* method = MethodNamed(target->klass, name);
    ASSERT_NE(method, nullptr) << name;
    TorvicObject* exception = nullptr;
    torvic_runtime_invoke_api(method, target, nullptr, &exception);
    EXPECT_EQ(exception, nullptr) << name;
}

namespace Calls
{
inline Api::Component* AddComponent(Api::GameObject* self, Managed::System::Type* type)
{
    FakeObject* owner = g_Engine->ObjectOf(self);
    auto* component = reinterpret_cast<Api::Component*>(torvic_object_new(type->_impl));
    component->m_CachedPtr = &g_Engine->native;
    owner->components.push_back(component);
    g_Engine->owners[component] = owner;
    SendMessage(component, "Awake");
    return component;
}
inline Api::Component* GetComponent(Api::GameObject* self, Managed::System::Type* type)
{
    FakeObject* owner = g_Engine->ObjectOf(self);
    if (type->_impl == TorvicClassOf<Api::Rigidbody>() && owner->hasRigidbody)
        return NewManaged<Api::Rigidbody>();
    return nullptr;
}
inline Api::GameObject* ComponentGameObject(Api::Component* self) { return g_Engine->OwnerOf(self)->gameObject; }
inline Api::Transform* ComponentTransform(Api::Component* self) { return g_Engine->OwnerOf(self)->transform; }
inline Api::Transform* GameObjectTransform(Api::GameObject* self) { return g_Engine->ObjectOf(self)->transform; }
inline void Destroy(Api::Object* object, float) { g_Engine->destroyed.push_back(object); }
inline float Time() { return g_Engine->time; }
inline float DeltaTime() { return g_Engine->deltaTime; }
inline float RealTime() { return g_Engine->realTime; }
inline FakeObject* TransformOwner(Api::Transform* self)
{
    for (FakeObject* object : g_Engine->objects)
        if (object->transform == self)
            return object;
    return nullptr;
}
inline void GetPosition(Api::Transform* self, Api::Vector3* out) { *out = TransformOwner(self)->position; }
inline void SetPosition(Api::Transform* self, Api::Vector3* value) { TransformOwner(self)->position = *value; }
} // namespace Calls

class TweenEngineTest : public testing::Test
{
  protected:
    void SetUp() override
    {
        EnsureTestScriptingRuntime();
        CoreModuleValueTests::AddTestInternalCalls({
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
            {"VorunEngine.DebugLogHandler::Internal_Log",
             reinterpret_cast<const void*>(&CoreModuleValueTests::RecordLogEntry)},
        });
        CoreModuleValueTests::g_LoggedEntries.clear();
        g_Engine = &m_Engine;
        torvic_class_init(TorvicClassOf<TweenEngine>());
        torvic_class_init(TorvicClassOf<TweenEngine2>());
        TweenEngine::registry->Clear();
        TweenEngine2::registry->Clear();
    }
    void TearDown() override
    {
        for (FakeObject* object : m_Engine.objects)
            delete object;
        g_Engine = nullptr;
    }

    FakeObject& MakeObject(Api::Vector3 position = {})
    {
        auto* object = new FakeObject;
        object->gameObject = NewManaged<Api::GameObject>();
        object->transform = NewManaged<Api::Transform>();
        object->position = position;
        m_Engine.objects.push_back(object);
        return *object;
    }

    static TorvicString* Text(const char* text) { return torvic_string_new_utf8(text, std::strlen(text)); }
    static System::Object* Key(const char* text) { return reinterpret_cast<System::Object*>(Text(text)); }
    template <class T> static System::Object* Box(T value) { return CoreModuleValueTests::Box(value); }
    static std::vector<std::string>& Logged() { return CoreModuleValueTests::g_LoggedEntries; }

    FakeEngine m_Engine;
};
} // namespace TweenTests
