/*
 * Checks that the XR class table resolves its assembly, that its entries are marked required as
 * expected, and that the two clear invokers reach their own slots. The invoker test puts methods
 * of a small managed test class into the slots and reads the call order from a counter.
 */
#include "Modules/XR/XRScriptingClasses.h"

#include "Platform/Torvic/TorvicClassBuilder.h"
#include "Runtime/Scripting/ScriptingClassTableTestSupport.h"
#include "Runtime/Scripting/ScriptingRuntime.h"
#include "Runtime/Scripting/ScriptingTestClasses.h"
#include "Runtime/TestSupport/LogCapture.h"

#include <gtest/gtest.h>

namespace
{
// First in this executable: the assembly is absent until it defines it.
TEST(XRScriptingClassesTest, RequiredMissesAreLoggedAndADefinedAssemblyResolvesEverySlot)
{
    ExpectScriptingClassTableResolvesItsAssembly(
        GetXRScriptingClassesDescriptor(), [] { return static_cast<void*>(GetXRScriptingClasses()); },
        InitXRScriptingClasses);
}

TEST(XRScriptingClassesTest, TheTwelveRequiredSlotsAreMethodsAndTheClassSlotsOptional)
{
    const ScriptingClassTableDescriptor& table = GetXRScriptingClassesDescriptor();
    ASSERT_EQ(table.count, 39u);
    uint32_t required = 0;
    for (uint32_t i = 0; i < table.count; ++i)
    {
        // An entry is required exactly when it names a method; the index is printed on failure to
        // show which one broke the rule.
        EXPECT_EQ(table.entries[i].required, table.entries[i].methodName != nullptr) << i;
        required += table.entries[i].required ? 1 : 0;
    }
    EXPECT_EQ(required, 12u);
    // The `1 suffix is how .NET metadata names a generic type with one type parameter.
    EXPECT_STREQ(table.entries[6].className, "Subsystem`1");
}

} // namespace

namespace Managed::ModuleInvokerTests
{
struct XRCalls : System::Object
{
    // Each call appends a decimal digit, so the value records which methods ran and in what order.
    static inline int32_t s_Calls = 0;
    static void ClearInstances() { s_Calls = s_Calls * 10 + 1; }
    static void ClearDescriptors() { s_Calls = s_Calls * 10 + 2; }
};

// Makes the two methods findable by name, which the slot assignments in the test depend on.
TORVIC_CLASS(kModuleInvokerTestAssembly, XRCalls, System::Object, "Tests", "XRCalls", kTorvicTypePublic)
{
    Method<&XRCalls::ClearInstances>("ClearInstances");
    Method<&XRCalls::ClearDescriptors>("ClearDescriptors");
}
} // namespace Managed::ModuleInvokerTests

namespace
{
using Managed::ModuleInvokerTests::XRCalls;

TEST(XRScriptingClassesTest, TheClearInvokersCallTheirSlots)
{
    EnsureTestScriptingRuntime();
    ScopedClassTableSlots<XRScriptingClasses> slots(GetXRScriptingClasses());
    slots->Internal_SubsystemInstances_Internal_ClearManagedInstances =
        ModuleInvokerTestMethod("XRCalls", "ClearInstances");
    slots->Internal_SubsystemDescriptors_Internal_ClearManagedDescriptors =
        ModuleInvokerTestMethod("XRCalls", "ClearDescriptors");
    LogCapture log;
    InvokeSubsystemInstancesClearManagedInstances();
    InvokeSubsystemDescriptorsClearManagedDescriptors();
    // Instances first gives 0 * 10 + 1 = 1, then descriptors 1 * 10 + 2 = 12. Swapped slots would
    // give 21.
    EXPECT_EQ(XRCalls::s_Calls, 12);
    // A null slot or an exception would have been logged, as no exception slot is passed.
    EXPECT_EQ(log.GetCount(), 0u);
}
} // namespace
