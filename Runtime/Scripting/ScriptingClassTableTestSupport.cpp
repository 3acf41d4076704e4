/*
 * Checks a class table by comparing its slots with direct lookups in the runtime. One check builds
 * the table without its assembly, then defines that assembly from the table's own entries and
 * rebuilds; the other expects the assembly to be loaded already. Both count the captured log
 * messages, so an unexpected message fails as surely as a wrong slot. The access callback returns
 * the record as untyped slots, and init forces a new pass of lookups.
 */
#include "Runtime/Scripting/ScriptingClassTableTestSupport.h"

#include "Platform/Torvic/TorvicClassBuilder.h"
#include "Runtime/Scripting/ScriptingLookups.h"
#include "Runtime/Scripting/ScriptingRuntime.h"
#include "Runtime/Scripting/ScriptingTestClasses.h"
#include "Runtime/TestSupport/LogCapture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

namespace
{
// Body of the methods defined below, which exist to be found by name; a call just yields null.
TorvicObject* ReturnNull(const TorvicMethod*, void*, void**) { return nullptr; }

// Several entries can name the same class, one for the class and others for its methods, so a
// class that is already there is reused.
TorvicClass* DefinedClass(TorvicImage* image, const ScriptingClassTableEntry& entry)
{
    TorvicClass* klass = torvic_class_from_name(image, entry.nameSpace, entry.className);
    if (klass == nullptr)
        klass = torvic_class_define(image, entry.nameSpace, entry.className, nullptr, kTorvicTypePublic);
    return klass;
}
} // namespace

void DefineScriptingClassTableAssembly(const ScriptingClassTableDescriptor& table)
{
    TorvicImage* image = torvic_image_create(table.assemblyName);
    for (uint32_t i = 0; i < table.count; ++i)
    {
        const ScriptingClassTableEntry& entry = table.entries[i];
        TorvicClass* klass = DefinedClass(image, entry);
        // A method that can already be found is not added again, so a repeated entry or a repeated
        // run leaves one method.
        if (entry.methodName != nullptr && ScriptingClassFindMethodByName(klass, entry.methodName) == nullptr)
        {
            TorvicClassBuilderBase(klass).AddMethod(entry.methodName, TorvicTypeOfClass(TorvicVoidClass(), false), {},
                                                    false, kTorvicMethodPublic | kTorvicMethodStatic, &ReturnNull,
                                                    nullptr, -1);
        }
    }
}

// Entry Target with method Nope gives "Unable to find method Nope in
// [BridgeTests.dll]Bridge.Tests.Target"; without a method name the text is "Unable to find type"
// and the same bracketed type.
std::string MissingScriptingClassTableEntryMessage(const ScriptingClassTableDescriptor& table,
                                                   const ScriptingClassTableEntry& entry)
{
    const std::string type = std::string("[") + table.assemblyName + "]" + entry.nameSpace + "." + entry.className;
    if (entry.methodName == nullptr)
        return "Unable to find type " + type;
    return std::string("Unable to find method ") + entry.methodName + " in " + type;
}

void ExpectScriptingClassTableResolvesItsAssembly(const ScriptingClassTableDescriptor& table, void* (*access)(),
                                                  void (*init)())
{
    EnsureTestScriptingRuntime();
    // The runtime cannot unload an assembly: a repeated run (--gtest_repeat) finds the one its
    // first run defined and checks only the resolved table.
    static std::vector<std::string> s_Defined;
    const bool repeated = std::find(s_Defined.begin(), s_Defined.end(), table.assemblyName) != s_Defined.end();
    if (!repeated)
    {
        // An assembly that was already present would fill slots and spoil the null checks below.
        ASSERT_EQ(torvic_image_loaded(table.assemblyName), nullptr) << "the assembly must start absent";
        s_Defined.emplace_back(table.assemblyName);
    }
    if (!repeated)
    {
        LogCapture log;
        // This access has to be the one that builds the table: a record built earlier would be
        // returned as it is and log nothing into this capture.
        void* const* slots = static_cast<void* const*>(access());
        ASSERT_NE(slots, nullptr);
        uint32_t required = 0;
        for (uint32_t i = 0; i < table.count; ++i)
        {
            EXPECT_EQ(slots[i], nullptr) << i;
            if (!table.entries[i].required)
                continue;
            ++required;
            const std::string message = MissingScriptingClassTableEntryMessage(table, table.entries[i]);
            EXPECT_EQ(log.CountMessage(message.c_str()), 1u) << message;
        }
        // The total equals the number of required entries, so a message for an optional entry, or
        // an unrelated one, fails here.
        EXPECT_EQ(log.GetCount(), required);
    }

    DefineScriptingClassTableAssembly(table);
    LogCapture log;
    // The record already exists after the first half, and access alone would return it with its
    // null slots. Only init looks the names up again.
    init();
    void* const* slots = static_cast<void* const*>(access());
    for (uint32_t i = 0; i < table.count; ++i)
    {
        const ScriptingClassTableEntry& entry = table.entries[i];
        SCOPED_TRACE(std::string(entry.className) + "." + (entry.methodName != nullptr ? entry.methodName : ""));
        ScriptingClassPtr klass = FindScriptingClass(table.assemblyName, entry.nameSpace, entry.className);
        ASSERT_NE(klass, nullptr);
        if (entry.methodName == nullptr)
            EXPECT_EQ(slots[i], klass);
        else
            EXPECT_EQ(slots[i], ScriptingClassFindMethodByName(klass, entry.methodName));
    }
    EXPECT_EQ(log.GetCount(), 0u);
}

void ExpectScriptingClassTableResolvesItsCompiledAssembly(const ScriptingClassTableDescriptor& table, void* (*access)(),
                                                          void (*init)(),
                                                          std::initializer_list<const char*> optionalClassesLeftOut)
{
    EnsureTestScriptingRuntime();
    // Stops with the assembly's name when it is not linked in, instead of failing slot by slot
    // below.
    ASSERT_NE(torvic_image_loaded(table.assemblyName), nullptr) << table.assemblyName;
    LogCapture log;
    init();
    void* const* slots = static_cast<void* const*>(access());
    for (uint32_t i = 0; i < table.count; ++i)
    {
        const ScriptingClassTableEntry& entry = table.entries[i];
        // Only className is compared, so leaving out a class leaves out its method entries too. A
        // nested class has to be listed in full, as "Outer/Inner".
        const bool leftOut = std::any_of(optionalClassesLeftOut.begin(), optionalClassesLeftOut.end(),
                                         [&](const char* name) { return std::strcmp(name, entry.className) == 0; });
        // A missing required entry would be logged, and the log has to stay empty, so only
        // optional classes may be listed.
        ASSERT_FALSE(leftOut && entry.required) << entry.className << " is required";
        // Checks both directions: an unlisted slot that is null fails, and so does a listed class
        // that resolves. The list therefore has to shrink when the assembly gains a class.
        EXPECT_EQ(slots[i] == nullptr, leftOut) << entry.nameSpace << "." << entry.className << " "
                                                << (entry.methodName != nullptr ? entry.methodName : "");
    }
    EXPECT_EQ(log.GetCount(), 0u);
}

ScriptingMethodPtr ModuleInvokerTestMethod(const char* className, const char* methodName)
{
    // The namespace is fixed to "Tests". This is the lookup used for optional entries, so a
    // misspelt name is not logged and the caller has to check for null.
    return FindScriptingMethod(kModuleInvokerTestAssembly, "Tests", className, methodName);
}
