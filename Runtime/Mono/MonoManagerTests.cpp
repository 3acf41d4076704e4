/*
 * Exercises the script manager against a test scripting runtime: name mapping, class lookup, the
 * full load sequence, type mapping, the boot configuration wrapper and attribute queries. The
 * fixture starts the runtime, and Make produces a manager with five listed assemblies that a test
 * then loads in part or in full. The manager sits in a global context slot, so a test that
 * destroys it early also clears m_Manager. TearDown checks that the slot is empty again.
 */
#include "Runtime/Mono/MonoManager.h"

#include "Managed/EngineApi/core/CoreModuleNativeHandles.h"
#include "Managed/EngineApi/core/CoreModuleRectTransform.h"
#include "Managed/EngineApi/core/CoreModuleStackTraceUtility.h"
#include "Managed/EngineApi/core/CoreModuleTransform.h"
#include "Platform/Torvic/TorvicInternal.h"
#include "Runtime/BaseClasses/Behaviour.h"
#include "Runtime/BaseClasses/BuiltinTypes.h"
#include "Runtime/BaseClasses/Component.h"
#include "Runtime/BaseClasses/Transform/RectTransform.h"
#include "Runtime/BaseClasses/Transform/Transform.h"
#include "Runtime/Mono/BootConfigDataWrapper.h"
#include "Runtime/Mono/ManagedAttributeManager.h"
#include "Runtime/Mono/ManagedFieldTransfer.h"
#include "Runtime/Mono/ScriptingRuntimeStartup.h"
#include "Runtime/Scripting/CachedScriptingClasses.h"
#include "Runtime/Scripting/CoreScriptingClasses.h"
#include "Runtime/Scripting/ScriptingLookups.h"
#include "Runtime/Scripting/ScriptingRuntime.h"
#include "Runtime/Scripting/ScriptingTestClasses.h"
#include "Runtime/Serialize/Transfer/ScriptTransfer.h"
#include "Runtime/TestSupport/LogCapture.h"
#include "Runtime/Utilities/BootConfigData.h"
#include "Runtime/Utilities/FileUtilities/FileUtilities.h"
#include "Runtime/Utilities/GlobalCallbacks.h"

#include <gtest/gtest.h>

#include <xxhash.h>

namespace MonoManagerTests
{
// Owns at most one manager at a time through m_Manager.
class MonoManagerTest : public testing::Test
{
  protected:
    void SetUp() override
    {
        EnsureTestScriptingRuntime();
        ASSERT_TRUE(InitializeScriptingRuntime("Data/Managed", "Data/Managed", 0, nullptr));
    }
    void TearDown() override
    {
        // Tests that destroyed the manager themselves have set the pointer to null, which prevents
        // a second destruction here.
        if (m_Manager != nullptr)
            DestroySingleObject(m_Manager);
        EXPECT_EQ(GetMonoManagerPtr(), nullptr);
    }

    // Assembly 0 is the legacy "VorunEngine.dll"; the modules take part in the fall-back search.
    MonoManager& Make(dynamic_array<int32_t> types = MakeTypes({0, 2, 0, 4, 0}))
    {
        m_Manager = static_cast<MonoManager*>(
            Object::Produce(nullptr, MonoManager::GetClassType(), 0, kMemBaseObject, kCreateObjectDefault));
        // The five slots cover different cases: two plain file names, an empty name, a name listed
        // with a directory, and an assembly that is not loaded. The type words line up with them
        // by index.
        std::vector<EngineString> names = {EngineString("VorunEngine.dll"), EngineString("VorunEngine.CoreModule.dll"),
                                           EngineString(""), EngineString("Managed/BridgeTests.dll"),
                                           EngineString("Absent.dll")};
        // This stores the lists; images and name map stay unfilled until LoadAssemblies runs.
        m_Manager->SetAssemblies(std::move(names), std::move(types));
        return *m_Manager;
    }
    static dynamic_array<int32_t> MakeTypes(std::initializer_list<int32_t> values)
    {
        dynamic_array<int32_t> types;
        for (int32_t value : values)
            types.push_back(value);
        return types;
    }

    MonoManager* m_Manager = nullptr;
};

TEST_F(MonoManagerTest, TheManagerTakesSlotFiveAndIsClassId116)
{
    MonoManager& manager = Make();
    // Producing the object is enough to put it in the context; no load step has run yet.
    EXPECT_EQ(GetMonoManagerPtr(), &manager);
    EXPECT_EQ(MonoManager::GetClassType()->persistentTypeID, 116);
}

TEST_F(MonoManagerTest, AssembliesAreMappedUnderTheirFullAndBareNames)
{
    MonoManager& manager = Make();
    manager.LoadAssemblies();
    ScriptingImagePtr core = torvic_image_loaded("VorunEngine.CoreModule.dll");
    ASSERT_NE(core, nullptr);
    EXPECT_EQ(manager.GetAssemblyImage(1), core);
    // Slot 2 has an empty name and slot 4 names an assembly that is not loaded; both keep their
    // index with a null image.
    EXPECT_EQ(manager.GetAssemblyImage(2), nullptr);
    EXPECT_EQ(manager.GetAssemblyImage(4), nullptr);
    // Slot 3 is mapped as "Managed/BridgeTests.dll" and "BridgeTests", so the file name
    // "BridgeTests.dll" on its own is not a key. The empty name was skipped while loading and is
    // not one either.
    const struct
    {
        const char* name;
        int32_t index;
    } cases[] = {
        {"VorunEngine.CoreModule.dll", 1},
        {"VorunEngine.CoreModule", 1},
        {"Managed/BridgeTests.dll", 3},
        {"BridgeTests", 3},
        {"BridgeTests.dll", -1},
        {"Absent.dll", -1},
        {"", -1},
    };
    for (const auto& c : cases)
        EXPECT_EQ(manager.GetAssemblyIndexFromName(c.name), c.index) << c.name;
    EXPECT_EQ(manager.GetAssemblyIndexFromImage(core), 1);
    // Slots 2 and 4 hold null images, yet a null query must not match them.
    EXPECT_EQ(manager.GetAssemblyIndexFromImage(nullptr), -1);
    EXPECT_STREQ(manager.GetAssemblyName(3).c_str(), "Managed/BridgeTests.dll");
    // Slot 4 is listed as "Absent.dll" but has no image, and its name is reported as empty, just
    // like that of index 40, which is out of range.
    EXPECT_STREQ(manager.GetAssemblyName(4).c_str(), "");
    EXPECT_STREQ(manager.GetAssemblyName(40).c_str(), "");
    // Pins the string hash to XXH32 over the 11 characters of the name, with a fixed seed.
    EXPECT_EQ(core::StringHashPolicy::Hash(EngineString("BridgeTests")), XXH32("BridgeTests", 11, 0x8F37154B));
}

TEST_F(MonoManagerTest, ClassesAreFoundInTheirAssemblyTheCoreLibraryAndThroughTheFallBack)
{
    // Rows differ in type words as well as in the query. With 4 in slot 3, a miss in
    // "VorunEngine.dll" goes on to BridgeTests and finds Target; with 1 there, the mask test gives
    // 0, the slot is skipped and the result is null.
    const struct
    {
        std::initializer_list<int32_t> types;
        const char* assembly;
        const char* nameSpace;
        const char* name;
        bool found;
    } cases[] = {
        {{0, 2, 0, 4, 0}, "mscorlib.dll", "System", "String", true},
        {{0, 2, 0, 4, 0}, "BridgeTests", "Bridge.Tests", "Target", true},
        // Missing from assembly 0: searched in the assemblies whose type word has bit 1 or 2.
        {{0, 2, 0, 4, 0}, "VorunEngine.dll", "Bridge.Tests", "Target", true},
        {{0, 2, 0, 1, 0}, "VorunEngine.dll", "Bridge.Tests", "Target", false},
        // Only assembly 0 falls back.
        {{0, 2, 0, 4, 0}, "BridgeTests", "VorunEngine", "Object", false},
        {{0, 2, 0, 4, 0}, "Absent.dll", "Bridge.Tests", "Target", false},
        {{0, 2, 0, 4, 0}, "Unlisted.dll", "Bridge.Tests", "Target", false},
    };
    for (const auto& c : cases)
    {
        MonoManager& manager = Make(MakeTypes(c.types));
        manager.LoadAssemblies();
        EXPECT_EQ(manager.FindClass(c.assembly, c.nameSpace, c.name) != nullptr, c.found)
            << c.assembly << " " << c.name;
        // The free function goes through the finder that LoadAssemblies installed and must agree
        // with the direct call.
        EXPECT_EQ(FindScriptingClassInAssembly(c.assembly, c.nameSpace, c.name) != nullptr, c.found) << c.assembly;
        // The next row needs a manager with its own type words, so this one goes first.
        DestroySingleObject(m_Manager);
        m_Manager = nullptr;
    }
}

// What the load sequence had set up when a callback list ran.
struct LoadStepSeen
{
    int calls = 0;
    bool tables = false;
    bool backends = false;
};
// The callbacks are captureless lambdas, so what they see is recorded in globals.
LoadStepSeen g_TableCallbackSaw;
LoadStepSeen g_AnnouncementSaw;
// Runs inside a callback and notes the state at that moment; checking after the load could not
// show the order of the steps.
void RecordLoadStep(LoadStepSeen& seen)
{
    ++seen.calls;
    seen.tables = GetManagedTransferHandlerTable(kManagedBinaryRead) != nullptr &&
                  GetManagedTransferHandlerTable(kManagedBinaryWrite) != nullptr;
    seen.backends = GetScriptTransferBackends().read != nullptr && GetScriptTransferBackends().write != nullptr;
}

TEST_F(MonoManagerTest, TheLoadSequenceSetsUpEveryTableAndDestructionClearsThem)
{
    // Globals outlive a test run, so the counts start from zero here.
    g_TableCallbackSaw = {};
    g_AnnouncementSaw = {};
    auto addTables = [] { RecordLoadStep(g_TableCallbackSaw); };
    auto announce = [] { RecordLoadStep(g_AnnouncementSaw); };
    GetManagedTransferTableCallbacks().Register(addTables);
    GlobalCallbacks::Get().didLoadScriptingAssemblies.Register(announce);
    MonoManager& manager = Make();
    // A start-up method that is missing is skipped, not called.
    GetCoreScriptingClasses()->VorunSynchronizationContext_InitializeSynchronizationContext = nullptr;
    LogCapture log;
    // Establishes that the back-ends seen later come from this load.
    ASSERT_EQ(GetScriptTransferBackends().write, nullptr);
    manager.OnCreatedOrLoaded(0);
    // The method set to null above must not produce a log message either.
    EXPECT_EQ(log.GetCount(), 0u);
    // Modules add their tables once the built-in ones exist, before the back-ends are installed.
    EXPECT_EQ(g_TableCallbackSaw.calls, 1);
    EXPECT_TRUE(g_TableCallbackSaw.tables);
    // Seeing tables but no back-ends places this callback between the two steps.
    EXPECT_FALSE(g_TableCallbackSaw.backends);
    EXPECT_EQ(g_AnnouncementSaw.calls, 1);
    EXPECT_TRUE(g_AnnouncementSaw.backends);
    // Removed so that loads in later tests do not call these lambdas.
    GetManagedTransferTableCallbacks().Unregister(addTables);
    const EngineString folder = GetCurrentDirectory();
    // The managed side receives the current directory with a closing slash, or an empty string
    // when there is none.
    EXPECT_EQ(TorvicStringToUtf8(Managed::VorunEngine::StackTraceUtility::projectRoot),
              folder.empty() ? std::string() : std::string(folder.c_str()) + "/");
    GlobalCallbacks::Get().didLoadScriptingAssemblies.Unregister(announce);

    const CommonScriptingClasses& common = GetCommonScriptingClasses();
    // The image was taken from the Object class, which lives in the core module and not in the
    // legacy assembly 0.
    EXPECT_EQ(common.image, torvic_image_loaded("VorunEngine.CoreModule.dll"));
    EXPECT_STREQ(ScriptingClassGetName(common.String), "String");
    EXPECT_STREQ(ScriptingClassGetNamespace(common.IEnumerator), "System.Collections");
    EXPECT_STREQ(ScriptingClassGetName(common.FixedBufferAttribute), "FixedBufferAttribute");
    // Following the array class to its element type must lead back to the plain class.
    EXPECT_EQ(ScriptingTypeGetClassOrElementClass(ScriptingClassGetElementType(common.SingleArray)), common.Single);
    EXPECT_STREQ(ScriptingMethodGetName(common.IEnumerator_MoveNext), "MoveNext");
    EXPECT_STREQ(ScriptingMethodGetName(common.IDisposable_Dispose), "Dispose");
    // It was set to null before loading, so a value here shows that the load rebuilt the core
    // class table.
    EXPECT_NE(GetCoreScriptingClasses()->VorunSynchronizationContext_InitializeSynchronizationContext, nullptr);
    EXPECT_NE(CachedScriptingClasses::VorunEngine_Component.klass, nullptr);

    DestroySingleObject(m_Manager);
    m_Manager = nullptr;
    // Destruction drops the core table itself, so pointers into it must not be kept beyond the
    // manager's life.
    EXPECT_EQ(g_CoreScriptingClassesRecord.load(), nullptr);
    EXPECT_EQ(CachedScriptingClasses::VorunEngine_Component.klass, nullptr);
    EXPECT_EQ(GetManagedTransferHandlerTable(kManagedBinaryRead), nullptr);
    EXPECT_EQ(GetScriptTransferBackends().read, nullptr) << "no script object transfers through freed tables";
    EXPECT_EQ(GetScriptTransferBackends().write, nullptr);
    // The manager's map had no key "BridgeTests.dll", so its FindClass would have returned null;
    // finding the class shows that the finder was removed.
    EXPECT_EQ(FindScriptingClassInAssembly("BridgeTests.dll", "Bridge.Tests", "Target"), BridgeTestClass("Target"))
        << "lookups fall back to the runtime's images";
}

TEST_F(MonoManagerTest, EngineTypesMapToTheManagedClassOfThemselvesOrTheirNearestBase)
{
    MonoManager& manager = Make();
    {
        // Captures what loading logs; this test does not check it.
        LogCapture quiet;
        manager.OnCreatedOrLoaded(0);
    }
    const CoreScriptingClasses* core = GetCoreScriptingClasses();
    EXPECT_EQ(manager.GetScriptingClassForType(Vorun::Component::GetClassType()), core->Component);
    EXPECT_EQ(manager.GetScriptingClassForType(Behaviour::GetClassType()), core->Behaviour);
    ScriptingClassPtr managedTransform = TorvicClassOf<Managed::VorunEngine::Transform>();
    EXPECT_EQ(manager.GetScriptingClassForType(Transform::GetClassType()), managedTransform);
    EXPECT_EQ(manager.GetNativeTypeForScriptingClass(managedTransform), Transform::GetClassType());
    // Declared by the "UI" module, its managed class is in the core module's assembly.
    ScriptingClassPtr managedRect = TorvicClassOf<Managed::VorunEngine::RectTransform>();
    EXPECT_EQ(manager.GetScriptingClassForType(RectTransform::GetClassType()), managedRect);
    EXPECT_EQ(manager.GetNativeTypeForScriptingClass(managedRect), RectTransform::GetClassType());
    // Asked again after the RectTransform queries: the derived type must not have taken over the
    // entry of its base.
    EXPECT_EQ(manager.GetNativeTypeForScriptingClass(managedTransform), Transform::GetClassType());
    // Neither this type nor a base of it has a managed class, so the answer is null.
    EXPECT_EQ(manager.GetScriptingClassForType(GlobalGameManager::GetClassType()), nullptr);

    EXPECT_EQ(manager.GetNativeTypeForScriptingClass(core->Component), Vorun::Component::GetClassType());
    EXPECT_EQ(manager.GetNativeTypeForScriptingClass(core->Behaviour), Behaviour::GetClassType());
    // Primitive managed classes map to built-in type records instead of engine object types.
    EXPECT_EQ(manager.GetNativeTypeForScriptingClass(GetCommonScriptingClasses().Int32), &BuiltinType::Int);
    EXPECT_EQ(manager.GetNativeTypeForScriptingClass(GetCommonScriptingClasses().Single), &BuiltinType::Float);
    EXPECT_EQ(manager.GetNativeTypeForScriptingClass(GetCommonScriptingClasses().Boolean), &BuiltinType::Bool);
    // A script class that no engine type stands for gives null.
    EXPECT_EQ(manager.GetNativeTypeForScriptingClass(BridgeTestClass("Target")), nullptr);

    // Unlike the exact matches below, Camera resolves to Behaviour here, which shows the search
    // climbing the managed base classes. Target has no base with an engine type and gives null.
    EXPECT_EQ(FindNativeTypeForScriptingClass(core->Camera), Behaviour::GetClassType());
    EXPECT_EQ(FindNativeTypeForScriptingClass(core->Component), Vorun::Component::GetClassType());
    EXPECT_EQ(FindNativeTypeForScriptingClass(BridgeTestClass("Target")), nullptr);
}

TEST_F(MonoManagerTest, LoadingWrapsTheBootConfigurationUntilTheManagerGoes)
{
    // No wrapper may be left over from an earlier test.
    EXPECT_EQ(GetBootConfigDataWrapper(), nullptr);
    MonoManager& manager = Make();
    {
        LogCapture quiet;
        manager.OnCreatedOrLoaded(0);
    }
    ScriptingObjectPtr wrapper = GetBootConfigDataWrapper();
    ASSERT_NE(wrapper, nullptr);
    EXPECT_EQ(ScriptingObjectGetClass(wrapper), TorvicClassOf<Managed::VorunEngine::BootConfigData>());
    // The managed object points at the native configuration itself, not at a copy.
    EXPECT_EQ(reinterpret_cast<Managed::VorunEngine::BootConfigData*>(wrapper)->m_Ptr, &GetBootConfigData());
    DestroySingleObject(m_Manager);
    m_Manager = nullptr;
    // The destructor releases the wrapper, so the pointer fetched above must not be used from here
    // on.
    EXPECT_EQ(GetBootConfigDataWrapper(), nullptr);
}

TEST_F(MonoManagerTest, AttributeQueriesAnswerQuietlyAndReportANullMethod)
{
    // No script manager is made in this test; the queries use the core class table that the
    // runtime set up.
    CreateManagedAttributeManager();
    LogCapture log;
    ManagedAttributeManager& attributes = *GetManagedAttributeManager();
    EXPECT_EQ(attributes.GetDefaultExecutionOrderFor(BridgeTestClass("Target")), 0);
    EXPECT_EQ(attributes.GetParentTypeDisallowingMultipleInclusion(BridgeTestClass("Target")), nullptr);
    EXPECT_EQ(attributes.GetRequiredComponents(BridgeTestClass("Target")), nullptr);
    EXPECT_EQ(log.GetCount(), 0u) << "a class without the attributes answers quietly";
    GetCoreScriptingClasses()->AttributeHelperEngine_GetDefaultExecutionOrderFor = nullptr;
    // With the method missing, the query still returns its default of 0 but now logs one message,
    // unlike the quiet answers above.
    EXPECT_EQ(attributes.GetDefaultExecutionOrderFor(BridgeTestClass("Target")), 0);
    EXPECT_EQ(log.CountMessage("Failed to call function because it was null"), 1u);
    // Rebuilds the core class table, which restores the method set to null above for code that
    // runs later.
    InitCoreScriptingClasses();
    DestroyManagedAttributeManager();
    EXPECT_EQ(GetManagedAttributeManager(), nullptr);
}
} // namespace MonoManagerTests
