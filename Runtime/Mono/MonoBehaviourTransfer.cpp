// The serialized form of a script behaviour (the Behaviour fields, "m_Script", "m_Name", then the
// managed instance's fields) and the class's registration.
#include "Runtime/Mono/MonoBehaviour.h"

#include "Runtime/BaseClasses/CloneObject.h"
#include "Runtime/BaseClasses/ExecutionOrderTable.h"
#include "Runtime/BaseClasses/MessageHandler.h"
#include "Runtime/BaseClasses/TypeRegistry.h"
#include "Runtime/Mono/MonoBehaviourPropertyBinding.h"
#include "Runtime/Mono/MonoScript.h"
#include "Runtime/Mono/MonoScriptCache.h"
#include "Runtime/Mono/ScriptRenderObjectHooks.h"
#include "Runtime/Serialize/PersistentManager.h"
#include "Runtime/Serialize/Transfer/ConversionTable.h"
#include "Runtime/Serialize/Transfer/ScriptTransfer.h"
#include "Runtime/Serialize/Transfer/TransferKinds.h"
#include "Runtime/Serialize/Transfer/TransferOptions.h"
#include "Runtime/Utilities/FormatString.h"
#include "Runtime/Utilities/LogAssert.h"

// The type callbacks connect InitializeClass and CleanupClass to the class, so its hooks are
// installed and removed with it.
IMPLEMENT_OBJECT_CLASS_FULL(MonoBehaviour, Behaviour, "MonoBehaviour", "", "Core", MonoBehaviour::kClassID,
                            kClassFlagsNone,
                            (TypeCallbacks{&MonoBehaviour::InitializeClass, nullptr, &MonoBehaviour::CleanupClass}))

namespace
{
template <typename Transfer> void TransferMonoBehaviourLayout(MonoBehaviour& behaviour, Transfer& transfer)
{
    behaviour.TransferScriptFields(transfer);
}

// For this transfer type the plain function is chosen over the template below, so the checked read
// also receives the script's class name.
void TransferManagedFields(MonoBehaviour& behaviour, TypeTreeCheckedRead& transfer, ScriptingObjectPtr instance)
{
    TransferScriptingObject(behaviour.GetScriptClassName().c_str(), transfer, instance, behaviour.GetClass(),
                            behaviour.GetScriptCache());
}

template <typename Transfer>
void TransferManagedFields(MonoBehaviour& behaviour, Transfer& transfer, ScriptingObjectPtr instance)
{
    TransferScriptingObject(transfer, instance, behaviour.GetClass(), behaviour.GetScriptCache());
}
// Lets code that knows only Object ask for the order. The cast is unchecked, so it may be called
// for script behaviours only.
int32_t ScriptBehaviourExecutionOrder(const Object& object)
{
    return static_cast<const MonoBehaviour&>(object).GetExecutionOrder();
}

void BindCloneToSourceScript(Object& copy, const Object& source)
{
    MonoBehaviour::BindScriptOfSource(static_cast<MonoBehaviour&>(copy), static_cast<const MonoBehaviour&>(source));
}

// Objects of other types are ignored, so the binder can be called for whatever was produced.
void BindProducedBehaviourScript(Object& object, InstanceID scriptID, Object* script)
{
    if (!object.Is(MonoBehaviour::GetClassType()))
        return;
    // A script that is null or of another type becomes null, but its ID is still handed on.
    MonoScript* monoScript =
        script != nullptr && script->Is(MonoScript::GetClassType()) ? static_cast<MonoScript*>(script) : nullptr;
    static_cast<MonoBehaviour&>(object).BindProducedScript(scriptID, monoScript);
}
} // namespace

// The cast is unchecked: the caller must pass a MonoBehaviour.
void CallScriptOnRenderObject(Behaviour& behaviour) { static_cast<MonoBehaviour&>(behaviour).CallOnRenderObject(); }

IMPLEMENT_TRANSFER_FIELDS(MonoBehaviour, Behaviour, TransferMonoBehaviourLayout)

template <typename Transfer> void MonoBehaviour::TransferScriptFields(Transfer& transfer)
{
    // Works on a copy, so m_Script changes only through AssignScript, which binds the instance as
    // well, and the remap branch can compare old and new.
    InstanceID script = m_Script;
    transfer.TransferObjectReference("m_Script", "PPtr<MonoScript>", script);
    transfer.Transfer("m_Name", m_Name, kTransferMetaHideInEditor | kTransferMetaAlignAfter);
    if constexpr (Transfer::IsReading())
    {
        // A fresh instance is bound (constructor run) before the file's values are read into it.
        const bool threaded = (transfer.GetOptions() & kTransferOptionThreaded) != 0;
        AssignScript(script, nullptr, threaded);
        // Warns only if an ID is set and its script can't be found while the world is playing. A
        // behaviour with kInstanceIDNone stays silent, and so does one whose script is found but
        // yields no instance.
        if (GetInstance() == nullptr && script != kInstanceIDNone && GetScript(threaded) == nullptr && IsWorldPlaying())
        {
            const char* owner = GetGameObjectPtr() != nullptr ? GetName() : "<null>";
            WarningStringObject(FormatString("The referenced script (%s) on this Behaviour is missing!", owner).c_str(),
                                GetInstanceID());
        }
    }
    else if constexpr (Transfer::IsRemapping())
    {
        // Rebinds only when the remap writes back and the ID really changed; otherwise the present
        // instance keeps its field values.
        if (transfer.IsWriteBack() && script != m_Script)
            AssignScript(script, nullptr);
    }
    ScriptingObjectPtr instance = GetInstance();
    // Without an instance or cache the transfer ends after "m_Name". A read then leaves the
    // script's stored fields unconsumed, and a write stores none.
    if (instance == nullptr || m_ScriptCache == nullptr)
        return;
    TransferManagedFields(*this, transfer, instance);
}

void MonoBehaviour::InitializeClass()
{
    // Message delivery is set up only if the handler exists by now; the hooks below are installed
    // either way.
    if (MessageHandler* handler = GetMessageHandlerPtr())
        handler->SetGeneralHandler(GetClassType(), &MonoBehaviour::DeliverEngineMessage,
                                   &MonoBehaviour::CanHandleEngineMessage);
    RegisterRenamedField("GUISkin", "customStyles", "m_CustomStyles");
    RegisterRenamedField("MonoBehaviour", "m_EditorClassIdentifier", "m_ScriptingClassIdentifier");
    RegisterMonoBehaviourPropertyBinding();
    // These three hooks let the general object code reach script behaviours through plain function
    // pointers.
    SetScriptExecutionOrderQuery(&ScriptBehaviourExecutionOrder);
    SetScriptBehaviourCloneBinder(&BindCloneToSourceScript);
    SetProducedObjectScriptBinder(&BindProducedBehaviourScript);
}

// Undoes the hooks in the reverse order of InitializeClass; null leaves no pointer into this class
// behind.
void MonoBehaviour::CleanupClass()
{
    SetProducedObjectScriptBinder(nullptr);
    SetScriptBehaviourCloneBinder(nullptr);
    SetScriptExecutionOrderQuery(nullptr);
    UnregisterMonoBehaviourPropertyBinding();
}

void RegisterMonoBehaviourClass(TypeRegistry& registry) { REGISTER_CLASS(MonoBehaviour); }

// Also true for types derived from MonoBehaviour.
bool IsMonoBehaviourType(RuntimeTypeIndex typeIndex)
{
    return RuntimeType::IsDerivedFrom(typeIndex, MonoBehaviour::GetClassType());
}
