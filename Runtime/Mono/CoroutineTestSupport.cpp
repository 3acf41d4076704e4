#include "Runtime/Mono/CoroutineTestSupport.h"

#include "Platform/Torvic/TorvicClassBuilder.h"
#include "Runtime/Mono/MonoManager.h"
#include "Runtime/Mono/ScriptingRuntimeStartup.h"
#include "Runtime/Scripting/CoreScriptingClasses.h"
#include "Runtime/Scripting/ScriptingRuntime.h"
#include "Runtime/Scripting/ScriptingTestClasses.h"
#include "Runtime/TestSupport/LogCapture.h"

#include <vector>

namespace
{
constexpr const char kCoroutineTestAssembly[] = "CoroutineTests.dll";

// Entries are only ever appended, so an index handed to an enumerator keeps naming the same step
// for the rest of the process, across tests too.
std::vector<RoutineStep>& RoutineSteps()
{
    static std::vector<RoutineStep> s_Steps;
    return s_Steps;
}

struct SecondsLayout : Managed::System::Object
{
    float seconds;
};

struct CoroutineLayout : Managed::System::Object
{
    void* nativeHandle;
};

// A subclass of the core class with one field right after the header.
template <typename Layout, typename Field>
ScriptingClassPtr DefineSubclass(ScriptingClassPtr base, const char* name, Field Layout::*field, const char* fieldName)
{
    ScriptingClassPtr klass = torvic_class_define(torvic_image_create(kCoroutineTestAssembly), "CoroutineTests", name,
                                                  base, kTorvicTypePublic);
    TorvicClassBuilder<Layout>(klass).Field(fieldName, field);
    // The size is set by hand to cover the added field, because NewWaitForSeconds writes that
    // field straight through the layout struct.
    klass->instanceSize = static_cast<int32_t>(sizeof(Layout));
    return klass;
}

ScriptingClassPtr SecondsClass()
{
    // Defined on the first call and kept for the whole process, so later scopes reuse the class
    // although their class table is a new one.
    static ScriptingClassPtr s_Class =
        DefineSubclass(GetCoreScriptingClasses()->WaitForSeconds, "Seconds", &SecondsLayout::seconds, "seconds");
    return s_Class;
}

ScriptingClassPtr CoroutineClass()
{
    static ScriptingClassPtr s_Class = DefineSubclass(GetCoreScriptingClasses()->Coroutine, "CoroutineHandle",
                                                      &CoroutineLayout::nativeHandle, "nativeHandle");
    return s_Class;
}
} // namespace

namespace Managed::CoroutineTests
{
bool ScriptedRoutine::MoveNext()
{
    // Cleared before each step, so a step that sets nothing yields null; a value from an earlier
    // step never carries over.
    current = nullptr;
    const bool moved = RoutineSteps()[static_cast<size_t>(script)](*this);
    // Counted after the call: the first step sees steps == 0, the second 1.
    ++steps;
    return moved;
}

// SetupCoroutine.InvokeMoveNext as the core module defines it.
struct SetupCoroutineDouble : System::Object
{
    static void InvokeMoveNext(System::Collections::IEnumerator* enumerator, void* result)
    {
        // The result travels through the caller's pointer rather than a return value, so a null
        // pointer is refused before the enumerator is advanced.
        if (result == nullptr)
            TorvicThrow(TorvicClassOf<System::ArgumentException>(), "result");
        *static_cast<bool*>(result) = TorvicCallVirtual<&System::Collections::IEnumerator::MoveNext>(enumerator);
    }
};

TORVIC_CLASS(kCoroutineTestAssembly, ScriptedRoutine, System::Object, "CoroutineTests", "ScriptedRoutine",
             kTorvicTypePublic)
{
    Implements<System::Collections::IEnumerator>();
    Field("script", &ScriptedRoutine::script);
    Field("steps", &ScriptedRoutine::steps);
    Field("current", &ScriptedRoutine::current);
    Virtual<&ScriptedRoutine::MoveNext>("MoveNext");
    Virtual<&ScriptedRoutine::get_Current>("get_Current");
    Virtual<&ScriptedRoutine::Reset>("Reset");
}

TORVIC_CLASS(kCoroutineTestAssembly, SetupCoroutineDouble, System::Object, "CoroutineTests", "SetupCoroutine",
             kTorvicTypePublic)
{
    Method<&SetupCoroutineDouble::InvokeMoveNext>("InvokeMoveNext");
}
} // namespace Managed::CoroutineTests

ScriptingObjectPtr NewScriptedRoutine(RoutineStep step)
{
    RoutineSteps().push_back(std::move(step));
    auto* routine = reinterpret_cast<Managed::CoroutineTests::ScriptedRoutine*>(
        ScriptingObjectNew(TorvicClassOf<Managed::CoroutineTests::ScriptedRoutine>()));
    // The step was appended just above, so its index is the new size less one: the first routine
    // of the process gets 0.
    routine->script = static_cast<int32_t>(RoutineSteps().size() - 1);
    return routine;
}

ScriptingObjectPtr NewWaitForSeconds(float seconds)
{
    auto* wait = reinterpret_cast<SecondsLayout*>(ScriptingObjectNew(SecondsClass()));
    wait->seconds = seconds;
    return wait;
}

ScriptingObjectPtr NewCoreObject(ScriptingClassPtr klass) { return ScriptingObjectNew(klass); }

CoroutineTestScope::CoroutineTestScope(const char* extraAssembly, const std::vector<const char*>& moduleAssemblies)
{
    EnsureTestScriptingRuntime();
    InitializeScriptingRuntime("Data/Managed", "Data/Managed", 0, nullptr);
    m_Manager = static_cast<MonoManager*>(
        Object::Produce(nullptr, MonoManager::GetClassType(), 0, kMemBaseObject, kCreateObjectDefault));
    // Names and types are parallel arrays: entry i of one describes entry i of the other, so each
    // push to one needs a push to the other. With one module and an extra assembly the types read
    // 0, 2, 2, 0.
    std::vector<EngineString> names = {EngineString("VorunEngine.dll"), EngineString("VorunEngine.CoreModule.dll")};
    dynamic_array<int32_t> types;
    types.push_back(0);
    types.push_back(2);
    for (const char* module : moduleAssemblies)
    {
        names.emplace_back(module);
        types.push_back(2);
    }
    if (extraAssembly != nullptr)
    {
        names.emplace_back(extraAssembly);
        types.push_back(0);
    }
    m_Manager->SetAssemblies(std::move(names), std::move(types));
    {
        LogCapture quiet;
        m_Manager->OnCreatedOrLoaded(0);
    }
    InstallCoroutineTestClasses();
}

void InstallCoroutineTestClasses()
{
    // Only two entries are replaced. WaitForSeconds stays as loaded, since NewWaitForSeconds
    // allocates a subclass of it instead.
    CoreScriptingClasses& core = *GetCoreScriptingClasses();
    core.SetupCoroutine_InvokeMoveNext =
        TorvicMethodOf<&Managed::CoroutineTests::SetupCoroutineDouble::InvokeMoveNext>();
    core.Coroutine = CoroutineClass();
}

CoroutineTestScope::~CoroutineTestScope()
{
    // The manager's destruction frees the class tables; the next access builds them afresh.
    DestroySingleObject(m_Manager);
}
