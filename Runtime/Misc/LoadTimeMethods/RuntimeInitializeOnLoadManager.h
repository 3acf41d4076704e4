#pragma once
// The project-wide manager (context slot 18) that lists the managed static methods to run when
// the game loads: the engine's and the project's, each before and after the first scene is
// loaded. It runs them by name for the scene loads of mode 2 and 4. Read from the global game
// managers file at start-up and unchanged afterwards; main thread.
#include "Runtime/Allocator/dynamic_array.h"
#include "Runtime/BaseClasses/GameManager.h"
#include "Runtime/Utilities/EngineString.h"

#include <cstdint>
#include <type_traits>

class PostLoadQueue;
class TypeRegistry;

struct RuntimeInitializeClassInfo
{
    using is_trivially_relocatable = std::true_type;

    int32_t m_AssemblyNameIndex = 0;
    int32_t m_NamespaceIndex = 0;
    EngineString m_ClassName;
    // Stored and written back; the player does not read them.
    int32_t m_NumOfMethods = 0;
    int32_t m_MethodIndex = 0;
    bool m_IsVorunClass = false;

    static const char* GetTypeString() { return "ClassInfo"; }
    template <typename TransferFunction> void Transfer(TransferFunction& transfer);
};

struct RuntimeInitializeClassMethodInfo
{
    using is_trivially_relocatable = std::true_type;

    int32_t m_ClassIndex = 0;
    EngineString m_MethodName;
    // Stored and written back; the lists run in their stored order.
    int32_t m_OrderNumber = 0;

    static const char* GetTypeString() { return "ClassMethodInfo"; }
    template <typename TransferFunction> void Transfer(TransferFunction& transfer);
};

class RuntimeInitializeOnLoadManager : public GlobalGameManager
{
    DECLARE_OBJECT_CLASS(RuntimeInitializeOnLoadManager)
  public:
    static constexpr PersistentTypeID kClassID = 300;
    // Managed methods take at most this many arguments.
    static constexpr int32_t kMaxMethodParameters = 12;

    RuntimeInitializeOnLoadManager(MemLabelId label, ObjectCreationMode mode);
    DECLARE_TRANSFER_FIELDS();

    // The engine list, then the project list, of the moment.
    void ExecuteMethods(bool beforeSceneLoad);
    // Elements whose index, or whose record's indices, lie outside their arrays are skipped, as
    // are classes and methods that cannot be found.
    void ExecuteMethodList(const dynamic_array<int32_t>& list);

    // In GlobalCallbacks::sceneObjectsLoaded: the before-load methods, for load modes 2 and 4.
    static void SceneObjectsLoadedCallback(int32_t sceneHandle, PostLoadQueue& loadedObjects, int32_t loadMode);
    // The class's initialise and clean-up hooks.
    static void RegisterLoadCallback();
    static void UnregisterLoadCallback();
    // Whether the mode is one that runs the methods.
    static bool IsRunningLoadMode(int32_t loadMode) { return loadMode == 2 || loadMode == 4; }

    dynamic_array<EngineString> m_AssemblyNames;
    dynamic_array<EngineString> m_NamespaceNames;
    dynamic_array<RuntimeInitializeClassInfo> m_ClassInfos;
    dynamic_array<RuntimeInitializeClassMethodInfo> m_ClassMethodInfos;
    dynamic_array<int32_t> m_BeforeVorunMethodExecutionOrders;
    dynamic_array<int32_t> m_AfterVorunMethodExecutionOrders;
    dynamic_array<int32_t> m_BeforeMethodExecutionOrders;
    dynamic_array<int32_t> m_AfterMethodExecutionOrders;
};

void RegisterRuntimeInitializeOnLoadManagerClass(TypeRegistry& registry);
// Null when none is loaded.
RuntimeInitializeOnLoadManager* GetRuntimeInitializeOnLoadManager();
