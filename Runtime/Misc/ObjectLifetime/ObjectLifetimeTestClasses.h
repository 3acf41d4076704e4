#pragma once
// Classes registered in the object-lifetime test executable, and what they record.
#include "Platform/Torvic/ClassLibrary/Corlib.h"
#include "Runtime/BaseClasses/Behaviour.h"
#include "Runtime/BaseClasses/Component.h"
#include "Runtime/BaseClasses/EditorExtension.h"
#include "Runtime/Misc/AssetBundle/IAssetBundle.h"
#include "Runtime/Scripting/GCHandle/ScriptingTypes.h"
#include "Runtime/Serialize/Transfer/InstanceID.h"

#include <atomic>
#include <string>
#include <vector>

class Semaphore;

namespace Managed::ObjectLifetimeTests
{
// A script that holds an engine object in a field that is not serialized, and one in a static.
struct HoldingScript : System::Object
{
    void* m_CachedPtr;
    System::Object* held;
    static inline System::Object* s_Held = nullptr;
};

// A coroutine's enumerator that holds an engine object in a field and never finishes.
struct HoldingRoutine : System::Object
{
    System::Object* held;

    bool MoveNext() { return true; }
    System::Object* get_Current() { return nullptr; }
    void Reset() {}
};
} // namespace Managed::ObjectLifetimeTests

// "Game.HoldingScript" of "LifetimeTests.dll": it derives from the engine's MonoBehaviour, which
// is defined at run time, so it is too. Needs the test scripting runtime.
ScriptingClassPtr HoldingScriptClass();

// Destructor calls, counted from any thread.
struct DeletionRecord
{
    std::atomic<int> destroyed{0};
    std::atomic<int> destroyedOnMainThread{0};
};
DeletionRecord& GetDeletionRecord();

// An asset whose destructor counts itself; with a gate set, it first waits for the gate.
class DeletionProbe : public EditorExtension
{
    DECLARE_OBJECT_CLASS(DeletionProbe)
  public:
    DeletionProbe(MemLabelId label, ObjectCreationMode mode) : EditorExtension(label, mode) {}
    ~DeletionProbe() override;

    Semaphore* gate = nullptr;
};

// A component that logs its destruction steps and the broadcasts it receives ("OnLevelWasLoaded")
// as "<name>:<event>"; a receiver may destroy or deactivate another game object in reaction.
class LifetimeProbe : public Vorun::Component
{
    DECLARE_OBJECT_CLASS(LifetimeProbe)
  public:
    LifetimeProbe(MemLabelId label, ObjectCreationMode mode) : Vorun::Component(label, mode) {}
    ~LifetimeProbe() override;
    void OnBeforeDestroy() override;
    void Deactivate(int32_t deactivationMode) override;
    static void InitializeClass();

    InstanceID destroyOnMessage = kInstanceIDNone;
    InstanceID deactivateOnMessage = kInstanceIDNone;
    // Destroyed through DestroyObjectHighLevel from OnBeforeDestroy and from Deactivate.
    InstanceID destroyOnBeforeDestroy = kInstanceIDNone;
    InstanceID destroyOnDeactivate = kInstanceIDNone;
};
std::vector<std::string>& GetLifetimeLog();

// A component that requires LifetimeProbe on its game object (the test module's requirement
// table says so).
class ProbeDependent : public Vorun::Component
{
    DECLARE_OBJECT_CLASS(ProbeDependent)
  public:
    ProbeDependent(MemLabelId label, ObjectCreationMode mode) : Vorun::Component(label, mode) {}
};

// A component that requires a script component on its game object (the same table says so).
class ScriptDependent : public Vorun::Component
{
    DECLARE_OBJECT_CLASS(ScriptDependent)
  public:
    ScriptDependent(MemLabelId label, ObjectCreationMode mode) : Vorun::Component(label, mode) {}
};

// Registered as "Camera", so the main-camera search finds it.
class TestCamera : public Behaviour
{
    DECLARE_OBJECT_CLASS(TestCamera)
  public:
    TestCamera(MemLabelId label, ObjectCreationMode mode) : Behaviour(label, mode) {}
    // No behaviour manager: it never updates.
    void AddToManager() override {}
    void RemoveFromManager() override {}
};

// Registered as "Light".
class TestLight : public Vorun::Component
{
    DECLARE_OBJECT_CLASS(TestLight)
  public:
    TestLight(MemLabelId label, ObjectCreationMode mode) : Vorun::Component(label, mode) {}
};

// An asset that refers to another object (a material to its texture).
class ReferenceHolder : public EditorExtension
{
    DECLARE_OBJECT_CLASS(ReferenceHolder)
  public:
    ReferenceHolder(MemLabelId label, ObjectCreationMode mode) : EditorExtension(label, mode) {}
    DECLARE_TRANSFER_FIELDS();

    InstanceID reference = kInstanceIDNone;
};

// A component that refers to an asset (a renderer to its material).
class ReferencingComponent : public Vorun::Component
{
    DECLARE_OBJECT_CLASS(ReferencingComponent)
  public:
    ReferencingComponent(MemLabelId label, ObjectCreationMode mode) : Vorun::Component(label, mode) {}
    DECLARE_TRANSFER_FIELDS();

    InstanceID reference = kInstanceIDNone;
};

// An asset-bundle module that knows one class as the bundle class and keeps one object loaded.
class AssetBundleTypeOnly : public IAssetBundle
{
  public:
    AssetBundleTypeOnly(const RuntimeType* type, InstanceID kept) : m_Type(type), m_Kept(kept) {}
    const char* GetArchivePrefix() override { return ""; }
    bool GetSceneFiles(const EngineString&, EngineString&, EngineString&, EngineString&) override { return false; }
    void CollectPreloadDependencies(const std::vector<ConstantString>&, dynamic_array<InstanceID>&, bool) override {}
    void CollectLoadedBundleObjects(dynamic_array<InstanceID>& out) override
    {
        if (m_Kept != kInstanceIDNone)
            out.push_back(m_Kept);
    }
    bool IsAssetBundleType(const RuntimeType* type) override { return type == m_Type; }
    bool CollectPreloadForPath(Object*, const EngineString&, dynamic_array<InstanceID>&) override { return false; }

  private:
    const RuntimeType* m_Type;
    InstanceID m_Kept;
};
