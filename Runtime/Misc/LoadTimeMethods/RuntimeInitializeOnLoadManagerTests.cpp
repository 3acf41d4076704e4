/*
 * Tests the load-time manager against a small managed class whose static methods write to a shared
 * log. The fixture creates a manager, fills its tables with valid and deliberately broken records,
 * and places it in the context slot. Each test then fills the execution lists with MethodIndex
 * values, runs them directly or through the scene callback, and compares the log with the expected
 * calls. The object model is set up once for the whole program by a global test environment.
 */
#include "Runtime/Misc/LoadTimeMethods/RuntimeInitializeOnLoadManager.h"

#include "Runtime/BaseClasses/ManagerContext.h"
#include "Runtime/BaseClasses/ObjectModelStartup.h"
#include "Runtime/BaseClasses/PostLoadQueue.h"
#include "Runtime/BaseClasses/TypeRegistry.h"
#include "Runtime/Scripting/ScriptingTestClasses.h"
#include "Runtime/TestSupport/LogCapture.h"
#include "Runtime/Utilities/GlobalCallbacks.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace Managed::LoadTimeTests
{
// Three doubles need more than one 8-byte word, so zeroed storage of several words is exercised.
struct Point
{
    double x;
    double y;
    double z;
};

// Stands in for a project's load-time methods: each records what it was called with.
struct LoadTimeMethods : System::Object
{
    // The invoked methods are static and cannot reach the fixture, so they share this log. It
    // outlives each test, and SetUp clears it.
    static std::vector<std::string>& Log()
    {
        static std::vector<std::string> s_Log;
        return s_Log;
    }
    static void First() { Log().push_back("First"); }
    static void Second() { Log().push_back("Second"); }
    // Mixes value types of different sizes with one reference, so both branches of
    // AddZeroArguments are taken. Every argument goes into the log text, where a non-zero one
    // would show.
    static void WithArguments(int32_t count, float scale, System::Object* owner, Point point, bool flag)
    {
        Log().push_back("WithArguments " + std::to_string(count) + " " + std::to_string(scale) + " " +
                        (owner == nullptr ? "null" : "object") + " " + std::to_string(point.x + point.y + point.z) +
                        " " + (flag ? "true" : "false"));
    }
    // Has thirteen parameters, one more than kMaxMethodParameters allows.
    static void TooMany(int32_t, int32_t, int32_t, int32_t, int32_t, int32_t, int32_t, int32_t, int32_t, int32_t,
                        int32_t, int32_t, int32_t)
    {
        Log().push_back("TooMany");
    }
};

TORVIC_CLASS("LoadTimeTests.dll", Point, System::ValueType, "LoadTime", "Point",
             kTorvicTypePublic | kTorvicTypeSealed | kTorvicTypeSequentialLayout)
{
    Field("x", &Point::x);
    Field("y", &Point::y);
    Field("z", &Point::z);
}

TORVIC_CLASS("LoadTimeTests.dll", LoadTimeMethods, System::Object, "LoadTime", "LoadTimeMethods", kTorvicTypePublic)
{
    Method<&LoadTimeMethods::First>("First");
    Method<&LoadTimeMethods::Second>("Second");
    Method<&LoadTimeMethods::WithArguments>("WithArguments");
    Method<&LoadTimeMethods::TooMany>("TooMany");
}
} // namespace Managed::LoadTimeTests

namespace
{
using Managed::LoadTimeTests::LoadTimeMethods;

class LoadTimeEnvironment : public testing::Environment
{
  public:
    void SetUp() override
    {
        InitializeObjectModel([](TypeRegistry& registry) { RegisterRuntimeInitializeOnLoadManagerClass(registry); });
    }
    void TearDown() override { CleanupObjectModel(); }
};
// Added during static initialisation, so it is in place before the tests run. GoogleTest takes
// ownership of the environment and deletes it.
testing::Environment* const g_Environment = testing::AddGlobalTestEnvironment(new LoadTimeEnvironment);

// The values are positions in m_ClassMethodInfos and must match the order of the AddMethod calls
// in SetUp.
enum MethodIndex : int32_t
{
    kFirst = 0,
    kSecond = 1,
    kWithArguments = 2,
    kTooMany = 3,
    kMissingMethod = 4,
    kMissingClass = 5,
    kBadClassIndex = 6,
    kBadAssemblyIndex = 7,
};

class RuntimeInitializeOnLoadManagerTest : public testing::Test
{
  protected:
    void SetUp() override
    {
        EnsureTestScriptingRuntime();
        LoadTimeMethods::Log().clear();
        m_Manager = static_cast<RuntimeInitializeOnLoadManager*>(Object::Produce(
            nullptr, RuntimeInitializeOnLoadManager::GetClassType(), 0, kMemBaseObject, kCreateObjectDefault));
        m_Manager->m_AssemblyNames.push_back(EngineString("LoadTimeTests.dll"));
        m_Manager->m_AssemblyNames.push_back(EngineString("NotLoaded.dll"));
        m_Manager->m_NamespaceNames.push_back(EngineString("LoadTime"));
        AddClass(0, "LoadTimeMethods");
        AddClass(0, "NoSuchClass");
        // Class record 2 has namespace index 5 while only one namespace name exists, so its lookup
        // fails on the index.
        AddClass(5, "LoadTimeMethods");
        for (const char* name : {"First", "Second", "WithArguments", "TooMany", "NoSuchMethod"})
            AddMethod(0, name);
        AddMethod(1, "First");
        // Class index 9 lies outside the three class records, which makes this method record 6,
        // kBadClassIndex.
        AddMethod(9, "First");
        AddMethod(2, "First");
        // The scene callback finds its manager only through this slot; tests that call m_Manager
        // directly do not depend on it.
        SetManagerPtrInContext(kRuntimeInitializeOnLoadManager, m_Manager);
    }
    void TearDown() override
    {
        // The slot is emptied first so that it never points to a destroyed manager.
        SetManagerPtrInContext(kRuntimeInitializeOnLoadManager, nullptr);
        DestroySingleObject(m_Manager);
    }

    void AddClass(int32_t namespaceIndex, const char* name)
    {
        RuntimeInitializeClassInfo info;
        info.m_NamespaceIndex = namespaceIndex;
        info.m_ClassName = EngineString(name);
        m_Manager->m_ClassInfos.push_back(info);
    }
    void AddMethod(int32_t classIndex, const char* name)
    {
        RuntimeInitializeClassMethodInfo method;
        method.m_ClassIndex = classIndex;
        method.m_MethodName = EngineString(name);
        m_Manager->m_ClassMethodInfos.push_back(method);
    }
    static void Fill(dynamic_array<int32_t>& list, std::initializer_list<int32_t> indices)
    {
        list.clear();
        for (int32_t index : indices)
            list.push_back(index);
    }

    RuntimeInitializeOnLoadManager* m_Manager = nullptr;
};
} // namespace

TEST_F(RuntimeInitializeOnLoadManagerTest, EachMomentRunsTheEngineListThenTheProjectList)
{
    Fill(m_Manager->m_BeforeVorunMethodExecutionOrders, {kSecond});
    // The repeated index shows that duplicates are not merged: First runs twice.
    Fill(m_Manager->m_BeforeMethodExecutionOrders, {kFirst, kFirst});
    Fill(m_Manager->m_AfterVorunMethodExecutionOrders, {kFirst});
    Fill(m_Manager->m_AfterMethodExecutionOrders, {kSecond});
    m_Manager->ExecuteMethods(true);
    EXPECT_EQ(LoadTimeMethods::Log(), (std::vector<std::string>{"Second", "First", "First"}));
    LoadTimeMethods::Log().clear();
    m_Manager->ExecuteMethods(false);
    EXPECT_EQ(LoadTimeMethods::Log(), (std::vector<std::string>{"First", "Second"}));
}

TEST_F(RuntimeInitializeOnLoadManagerTest, MissingClassesMethodsAndIndicesOutsideTheArraysAreSkippedSilently)
{
    // The entries -1 and 99 fail at the first lookup, the others at later steps. The valid kSecond
    // comes last to prove that the loop carries on after each skip.
    Fill(m_Manager->m_BeforeMethodExecutionOrders,
         {-1, kMissingMethod, 99, kMissingClass, kBadClassIndex, kBadAssemblyIndex, kSecond});
    // A record whose assembly index lies outside the names.
    m_Manager->m_ClassInfos[2].m_AssemblyNameIndex = 7;
    // Makes the namespace index valid again, so that the assembly index 7, against two names, is
    // the only reason record 2 is skipped.
    m_Manager->m_ClassInfos[2].m_NamespaceIndex = 0;
    LogCapture log;
    m_Manager->ExecuteMethods(true);
    EXPECT_EQ(LoadTimeMethods::Log(), std::vector<std::string>{"Second"});
    EXPECT_EQ(log.GetCount(), 0u);
}

TEST_F(RuntimeInitializeOnLoadManagerTest, MethodsWithParametersGetZeroArgumentsAndMoreThanTwelveAreRefused)
{
    Fill(m_Manager->m_AfterMethodExecutionOrders, {kWithArguments, kTooMany, kFirst});
    LogCapture log;
    m_Manager->ExecuteMethods(false);
    // std::to_string prints floating-point values with six decimals, hence 0.000000 for the scale
    // and the sum of the point. First appears because the refused method before it does not stop
    // the list.
    EXPECT_EQ(LoadTimeMethods::Log(),
              (std::vector<std::string>{"WithArguments 0 0.000000 null 0.000000 false", "First"}));
    EXPECT_EQ(log.CountMessage("Method LoadTimeMethods.TooMany has more than 12 parameters and is not run at load "
                               "time."),
              1u);
}

TEST_F(RuntimeInitializeOnLoadManagerTest, TheSceneCallbackRunsTheBeforeListForModesTwoAndFourOnly)
{
    Fill(m_Manager->m_BeforeMethodExecutionOrders, {kFirst});
    // The class's initialise hook registered the callback.
    PostLoadQueue objects(kMemTempAlloc);
    for (int32_t mode : {0, 1, 2, 3, 4})
        GlobalCallbacks::Get().sceneObjectsLoaded.Invoke(1, objects, mode);
    // Five modes were sent and only 2 and 4 ran the list, giving one First each.
    EXPECT_EQ(LoadTimeMethods::Log(), (std::vector<std::string>{"First", "First"}));

    RuntimeInitializeOnLoadManager::UnregisterLoadCallback();
    GlobalCallbacks::Get().sceneObjectsLoaded.Invoke(1, objects, 2);
    // The log still has the two entries from the loop above, so an unchanged size means that the
    // call ran nothing.
    EXPECT_EQ(LoadTimeMethods::Log().size(), 2u);
    // The registration is shared by the whole program, so it is restored for the class's clean-up
    // hook and for other tests.
    RuntimeInitializeOnLoadManager::RegisterLoadCallback();

    // Without a manager in its slot the callback does nothing.
    SetManagerPtrInContext(kRuntimeInitializeOnLoadManager, nullptr);
    GlobalCallbacks::Get().sceneObjectsLoaded.Invoke(1, objects, 2);
    EXPECT_EQ(LoadTimeMethods::Log().size(), 2u);
}
