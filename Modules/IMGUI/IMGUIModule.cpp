/*
 * Holds what the loaded GUI module owns behind one global pointer and connects it to the engine.
 * Initialize loads the module and then installs the player-loop hooks; cleanup takes them out
 * first and then unloads. Queued events and display repaints go from those hooks to the
 * dispatcher, which reaches behaviours through a table of function pointers. CallOnGUI brackets
 * one script OnGUI method with the display's clip stack and control ID list. A managed domain
 * reload sets a shared flag that makes CallOnGUI return false until assemblies are loaded again.
 */
#include "Modules/IMGUI/IMGUIModule.h"

#include "Modules/IMGUI/Clip/GUIClipStack.h"
#include "Modules/IMGUI/IMGUIScriptingClasses.h"
#include "Modules/IMGUI/Module/GUIEventDispatcher.h"
#include "Modules/IMGUI/Module/GUIRepaintSetup.h"
#include "Modules/IMGUI/Module/GUITextureDrawing.h"
#include "Modules/IMGUI/State/ControlIDList.h"
#include "Modules/IMGUI/State/ControlIDListStorage.h"
#include "Modules/IMGUI/State/DisplayGUIState.h"
#include "Runtime/BaseClasses/Object.h"
#include "Runtime/BaseClasses/TimeManager.h"
#include "Runtime/Graphics/ScreenManager/ScreenManager.h"
#include "Runtime/Input/GUIEventManager.h"
#include "Runtime/Input/InputManager.h"
#include "Runtime/Misc/ModuleRegistry/ModuleRegistry.h"
#include "Runtime/Misc/PlayerLoopCallbacks/PlayerLoopCallbacks.h"
#include "Runtime/Mono/MonoBehaviour.h"
#include "Runtime/Primitives/VorunAssert.h"
#include "Runtime/Scripting/CoreScriptingClasses.h"
#include "Runtime/Scripting/ScriptingClassTableInvoker.h"
#include "Runtime/Scripting/ScriptingExceptionLog.h"
#include "Runtime/Scripting/ScriptingInvocation.h"
#include "Runtime/Scripting/ScriptingLookups.h"
#include "Runtime/Scripting/ScriptingRuntime.h"
#include "Runtime/Utilities/GlobalCallbacks.h"
#include "Runtime/Utilities/InterfaceSlots.h"

#include <memory>

namespace
{
// Member order matters: destruction runs from the bottom up, so the dispatcher goes before the
// states it was given, and the states before the shared record they refer to.
struct LoadedIMGUI
{
    IMGUIModule module;
    GUISharedState shared;
    std::unique_ptr<DisplayGUIState> states[GUIEventDispatcher::kDisplayCount];
    std::unique_ptr<GUIEventDispatcher> dispatcher;
};
LoadedIMGUI* g_IMGUI = nullptr;

// Behaviours are named by instance ID and looked up on each call, so one destroyed in between
// gives null here instead of a dangling pointer. The class check makes the cast valid, as an ID
// can belong to another kind of object.
MonoBehaviour* FindBehaviour(int32_t instanceID)
{
    Object* object = LookUpRegistered(instanceID);
    return object != nullptr && object->Is(MonoBehaviour::GetClassType()) ? static_cast<MonoBehaviour*>(object)
                                                                          : nullptr;
}

// The cast is unchecked, so a node added to the dispatcher must hold a MonoBehaviour.
GUIBehaviourInfo DescribeBehaviour(BehaviourListNode& node)
{
    auto* behaviour = static_cast<MonoBehaviour*>(node.GetBehaviour());
    return GUIBehaviourInfo{behaviour->GetInstanceID(), behaviour->GetGUIFlag(), behaviour->GetUseGUILayout()};
}

bool IsBehaviourAlive(int32_t instanceID) { return FindBehaviour(instanceID) != nullptr; }

bool RunBehaviourGUI(int32_t instanceID, int32_t layoutMode, int32_t skinMode, int32_t displayIndex)
{
    MonoBehaviour* behaviour = FindBehaviour(instanceID);
    return behaviour != nullptr && behaviour->DoGUI(layoutMode, skinMode, displayIndex);
}

// False means the behaviour is gone; list is then left as it was.
bool LoadBehaviourIDList(int32_t instanceID, ControlIDList& list)
{
    MonoBehaviour* behaviour = FindBehaviour(instanceID);
    if (behaviour == nullptr)
        return false;
    LoadControlIDList(behaviour->GetGUIState().layoutData, list);
    return true;
}

void MakeMasterEventCurrent(int32_t displayIndex) { InvokeEventMakeMasterEventCurrent(displayIndex); }

void SetMouseMoved() { InvokeClassTableMethod(GetCoreScriptingClasses()->SendMouseEvents_SetMouseMoved, nullptr); }

int32_t CursorLockMode() { return GetScreenManager().GetCursorLockState(); }

// Filled by position. No two of these functions share a signature, so a swapped pair fails to
// compile.
constexpr GUIBehaviourCalls kBehaviourCalls{&DescribeBehaviour,   &IsBehaviourAlive,       &RunBehaviourGUI,
                                            &LoadBehaviourIDList, &MakeMasterEventCurrent, &SetMouseMoved,
                                            &CursorLockMode};

void IMGUISendQueuedEvents()
{
    if (g_IMGUI != nullptr)
        g_IMGUI->dispatcher->SendQueuedEvents(GetGUIEventManager(), static_cast<float>(GetTimeManager().GetRealtime()));
}

void RepaintDisplayGUI(int32_t displayIndex)
{
    if (g_IMGUI == nullptr)
        return;
    // Cleared before the dispatch, so a value set by OnGUI code during the repaint is still there
    // afterwards.
    GetInputManager().SetTextFieldInput(false);
    g_IMGUI->dispatcher->RepaintDisplay(displayIndex);
}

// No OnGUI runs while the managed domain goes away and comes back.
void MarkReloadStarted()
{
    if (g_IMGUI != nullptr)
        g_IMGUI->shared.reloadInProgress = true;
}

void MarkReloadEnded()
{
    if (g_IMGUI != nullptr)
        g_IMGUI->shared.reloadInProgress = false;
}

void InitializeIMGUIModule()
{
    ResetGUIRenderCache();
    LoadIMGUIModule();
    PlayerLoopCallbacks& callbacks = GetPlayerLoopCallbacks();
    callbacks.updateFunctions[kPreUpdateIMGUISendQueuedEvents] = &IMGUISendQueuedEvents;
    callbacks.perDisplayGUICallback = &RepaintDisplayGUI;
    SetGUIClipRepaintHandler(&PrepareGUIRepaintDrawing);
}

void CleanupIMGUIModule()
{
    PlayerLoopCallbacks& callbacks = GetPlayerLoopCallbacks();
    // A slot is emptied only if it still holds this module's function, so a hook that someone else
    // installed since then survives. The hooks are out before the unload destroys the dispatcher
    // they call.
    if (callbacks.updateFunctions[kPreUpdateIMGUISendQueuedEvents] == &IMGUISendQueuedEvents)
        callbacks.updateFunctions[kPreUpdateIMGUISendQueuedEvents] = nullptr;
    if (callbacks.perDisplayGUICallback == &RepaintDisplayGUI)
        callbacks.perDisplayGUICallback = nullptr;
    SetGUIClipRepaintHandler(nullptr);
    UnloadIMGUIModule();
    ResetGUIRenderCache();
}
} // namespace

void RegisterIMGUIModule()
{
    // The registry is given the table's address, so the table has to be static to outlive this
    // function.
    static constexpr ModuleClassPairTable s_Table{nullptr, 0};
    ModuleRegistry& registry = GetModuleRegistry();
    registry.classTables.push_back(&s_Table);
    registry.initialize.Register(&InitializeIMGUIModule);
    registry.reserved.Register(&EmptyModuleCallback);
    registry.cleanup.Register(&CleanupIMGUIModule);
}

void LoadIMGUIModule()
{
    VORUN_ASSERT_MAIN_THREAD();
    // Loads are not counted: a second load does nothing, and one unload undoes them all.
    if (g_IMGUI != nullptr)
        return;
    g_IMGUI = new LoadedIMGUI;
    DisplayGUIState* states[GUIEventDispatcher::kDisplayCount];
    for (int32_t i = 0; i < GUIEventDispatcher::kDisplayCount; ++i)
    {
        g_IMGUI->states[i] = std::make_unique<DisplayGUIState>(i, g_IMGUI->shared);
        states[i] = g_IMGUI->states[i].get();
    }
    // The dispatcher takes the states' raw pointers, so all of them must exist first; g_IMGUI
    // keeps the ownership.
    g_IMGUI->dispatcher = std::make_unique<GUIEventDispatcher>(states, kBehaviourCalls);
    GlobalCallbacks& callbacks = GlobalCallbacks::Get();
    callbacks.beforeDomainUnload.Register(&MarkReloadStarted);
    callbacks.didLoadScriptingAssemblies.Register(&MarkReloadEnded);
    // Published last, when the states and the dispatcher behind the interface are complete.
    SetIIMGUI(&g_IMGUI->module);
}

void UnloadIMGUIModule()
{
    VORUN_ASSERT_MAIN_THREAD();
    if (g_IMGUI == nullptr)
        return;
    // Withdrawn first, so that nobody can fetch the module object that is about to be deleted.
    SetIIMGUI(nullptr);
    GlobalCallbacks& callbacks = GlobalCallbacks::Get();
    callbacks.beforeDomainUnload.Unregister(&MarkReloadStarted);
    callbacks.didLoadScriptingAssemblies.Unregister(&MarkReloadEnded);
    delete g_IMGUI;
    g_IMGUI = nullptr;
}

GUIEventDispatcher* GetGUIEventDispatcher() { return g_IMGUI != nullptr ? g_IMGUI->dispatcher.get() : nullptr; }

DisplayGUIState* GetDisplayGUIState(int32_t displayIndex)
{
    if (g_IMGUI == nullptr || displayIndex < 0 || displayIndex >= GUIEventDispatcher::kDisplayCount)
        return nullptr;
    return g_IMGUI->states[displayIndex].get();
}

DisplayGUIState* GetCurrentDisplayGUIState()
{
    return g_IMGUI != nullptr ? GetDisplayGUIState(g_IMGUI->dispatcher->GetCurrentDisplay()) : nullptr;
}

// Returns true only when the call ran and left the current event marked as used. A display out of
// range, a reload or a behaviour without a managed instance returns false before guiState is
// touched. After that guiState must stay valid to the end, because the ID list is written back
// into it whether or not the script threw.
bool IMGUIModule::CallOnGUI(int32_t displayIndex, void* guiState, int32_t layoutMode, int32_t skinMode,
                            ScriptingMethodPtr onGUI, int32_t instanceID)
{
    VORUN_ASSERT_MAIN_THREAD();
    DisplayGUIState* state = GetDisplayGUIState(displayIndex);
    if (state == nullptr || state->shared.reloadInProgress)
        return false;
    MonoBehaviour* behaviour = FindBehaviour(instanceID);
    ScriptingObjectPtr instance = behaviour != nullptr ? behaviour->GetInstance() : nullptr;
    if (instance == nullptr)
        return false;

    auto& stored = static_cast<MonoBehaviourGUIState*>(guiState)->layoutData;
    ControlIDList list;
    LoadControlIDList(stored, list);
    state->clip.BeginOnGUI(state->CurrentEvent());
    state->BeginOnGUI(list);

    ScriptingObjectPtr exception = nullptr;
    // An exception from BeginGUI skips OnGUI and takes the same path as one from OnGUI itself.
    InvokeGUIUtilityBeginGUI(skinMode, instanceID, layoutMode, &exception);
    if (exception == nullptr)
    {
        ScriptingInvocation invocation(instance, onGUI);
        invocation.logContext = instanceID;
        // Not logged by the invocation, since the exception can also be a deliberate early exit;
        // which of the two it is gets decided below.
        invocation.logException = false;
        invocation.Invoke(&exception);
    }
    bool ran = true;
    if (exception != nullptr)
    {
        ScriptingObjectPtr endException = nullptr;
        // True means an early exit: nothing is logged and the call still counts as run. Clear is
        // used instead of clip.EndOnGUI because an exception can skip the pops, and those clips
        // are not to be reported as unbalanced.
        const bool exitedEarly = InvokeGUIUtilityEndGUIFromException(exception, &endException);
        state->clip.Clear();
        state->EndOnGUI();
        if (!exitedEarly)
        {
            LogScriptingException(exception, instanceID, "", true);
            ran = false;
        }
    }
    else
    {
        InvokeGUIUtilityEndGUI(layoutMode);
        state->EndOnGUI();
        state->clip.EndOnGUI(state->CurrentEvent());
    }
    StoreControlIDList(list, stored);
    return ran && state->CurrentEvent().type == GUIEvent::kUsed;
}

void IMGUIModule::AddGUIBehaviour(BehaviourListNode& node)
{
    if (g_IMGUI != nullptr)
        g_IMGUI->dispatcher->AddGUIBehaviour(node);
}

// Looked up without the class table, whose misses are errors: transfers ask for the class in
// every project, also in those without the GUI's assembly.
ScriptingClassPtr IMGUIModule::GetGUIStyleClass()
{
    return FindScriptingClassInAssembly("VorunEngine.IMGUIModule.dll", "VorunEngine", "GUIStyle");
}

// The answer is handled as a mask. 1, with just bit 0 set, stands in for a missing method, a null
// class, an exception and -1; another value, such as 6, is returned unchanged. Exceptions are not
// logged by the invocation, so a failed call shows only as 1.
int32_t IMGUIModule::GetGUITargetDisplays(ScriptingClassPtr klass)
{
    ScriptingMethodPtr method = GetIMGUIScriptingClasses()->GUITargetAttribute_GetGUITargetAttrValue;
    if (method == nullptr || klass == nullptr)
        return 1;
    ScriptingInvocation invocation(method);
    invocation.logException = false;
    invocation.arguments.AddObject(ScriptingClassGetSystemType(klass));
    invocation.arguments.AddString("OnGUI");
    ScriptingObjectPtr exception = nullptr;
    const int32_t mask = invocation.InvokeInt(&exception);
    return exception != nullptr || mask == -1 ? 1 : mask;
}
