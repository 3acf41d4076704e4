/*
 * Exercises the table scheme on three levels: a small hand-written table with its own record, the
 * core module's real table, and the invokers that read the core slots. The small table mixes names
 * that resolve with names that do not, so slots and messages can be checked exactly, also across
 * rebuilds. The core record is shared by the whole process, so tests free or rebuild it before
 * relying on its state, and the invoker fixture puts its contents back after each test.
 */
#include "Runtime/Scripting/ScriptingClassTable.h"

#include "Runtime/Scripting/CoreScriptingClasses.h"
#include "Runtime/Scripting/ScriptingLookups.h"
#include "Runtime/Scripting/ScriptingRuntime.h"
#include "Runtime/Scripting/ScriptingTestClasses.h"
#include "Runtime/TestSupport/LogCapture.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cstring>
#include <string>
#include <thread>
#include <utility>

namespace
{
// The tests address slots by index, so the order matters. Entries 0, 3, 5 and 6 resolve; 1, 2, 4,
// 7 and 8 stay null.
const ScriptingClassTableEntry kTestEntries[] = {
    {kBridgeTestNamespace, "Target", nullptr, true},
    {kBridgeTestNamespace, "Missing", nullptr, true},
    {kBridgeTestNamespace, "MissingOptional", nullptr, false},
    {kBridgeTestNamespace, "Outer/Middle/Inner", nullptr, true},
    {kBridgeTestNamespace, "Outer/Nope", nullptr, true},
    {kBridgeTestNamespace, "Derived", "Inherited", true},
    {kBridgeTestNamespace, "Derived", "Shared", true},
    {kBridgeTestNamespace, "Target", "Nope", true},
    {kBridgeTestNamespace, "Target", "NopeOptional", false},
};
const ScriptingClassTableDescriptor kTestTable = {kBridgeTestAssembly, kTestEntries,
                                                  sizeof(kTestEntries) / sizeof(kTestEntries[0])};

// One message for each missing required entry, that is entries 1, 4 and 7; the optional entries 2
// and 8 must add none.
const char* const kMissingMessages[] = {
    "Unable to find type [BridgeTests.dll]Bridge.Tests.Missing",
    "Unable to find type [BridgeTests.dll]Bridge.Tests.Outer/Nope",
    "Unable to find method Nope in [BridgeTests.dll]Bridge.Tests.Target",
};

class ScriptingClassTableTest : public testing::Test
{
  protected:
    void SetUp() override { EnsureTestScriptingRuntime(); }
    // Does nothing for a test that built no record or has already cleaned it up, as the pointer is
    // then null.
    void TearDown() override { CleanupScriptingClassTable(m_Record); }

    void** Slots() const { return static_cast<void**>(m_Record.load()); }

    // Each test runs on a new fixture object, so its first build starts from null and allocates.
    std::atomic<void*> m_Record{nullptr};
};

TEST_F(ScriptingClassTableTest, EachSlotHoldsItsLookupAndOnlyMissingRequiredEntriesAreLogged)
{
    LogCapture log;
    BuildScriptingClassTable(m_Record, kTestTable);
    void** slots = Slots();
    ASSERT_NE(slots, nullptr);
    EXPECT_EQ(reinterpret_cast<uintptr_t>(slots) % 16, 0u);

    ScriptingClassPtr derived = BridgeTestClass("Derived");
    ScriptingClassPtr inner = FindScriptingClass(kBridgeTestAssembly, kBridgeTestNamespace, "Outer/Middle/Inner");
    ASSERT_NE(inner, nullptr);
    // A nested class is looked up by its full path but reports only its own name.
    EXPECT_STREQ(ScriptingClassGetName(inner), "Inner");
    // Entry 5 names Derived, yet the method is declared on Base, so slot 5 has to hold Base's
    // method.
    const void* expected[] = {
        BridgeTestClass("Target"),
        nullptr,
        nullptr,
        inner,
        nullptr,
        ScriptingClassFindMethodByName(BridgeTestClass("Base"), "Inherited"),
        // The class itself is searched before its base.
        ScriptingClassFindMethodByName(derived, "Shared"),
        nullptr,
        nullptr,
    };
    for (uint32_t i = 0; i < kTestTable.count; ++i)
        EXPECT_EQ(slots[i], expected[i]) << i;
    // Confirms the owner as well: the comparison above would also pass if both lookups had picked
    // the base's method.
    EXPECT_EQ(ScriptingMethodGetClass(static_cast<ScriptingMethodPtr>(slots[6])), derived);

    EXPECT_EQ(log.GetCount(), 3u);
    for (const char* message : kMissingMessages)
        EXPECT_EQ(log.CountMessage(message), 1u) << message;
}

// A rebuild re-resolves the slots of the record it has: no record is left behind, and a reader
// that holds the record keeps a live one.
TEST_F(ScriptingClassTableTest, ARebuildReResolvesTheSameRecordAndLogsOncePerBuild)
{
    LogCapture log;
    BuildScriptingClassTable(m_Record, kTestTable);
    void* first = m_Record.load();
    // Spoils two slots in opposite ways: one that resolves is cleared, and one that should be null
    // gets a value that is never dereferenced. A rebuild that skipped filled slots or ignored
    // failed lookups would leave one of them wrong.
    Slots()[0] = nullptr;
    Slots()[1] = reinterpret_cast<void*>(0x10);

    std::atomic<bool> stop{false};
    // Keeps loading slot 0 through the first record's address while the rebuilds store to it. The
    // value is discarded; the overlap is what matters.
    std::thread reader(
        [&, first]
        {
            while (!stop.load(std::memory_order_acquire))
                std::atomic_ref<void*>(static_cast<void**>(first)[0]).load(std::memory_order_acquire);
        });
    for (int build = 0; build < 3; ++build)
        BuildScriptingClassTable(m_Record, kTestTable);
    stop.store(true, std::memory_order_release);
    // Joined before the clean-up below, which may run only while nothing else reads the table.
    reader.join();

    EXPECT_EQ(m_Record.load(), first);
    EXPECT_EQ(Slots()[0], BridgeTestClass("Target"));
    EXPECT_EQ(Slots()[1], nullptr);
    // One first build and three rebuilds give four of each message.
    for (const char* message : kMissingMessages)
        EXPECT_EQ(log.CountMessage(message), 4u) << message;

    CleanupScriptingClassTable(m_Record);
    EXPECT_EQ(m_Record.load(), nullptr);
}

TEST_F(ScriptingClassTableTest, TheCoreTableIsBuiltOnceAndItsCallbacksRegisteredOnce)
{
    // An earlier test may have built the shared core table, so it is freed to make the next access
    // a first access again.
    CleanupCoreScriptingClasses();
    ASSERT_EQ(g_CoreScriptingClassesRecord.load(), nullptr);
    LogCapture log;
    CoreScriptingClasses* first = GetCoreScriptingClasses();
    EXPECT_EQ(GetCoreScriptingClasses(), first);
    // Round 0 looks at the lists after the first access. Round 1 looks again after a clean-up and
    // a fresh access, which must not have added a second entry.
    for (int round = 0; round < 2; ++round)
    {
        EXPECT_TRUE(GetScriptingClassTableBuilders().IsRegistered(InitCoreScriptingClasses));
        EXPECT_TRUE(GetScriptingClassTableCleanups().IsRegistered(CleanupCoreScriptingClasses));
        uint32_t builders = 0;
        for (uint32_t i = 0; i < GetScriptingClassTableBuilders().GetCount(); ++i)
        {
            // The list keeps its functions in an erased type, so the address is cast to that type
            // for the comparison. IsRegistered cannot tell one entry from two, hence the count.
            const auto builder = reinterpret_cast<CallbackListStorage::ErasedFunction>(&InitCoreScriptingClasses);
            builders += GetScriptingClassTableBuilders().GetEntry(i).function == builder ? 1 : 0;
        }
        EXPECT_EQ(builders, 1u);
        // Clean-up by the script manager, then a fresh access.
        GetScriptingClassTableCleanups().Invoke();
        EXPECT_EQ(g_CoreScriptingClassesRecord.load(), nullptr);
        // The new record may or may not get the old address, so only its presence is checked.
        EXPECT_NE(GetCoreScriptingClasses(), nullptr);
    }
    EXPECT_EQ(log.GetCount(), 0u);
}

// The totals pin the entries list, so adding or removing an entry means updating them. They imply
// 313 - 229 = 84 optional entries and 313 - 53 = 260 class entries.
TEST_F(ScriptingClassTableTest, TheCoreTableHas313SlotsThatTheCoreModuleResolves)
{
    const ScriptingClassTableDescriptor& table = GetCoreScriptingClassesDescriptor();
    ASSERT_EQ(table.count, 313u);
    EXPECT_STREQ(table.assemblyName, "VorunEngine.CoreModule.dll");
    uint32_t required = 0;
    uint32_t methods = 0;
    for (uint32_t i = 0; i < table.count; ++i)
    {
        required += table.entries[i].required ? 1 : 0;
        methods += table.entries[i].methodName != nullptr ? 1 : 0;
    }
    EXPECT_EQ(required, 229u);
    EXPECT_EQ(methods, 53u);

    LogCapture log;
    // Called directly because the accessor would return an already built table without any lookup.
    // This way a missing required entry is logged into this capture.
    InitCoreScriptingClasses();
    EXPECT_EQ(log.GetCount(), 0u);
    const CoreScriptingClasses* core = GetCoreScriptingClasses();
    void* const* slots = reinterpret_cast<void* const*>(core);
    // Optional entries count too: their absence would not be logged, so only this loop finds it.
    // The ?: without a middle operand is a GCC and Clang extension that yields methodName when it
    // is not null.
    for (uint32_t i = 0; i < table.count; ++i)
        EXPECT_NE(slots[i], nullptr) << table.entries[i].className << " " << (table.entries[i].methodName ?: "");
    // The loop above cannot tell whether a field lies over the right slot. Comparing named fields
    // with class names shows a record and an entries list that have drifted apart.
    EXPECT_STREQ(ScriptingClassGetName(core->EarlyUpdate_ClearLines), "ClearLines");
    EXPECT_STREQ(ScriptingClassGetName(ScriptingClassGetDeclaringType(core->EarlyUpdate_ClearLines)), "EarlyUpdate");
    // .NET metadata adds a backtick and the number of type parameters to the name of a generic
    // type.
    EXPECT_STREQ(ScriptingClassGetName(core->ExposedReference), "ExposedReference`1");
    EXPECT_TRUE(ScriptingClassDerivesFrom(core->MonoBehaviour, core->Object));
    EXPECT_EQ(ScriptingFieldGetOffset(ScriptingClassGetFieldByName(core->MonoBehaviour, "m_CachedPtr")), 16);
}

// Needs no runtime, since it reads only the names in the descriptor and resolves none. The block
// holds 34 + 14 + 5 + 41 + 12 + 9 + 3 = 118 systems and 7 phases, 125 slots in all.
TEST(CoreScriptingClassTable, ThePlayerLoopClassesTakeOneBlockOfSlotsEachPhaseFollowedByItsSystems)
{
    // The phases in slot order with their system counts, and the systems at some offsets.
    const std::pair<const char*, uint32_t> phases[] = {
        {"EarlyUpdate", 34},   {"FixedUpdate", 14}, {"Initialization", 5}, {"PostLateUpdate", 41},
        {"PreLateUpdate", 12}, {"PreUpdate", 9},    {"Update", 3}};
    // Offsets count from the start of the block, where EarlyUpdate is 0. Its 34 systems take 1 to
    // 34, so FixedUpdate sits at 35 and its first system at 36.
    const std::pair<uint32_t, const char*> systems[] = {
        {1, "EarlyUpdate/ClearIntermediateRenderers"},
        {13, "EarlyUpdate/PollHtcsPlayerConnection"},
        {34, "EarlyUpdate/XRUpdate"},
        {36, "FixedUpdate/AudioFixedUpdate"},
        {51, "Initialization/AsyncUploadTimeSlicedUpdate"},
        {52, "Initialization/PlayerUpdateTime"},
        {81, "PostLateUpdate/ScriptRunDelayedDynamicFrameRate"},
        {94, "PostLateUpdate/UpdateSubstance"},
        {97, "PostLateUpdate/XRPostPresent"},
        {108, "PreLateUpdate/ZarvUpdate"},
        {124, "Update/ScriptRunDelayedDynamicFrameRate"},
    };
    const ScriptingClassTableDescriptor& table = GetCoreScriptingClassesDescriptor();
    uint32_t first = 0;
    // Finds the block by namespace, so entries added before it do not break the test. If there is
    // none, `first` ends at the count and the assertion below fails.
    while (first < table.count &&
           std::strcmp(table.entries[first].nameSpace, "VorunEngine.Experimental.PlayerLoop") != 0)
        ++first;
    ASSERT_LE(first + 125, table.count);
    const ScriptingClassTableEntry* block = table.entries + first;

    uint32_t slot = 0;
    for (const auto& [phase, count] : phases)
    {
        SCOPED_TRACE(phase);
        EXPECT_STREQ(block[slot].className, phase);
        const std::string prefix = std::string(phase) + "/";
        // The phase itself is at index 0 of its run, so its systems start at 1. Searching with
        // rfind from position 0 can match only at the start, which makes it a prefix test.
        for (uint32_t i = 1; i <= count; ++i)
            EXPECT_EQ(std::string(block[slot + i].className).rfind(prefix, 0), 0u) << block[slot + i].className;
        // Steps over the phase and its systems: 0 + 35 gives 35 for FixedUpdate, then 35 + 15
        // gives 50 for Initialization.
        slot += count + 1;
    }
    EXPECT_EQ(slot, 125u);
    for (const auto& [offset, name] : systems)
        EXPECT_STREQ(block[offset].className, name);
    for (uint32_t i = 0; i < 125; ++i)
    {
        EXPECT_STREQ(block[i].nameSpace, "VorunEngine.Experimental.PlayerLoop");
        EXPECT_EQ(block[i].methodName, nullptr);
        EXPECT_TRUE(block[i].required);
    }
    EXPECT_STRNE(block[125].nameSpace, "VorunEngine.Experimental.PlayerLoop");
}

// Lets a test overwrite slots of the shared core record: the whole record is copied before the
// test and written back after it, so later tests see the resolved slots.
class CoreInvokerTest : public ScriptingClassTableTest
{
  protected:
    void SetUp() override
    {
        ScriptingClassTableTest::SetUp();
        LogCapture quiet;
        // Resolves the slots before they are copied. Otherwise values left over from elsewhere
        // would be saved and later restored.
        InitCoreScriptingClasses();
        m_Saved = *GetCoreScriptingClasses();
    }
    void TearDown() override
    {
        *GetCoreScriptingClasses() = m_Saved;
        ScriptingClassTableTest::TearDown();
    }

    CoreScriptingClasses m_Saved;
};

TEST_F(CoreInvokerTest, InvokersCallTheirSlotAndGiveTheExceptionToTheCallerOrTheLog)
{
    LogCapture log;
    EXPECT_TRUE(InvokeApplicationWantsToQuit());
    // The answer comes back through the pointer, so it starts as false and has to be changed by
    // the managed method.
    bool supported = false;
    InvokeIsLightmapBakeTypeSupportedByRef(4, &supported);
    EXPECT_TRUE(supported);
    InvokeApplicationInternalQuit();
    InvokeApplicationCallLowMemory();
    EXPECT_EQ(log.GetCount(), 0u);

    // The invoker reads its slot at the time of the call, so the replacement takes effect at once.
    GetCoreScriptingClasses()->Application_Internal_ApplicationWantsToQuit =
        BridgeTestMethod("Target", "ThrowsBeforeTrue");
    ScriptingObjectPtr exception = nullptr;
    // With a slot from the caller the exception is handed over and the log stays empty. The later
    // call passes none, so the same failure becomes the single log entry. Both calls return false.
    EXPECT_FALSE(InvokeApplicationWantsToQuit(&exception));
    EXPECT_NE(exception, nullptr);
    EXPECT_EQ(log.GetCount(), 0u);
    EXPECT_FALSE(InvokeApplicationWantsToQuit());
    EXPECT_EQ(log.GetCount(), 1u);
    EXPECT_EQ(log.GetEntries()[0].mode, 0x420100);
}

TEST_F(CoreInvokerTest, AnInvokerWithANullSlotMakesNoCall)
{
    GetCoreScriptingClasses()->Application_Internal_ApplicationWantsToQuit = nullptr;
    GetCoreScriptingClasses()->Application_Internal_ApplicationQuit = nullptr;
    GetCoreScriptingClasses()->Application_CallLowMemory = nullptr;
    GetCoreScriptingClasses()->SupportedRenderingFeatures_IsLightmapBakeTypeSupportedByRef = nullptr;
    LogCapture log;
    ScriptingObjectPtr exception = reinterpret_cast<ScriptingObjectPtr>(0x1);
    EXPECT_FALSE(InvokeApplicationWantsToQuit(&exception));
    InvokeApplicationInternalQuit();
    InvokeApplicationCallLowMemory();
    // Has to stay false, because without a managed call nothing writes through the pointer.
    bool supported = false;
    InvokeIsLightmapBakeTypeSupportedByRef(1, &supported);
    EXPECT_FALSE(supported);
    // One message for each of the four invokers. The caller's exception slot does not silence the
    // first one, as the null method is logged before that slot is considered.
    EXPECT_EQ(log.CountMessage("Failed to call function because it was null"), 4u);
}
} // namespace
