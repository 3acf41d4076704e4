/*
 * Fills the callback record's slots with functions that append their own index to g_Calls, then
 * runs PlayerLoop and checks which systems ran and in which order. The fixture swaps in a zeroed
 * record and an unbuilt loop, so a test's first PlayerLoop call builds the nodes, and a test that
 * alters nodes must do so after it. The remaining suites check system types, names, phase ranges
 * and the main-thread assert without the fixture.
 */
#include "Runtime/Misc/PlayerLoop/PlayerLoop.h"

#include "Runtime/Scripting/CoreScriptingClasses.h"
#include "Runtime/TestSupport/AssertDeathTest.h"
#include "Runtime/TestSupport/LogCapture.h"
#include "Runtime/Utilities/GlobalCallbacks.h"

#include <gtest/gtest.h>

#include <iterator>
#include <set>
#include <utility>
#include <vector>

namespace
{
constexpr char kRecursionMessage[] =
    "An abnormal situation has occurred: the PlayerLoop internal function has been called recursively. Please "
    "contact Customer Support with a sample project so that we can reproduce the problem and troubleshoot it.";

std::vector<uint32_t> g_Calls;

// A slot is a plain function pointer without arguments, so the index is compiled in: each Index
// yields a distinct function that identifies its slot.
template <uint32_t Index> void RecordSystem() { g_Calls.push_back(Index); }

template <uint32_t... Indices>
void FillEverySlot(PlayerLoopCallbacks& callbacks, std::integer_sequence<uint32_t, Indices...>)
{
    ((callbacks.updateFunctions[Indices] = &RecordSystem<Indices>), ...);
}

// The player loop's slots are process-wide: every test starts from an empty record and an unbuilt
// loop, and puts both back afterwards.
class PlayerLoopTest : public testing::Test
{
  protected:
    void SetUp() override
    {
        // The copy has to be taken before the record is zeroed, or TearDown would put back empty
        // slots.
        m_Saved = GetPlayerLoopCallbacks();
        GetPlayerLoopCallbacks() = PlayerLoopCallbacks{};
        CleanupPlayerLoop();
        g_Calls.clear();
    }
    void TearDown() override
    {
        CleanupPlayerLoop();
        GetPlayerLoopCallbacks() = m_Saved;
        SetRenderingEnabledThisFrame(true);
    }

    static void FillAllSlots()
    {
        FillEverySlot(GetPlayerLoopCallbacks(), std::make_integer_sequence<uint32_t, kPlayerLoopSystemCount>());
    }

  private:
    PlayerLoopCallbacks m_Saved{};
};

std::vector<uint32_t> Range(uint32_t first, uint32_t count)
{
    std::vector<uint32_t> indices;
    for (uint32_t i = first; i < first + count; ++i)
        indices.push_back(i);
    return indices;
}

TEST_F(PlayerLoopTest, TheFirstFrameBuildsTheDefaultLoopAndRunsItInTheSameCall)
{
    EXPECT_TRUE(GetDefaultPlayerLoop().empty());
    EXPECT_EQ(GetCurrentPlayerLoop(), nullptr);
    FillAllSlots();

    PlayerLoop();

    PlayerLoopNodeList& nodes = GetDefaultPlayerLoop();
    ASSERT_EQ(nodes.size(), kDefaultPlayerLoopNodeCount);
    // Size and capacity agree, so the list was allocated at its exact length. The current loop is
    // a raw pointer to element 0, which a later reallocation would leave dangling.
    EXPECT_EQ(nodes.capacity(), kDefaultPlayerLoopNodeCount);
    EXPECT_EQ(GetCurrentPlayerLoop(), &nodes[0]);
    // The count covers all descendants, not just direct children: 7 phases plus 115 systems make
    // 122, and the root itself brings the list to 123 nodes.
    EXPECT_EQ(nodes[0].numSubSystems, 122u);
    EXPECT_EQ(nodes[0].updateFunction, nullptr);
    struct Phase
    {
        size_t node;
        uint64_t systems;
        bool repeats;
    };
    // The tree is stored flat, each phase node directly followed by its systems, so the next phase
    // sits at node + systems + 1: 1 + 5 + 1 = 7, then 7 + 33 + 1 = 41, up to 83, whose 39 systems
    // end at node 122.
    const Phase phases[] = {{1, 5, false},  {7, 33, false},  {41, 14, true}, {56, 9, false},
                            {66, 3, false}, {70, 12, false}, {83, 39, false}};
    uint32_t system = 0;
    for (const Phase& phase : phases)
    {
        SCOPED_TRACE(phase.node);
        const NativePlayerLoopSystem& phaseNode = nodes[phase.node];
        EXPECT_EQ(phaseNode.numSubSystems, phase.systems);
        EXPECT_EQ(phaseNode.updateFunction, nullptr);
        EXPECT_EQ(phaseNode.loopConditionFunction != nullptr, phase.repeats);
        for (size_t i = 1; i <= phase.systems; ++i, ++system)
        {
            const NativePlayerLoopSystem& systemNode = nodes[phase.node + i];
            // The node holds the address of the slot, not the function in it, which lets a slot
            // change without a rebuild.
            EXPECT_EQ(systemNode.updateFunction, &GetPlayerLoopCallbacks().updateFunctions[system]);
            EXPECT_EQ(systemNode.numSubSystems, 0u);
            EXPECT_EQ(systemNode.loopConditionFunction, nullptr);
            EXPECT_TRUE(systemNode.name.empty());
        }
    }
    EXPECT_EQ(system, kPlayerLoopSystemCount);

    // No fixed step is due without a time manager: every system but the 14 of FixedUpdate ran,
    // in table order.
    std::vector<uint32_t> expected = Range(0, kFixedUpdateClearLines);
    // With 5 + 33 = 38 systems before FixedUpdate and 14 in it, the list resumes at 52 and adds
    // the last 63, 101 calls in all.
    for (uint32_t i : Range(kPreUpdatePhysicsUpdate, kPlayerLoopSystemCount - kPreUpdatePhysicsUpdate))
        expected.push_back(i);
    EXPECT_EQ(g_Calls, expected);
}

TEST_F(PlayerLoopTest, SlotsAreReadAtEveryCall)
{
    PlayerLoop();
    g_Calls.clear();

    GetPlayerLoopCallbacks().updateFunctions[kUpdateScriptRunBehaviourUpdate] =
        &RecordSystem<kUpdateScriptRunBehaviourUpdate>;
    PlayerLoop();
    EXPECT_EQ(g_Calls, std::vector<uint32_t>{kUpdateScriptRunBehaviourUpdate});

    // A module that clears its slot makes the system a no-op without touching the nodes.
    GetPlayerLoopCallbacks().updateFunctions[kUpdateScriptRunBehaviourUpdate] = nullptr;
    PlayerLoop();
    // g_Calls was not cleared before this frame, so the single entry left from the previous one
    // shows that nothing was added.
    EXPECT_EQ(g_Calls, std::vector<uint32_t>{kUpdateScriptRunBehaviourUpdate});
}

struct FixedSteps
{
    int due = 0;
    int tests = 0;
};
FixedSteps g_FixedSteps;

bool ScriptedFixedStep()
{
    ++g_FixedSteps.tests;
    // Tests the old value, then decrements it: with due = 1 the first test sees 1 and returns
    // true, the second sees 0 and returns false, leaving due at -1 and tests at 2.
    return g_FixedSteps.due-- > 0;
}

TEST_F(PlayerLoopTest, TheFixedUpdatePhaseRunsOncePerDueStepTestingTheConditionBeforeEachPass)
{
    FillAllSlots();
    PlayerLoop();
    NativePlayerLoopSystem& fixedPhase = GetDefaultPlayerLoop()[kFixedUpdatePhaseNode];
    // The node exists only once a frame has built the loop, hence the PlayerLoop call above. The
    // replaced condition goes away with the nodes when TearDown cleans up.
    fixedPhase.loopConditionFunction = &ScriptedFixedStep;

    for (int due : {0, 1, 4})
    {
        SCOPED_TRACE(due);
        g_FixedSteps = FixedSteps{due, 0};
        g_Calls.clear();
        PlayerLoop();

        std::vector<uint32_t> expected = Range(0, kFixedUpdateClearLines);
        for (int step = 0; step < due; ++step)
        {
            for (uint32_t i : Range(kFixedUpdateClearLines, 14))
                expected.push_back(i);
        }
        for (uint32_t i : Range(kPreUpdatePhysicsUpdate, kPlayerLoopSystemCount - kPreUpdatePhysicsUpdate))
            expected.push_back(i);
        EXPECT_EQ(g_Calls, expected);
        // The failing test that ends the phase counts too: 0 due steps take 1 test, 4 take 5.
        // Testing after each pass would run the phase once even for 0.
        EXPECT_EQ(g_FixedSteps.tests, due + 1);
    }
}

size_t g_NestedCalls = 0;
void CallPlayerLoopFromASystem()
{
    ++g_NestedCalls;
    PlayerLoop();
}

// Two slots call back into PlayerLoop, so each outer frame logs twice. A guard released by the
// first nested call would let the second start a frame inside the outer one.
TEST_F(PlayerLoopTest, ANestedCallLogsTheRecursionErrorAndTheOuterFrameCompletes)
{
    FillAllSlots();
    GetPlayerLoopCallbacks().updateFunctions[kUpdateScriptRunBehaviourUpdate] = &CallPlayerLoopFromASystem;
    GetPlayerLoopCallbacks().updateFunctions[kPreLateUpdateScriptRunBehaviourLateUpdate] = &CallPlayerLoopFromASystem;
    g_NestedCalls = 0;
    LogCapture log;

    PlayerLoop();

    EXPECT_EQ(g_NestedCalls, 2u);
    EXPECT_EQ(log.CountMessage(kRecursionMessage), 2u);
    EXPECT_EQ(log.GetEntries()[0].type, kLogTypeError);
    EXPECT_EQ(log.GetEntries()[0].file, "");
    // Each nested call ran nothing; the outer frame went on to its last system.
    EXPECT_EQ(std::count(g_Calls.begin(), g_Calls.end(), kInitializationPlayerUpdateTime), 1);
    ASSERT_FALSE(g_Calls.empty());
    EXPECT_EQ(g_Calls.back(), kPostLateUpdateProfilerEndFrame);

    // The guard is released afterwards.
    log.Clear();
    PlayerLoop();
    EXPECT_EQ(log.CountMessage(kRecursionMessage), 2u);
    // The counter is not reset between frames, so it goes from 2 to 4, while the cleared log holds
    // only the second frame's 2.
    EXPECT_EQ(g_NestedCalls, 4u);
}

TEST_F(PlayerLoopTest, CleanupLeavesTheLoopUnbuiltAndTheNextFrameBuildsItAgain)
{
    PlayerLoop();
    FixedCallbackList<>& beforeDomainUnload = GlobalCallbacks::Get().beforeDomainUnload;
    // Read while the loop is built, so it includes the loop's own registration. Cleanup has to
    // remove that one, or callbacks would pile up over rebuilds.
    const uint32_t registered = beforeDomainUnload.GetCount();

    CleanupPlayerLoop();
    EXPECT_TRUE(GetDefaultPlayerLoop().empty());
    EXPECT_EQ(GetCurrentPlayerLoop(), nullptr);
    EXPECT_EQ(beforeDomainUnload.GetCount(), registered - 1);

    FillAllSlots();
    PlayerLoop();
    EXPECT_EQ(GetDefaultPlayerLoop().size(), kDefaultPlayerLoopNodeCount);
    EXPECT_EQ(beforeDomainUnload.GetCount(), registered);
    EXPECT_EQ(g_Calls.front(), kInitializationPlayerUpdateTime);
}

TEST_F(PlayerLoopTest, TheDomainUnloadResetPointsTheNextFrameAtTheDefaultLoop)
{
    FillAllSlots();
    PlayerLoop();
    NativePlayerLoopSystem* defaultRoot = GetCurrentPlayerLoop();

    GlobalCallbacks::Get().beforeDomainUnload.Invoke();
    g_Calls.clear();
    PlayerLoop();
    EXPECT_EQ(GetCurrentPlayerLoop(), defaultRoot);
    EXPECT_EQ(g_Calls.front(), kInitializationPlayerUpdateTime);
    EXPECT_EQ(g_Calls.back(), kPostLateUpdateProfilerEndFrame);
}

// Runs a hand-made list directly, without the default loop. Nodes point at slots, so the local
// function pointers must outlive the call.
TEST_F(PlayerLoopTest, NodesWithoutSlotDelegateOrChildrenDoNothing)
{
    PlayerLoopNodeList nodes{MemLabelId(kMemDynamicArray)};
    nodes.resize_uninitialized(4, true);
    nodes[0].numSubSystems = 3;
    // An empty sub-list, then a system with an empty slot, then one that records.
    PlayerLoopUpdateFunction empty = nullptr;
    PlayerLoopUpdateFunction recording = &RecordSystem<7>;
    nodes[2].updateFunction = &empty;
    nodes[3].updateFunction = &recording;
    LogCapture log;

    ExecutePlayerLoop(&nodes[0]);
    EXPECT_EQ(g_Calls, std::vector<uint32_t>{7});
    EXPECT_EQ(log.GetCount(), 0u);
}

TEST(PlayerLoopSystemTypes, TheTypesComeFromTheBuiltCoreClassTable)
{
    // A stand-in for a built core table: slot k holds a distinct fake class address.
    ASSERT_EQ(GetCoreScriptingClassesIfBuilt(), nullptr);
    static CoreScriptingClasses s_Fake;
    // Treats the table as an array of pointers, which holds only while the struct consists of
    // nothing but pointer-sized class members.
    void** slots = reinterpret_cast<void**>(&s_Fake);
    static char s_Classes[kCoreScriptingClassCount];
    for (uint32_t k = 0; k < kCoreScriptingClassCount; ++k)
        slots[k] = &s_Classes[k];
    g_CoreScriptingClassesRecord.store(&s_Fake);

    PlayerLoopCallbacks callbacks{};
    InitPlayerLoopSystemTypes(callbacks);
    const PlayerLoopCallbacks first = callbacks;
    InitPlayerLoopSystemTypes(callbacks);
    // Taken out before the checks, which work on copies, so a failure cannot leave the fake table
    // visible to other tests. The last fill below also needs it gone.
    g_CoreScriptingClassesRecord.store(nullptr);

    // Each system has a slot of its own; a rebuild refills the same ones.
    std::set<ScriptingClassPtr> types;
    for (uint32_t i = 0; i < kPlayerLoopSystemCount; ++i)
    {
        SCOPED_TRACE(GetPlayerLoopSystemName(i));
        EXPECT_NE(first.systemTypes[i], nullptr);
        EXPECT_TRUE(types.insert(first.systemTypes[i]).second);
        EXPECT_EQ(callbacks.systemTypes[i], first.systemTypes[i]);
    }

    // Without a built table the types stay null.
    InitPlayerLoopSystemTypes(callbacks);
    // This slot held a fake address from the earlier fills, so null shows that a missing table
    // overwrites old types instead of leaving them.
    EXPECT_EQ(callbacks.systemTypes[0], nullptr);
}

TEST(PlayerLoopSystemTypes, NamesFollowThePhasesInExecutionOrder)
{
    const std::pair<uint32_t, const char*> cases[] = {
        {kInitializationPlayerUpdateTime, "Initialization/PlayerUpdateTime"},
        {kEarlyUpdateClearLines, "EarlyUpdate/ClearLines"},
        {kFixedUpdateClearLines, "FixedUpdate/ClearLines"},
        {kEarlyUpdateUpdateCanvasRectTransform, "EarlyUpdate/UpdateCanvasRectTransform"},
        {kUpdateScriptRunDelayedDynamicFrameRate, "Update/ScriptRunDelayedDynamicFrameRate"},
        {kPostLateUpdateScriptRunDelayedDynamicFrameRate, "PostLateUpdate/ScriptRunDelayedDynamicFrameRate"},
        {kPostLateUpdateProfilerEndFrame, "PostLateUpdate/ProfilerEndFrame"},
    };
    for (const auto& [index, name] : cases)
        EXPECT_STREQ(GetPlayerLoopSystemName(index), name);

    // The phases in order, each over the systems that follow it.
    const std::pair<const char*, uint32_t> phases[] = {
        {"Initialization", 5}, {"EarlyUpdate", 33},   {"FixedUpdate", 14},   {"PreUpdate", 9},
        {"Update", 3},         {"PreLateUpdate", 12}, {"PostLateUpdate", 39}};
    ASSERT_EQ(std::size(phases), kPlayerLoopPhases.size());
    // Running total of the counts, which gives the phase starts 0, 5, 38, 52, 61, 64 and 76 and
    // ends at 115.
    uint32_t first = 0;
    for (uint32_t p = 0; p < kPlayerLoopPhaseCount; ++p)
    {
        EXPECT_STREQ(kPlayerLoopPhases[p].name, phases[p].first);
        EXPECT_EQ(kPlayerLoopPhases[p].firstSystem, first);
        EXPECT_EQ(kPlayerLoopPhases[p].systemCount, phases[p].second);
        first += phases[p].second;
    }
    EXPECT_EQ(first, kPlayerLoopSystemCount);
    for (const PlayerLoopPhase& phase : kPlayerLoopPhases)
    {
        for (uint32_t i = phase.firstSystem; i < phase.firstSystem + phase.systemCount; ++i)
        {
            const std::string name = GetPlayerLoopSystemName(i);
            EXPECT_EQ(name.substr(0, name.find('/')), phase.name) << name;
        }
    }
}
TEST(PlayerLoopDeathTest, EntryPointsOffTheMainThreadAbort)
{
    VORUN_SKIP_UNLESS_ASSERTS_ENABLED();
    // This style re-runs the test binary for the child process instead of only forking, which
    // matters because the tested statement involves another thread.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    const std::pair<const char*, void (*)()> entryPoints[] = {
        {"PlayerLoop", &PlayerLoop},
        {"InitDefaultPlayerLoop", &InitDefaultPlayerLoop},
        {"CleanupPlayerLoop", &CleanupPlayerLoop},
    };
    for (const auto& [name, entryPoint] : entryPoints)
    {
        // The statement runs in a child process, so its abort does not end this one. The source
        // line is matched as [0-9]+ so that edits to PlayerLoop.cpp do not break the test.
        EXPECT_DEATH(
            RunOnAnotherThread(entryPoint),
            "PlayerLoop\\.cpp:[0-9]+: VORUN_ASSERT\\(CurrentThread::IsMainThread\\(\\)\\) failed: called off the main "
            "thread")
            << name;
    }
}
} // namespace
