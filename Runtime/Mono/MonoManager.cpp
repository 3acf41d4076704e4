/*
 * Registers the script manager classes, resolves managed classes by assembly and name, and runs
 * the load sequence that brings up managed scripting. LoadAssemblies fills parallel lists and a
 * name map, which FindClass then reads. OnCreatedOrLoaded drives the remaining steps in a fixed
 * order, and the destructor takes their results down again. Code elsewhere reaches the manager
 * through plain function hooks that fetch it from the manager context at call time.
 */
#include "Runtime/Mono/MonoManager.h"

#include "Runtime/BaseClasses/ClassRegistration.h"
#include "Runtime/BaseClasses/ManagerContext.h"
#include "Runtime/BaseClasses/TypeRegistry.h"
#include "Runtime/Mono/BootConfigDataWrapper.h"
#include "Runtime/Mono/ManagedFieldTransfer.h"
#include "Runtime/Mono/ManagedScriptTransferBackends.h"
#include "Runtime/Mono/MonoManagerLayout.h"
#include "Runtime/Mono/ScriptingObjectQueries.h"
#include "Runtime/Scripting/CoreScriptingClasses.h"
#include "Runtime/Scripting/ScriptingClassRegistry.h"
#include "Runtime/Scripting/ScriptingExceptionLog.h"
#include "Runtime/Scripting/ScriptingInvocation.h"
#include "Runtime/Scripting/ScriptingLookups.h"
#include "Runtime/Scripting/ScriptingRuntime.h"
#include "Runtime/Scripting/ScriptingWrappers.h"
#include "Runtime/Serialize/Transfer/ScriptTransfer.h"
#include "Runtime/Serialize/Transfer/TransferKinds.h"
#include "Runtime/Utilities/FileUtilities/FileUtilities.h"
#include "Runtime/Utilities/GlobalCallbacks.h"
#include "Runtime/Utilities/PathNameUtility.h"
#include "Runtime/Utilities/RuntimeInitializeAndCleanup.h"

#include "Platform/Torvic/TorvicApi.h"

#include <cstring>

IMPLEMENT_OBJECT_CLASS(MonoManager, ScriptingManager, "Core", 116, kClassFlagsNone)
IMPLEMENT_TRANSFER_FIELDS(MonoManager, ScriptingManager, TransferScriptingManagerLayout)

namespace
{
RegisterRuntimeInitializeAndCleanup
    g_ScriptManagerClasses([](void*) { RegisterScriptManagerClasses(GetTypeRegistry()); }, nullptr, 1);

} // namespace

void RegisterScriptManagerClasses(TypeRegistry& registry)
{
    // Id 116 belongs to MonoManager, but it stands for both classes because they are registered
    // together.
    if (registry.FindTypeByPersistentTypeID(116) != nullptr)
        return;
    REGISTER_CLASS(ScriptingManager);
    REGISTER_CLASS(MonoManager);
}

namespace
{
// Installed as a plain function pointer, so it cannot hold the manager; without one the answer is
// a null class.
ScriptingClassPtr FindClassThroughManager(const char* assembly, const char* nameSpace, const char* name)
{
    MonoManager* manager = GetMonoManagerPtr();
    return manager != nullptr ? manager->FindClass(assembly, nameSpace, name) : nullptr;
}

ScriptingClassPtr ClassForNativeType(const RuntimeType* type)
{
    MonoManager* manager = GetMonoManagerPtr();
    return manager != nullptr ? manager->GetScriptingClassForType(type) : nullptr;
}

// A static method invoked at start-up; a missing one is skipped instead of being called.
void InvokeStartupMethod(ScriptingMethodPtr method)
{
    if (method == nullptr)
        return;
    ScriptingInvocation invocation(method);
    // An exception thrown by the managed method lands in this local and is not examined, so the
    // load sequence goes on to its next step.
    ScriptingObjectPtr exception = nullptr;
    invocation.Invoke(&exception);
}

// "Managed/BridgeTests.dll" becomes "BridgeTests".
EngineString WithoutDirectoryAndExtension(const EngineString& path)
{
    return PathWithoutExtension(PathLastComponent(path));
}
} // namespace

MonoManager::MonoManager(MemLabelId label, ObjectCreationMode mode)
    : ScriptingManager(label, mode), m_AssemblyNameMap(label)
{
}

MonoManager::~MonoManager()
{
    // The back-ends go before the handler tables they transfer through, so no script object can
    // use a freed table.
    WithdrawManagedScriptTransferBackends();
    DestroyManagedTransferHandlerTables();
    SetStackTraceProvider(nullptr);
    UninstallNativeMessageScriptingBridge();
    ReleaseBootConfigDataWrapper();
    CleanupCommonScriptingClasses();
    // With the finder gone, class lookups no longer reach this object.
    SetScriptingClassInAssemblyFinder(nullptr);
    SetScriptingClassForNativeTypeLookup(nullptr);
}

// Requires a loaded manager, since the pointer is dereferenced unchecked; use GetMonoManagerPtr
// where it may be absent.
MonoManager& GetMonoManager() { return *GetMonoManagerPtr(); }

CommonScriptingClasses& GetCommonScriptingClasses() { return GetMonoManager().GetCommonClasses(); }

int32_t MonoManager::GetAssemblyIndexFromName(const char* assembly) const
{
    auto it = m_AssemblyNameMap.find(EngineString(assembly, MemLabelId(kMemTempAlloc)));
    return it != m_AssemblyNameMap.end() ? it->value : -1;
}

int32_t MonoManager::GetAssemblyIndexFromImage(ScriptingImagePtr image) const
{
    for (size_t i = 0; i < m_AssemblyImages.size(); ++i)
    {
        // Slots without an image hold null, so a null argument would otherwise match the first of
        // them.
        if (m_AssemblyImages[i] == image && image != nullptr)
            return static_cast<int32_t>(i);
    }
    return -1;
}

ScriptingClassPtr MonoManager::FindClass(const char* assembly, const char* nameSpace, const char* name) const
{
    // The core library is answered before the map is consulted, so it need not be in the assembly
    // list.
    if (std::strcmp(assembly, "mscorlib.dll") == 0)
        return ScriptingClassFromName(ScriptingGetCorlib(), nameSpace, name);
    const int32_t index = GetAssemblyIndexFromName(assembly);
    // An unlisted name, or a listed one whose image was not loaded, ends here without the
    // fall-back search.
    if (index < 0)
        return nullptr;
    ScriptingClassPtr klass = ScriptingClassFromName(GetAssemblyImage(index), nameSpace, name);
    // A hit returns at once; a miss returns null unless the assembly was number 0.
    if (klass != nullptr || index != 0)
        return klass;
    // Assembly 0 was just searched. List order decides which class wins when several assemblies
    // declare the same name.
    for (size_t i = 1; i < m_AssemblyImages.size(); ++i)
    {
        if (m_AssemblyImages[i] == nullptr || (GetAssemblyType(i) & kAssemblyTypeFallbackSearchMask) == 0)
            continue;
        if ((klass = ScriptingClassFromName(m_AssemblyImages[i], nameSpace, name)) != nullptr)
            return klass;
    }
    return nullptr;
}

void MonoManager::LoadAssemblies()
{
    // Sized like the name list, so one index means the same assembly in names, types and images.
    m_AssemblyImages.assign(m_AssemblyNames.size(), nullptr);
    m_AssemblyNameMap.clear();
    for (size_t i = 0; i < m_AssemblyNames.size(); ++i)
    {
        const EngineString& name = m_AssemblyNames[i];
        // An empty name keeps its slot with a null image, so later indices do not shift.
        if (name.empty())
            continue;
        // The runtime knows its images by file name; a listed path is tried as such first.
        ScriptingImagePtr image = torvic_image_loaded(name.c_str());
        if (image == nullptr)
            image = torvic_image_loaded(PathLastComponent(name).c_str());
        m_AssemblyImages[i] = image;
        // Leaving the name unmapped makes GetAssemblyIndexFromName answer -1 for an assembly that
        // is not loaded.
        if (image == nullptr)
            continue;
        m_AssemblyNameMap.insert(name, static_cast<int32_t>(i));
        m_AssemblyNameMap.insert(WithoutDirectoryAndExtension(name), static_cast<int32_t>(i));
    }
    // Installed last, when images and map are complete.
    SetScriptingClassInAssemblyFinder(FindClassThroughManager);
}

void MonoManager::SetupCommonScriptingClasses()
{
    // The builders come first because the core table they fill supplies the Object class below,
    // whose image becomes the common classes' image.
    GetScriptingClassTableBuilders().Invoke();
    ScriptingClassPtr objectClass = GetCoreScriptingClasses()->Object;
    m_CommonClasses.image = objectClass != nullptr ? ScriptingClassGetImage(objectClass) : nullptr;
    InitCommonScriptingClasses(m_CommonClasses);
    if (ScriptingClassRegistry* registry = GetScriptingClassRegistry())
        registry->RunAllLookups();
}

void MonoManager::OnCreatedOrLoaded(int32_t mode)
{
    LoadAssemblies();
    // This reads the core class table before SetupCommonScriptingClasses rebuilds it, so the table
    // must already exist when loading starts.
    InvokeStartupMethod(GetCoreScriptingClasses()->VorunSynchronizationContext_InitializeSynchronizationContext);
    InvokeStartupMethod(
        FindScriptingMethod("VorunEngine.dll", "VorunEngine", "UnhandledExceptionHandler", "RegisterUECatcher"));
    SetupCommonScriptingClasses();
    WrapBootConfigDataForScripts();
    if (ScriptingMethodPtr setProjectFolder = GetCoreScriptingClasses()->StackTraceUtility_SetProjectFolder)
    {
        EngineString folder = GetCurrentDirectory();
        // An empty directory stays empty; adding the separator would turn it into the root path
        // "/".
        if (!folder.empty())
            folder += '/';
        ScriptingInvocation invocation(setProjectFolder);
        invocation.arguments.AddString(folder.c_str());
        ScriptingObjectPtr exception = nullptr;
        invocation.Invoke(&exception);
    }
    // The type mapping is built before the hook that answers from it is installed.
    RebuildClassIDToScriptingClass();
    SetScriptingClassForNativeTypeLookup(ClassForNativeType);
    SetStackTraceProvider(ExtractStackTraceForLogEntry);
    InstallNativeMessageScriptingBridge();
    // Built-in tables come first, then the callbacks that add to them, then the back-ends that use
    // them. The announcement comes last, so its listeners find everything in place.
    CreateManagedTransferHandlerTables();
    GetManagedTransferTableCallbacks().Invoke();
    ProvideManagedScriptTransferBackends();
    CreateScriptTransferBackends();
    GlobalCallbacks::Get().didLoadScriptingAssemblies.Invoke();
}

void MonoManager::CleanupCommonScriptingClasses()
{
    if (ScriptingClassRegistry* registry = GetScriptingClassRegistry())
        registry->RunAllCleanups();
    GetScriptingClassTableCleanups().Invoke();
    ClearCommonScriptingClasses(m_CommonClasses);
}
