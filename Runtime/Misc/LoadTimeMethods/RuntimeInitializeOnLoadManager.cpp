/*
 * Runs managed static methods by name at game load, from lists of indices. A list entry selects a
 * method record, which selects a class record, which selects an assembly and a namespace name; the
 * class and method are then looked up in the scripting runtime and invoked with zeroed arguments.
 * The sceneObjectsLoaded callback starts the before-load lists through the manager in the context
 * slot. The Transfer functions define how the records and lists are stored.
 */
#include "Runtime/Misc/LoadTimeMethods/RuntimeInitializeOnLoadManager.h"

#include "Runtime/BaseClasses/ClassRegistration.h"
#include "Runtime/BaseClasses/ManagerContext.h"
#include "Runtime/Scripting/ScriptingInvocation.h"
#include "Runtime/Scripting/ScriptingLookups.h"
#include "Runtime/Scripting/ScriptingRuntime.h"
#include "Runtime/Serialize/Transfer/TransferKinds.h"
#include "Runtime/Utilities/FormatString.h"
#include "Runtime/Utilities/GlobalCallbacks.h"
#include "Runtime/Utilities/LogAssert.h"

#include <algorithm>
#include <vector>

// The type's own hooks register and unregister the scene callback, so it is attached to the class
// rather than to a manager object. That is why the callback has to look up the manager on each
// call.
IMPLEMENT_OBJECT_CLASS_FULL(RuntimeInitializeOnLoadManager, GlobalGameManager, "RuntimeInitializeOnLoadManager", "",
                            "Core", RuntimeInitializeOnLoadManager::kClassID, kClassFlagsNone,
                            (TypeCallbacks{&RuntimeInitializeOnLoadManager::RegisterLoadCallback, nullptr,
                                           &RuntimeInitializeOnLoadManager::UnregisterLoadCallback}))

namespace
{
// Any parameter count, base classes included.
constexpr int32_t kAnyParameterCount = -1;

// Turns a stored index into a pointer, or null when it is negative or not below the size: with 3
// elements, 2 gives the last one and 3 gives null. The pointer refers into the array and is good
// only until the array reallocates.
template <typename T> const T* ElementAt(const dynamic_array<T>& array, int32_t index)
{
    return index >= 0 && static_cast<size_t>(index) < array.size() ? &array[static_cast<size_t>(index)] : nullptr;
}

// A zero or null argument for every declared parameter: value types get zeroed storage, so the
// method never reads arguments that are not there.
bool AddZeroArguments(ScriptingInvocation& invocation, std::vector<std::vector<uint64_t>>& storage)
{
    const int32_t count = ScriptingMethodGetParamCount(invocation.method);
    // Tested before anything is added, so a refused method leaves the invocation without
    // arguments. Twelve parameters pass and thirteen are refused.
    if (count > RuntimeInitializeOnLoadManager::kMaxMethodParameters)
        return false;
    for (int32_t i = 0; i < count; ++i)
    {
        ScriptingClassPtr klass = ScriptingClassFromType(ScriptingMethodGetParamType(invocation.method, i));
        // A parameter whose class cannot be resolved is treated like a reference and gets null.
        if (klass != nullptr && ScriptingClassIsValueType(klass))
        {
            // Rounds up to whole 8-byte words, with one word as the minimum: a size of 4 is raised
            // to 8 and takes 1 word, 12 takes (12 + 7) / 8 = 2, and 24 takes 3.
            const size_t size = static_cast<size_t>(std::max(ScriptingClassGetInstanceSize(klass), 8));
            storage.emplace_back((size + 7) / 8, 0);
            // The address of the words is handed over, so the caller must keep the storage alive
            // until the invocation has run. If the outer vector grows, its inner vectors are moved
            // and keep their heap blocks, so addresses passed earlier stay good.
            invocation.arguments.AddStruct(storage.back().data());
        }
        else
            invocation.arguments.AddObject(nullptr);
    }
    return true;
}
} // namespace

// The order of the fields and Align calls is the stored layout, so a change here needs matching
// data. A string varies in length and a bool is shorter than an int32_t, which is why an Align
// follows each of them.
template <typename TransferFunction> void RuntimeInitializeClassInfo::Transfer(TransferFunction& transfer)
{
    transfer.Transfer("m_AssemblyNameIndex", m_AssemblyNameIndex);
    transfer.Transfer("m_NamespaceIndex", m_NamespaceIndex);
    transfer.Align();
    transfer.Transfer("m_ClassName", m_ClassName);
    transfer.Align();
    transfer.Transfer("m_NumOfMethods", m_NumOfMethods);
    transfer.Transfer("m_MethodIndex", m_MethodIndex);
    transfer.Align();
    transfer.Transfer("m_IsVorunClass", m_IsVorunClass);
    transfer.Align();
}

template <typename TransferFunction> void RuntimeInitializeClassMethodInfo::Transfer(TransferFunction& transfer)
{
    transfer.Transfer("m_ClassIndex", m_ClassIndex);
    transfer.Transfer("m_MethodName", m_MethodName);
    transfer.Align();
    transfer.Transfer("m_OrderNumber", m_OrderNumber);
    transfer.Align();
}

namespace
{
// The reference-remapping pass visits nothing: the manager holds no references.
template <typename Transfer> void TransferLoadManagerLayout(RuntimeInitializeOnLoadManager& manager, Transfer& transfer)
{
    if constexpr (Transfer::IsRemapping())
        return;
    transfer.SetVersion(1);
    transfer.Transfer("m_AssemblyNames", manager.m_AssemblyNames);
    transfer.Transfer("m_NamespaceNames", manager.m_NamespaceNames);
    transfer.Align();
    transfer.Transfer("m_ClassInfos", manager.m_ClassInfos);
    transfer.Align();
    transfer.Transfer("m_ClassMethodInfos", manager.m_ClassMethodInfos);
    transfer.Align();
    transfer.Transfer("m_BeforeVorunMethodExecutionOrders", manager.m_BeforeVorunMethodExecutionOrders);
    transfer.Transfer("m_AfterVorunMethodExecutionOrders", manager.m_AfterVorunMethodExecutionOrders);
    transfer.Transfer("m_BeforeMethodExecutionOrders", manager.m_BeforeMethodExecutionOrders);
    transfer.Transfer("m_AfterMethodExecutionOrders", manager.m_AfterMethodExecutionOrders);
    transfer.Align();
}
} // namespace

IMPLEMENT_TRANSFER_FIELDS(RuntimeInitializeOnLoadManager, GlobalGameManager, TransferLoadManagerLayout)

RuntimeInitializeOnLoadManager::RuntimeInitializeOnLoadManager(MemLabelId label, ObjectCreationMode mode)
    : GlobalGameManager(label, mode), m_AssemblyNames(kMemManager), m_NamespaceNames(kMemManager),
      m_ClassInfos(kMemManager), m_ClassMethodInfos(kMemManager), m_BeforeVorunMethodExecutionOrders(kMemManager),
      m_AfterVorunMethodExecutionOrders(kMemManager), m_BeforeMethodExecutionOrders(kMemManager),
      m_AfterMethodExecutionOrders(kMemManager)
{
}

void RuntimeInitializeOnLoadManager::ExecuteMethods(bool beforeSceneLoad)
{
    // Copies: a method may load or change managers while its list runs.
    for (const dynamic_array<int32_t>* list :
         {beforeSceneLoad ? &m_BeforeVorunMethodExecutionOrders : &m_AfterVorunMethodExecutionOrders,
          beforeSceneLoad ? &m_BeforeMethodExecutionOrders : &m_AfterMethodExecutionOrders})
    {
        // Each list is copied only when its turn comes, so the project list is read after the
        // engine methods have finished and includes any change they made to it.
        dynamic_array<int32_t> copy(kMemManager);
        copy.insert(copy.end(), list->begin(), list->end());
        ExecuteMethodList(copy);
    }
}

void RuntimeInitializeOnLoadManager::ExecuteMethodList(const dynamic_array<int32_t>& list)
{
    const size_t count = list.size();
    for (size_t i = 0; i < count; ++i)
    {
        // Each lookup depends on the one before: a bad list entry gives a null method, then a null
        // class record, then null names. The single test below therefore catches an index that is
        // out of range at any step.
        const RuntimeInitializeClassMethodInfo* method = ElementAt(m_ClassMethodInfos, list[i]);
        const RuntimeInitializeClassInfo* info =
            method != nullptr ? ElementAt(m_ClassInfos, method->m_ClassIndex) : nullptr;
        const EngineString* assembly =
            info != nullptr ? ElementAt(m_AssemblyNames, info->m_AssemblyNameIndex) : nullptr;
        const EngineString* nameSpace = info != nullptr ? ElementAt(m_NamespaceNames, info->m_NamespaceIndex) : nullptr;
        if (assembly == nullptr || nameSpace == nullptr)
            continue;
        ScriptingClassPtr klass =
            FindScriptingClassInAssembly(assembly->c_str(), nameSpace->c_str(), info->m_ClassName.c_str());
        if (klass == nullptr)
            continue;
        ScriptingMethodPtr found =
            ScriptingClassFindMethodByNameAndCount(klass, method->m_MethodName.c_str(), kAnyParameterCount);
        if (found == nullptr)
            continue;
        ScriptingInvocation invocation(found);
        // Owned by this iteration rather than by AddZeroArguments, because the zeroed values must
        // outlive that call and last until Invoke returns.
        std::vector<std::vector<uint64_t>> valueStorage;
        if (!AddZeroArguments(invocation, valueStorage))
        {
            ErrorString(FormatString("Method %s.%s has more than %d parameters and is not run at load time.",
                                     info->m_ClassName.c_str(), method->m_MethodName.c_str(), kMaxMethodParameters)
                            .c_str());
            // Refusing one method does not end the list; the next entry still runs.
            continue;
        }
        ScriptingObjectPtr exception = nullptr;
        invocation.Invoke(&exception);
    }
}

void RuntimeInitializeOnLoadManager::SceneObjectsLoadedCallback(int32_t, PostLoadQueue&, int32_t loadMode)
{
    if (!IsRunningLoadMode(loadMode))
        return;
    // Passing true selects the before-load lists; the after-load lists run only through a separate
    // ExecuteMethods(false) call.
    if (RuntimeInitializeOnLoadManager* manager = GetRuntimeInitializeOnLoadManager())
        manager->ExecuteMethods(true);
}

void RuntimeInitializeOnLoadManager::RegisterLoadCallback()
{
    GlobalCallbacks::Get().sceneObjectsLoaded.Register(&SceneObjectsLoadedCallback);
}

void RuntimeInitializeOnLoadManager::UnregisterLoadCallback()
{
    // Has to name the same function that RegisterLoadCallback passed, since that is what
    // identifies the entry to remove.
    GlobalCallbacks::Get().sceneObjectsLoaded.Unregister(&SceneObjectsLoadedCallback);
}

void RegisterRuntimeInitializeOnLoadManagerClass(TypeRegistry& registry)
{
    RuntimeInitializeOnLoadManager::RegisterClass(registry);
}

RuntimeInitializeOnLoadManager* GetRuntimeInitializeOnLoadManager()
{
    GameManager* manager = GetManagerFromContext(kRuntimeInitializeOnLoadManager);
    // The slot yields a plain GameManager pointer, so its type is checked before the downcast; a
    // manager of another class gives null.
    return manager != nullptr && manager->Is(RuntimeInitializeOnLoadManager::GetClassType())
               ? static_cast<RuntimeInitializeOnLoadManager*>(manager)
               : nullptr;
}
