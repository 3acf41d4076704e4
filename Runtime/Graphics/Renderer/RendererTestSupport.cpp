/*
 * Starts and stops the object model that renderer tests run on, and makes their objects. Objects
 * are remembered by instance ID and not by pointer, so the cleanup at the end can look each one up
 * and pass over those already gone.
 */
#include "Runtime/Graphics/Renderer/RendererTestSupport.h"

#include "Runtime/BaseClasses/AddComponent.h"
#include "Runtime/BaseClasses/ClassRegistration.h"
#include "Runtime/BaseClasses/EngineMessages.h"
#include "Runtime/BaseClasses/MessageHandler.h"
#include "Runtime/BaseClasses/ObjectModelStartup.h"
#include "Runtime/BaseClasses/Transform/Transform.h"
#include "Runtime/Jobs/JobSystem.h"
#include "Runtime/Shaders/Material/Material.h"
#include "Runtime/Shaders/ShaderAsset/Shader.h"

namespace
{
constexpr PersistentTypeID kFirstRendererTestClassID = 930000;

// The cast holds because this callback is registered for the recorder's own class only.
void Record(Object* receiver, int32_t messageIndex, MessageData&)
{
    static_cast<RendererTestRecorder*>(receiver)->received.push_back(
        GetMessageHandler().GetMessageByIndex(messageIndex).GetName());
}
} // namespace

IMPLEMENT_OBJECT_CLASS_FULL(RendererTestRecorder, Vorun::Component, "RendererTestRecorder", "", "Core",
                            kFirstRendererTestClassID + 1, kClassFlagsNone,
                            (TypeCallbacks{&RendererTestRecorder::InitializeClass, nullptr, nullptr}))
IMPLEMENT_OBJECT_CLASS(PlainTestRenderer, Renderer, "Core", kFirstRendererTestClassID + 2, kClassFlagsNone)
IMPLEMENT_OBJECT_CLASS(OtherTypeTestRenderer, Renderer, "Core", kFirstRendererTestClassID + 3, kClassFlagsNone)

namespace
{
// The registration lambda captures nothing, so the caller's function reaches it through this
// variable, which must be set before the object model starts.
void (*g_RegisterExtraClasses)(TypeRegistry& registry) = nullptr;
} // namespace

void StartRendererTestRuntime(void (*registerExtraClasses)(TypeRegistry& registry))
{
    g_RegisterExtraClasses = registerExtraClasses;
    InitializeJobSystem();
    InitializeObjectModel(
        [](TypeRegistry& registry)
        {
            RegisterShaderClasses(registry);
            RegisterMaterialClasses(registry);
            RegisterRendererClass(registry);
            if (g_RegisterExtraClasses != nullptr)
                g_RegisterExtraClasses(registry);
            REGISTER_CLASS(RendererTestRecorder);
            REGISTER_CLASS(PlainTestRenderer);
            REGISTER_CLASS(OtherTypeTestRenderer);
        });
}

void StopRendererTestRuntime()
{
    // Reverse of the start order, so the job system is still running while the object model shuts
    // down.
    CleanupObjectModel();
    ShutdownJobSystem();
}

void RendererTestRecorder::InitializeClass()
{
    MessageHandler& handler = GetMessageHandler();
    for (const MessageIdentifier* message : {&kOnBecameVisible, &kOnBecameInvisible, &kOnMeshFilterChanged})
        handler.SetMessageCallback(GetClassType(), *message, &Record, nullptr);
}

RendererTestObjects::~RendererTestObjects()
{
    // Components first, so a transform unlinks from a parent that still exists.
    for (int pass = 0; pass < 2; ++pass)
    {
        // Walks newest first, so within a pass later objects go before the ones they were built
        // on.
        for (auto id = m_Made.rbegin(); id != m_Made.rend(); ++id)
        {
            Object* object = LookUpRegistered(*id);
            // Pass 0 takes whatever is not a game object, materials included; pass 1 takes the
            // game objects.
            if (object != nullptr && (pass == 1) == object->Is(GameObject::GetClassType()))
                DestroySingleObject(object);
        }
    }
}

Object* RendererTestObjects::MakeObjectOfType(const RuntimeType* type)
{
    Object* object = Object::Produce(type, type, 0, MemLabelId(kMemBaseObject), kCreateObjectDefault);
    m_Made.push_back(object->GetInstanceID());
    return object;
}

GameObject& RendererTestObjects::MakeGameObject(const char* name, bool active)
{
    auto& gameObject = *static_cast<GameObject*>(MakeObjectOfType(GameObject::GetClassType()));
    gameObject.SetName(name);
    gameObject.OnCreatedOrLoaded(0);
    // The transform is added before activation, so the game object already has it when it becomes
    // active.
    AddComponentOfType(gameObject, Transform::GetClassType());
    if (active)
        gameObject.Activate();
    return gameObject;
}

Vorun::Component* RendererTestObjects::AddComponentOfType(GameObject& gameObject, const RuntimeType* type)
{
    // Anything at or past this index afterwards is new. With 1 component before and 3 after,
    // indices 1 and 2 are checked, and the one that is not the result is remembered too.
    const size_t before = gameObject.GetComponentCount();
    Vorun::Component* component = AddComponentUnchecked(gameObject, type);
    // With the components its reset added beside it.
    for (size_t i = before; i < gameObject.GetComponentCount(); ++i)
        if (&gameObject.GetComponentAtIndex(i) != component)
            m_Made.push_back(gameObject.GetComponentAtIndex(i).GetInstanceID());
    // Remembered last, so the reverse walk destroys it before the components added beside it.
    m_Made.push_back(component->GetInstanceID());
    return component;
}
