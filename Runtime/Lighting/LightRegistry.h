#pragma once
// The global list of active lights, with lazy transform tracking: a light's transform is
// interesting to the registry's change system while the light is listed, and the changed
// lights are refreshed once, together, when someone reads one or once per frame. Listeners hear
// of added, removed and changed lights. Main thread.
#include "Runtime/Allocator/dynamic_array.h"
#include "Runtime/Utilities/ListElement.h"

#include <cstdint>

class Light;

class LightListener
{
  public:
    virtual void OnLightAdded(Light& light) = 0;
    virtual void OnLightRemoved(Light& light) = 0;
    virtual void OnLightChanged(Light& light) = 0;

  protected:
    ~LightListener() = default;
};

class LightRegistry
{
  public:
    // One instance, made by Create.
    LightRegistry();
    ~LightRegistry();
    LightRegistry(const LightRegistry&) = delete;
    LightRegistry& operator=(const LightRegistry&) = delete;

    static void Create();
    static void Destroy();

    void AddLight(Light& light);
    void RemoveLight(Light& light);
    bool IsLightTransformUnchanged(const Light& light) const;
    void ProcessChangedTransforms();
    void NotifyLightChanged(Light& light);

    void AddListener(LightListener& listener);
    void RemoveListener(LightListener& listener);

    // The listed lights in list order.
    template <typename Function> void ForEachLight(Function&& function)
    {
        for (ListElement* node = m_Lights.GetNext(); node != &m_Lights;)
        {
            ListElement* next = node->GetNext();
            function(LightFromNode(*node));
            node = next;
        }
    }
    size_t GetLightCount() const;
    int32_t GetTransformChangeSystem() const { return m_TransformChangeSystem; }

  private:
    static Light& LightFromNode(ListElement& node);
    void SetTransformInterest(Light& light, bool interested);

    ListElement m_Lights;
    int32_t m_TransformChangeSystem = -1;
    dynamic_array<LightListener*> m_Listeners;
};

// Null before Create and after Destroy.
LightRegistry* GetLightRegistry();
