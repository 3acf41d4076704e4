#pragma once
// The engine component behind every managed script component, and the native object behind
// every scriptable-object instance (then without a game object). It ties one native object to
// one managed instance of its script class, keeps the class's script cache (one reference) and
// delivers the engine's messages to the instance through the cache's method table.
//
// Every step that may run script code is followed by a liveness check: a
// script that destroys its own object ends the sequence it was called from.
#include "Runtime/BaseClasses/Behaviour.h"
#include "Runtime/BaseClasses/BehaviourListNode.h"
#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/BaseClasses/MessageData.h"
#include "Runtime/Scripting/GCHandle/ScriptingTypes.h"
#include "Runtime/Serialize/Transfer/InstanceID.h"
#include "Runtime/Utilities/EngineString.h"

#include <cstdint>

namespace FMOD
{
class DSP;
}
class AudioCustomFilter;
struct Coroutine;
class MonoScript;
class MonoScriptCache;
class TypeRegistry;

// The head of the behaviour's list of running coroutine records; empty when it points to itself.
struct CoroutineListHead
{
    CoroutineListHead* next = this;
    CoroutineListHead* previous = this;

    bool IsEmpty() const { return next == this; }
};

// Created on the first OnGUI call; only the GUI module reads it.
struct MonoBehaviourGUIState
{
    dynamic_array<uint8_t> layoutData{MemLabelId(kMemDynamicArray)};
    int32_t firstValue = -1;
    int32_t secondValue = -1;
};

class MonoBehaviour : public Behaviour
{
    DECLARE_OBJECT_CLASS(MonoBehaviour)
  public:
    static constexpr PersistentTypeID kClassID = 114;

    MonoBehaviour(MemLabelId label, ObjectCreationMode mode);
    ~MonoBehaviour() override;
    DECLARE_TRANSFER_FIELDS();

    void CleanupOnMainThread() override;
    void OnCreatedOrLoaded(int32_t mode) override;
    void ContextualReset() override;
    // Its wrapper is the script instance: no native-type wrapper is ever made.
    bool PreventsAutomaticScriptingWrapper() const override { return true; }
    const char* GetName() const override;
    void SetName(const char* name) override;
    bool IsScriptBehaviourQuery() const override { return true; }
    uint32_t GetHandledMessageMask() const override;
    void OnBeforeDestroy() override;
    void Deactivate(int32_t deactivationMode) override;
    void Update() override;
    void FixedUpdate() override;
    void LateUpdate() override;
    void AddToManager() override;
    void RemoveFromManager() override;
    // OnGUI through the GUI module, which gives the three values; false when nothing ran.
    virtual bool DoGUI(int32_t firstValue, int32_t secondValue, int32_t thirdValue);

    // Binding the script. `threaded`: called by a read on the loading thread, which looks the
    // script up without the main thread's resolution.
    void AssignScript(InstanceID scriptID, ScriptingObjectPtr instance = nullptr, bool threaded = false);
    void AssignScriptClass(ScriptingClassPtr klass, ScriptingObjectPtr instance = nullptr);
    // A clone takes the other's script, or its cache's class when that script no longer resolves.
    void CopyScriptFrom(const MonoBehaviour& other);
    // The script step of cloning: a new copy takes its source's script before its fields are read.
    static void BindScriptOfSource(MonoBehaviour& copy, const MonoBehaviour& source) { copy.CopyScriptFrom(source); }
    bool CanAssignScript(InstanceID scriptID, bool threaded = false) const;
    void WarnIfScriptMissing() const;
    void RebindInstance(ScriptingClassPtr klass, ScriptingObjectPtr instance, bool threaded = false);
    void BindInstance(ScriptingClassPtr klass, ScriptingObjectPtr instance, MonoScript* script);
    // While the behaviour is only produced (loading thread): takes the script and its new instance
    // when the script's class is known, else leaves both to the read.
    void BindProducedScript(InstanceID scriptID, MonoScript* script);
    void ReleaseInstance();
    void AcquireScriptCache(ScriptingClassPtr klass, MonoScript* script);

    InstanceID GetScriptID() const { return m_Script; }
    MonoScript* GetScript(bool threaded = false) const;
    MonoScriptCache* GetScriptCache() const { return m_ScriptCache; }
    ScriptingClassPtr GetClass() const;
    int32_t GetScriptKind() const;
    bool IsScriptableObjectScript() const;
    int32_t GetExecutionOrder() const;
    EngineString GetScriptClassName() const;
    EngineString GetScriptFullClassName() const;

    // The bound managed instance, or null. Inline, as the per-frame dispatch's other reads.
    ScriptingObjectPtr GetInstance() const { return GetGCHandle().Resolve(); }
    // Bound, and its wrapper still points back at this object.
    bool IsInstanceAlive() const;
    // The handle list: the managed objects the behaviour keeps alive besides its instance, each
    // through the strong GC handle of one of its records (the enumerators of its running
    // coroutines). Visits each entry that holds an object; script code must not run meanwhile.
    using HeldObjectVisitor = void (*)(ScriptingObjectPtr object, void* userData);
    void VisitHandleList(HeldObjectVisitor visit, void* userData) const;
    ScriptingMethodPtr GetMethod(uint32_t slot) const { return slot < m_MethodCount ? m_Methods[slot] : nullptr; }
    bool GetAwakeDone() const { return m_AwakeDone; }
    bool GetStartDone() const { return m_StartDone; }
    // Set once its destruction began (OnBeforeDestroy).
    bool IsBeingDestroyed() const { return m_BeingDestroyed; }

    // The "OnAudioFilterRead" filter, made by the audio module on first use while the game object
    // is active; null without the module or the method.
    FMOD::DSP* GetOrCreateAudioFilterDSP();
    FMOD::DSP* GetAudioFilterDSP() const;
    AudioCustomFilter* GetAudioCustomFilter() const { return m_AudioCustomFilter; }

    // The image effect: registered with the game object's camera while the behaviour is added and
    // its script implements "OnRenderImage". The callback hands the camera's two render textures
    // (null for the back buffer) to that method.
    void AddImageEffect();
    void RenderImageCallback(Object* source, Object* destination);

    // Calling script methods.
    bool CallMethod(ScriptingMethodPtr method);
    bool CallMethodByName(const char* name);
    ScriptingMethodPtr FindInstanceMethod(const char* name) const;
    ScriptingObjectPtr CallWithOptionalArgument(ScriptingMethodPtr method, ScriptingObjectPtr argument,
                                                ScriptingExceptionPtr* exception);
    Coroutine* CallMessageOrStartCoroutine(ScriptingMethodPtr method, ScriptingObjectPtr argument);
    Coroutine* StartCoroutineIfEnumerator(ScriptingMethodPtr method, ScriptingObjectPtr result);

    void CallOnRenderObject();
    static bool CanHandleEngineMessage(Object* receiver, int32_t messageIndex, MessageData& data);
    static void DeliverEngineMessage(Object* receiver, int32_t messageIndex, MessageData& data);
    // Answers whether the instance is still alive (true without an instance).
    bool SendDisableBeforeUnload();
    void ResetNewObject(bool callCreatedOrLoaded);

    // Invoke and InvokeRepeating: the named parameterless method after `delay` seconds, then
    // every `repeatRate` seconds when that is above 0.
    void InvokeDelayed(const char* methodName, float delay, float repeatRate);
    void CancelInvoke(const char* methodName);
    void CancelInvokeAll();
    bool IsInvoking(const char* methodName) const;
    bool IsInvokingAll() const;

    MonoBehaviourGUIState& GetGUIState();
    bool GetUseGUILayout() const { return m_UseGUILayout; }
    void SetUseGUILayout(bool use) { m_UseGUILayout = use; }
    int32_t GetGUIFlag() const { return m_GUIFlag; }

    // Coroutines: the list of running records (newest first), starting and stopping them. The
    // behaviour must have a game object.
    CoroutineListHead& GetActiveCoroutines() { return m_ActiveCoroutines; }
    // True when the coroutine started; *started is its record while it still runs after its
    // first step. False when it could not start or its first step raised an exception.
    bool StartCoroutineFromEnumerator(ScriptingObjectPtr enumerator, ScriptingMethodPtr method, Coroutine** started);
    Coroutine* StartCoroutineByName(const char* name, ScriptingObjectPtr argument);
    ScriptingObjectPtr StartCoroutineManaged(const char* name, ScriptingObjectPtr argument);
    ScriptingObjectPtr StartCoroutineManaged2(ScriptingObjectPtr enumerator);
    // A managed VorunEngine.Coroutine for the record, made without a constructor; null for null.
    static ScriptingObjectPtr CreateManagedCoroutineObject(Coroutine* coroutine);
    void StopCoroutineByName(const char* name);
    void StopCoroutineByEnumerator(ScriptingObjectPtr enumerator);
    void StopCoroutineByRecord(Coroutine* coroutine);
    void StopAllCoroutines();

    static void InitializeClass();
    static void CleanupClass();

    // For the transfer templates.
    template <typename Transfer> void TransferScriptFields(Transfer& transfer);

  private:
    // Drops the method table and the cache reference; the instance stays bound.
    void ReleaseScriptCache();
    void RunMainAndStartOnce();
    void RunAwake();
    void AddToManagerLists();
    void RemoveFromManagerLists();
    void SetAudioFilterBypass(bool bypass);
    bool InvokeLogged(ScriptingMethodPtr method);
    bool InvokeLogged(ScriptingObjectPtr instance, ScriptingMethodPtr method);
    // Asked per call: an earlier call may have deactivated the game object. The copy is taken
    // again only after some game object's active state or some component's game object changed.
    bool IsGameObjectActive() const
    {
        if (m_ActiveCopyGeneration != GameObject::GetActiveStateGeneration()) [[unlikely]]
            CopyGameObjectActive();
        return m_ActiveCopy;
    }
    void CopyGameObjectActive() const;
    static int32_t DelayedStartCallback(Object* object, void* userData);
    // The per-frame call of the method in frame slot Slot (kScriptUpdate, kScriptLateUpdate or
    // kScriptFixedUpdate).
    template <uint32_t Slot> void CallUpdateMethod();

    // What the per-frame dispatch reads, first so they fill the line after the object's header:
    // the method table's slots of Update, LateUpdate and FixedUpdate (copied, as the table is
    // filled once with its cache and sits elsewhere), the flags, the copy of the game object's
    // active state (which sits elsewhere) with the generation it was taken at, and the node the
    // update pass walks.
    static constexpr uint32_t kFrameMethodCount = 3;
    ScriptingMethodPtr m_FrameMethods[kFrameMethodCount] = {};
    bool m_AwakeDone = false;
    bool m_StartDone = false;
    bool m_UseGUILayout = true;
    bool m_BeingDestroyed = false;
    mutable bool m_ActiveCopy = false;
    // 0: never taken; the generation starts above it.
    mutable uint64_t m_ActiveCopyGeneration = 0;
    BehaviourListNode m_UpdateNode{this};
    BehaviourListNode m_FixedUpdateNode{this};
    BehaviourListNode m_LateUpdateNode{this};
    const ScriptingMethodPtr* m_Methods = nullptr; // the cache's table while an instance is bound
    size_t m_MethodCount = 0;
    InstanceID m_Script = kInstanceIDNone;
    MonoScriptCache* m_ScriptCache = nullptr;
    // Owned; destroyed through the audio module.
    AudioCustomFilter* m_AudioCustomFilter = nullptr;
    EngineString m_Name;
    CoroutineListHead m_ActiveCoroutines;
    BehaviourListNode m_GUINode{this};
    BehaviourListNode m_RenderObjectNode{this};
    MonoBehaviourGUIState* m_GUIState = nullptr;
    int32_t m_GUIFlag = 1;
};

void RegisterMonoBehaviourClass(TypeRegistry& registry);
// Whether the runtime type is MonoBehaviour or derived from it.
bool IsMonoBehaviourType(RuntimeTypeIndex typeIndex);
