#pragma once
// The abstract base of screen elements that a camera's GUI layer draws and hit-tests, and the
// process-wide registry of elements. This system defines no concrete element type: the registry
// holds whatever elements queue themselves. Main thread.
#include "Runtime/BaseClasses/Behaviour.h"
#include "Runtime/Math/Rect.h"

#include <cstdint>
#include <set>
#include <vector>

struct ShaderPassContext;
class TypeRegistry;

class GUIElement : public Behaviour
{
    DECLARE_OBJECT_CLASS(GUIElement)
  public:
    static constexpr PersistentTypeID kClassID = 133;

    GUIElement(MemLabelId label, ObjectCreationMode mode) : Behaviour(label, mode) {}

    // `cameraRect` is the camera's pixel rectangle (x, y, width, height).
    virtual void Render(const float cameraRect[4], ShaderPassContext& context) = 0;
    virtual Rectf GetScreenRect(const Rectf& cameraRect) = 0;
};

// Element instance ids in ascending order; additions and removals are queued and applied, in
// order, before the set is read.
class GUIElementRegistry
{
  public:
    // Null outside the GUI layer class's start-up and clean-up.
    static GUIElementRegistry* Get();
    static void Create();
    static void Destroy();

    void QueueAdd(int32_t instanceID) { m_Pending.push_back({true, instanceID}); }
    void QueueRemove(int32_t instanceID) { m_Pending.push_back({false, instanceID}); }
    void ApplyPending();
    const std::set<int32_t>& GetElements() const { return m_Elements; }

  private:
    struct Change
    {
        bool add;
        int32_t instanceID;
    };
    std::set<int32_t> m_Elements;
    std::vector<Change> m_Pending;
};

void RegisterGUIElementClass(TypeRegistry& registry);
