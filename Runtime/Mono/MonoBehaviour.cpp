/*
 * Ties a native component to one managed instance of its script class and turns engine lifecycle
 * steps into calls on that instance. AssignScript and AssignScriptClass pick the script and reach
 * BindInstance through RebindInstance, which takes the script cache, exposes its method table and
 * connects or constructs the instance. AddToManager then queues the start call, joins the update
 * lists and runs awake and enable, while RemoveFromManager leaves the lists and runs the disable
 * methods. Methods are looked up by slot with GetMethod, which gives null for an unbound behaviour
 * or an unimplemented message, so such messages are skipped. Since a script may destroy its own
 * object, sequences recheck IsInstanceAlive before they go on.
 */
#include "Runtime/Mono/MonoBehaviour.h"

#include "Modules/IMGUI/Public/IIMGUI.h"
#include "Runtime/Allocator/MemoryManager.h"
#include "Runtime/BaseClasses/BehaviourManagers.h"
#include "Runtime/BaseClasses/DelayedCallManager.h"
#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/Mono/MonoScript.h"
#include "Runtime/Mono/MonoScriptCache.h"
#include "Runtime/Mono/MonoScriptLookup.h"
#include "Runtime/Mono/ScriptImageEffectHooks.h"
#include "Runtime/Mono/ScriptRenderObjectHooks.h"
#include "Runtime/Primitives/VorunAssert.h"
#include "Runtime/Scripting/CoreScriptingClasses.h"
#include "Runtime/Scripting/ScriptingExceptionLog.h"
#include "Runtime/Scripting/ScriptingRuntime.h"
#include "Runtime/Scripting/ScriptingWrappers.h"
#include "Runtime/Utilities/ConsoleOutput.h"
#include "Runtime/Utilities/FormatString.h"
#include "Runtime/Utilities/IAudio.h"
#include "Runtime/Utilities/InterfaceSlots.h"
#include "Runtime/Utilities/LogAssert.h"

#include <algorithm>
#include <iterator>

namespace
{
// Fixed-rate, dynamic-rate and start-up-frame passes; already due.
constexpr int32_t kDelayedStartMode = kRunFixedFrameRate | kRunDynamicFrameRate | kRunStartupFrame;
constexpr float kDelayedStartAlreadyDue = -10.0f;

// The cast is unchecked, so the caller must know the type. DelayedStartCallback does: AddToManager
// registers it with a behaviour's own instance ID.
MonoBehaviour* AsMonoBehaviour(Object* object) { return static_cast<MonoBehaviour*>(object); }
} // namespace

MonoBehaviour::MonoBehaviour(MemLabelId label, ObjectCreationMode mode)
    : Behaviour(label, mode), m_Name(MemLabelId(kMemString))
{
}

MonoBehaviour::~MonoBehaviour()
{
    if (m_GUIState != nullptr)
        delete m_GUIState;
    // Only returns the head to its empty state, pointing at itself. The coroutines are stopped
    // earlier, in CleanupOnMainThread.
    m_ActiveCoroutines.next = &m_ActiveCoroutines;
    m_ActiveCoroutines.previous = &m_ActiveCoroutines;
}

// ---- state queries -------------------------------------------------------------------------

bool MonoBehaviour::IsInstanceAlive() const
{
    ScriptingObjectPtr instance = GetInstance();
    // A resolvable handle is not enough: the managed object can outlast its link to the native
    // side, so its cached pointer must also lead back here.
    return instance != nullptr && ScriptingObjectGetCachedPtr(instance) == this;
}

void MonoBehaviour::CopyGameObjectActive() const
{
    const GameObject* gameObject = GetGameObjectPtr();
    // Without a game object the copy is false, so IsGameObjectActive is false for
    // scriptable-object instances too.
    m_ActiveCopy = gameObject != nullptr && gameObject->IsActive();
    // Read after the state: working it out may itself store caches and move the generation.
    m_ActiveCopyGeneration = GameObject::GetActiveStateGeneration();
}

MonoScript* MonoBehaviour::GetScript(bool threaded) const
{
    Object* object = Object::ResolveForTransfer(m_Script, threaded);
    // The ID may resolve to an object of another type, which gives null just like an ID that does
    // not resolve.
    return object != nullptr && object->Is(MonoScript::GetClassType()) ? static_cast<MonoScript*>(object) : nullptr;
}

ScriptingClassPtr MonoBehaviour::GetClass() const
{
    return m_ScriptCache != nullptr ? m_ScriptCache->GetClass() : nullptr;
}

int32_t MonoBehaviour::GetScriptKind() const
{
    return m_ScriptCache != nullptr ? m_ScriptCache->GetScriptKind() : kScriptKindNotYetClassified;
}

bool MonoBehaviour::IsScriptableObjectScript() const
{
    const int32_t kind = GetScriptKind();
    return kind == kScriptKindScriptableObject || kind == kScriptKindOtherScript;
}

int32_t MonoBehaviour::GetExecutionOrder() const
{
    // 0 is also the order AcquireScriptCache passes for a class bound without a script.
    return m_ScriptCache != nullptr ? m_ScriptCache->GetExecutionOrder() : 0;
}

// The script is resolved before the object-creation lock is taken: resolving may load it, and
// loading takes the persistent manager's locks, which come before that lock everywhere.
EngineString MonoBehaviour::GetScriptClassName() const
{
    MonoScript* script = GetScript();
    LockObjectCreation();
    EngineString name = script != nullptr ? script->GetScriptClassName() : EngineString();
    UnlockObjectCreation();
    // The bound class gives the name only when the script does not resolve. A resolved script's
    // name is returned as it is, even when empty.
    if (script == nullptr && GetClass() != nullptr)
        name = ScriptingClassGetName(GetClass());
    return name;
}

EngineString MonoBehaviour::GetScriptFullClassName() const
{
    MonoScript* script = GetScript();
    LockObjectCreation();
    EngineString name = script != nullptr ? script->GetScriptFullClassName() : EngineString();
    UnlockObjectCreation();
    if (script != nullptr || GetClass() == nullptr)
        return name;
    const char* nameSpace = ScriptingClassGetNamespace(GetClass());
    // Class "Player" in namespace "Game" gives "Game.Player"; with a null or empty namespace the
    // result is plain "Player", without a leading dot.
    if (nameSpace != nullptr && nameSpace[0] != '\0')
    {
        name = nameSpace;
        name.append(".");
    }
    name.append(ScriptingClassGetName(GetClass()));
    return name;
}

const char* MonoBehaviour::GetName() const
{
    return GetGameObjectPtr() != nullptr ? GetGameObjectPtr()->GetName() : m_Name.c_str();
}

void MonoBehaviour::SetName(const char* name)
{
    // Renaming a component renames its whole game object. m_Name is used only while there is none,
    // matching what GetName reads.
    if (GetGameObjectPtr() != nullptr)
        GetGameObjectPtr()->SetName(name);
    else
        m_Name = name;
}

MonoBehaviourGUIState& MonoBehaviour::GetGUIState()
{
    if (m_GUIState == nullptr)
        m_GUIState = new MonoBehaviourGUIState;
    return *m_GUIState;
}

// ---- binding the script --------------------------------------------------------------------

bool MonoBehaviour::CanAssignScript(InstanceID scriptID, bool threaded) const
{
    Object* object = Object::ResolveForTransfer(scriptID, threaded);
    // An ID that does not resolve to a script is accepted, so the reference is kept in m_Script
    // although nothing can be bound for it yet.
    if (object == nullptr || !object->Is(MonoScript::GetClassType()))
        return true;
    const int32_t kind = static_cast<MonoScript*>(object)->GetScriptKind();
    const bool scriptable = kind == kScriptKindScriptableObject || kind == kScriptKindOtherScript;
    // On a game object the two scriptable kinds are refused. Without one, the first script may be
    // of any kind, and later ones must suit the script already bound.
    if (GetGameObjectPtr() != nullptr)
        return !scriptable;
    if (m_Script == kInstanceIDNone)
        return true;
    // A scriptable object refuses only the behaviour kind, so a script whose kind is not yet
    // classified can still be assigned.
    if (IsScriptableObjectScript())
        return kind != kScriptKindBehaviour;
    return !scriptable;
}

void MonoBehaviour::AssignScript(InstanceID scriptID, ScriptingObjectPtr instance, bool threaded)
{
    // Assigning the ID already held binds nothing anew: the current instance and its field values
    // stay, and a passed instance is not connected.
    if (m_Script == scriptID)
    {
        WarnIfScriptMissing();
        return;
    }
    if (CanAssignScript(scriptID, threaded))
        m_Script = scriptID;
    else
    {
        // With the ID cleared, GetScript below returns null and RebindInstance receives a null
        // class, so a refused script leaves the behaviour unbound instead of keeping the previous
        // instance.
        m_Script = kInstanceIDNone;
        if (Object* refused = Object::ResolveForTransfer(scriptID, threaded);
            refused != nullptr && refused->Is(MonoScript::GetClassType()))
            static_cast<MonoScript*>(refused)->ReleaseScriptCache();
    }
    MonoScript* script = GetScript(threaded);
    RebindInstance(script != nullptr ? script->GetClass() : nullptr, instance, threaded);
}

void MonoBehaviour::AssignScriptClass(ScriptingClassPtr klass, ScriptingObjectPtr instance)
{
    // A null class leaves the present binding untouched.
    if (klass == nullptr)
    {
        WarnIfScriptMissing();
        return;
    }
    // The script asset is preferred because it fills m_Script and supplies the execution order.
    // When there is none, the class is bound directly and m_Script does not change.
    if (MonoScript* script = FindMonoScriptForInstantiation(klass))
        AssignScript(script->GetInstanceID(), instance);
    else
        RebindInstance(klass, instance);
}

void MonoBehaviour::CopyScriptFrom(const MonoBehaviour& other)
{
    if (other.GetScript() != nullptr)
        AssignScript(other.m_Script, nullptr);
    else
        AssignScriptClass(other.GetClass(), nullptr);
}

void MonoBehaviour::WarnIfScriptMissing() const
{
    // Silent outside play and whenever a class is bound, so repeated assignment of a working
    // script logs nothing.
    if (!IsWorldPlaying() || (m_ScriptCache != nullptr && m_ScriptCache->GetClass() != nullptr))
        return;
    const GameObject* gameObject = GetGameObjectPtr();
    const char* name = gameObject != nullptr ? gameObject->GetName() : nullptr;
    WarningStringObject(FormatString("The referenced script on this Behaviour (Game Object '%s') is missing!",
                                     name != nullptr ? name : "<null>")
                            .c_str(),
                        GetInstanceID());
}

void MonoBehaviour::RebindInstance(ScriptingClassPtr klass, ScriptingObjectPtr instance, bool threaded)
{
    // A registered behaviour must leave the managers while the old instance and method table are
    // still bound, as RemoveFromManager needs them to call the disable methods. Adding it again
    // afterwards chooses the lists by the new class's methods.
    const bool registered = IsManagerRegistered();
    if (registered)
        RemoveFromManager();
    BindInstance(klass, instance, GetScript(threaded));
    if (registered)
        AddToManager();
}

void MonoBehaviour::ReleaseInstance()
{
    BindManagedObject(nullptr);
    ReleaseScriptCache();
}

void MonoBehaviour::ReleaseScriptCache()
{
    // These pointers lead into the cache's table, so they are cleared before the reference is
    // given up. A count of 0 makes GetMethod return null for every slot; the frame slots are
    // separate copies and need their own clearing.
    m_Methods = nullptr;
    m_MethodCount = 0;
    std::fill(std::begin(m_FrameMethods), std::end(m_FrameMethods), nullptr);
    if (m_ScriptCache != nullptr)
    {
        MonoScriptCache* cache = m_ScriptCache;
        // The member is cleared before Release, so nothing that runs during the release can reach
        // the cache through this behaviour.
        m_ScriptCache = nullptr;
        cache->Release();
    }
}

void MonoBehaviour::AcquireScriptCache(ScriptingClassPtr klass, MonoScript* script)
{
    // When a script is given, its own class is used and klass is ignored.
    MonoScriptCache* cache = script != nullptr
                                 ? GetOrCreateMonoScriptCache(script->GetClass(), this, script->GetExecutionOrder())
                                 : GetOrCreateMonoScriptCache(klass, this, 0);
    // Pairs with the Release in ReleaseScriptCache. The member is overwritten without a check, so
    // the former cache must already be released, as BindInstance does first.
    cache->Retain();
    m_ScriptCache = cache;
}

void MonoBehaviour::BindInstance(ScriptingClassPtr klass, ScriptingObjectPtr instance, MonoScript* script)
{
    ReleaseInstance();
    // No script and no class is the way to unbind: the release above is then the whole job.
    if (script == nullptr && klass == nullptr)
        return;
    AcquireScriptCache(klass, script);
    const int32_t kind = m_ScriptCache->GetScriptKind();
    // For an invalid kind the cache stays held but no method table or instance is set, so GetClass
    // and the class name still answer while GetMethod finds nothing.
    if (!IsValidScriptKind(kind))
    {
        if (IsWorldPlaying())
            WarningStringObject(GetScriptKindErrorMessage(kind, GetScriptFullClassName()).c_str(), GetInstanceID());
        return;
    }
    m_MethodCount = m_ScriptCache->GetMethodCount();
    m_Methods = m_MethodCount != 0 ? m_ScriptCache->GetMethodTable() : nullptr;
    static_assert(kScriptUpdate < kFrameMethodCount && kScriptLateUpdate < kFrameMethodCount &&
                  kScriptFixedUpdate < kFrameMethodCount);
    // Reads through GetMethod, so the table and count must be set first. A slot beyond the table's
    // end becomes null rather than an out-of-range read.
    for (uint32_t slot = 0; slot < kFrameMethodCount; ++slot)
        m_FrameMethods[slot] = GetMethod(slot);
    // An existing instance is only linked to this object; no constructor runs for it.
    if (instance != nullptr)
    {
        ConnectScriptingWrapperToObject(instance, this);
        return;
    }
    ScriptingExceptionPtr exception = nullptr;
    ScriptingObjectPtr created = ScriptingObjectNewForObjectAndConstruct(m_ScriptCache->GetClass(), this, &exception);
    // A throwing constructor and a missing instance are separate cases: the exception is logged
    // whenever there is one, the warning only in play and only when no object came back.
    if (exception != nullptr)
        LogScriptingException(exception, GetInstanceID(), nullptr, true);
    if (created == nullptr && IsWorldPlaying())
        WarningStringObject(
            FormatString("The script behaviour '%s' could not be instantiated!", GetScriptFullClassName().c_str())
                .c_str(),
            GetInstanceID());
}

void MonoBehaviour::BindProducedScript(InstanceID scriptID, MonoScript* script)
{
    // With an unknown class m_Script stays as it was, so the later read does the binding. Once the
    // ID is set here, AssignScript with the same ID returns early and keeps this instance.
    if (script == nullptr || script->GetClass() == nullptr)
        return;
    m_Script = scriptID;
    BindInstance(script->GetClass(), nullptr, script);
}

// ---- lifecycle -----------------------------------------------------------------------------

void MonoBehaviour::RunMainAndStartOnce()
{
    if (m_StartDone)
        return;
    // Set before any script code runs, so a nested call cannot start the behaviour twice.
    m_StartDone = true;
    if (ScriptingMethodPtr main = GetMethod(kScriptCoroutineMain))
        CallMessageOrStartCoroutine(main, nullptr);
    // The main method may have destroyed the object, in which case the start method must not run.
    if (!IsInstanceAlive())
        return;
    if (ScriptingMethodPtr start = GetMethod(kScriptCoroutineStart))
        CallMessageOrStartCoroutine(start, nullptr);
}

int32_t MonoBehaviour::DelayedStartCallback(Object* object, void*)
{
    AsMonoBehaviour(object)->RunMainAndStartOnce();
    return 1;
}

void MonoBehaviour::RunAwake()
{
    VORUN_ASSERT_MAIN_THREAD();
    // Set before the calls, so an activation triggered from inside awake does not run awake again.
    m_AwakeDone = true;
    if (ScriptingMethodPtr internalAwake = GetMethod(kScriptInternalAwake))
    {
        CallMethod(internalAwake);
        if (!IsInstanceAlive())
            return;
    }
    ScriptingMethodPtr awake = GetMethod(kScriptAwake);
    // When CallMethod answers false for awake, the behaviour is disabled, unless the call
    // destroyed it. AddToManager then sees it disabled and skips the enable method.
    if (awake != nullptr && !CallMethod(awake) && IsInstanceAlive())
        SetEnabled(false);
}

void MonoBehaviour::AddToManager()
{
    VORUN_ASSERT_MAIN_THREAD();
    if (GetInstance() == nullptr)
        return;
    // Queued before any script code runs, so a removal triggered from awake or enable finds the
    // call and can cancel it. The instance ID, callback and null arguments must match those in
    // RemoveFromManager.
    if (GetMethod(kScriptCoroutineStart) != nullptr || GetMethod(kScriptCoroutineMain) != nullptr)
        GetDelayedCallManager().CallDelayed(&MonoBehaviour::DelayedStartCallback, GetInstanceID(), nullptr, nullptr,
                                            kDelayedStartAlreadyDue, 0.0f, kDelayedStartMode);
    AddToManagerLists();
    if (!m_AwakeDone)
    {
        RunAwake();
        // Awake may have destroyed or disabled the object, and neither may be followed by the
        // enable method.
        if (!IsInstanceAlive() || !GetEnabled())
            return;
    }
    ScriptingMethodPtr onEnable = GetMethod(kScriptOnEnable);
    if (onEnable != nullptr && IsGameObjectActive())
        InvokeLogged(onEnable);
    if (!IsInstanceAlive() || !GetEnabled())
        return;
    AddImageEffect();
    // Lifts the bypass that RemoveFromManager sets, and creates the filter if this is the first
    // use.
    SetAudioFilterBypass(false);
}

namespace
{
// While this is null, AddToManagerLists skips render-object registration.
RenderObjectNodeSink g_RenderObjectNodeSink = nullptr;
ImageEffectSink g_ImageEffectSink;

// A class the core table lacks counts as an absent attribute.
bool HasAttribute(ScriptingMethodPtr method, ScriptingClassPtr attribute)
{
    return attribute != nullptr && ScriptingMethodHasAttribute(method, attribute);
}
} // namespace

// Behaviours added before the sink is set are not registered later by this call, so it belongs
// ahead of them. The same holds for the image effect sink.
void SetRenderObjectNodeSink(RenderObjectNodeSink sink) { g_RenderObjectNodeSink = sink; }

void SetImageEffectSink(const ImageEffectSink& sink) { g_ImageEffectSink = sink; }

void MonoBehaviour::AddImageEffect()
{
    ScriptingMethodPtr method = GetMethod(kScriptOnRenderImage);
    if (method == nullptr || g_ImageEffectSink.add == nullptr)
        return;
    const CoreScriptingClasses* core = GetCoreScriptingClasses();
    // An unmarked method gets 1, an opaque one 0 and an after-scale one 2. Opaque is tested first,
    // so a method with both attributes gets 0.
    int32_t kind = 1;
    if (HasAttribute(method, core->ImageEffectOpaque))
        kind = 0;
    else if (HasAttribute(method, core->ImageEffectAfterScale))
        kind = 2;
    g_ImageEffectSink.add(*this, kind, HasAttribute(method, core->ImageEffectTransformsToLDR));
}

void MonoBehaviour::AddToManagerLists()
{
    // A list is joined only when the class implements its method, so the per-frame passes do not
    // visit behaviours that have nothing to run.
    const int32_t order = GetExecutionOrder();
    if (GetMethod(kScriptUpdate) != nullptr)
        GetBehaviourManager().AddToPending(m_UpdateNode, order);
    if (GetMethod(kScriptFixedUpdate) != nullptr)
        GetFixedBehaviourManager().AddToPending(m_FixedUpdateNode, order);
    if (GetMethod(kScriptLateUpdate) != nullptr)
        GetLateBehaviourManager().AddToPending(m_LateUpdateNode, order);
    if (g_RenderObjectNodeSink != nullptr && GetMethod(kScriptOnRenderObject) != nullptr)
        g_RenderObjectNodeSink(m_RenderObjectNode);
    if (GetMethod(kScriptOnGUI) == nullptr)
        return;
    if (IIMGUI* imgui = GetIIMGUI())
    {
        // Read on every add, since the class may have changed through RebindInstance.
        m_GUIFlag = imgui->GetGUITargetDisplays(GetClass());
        imgui->AddGUIBehaviour(m_GUINode);
    }
    else
        PrintToConsole("OnGUI function detected on MonoBehaviour, but not called, because IMGUI module is stripped.\n");
}

void MonoBehaviour::RemoveFromManagerLists()
{
    // Removes all nodes without asking which were added, so it does not depend on the method table
    // and also works from CleanupOnMainThread.
    m_UpdateNode.RemoveFromList();
    m_FixedUpdateNode.RemoveFromList();
    m_LateUpdateNode.RemoveFromList();
    m_GUINode.RemoveFromList();
    m_RenderObjectNode.RemoveFromList();
}

void MonoBehaviour::RemoveFromManager()
{
    VORUN_ASSERT_MAIN_THREAD();
    // Leaving the lists comes first, so this also happens for a behaviour without an instance,
    // which returns right after.
    RemoveFromManagerLists();
    if (GetInstance() == nullptr)
        return;
    if (GetMethod(kScriptOnRenderImage) != nullptr && g_ImageEffectSink.remove != nullptr)
        g_ImageEffectSink.remove(*this);
    if (!IsInstanceAlive())
        return;
    // A behaviour that was never awakened gets no disable call.
    if (ScriptingMethodPtr onDisable = GetMethod(kScriptOnDisable); onDisable != nullptr && m_AwakeDone)
        CallMethod(onDisable);
    if (!IsInstanceAlive())
        return;
    if (ScriptingMethodPtr onDisableInternal = GetMethod(kScriptOnDisableInternal);
        onDisableInternal != nullptr && m_AwakeDone)
        CallMethod(onDisableInternal);
    if (!IsInstanceAlive())
        return;
    if (GetMethod(kScriptCoroutineStart) != nullptr || GetMethod(kScriptCoroutineMain) != nullptr)
        GetDelayedCallManager().CancelCallDelayed(GetInstanceID(), &MonoBehaviour::DelayedStartCallback, nullptr,
                                                  nullptr);
    SetAudioFilterBypass(true);
}

FMOD::DSP* MonoBehaviour::GetOrCreateAudioFilterDSP()
{
    IAudio* audio = GetIAudio();
    if (audio == nullptr)
        return nullptr;
    // The conditions guard only the creation: a filter made once is returned even while the game
    // object is inactive.
    if (m_AudioCustomFilter == nullptr && GetMethod(kScriptOnAudioFilterRead) != nullptr && IsGameObjectActive())
        m_AudioCustomFilter = audio->CreateCustomFilter(this);
    return m_AudioCustomFilter != nullptr ? audio->GetOrCreateFilterDSP(m_AudioCustomFilter) : nullptr;
}

FMOD::DSP* MonoBehaviour::GetAudioFilterDSP() const
{
    IAudio* audio = GetIAudio();
    // Never creates a filter, unlike GetOrCreateAudioFilterDSP, so a query has no side effect.
    return audio != nullptr && m_AudioCustomFilter != nullptr ? audio->GetFilterDSP(m_AudioCustomFilter) : nullptr;
}

void MonoBehaviour::SetAudioFilterBypass(bool bypass)
{
    if (FMOD::DSP* dsp = GetOrCreateAudioFilterDSP())
        GetIAudio()->SetDSPBypass(dsp, bypass);
}

void MonoBehaviour::Deactivate(int32_t deactivationMode)
{
    // Deactivation ends the coroutines, whereas RemoveFromManager on its own does not stop them.
    StopAllCoroutines();
    Behaviour::Deactivate(deactivationMode);
}

void MonoBehaviour::OnCreatedOrLoaded(int32_t mode)
{
    if (GameObject* gameObject = GetGameObjectPtr())
        gameObject->UpdateSupportedMessages();
    if (GetInstance() == nullptr)
    {
        Behaviour::OnCreatedOrLoaded(mode);
        return;
    }
    constexpr int32_t kAnimationWroteProperties = 16;
    ScriptingMethodPtr didApply = GetMethod(kScriptOnDidApplyAnimationProperties);
    // The mode is tested as a bit mask: 17 (16 + 1) passes, 1 does not.
    if ((mode & kAnimationWroteProperties) != 0 && didApply != nullptr && IsGameObjectActive())
    {
        InvokeLogged(didApply);
        if (!IsInstanceAlive())
            return;
    }
    // Awake is not run on this path, as AddToManager runs it when the behaviour is added.
    if (GetEnabled() && IsGameObjectActive())
    {
        Behaviour::OnCreatedOrLoaded(mode);
        return;
    }
    // A disabled component on an active game object still gets awake here, but not the enable
    // method.
    if (!m_AwakeDone && IsGameObjectActive())
    {
        RunAwake();
        if (!IsInstanceAlive())
            return;
    }
    // Without a game object the branches above are not taken, so a scriptable object gets awake
    // and enable directly, once, guarded by m_AwakeDone.
    if (IsScriptableObjectScript() && !m_AwakeDone)
    {
        RunAwake();
        if (!IsInstanceAlive())
            return;
        if (ScriptingMethodPtr onEnable = GetMethod(kScriptOnEnable))
        {
            CallMethod(onEnable);
            if (!IsInstanceAlive())
                return;
        }
    }
    Behaviour::OnCreatedOrLoaded(mode);
}

void MonoBehaviour::OnBeforeDestroy()
{
    // Still set when script code called below tries to destroy the same object again. The nested
    // call is reported and dropped, so the destroy methods do not run twice.
    if (m_BeingDestroyed)
    {
        ErrorString("DestroyImmediate should not be called on the same game object when destroying a MonoBehaviour");
        return;
    }
    m_BeingDestroyed = true;
    if (GetInstance() == nullptr || !m_AwakeDone)
        return;
    // Scriptable objects get their disable calls here, where components get theirs from
    // RemoveFromManager.
    if (IsScriptableObjectScript())
    {
        if (ScriptingMethodPtr onDisable = GetMethod(kScriptOnDisable))
            CallMethod(onDisable);
        ScriptingMethodPtr onDisableInternal = GetMethod(kScriptOnDisableInternal);
        if (onDisableInternal != nullptr && IsInstanceAlive())
            CallMethod(onDisableInternal);
    }
    ScriptingMethodPtr onDestroy = GetMethod(kScriptOnDestroy);
    if (onDestroy != nullptr && IsInstanceAlive())
        CallMethod(onDestroy);
}

bool MonoBehaviour::SendDisableBeforeUnload()
{
    if (GetInstance() == nullptr)
        return true;
    // Components receive no call here, only the liveness answer.
    if (!IsScriptableObjectScript() || m_ScriptCache == nullptr)
        return IsInstanceAlive();
    if (ScriptingMethodPtr onDisable = GetMethod(kScriptOnDisable))
        CallMethod(onDisable);
    ScriptingMethodPtr onDisableInternal = GetMethod(kScriptOnDisableInternal);
    if (onDisableInternal != nullptr && IsInstanceAlive())
        CallMethod(onDisableInternal);
    return IsInstanceAlive();
}

void MonoBehaviour::CleanupOnMainThread()
{
    // Records waiting for another coroutine or an operation would otherwise keep this owner.
    StopAllCoroutines();
    // Repeated here so that no list keeps a node of an object about to go, whether or not
    // RemoveFromManager ran.
    RemoveFromManagerLists();
    if (m_AudioCustomFilter != nullptr)
    {
        if (IAudio* audio = GetIAudio())
            audio->DestroyCustomFilter(m_AudioCustomFilter);
        m_AudioCustomFilter = nullptr;
    }
    ReleaseScriptCache();
}

void MonoBehaviour::ContextualReset()
{
    // Runs the script's "Reset" only outside play, looked up by name rather than by slot.
    if (GetInstance() != nullptr && !IsWorldPlaying())
        CallMethodByName("Reset");
}

void MonoBehaviour::ResetNewObject(bool callCreatedOrLoaded)
{
    // The native defaults come first, so values set by the script's own "Reset" are not
    // overwritten.
    Reset();
    ContextualReset();
    if (callCreatedOrLoaded)
        OnCreatedOrLoaded(kAddedComponentToGameObject);
}
