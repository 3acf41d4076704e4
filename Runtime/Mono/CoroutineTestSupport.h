#pragma once
// Test-only: what coroutine tests need of the managed side. The script manager (for the common
// class table), enumerators whose steps the test writes in C++, and stand-ins for the core
// module's SetupCoroutine.InvokeMoveNext, Coroutine and WaitForSeconds, installed in the core
// class table while a CoroutineTestScope lives.
#include "Platform/Torvic/ClassLibrary/Corlib.h"
#include "Runtime/Scripting/GCHandle/ScriptingTypes.h"

#include <functional>
#include <vector>

class MonoManager;

namespace Managed::CoroutineTests
{
// An enumerator whose MoveNext runs the test's step function; Current is the field the step
// function sets. Managed objects the steps yield are made inside them (the collector does not
// see the function's captures).
struct ScriptedRoutine : System::Object
{
    int32_t script;
    int32_t steps;
    System::Object* current;

    bool MoveNext();
    System::Object* get_Current() { return current; }
    void Reset() {}
};
} // namespace Managed::CoroutineTests

using RoutineStep = std::function<bool(Managed::CoroutineTests::ScriptedRoutine& routine)>;

// A new enumerator running the step function; routine.steps counts the calls before this one.
ScriptingObjectPtr NewScriptedRoutine(RoutineStep step);
// A WaitForSeconds of the core module with its seconds set.
ScriptingObjectPtr NewWaitForSeconds(float seconds);
ScriptingObjectPtr NewCoreObject(ScriptingClassPtr klass);
// Puts the stand-ins into the core class table of the loaded script manager, as the scope does;
// the manager's destruction takes them out with the table.
void InstallCoroutineTestClasses();

class CoroutineTestScope
{
  public:
    // The scope's script manager loads the engine's assemblies, the named engine module
    // assemblies and, when named, one more.
    explicit CoroutineTestScope(const char* extraAssembly = nullptr,
                                const std::vector<const char*>& moduleAssemblies = {});
    ~CoroutineTestScope();
    CoroutineTestScope(const CoroutineTestScope&) = delete;
    CoroutineTestScope& operator=(const CoroutineTestScope&) = delete;

  private:
    MonoManager* m_Manager = nullptr;
};
