#pragma once
// Test-only: game objects with transforms and components for the renderer tests, a component
// that records the renderer messages its game object receives, and a plain renderer class.
#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/Graphics/Renderer/Renderer.h"

#include <string>
#include <vector>

class TypeRegistry;

// The job system and the object model with the shader, material and renderer classes, the test
// classes and the caller's extra classes; and their end.
void StartRendererTestRuntime(void (*registerExtraClasses)(TypeRegistry& registry));
void StopRendererTestRuntime();

// Records "OnBecameVisible", "OnBecameInvisible" and "OnMeshFilterChanged".
class RendererTestRecorder : public Vorun::Component
{
    DECLARE_OBJECT_CLASS(RendererTestRecorder)
  public:
    RendererTestRecorder(MemLabelId label, ObjectCreationMode mode) : Vorun::Component(label, mode) {}
    static void InitializeClass();
    std::vector<std::string> received;
};

// A renderer of the default type with nothing of its own.
class PlainTestRenderer : public Renderer
{
    DECLARE_OBJECT_CLASS(PlainTestRenderer)
  public:
    PlainTestRenderer(MemLabelId label, ObjectCreationMode mode) : Renderer(label, mode, kRendererTypeDefault) {}
    void SetLightProbeUsage(uint32_t usage)
    {
        m_RendererFlags = (m_RendererFlags & ~kRendererLightProbeMask) | (usage << kRendererLightProbeShift);
    }
    void SetLightmapIndices(uint16_t baked, uint16_t realtime)
    {
        m_LightmapIndex = baked;
        m_LightmapIndexDynamic = realtime;
    }
};

// A renderer of a type no update callback is registered for.
class OtherTypeTestRenderer : public Renderer
{
    DECLARE_OBJECT_CLASS(OtherTypeTestRenderer)
  public:
    OtherTypeTestRenderer(MemLabelId label, ObjectCreationMode mode) : Renderer(label, mode, 5) {}
};

// Makes objects and destroys them again at its end.
class RendererTestObjects
{
  public:
    RendererTestObjects() = default;
    ~RendererTestObjects();
    RendererTestObjects(const RendererTestObjects&) = delete;
    RendererTestObjects& operator=(const RendererTestObjects&) = delete;

    // An active (or inactive) game object with a transform.
    GameObject& MakeGameObject(const char* name, bool active = true);
    // Created, placed, reset and woken.
    template <typename T> T& Add(GameObject& gameObject)
    {
        return *static_cast<T*>(AddComponentOfType(gameObject, T::GetClassType()));
    }
    template <typename T> T& MakeObject() { return *static_cast<T*>(MakeObjectOfType(T::GetClassType())); }
    void Remember(Object& object) { m_Made.push_back(object.GetInstanceID()); }

  private:
    Vorun::Component* AddComponentOfType(GameObject& gameObject, const RuntimeType* type);
    Object* MakeObjectOfType(const RuntimeType* type);
    std::vector<InstanceID> m_Made;
};
