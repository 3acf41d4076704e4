#pragma once
// Test-only: checks of a module's class table against its assembly, compiled in or, for the
// modules whose assemblies are not written yet, defined by the tests at run time.
#include "Runtime/Scripting/ScriptingClassTable.h"

#include <initializer_list>
#include <string>

// Defines in the table's assembly every class its entries name, and every method entry as a
// static method without parameters, so that a build resolves every slot.
void DefineScriptingClassTableAssembly(const ScriptingClassTableDescriptor& table);

// The message a build logs for a missing required entry.
std::string MissingScriptingClassTableEntryMessage(const ScriptingClassTableDescriptor& table,
                                                   const ScriptingClassTableEntry& entry);

// Builds the table (through `access`, which returns the record) with its assembly absent:
// every slot is null, each required entry is logged once and nothing else. Then defines the
// assembly and rebuilds with `init`: every slot holds its class or method and nothing is logged.
// A repeated run of the same check does only the second half.
void ExpectScriptingClassTableResolvesItsAssembly(const ScriptingClassTableDescriptor& table, void* (*access)(),
                                                  void (*init)());

// Builds the table over its compiled assembly, which the test executable links: every slot is
// filled but those of the optional classes the assembly does not define, and nothing is logged.
void ExpectScriptingClassTableResolvesItsCompiledAssembly(
    const ScriptingClassTableDescriptor& table, void* (*access)(), void (*init)(),
    std::initializer_list<const char*> optionalClassesLeftOut = {});

// Replaces slots of a built table for one test and puts the built ones back afterwards.
template <class Record> class ScopedClassTableSlots
{
  public:
    explicit ScopedClassTableSlots(Record* record) : m_Record(record), m_Saved(*record) {}
    ~ScopedClassTableSlots() { *m_Record = m_Saved; }
    ScopedClassTableSlots(const ScopedClassTableSlots&) = delete;
    ScopedClassTableSlots& operator=(const ScopedClassTableSlots&) = delete;
    Record* operator->() const { return m_Record; }

  private:
    Record* m_Record;
    Record m_Saved;
};

// The assembly of the managed methods that invoker tests put into table slots.
inline constexpr const char kModuleInvokerTestAssembly[] = "ModuleInvokerTests.dll";
ScriptingMethodPtr ModuleInvokerTestMethod(const char* className, const char* methodName);
