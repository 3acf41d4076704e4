// Controller constants from outside, run. Input: a mode byte (bit 0 the checked read of the
// stored type tree, bits 1-2 how far its versions are lowered), a script length n, n script
// bytes, then the controller constant's blob. A controller that passes its check has every state
// machine updated 200 times over a graph of real mixer and clip playables, the script (read in a
// loop) choosing per update the delta time and a parameter write, a script jump or a reset of the
// graph. Every mixer weight and motion-set weight stays finite.
#include "Fuzz/FuzzCheck.h"
#include "Runtime/Animation/Assets/AnimationAssetClasses.h"
#include "Runtime/Animation/Assets/AnimationClipTestSupport.h"
#include "Runtime/Animation/Director/StateMachineGraphTestSupport.h"
#include "Runtime/Animation/Director/StateMachineUpdate.h"
#include "Runtime/Animation/Vintral/AnimationRenamedFields.h"
#include "Runtime/Animation/Vintral/ControllerValidation.h"
#include "Runtime/Animation/Vintral/TestSupport/BlobReadTestHelpers.h"
#include "Runtime/BaseClasses/ObjectModelStartup.h"
#include "Runtime/Director/Core/DirectorManager.h"
#include "Runtime/Misc/RuntimeStartup.h"
#include "Runtime/Utilities/ConsoleOutput.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

using namespace vintral;

namespace
{
constexpr int kUpdates = 200;
// Larger machines are skipped: the graph grows with them, not the code covered.
constexpr uint32_t kMaxMotionSets = 4;
// Compared with the largest blend tree's node count: a machine with 32 nodes still runs, one with
// 33 is skipped.
constexpr uint32_t kMaxSlots = 32;

bool SwallowConsole(int32_t, const char*, va_list) { return false; }

// Clips of 1 s, 2 s, 0.5 s and no length, by clip id.
std::vector<AnimationClip*> g_Clips;
// Runs parallel to g_Clips: the initializer adds to both in one loop turn, so entry i holds the
// runtime asset of clip i.
std::vector<ClipBindingEntry> g_Entries;

// Endless byte source over the input's script part. It doesn't own the bytes, so the input must
// outlive it. One instance is passed by reference through all machines of a controller, so a later
// machine goes on where the earlier one stopped.
class Script
{
  public:
    Script(const uint8_t* data, size_t size) : m_Data(data), m_Size(size) {}
    uint8_t Next()
    {
        // An empty script gives zeros, which Step takes as a zero delta time and no action. The
        // return also keeps the modulo below from dividing by zero.
        if (m_Size == 0)
            return 0;
        const uint8_t value = m_Data[m_At];
        // Wraps at the end: with three bytes the position runs 0, 1, 2, 0, so a short script still
        // feeds all the updates.
        m_At = (m_At + 1) % m_Size;
        return value;
    }

  private:
    const uint8_t* m_Data;
    size_t m_Size;
    size_t m_At = 0;
};

// Looks at the playable's own input weights and doesn't descend into its inputs. A null playable
// passes, since it has no weight to test.
bool AllFinite(const AnimationPlayable* playable)
{
    if (playable == nullptr)
        return true;
    for (int32_t i = 0; i < playable->GetInputCount(); ++i)
        if (!std::isfinite(playable->GetInputWeight(i)))
            return false;
    return true;
}

// Turns script bytes into the changes before one update. The low two bits of the first byte choose
// the action and the upper six the delta time. Actions 0 and 3 use that one byte, a parameter
// write uses three and a jump four. Byte 201, for instance, gives 201 >> 2 = 50, so 0.5 s, and
// action 1, a parameter write.
void Step(const StateMachineConstant& machine, StateMachineInput& input, Script& script,
          StateMachineRuntimeState& state)
{
    const uint8_t op = script.Next();
    const uint32_t delta = op >> 2;
    // 0 to 62 become 0 to 0.62 s; 63 is set apart to try a negative step.
    input.m_DeltaTime = delta == 63 ? -0.1f : float(delta) / 100.0f;
    ValueArray& values = *input.m_Values;
    switch (op & 3u)
    {
    case 1:
    {
        const uint8_t slot = script.Next();
        // The signed byte covers -8 to 7.9375. Byte 24 gives 1.5, stored as 1.5, 1 and true; byte
        // 248 is -8, so -0.5, stored as -0.5, 0 and false.
        const float value = float(int8_t(script.Next())) / 16.0f;
        // One slot byte serves all three kinds, reduced by each kind's own count: slot 7 with
        // three floats and two ints writes float 1 and int 1. The count tests keep the modulo from
        // dividing by zero.
        if (values.m_FloatCount > 0)
            values.m_FloatValues[slot % values.m_FloatCount] = value;
        if (values.m_IntCount > 0)
            values.m_IntValues[slot % values.m_IntCount] = int32_t(value);
        if (values.m_BoolCount > 0)
            values.m_BoolValues[slot % values.m_BoolCount] = value > 0.0f;
        break;
    }
    case 2:
    {
        const uint8_t pick = script.Next();
        StateJumpRecord& jump = *input.m_Jump;
        jump.m_StateID = pick;
        // Picks below 200 name a real state, so 7 among three states takes index 1. From 200 up,
        // or with no states, the raw number stays as the ID, which need not belong to any state.
        if (pick < 200 && machine.m_StateConstantCount > 0)
            jump.m_StateID = machine.m_StateConstantArray[pick % machine.m_StateConstantCount]->m_NameID;
        jump.m_FixedTimeFlag = (pick & 1) != 0;
        // Ranges from -0.5 to about 1.49, so jumps also land before the start and past the end.
        // The two lines below put it in one of the time fields and zero the other.
        const float time = float(script.Next()) / 128.0f - 0.5f;
        jump.m_NormalizedTime = jump.m_FixedTimeFlag ? 0.0f : time;
        jump.m_FixedTime = jump.m_FixedTimeFlag ? time : 0.0f;
        jump.m_TransitionDuration = float(script.Next()) / 64.0f;
        jump.m_TransitionTime = 0.0f;
        state.m_ActiveGotoState = true;
        break;
    }
    // Run clears the flag after each update, so from the second step on this toggle raises it for
    // exactly one update.
    case 3: state.m_ResetPlayableGraph = !state.m_ResetPlayableGraph; break;
    default: break;
    }
}

// Takes one machine from fresh state through all its updates. The allocator belongs to the caller
// and serves all the controller's machines, so nothing taken from it is released here.
void Run(const ControllerConstant& controller, const StateMachineConstant& machine, Script& script,
         memory::ChainedAllocator& allocator)
{
    const uint32_t slots = LargestBlendTreeNodeCount(machine);
    // Leaves before anything is built and before a script byte is used, so the next machine starts
    // at the same script position.
    if (machine.m_MotionSetCount > kMaxMotionSets || slots > kMaxSlots)
        return;
    const ValueArrayConstant& parameters = *controller.m_Values;
    // A machine without blend tree nodes still gets room for one, while the graph below is built
    // with the true count.
    const uint32_t capacity = slots > 0 ? slots : 1;
    StateMachineRuntimeState* state = NewStateMachineRuntimeState(machine, allocator);
    StateMachineOutput* output = NewStateMachineOutput(machine, capacity, allocator);
    StateMachineWorkspace* workspace = NewStateMachineWorkspace(machine, capacity, allocator);
    FUZZ_CHECK(state != nullptr && output != nullptr && workspace != nullptr);
    ValueArray* values = NewValueArray(parameters, allocator);
    // The extra element gives data() a real address even when the controller has no bool
    // parameters.
    std::vector<uint8_t> resets(values->m_BoolCount + 1u, 0);
    workspace->m_Parameters = &parameters;
    workspace->m_TriggerResets = resets.data();

    ClipBindingTable bindings;
    bindings.m_Count = uint32_t(g_Entries.size());
    bindings.m_Entries = g_Entries.data();
    std::vector<float> timing(machine.m_MotionSetCount, 0.5f);
    if (!timing.empty())
        timing[0] = 1.0f;
    // The input keeps plain pointers to these locals, so they have to live until the last update
    // is done.
    StateJumpRecord jump;
    StateMachineTestContext context;
    StateMachineInput input;
    input.m_ClipBindings = &bindings;
    input.m_Clips = g_Clips.data();
    input.m_ClipCount = uint32_t(g_Clips.size());
    input.m_Values = values;
    input.m_MotionSetTimingWeights = timing.data();
    input.m_Jump = &jump;
    input.m_BehaviourContext = &context;

    PlayableGraph* graph = PlayableGraph::Create("fuzz");
    std::vector<std::unique_ptr<StateMachineTestGraph>> sets;
    std::vector<void*> mixers;
    for (uint32_t i = 0; i < machine.m_MotionSetCount; ++i)
    {
        sets.push_back(std::make_unique<StateMachineTestGraph>());
        sets.back()->Build(*graph, slots, *output);
        mixers.push_back(sets.back()->mixer);
    }
    // Taken once the vector is complete, because push_back may move its storage and leave an
    // earlier pointer dangling.
    output->m_Mixers = mixers.empty() ? nullptr : mixers.data();

    // The first evaluation runs with the flag raised and before any script byte; it is lowered
    // again for the updates in the loop.
    input.m_FirstEval = 1;
    EvaluateStateMachineWithoutTransitions(machine, input, *output, *state, *workspace);
    input.m_FirstEval = 0;
    for (int update = 0; update < kUpdates; ++update)
    {
        Step(machine, input, script, *state);
        // Marks from the previous update must go first, or a bool set again by the script would be
        // cleared without a new request.
        std::fill(resets.begin(), resets.end(), 0);
        UpdateStateMachine(machine, input, *output, *state, *workspace);
        state->m_ResetPlayableGraph = false;
        // The update only marks the bools it wants reset; the caller writes them back to false
        // here, so the next update sees them cleared.
        for (uint32_t b = 0; b < values->m_BoolCount; ++b)
            if (resets[b] != 0)
                values->m_BoolValues[b] = false;
        for (uint32_t i = 0; i < machine.m_MotionSetCount; ++i)
        {
            const StateMachineTestGraph& set = *sets[i];
            FUZZ_CHECK(AllFinite(set.mixer));
            FUZZ_CHECK(AllFinite(set.sides[0]) && AllFinite(set.sides[1]));
            FUZZ_CHECK(std::isfinite(state->m_MotionSetAutoWeightArray[i]));
        }
    }
    // Each machine has a graph of its own, so it is destroyed and the manager's commands are
    // processed before the next one begins.
    GetDirectorManager().DestroyGraph(graph->GetHandle());
    GetDirectorManager().ProcessCommands();
}
} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    SetConsoleCallback(&SwallowConsole);
    RuntimeInitialize();
    // The loop below produces AnimationClip objects, so their class has to be registered first.
    InitializeObjectModel([](TypeRegistry& registry) { RegisterAnimationAssetClasses(registry); });
    RegisterAnimationRenamedFields();
    for (const float length : {1.0f, 2.0f, 0.5f, 0.0f})
    {
        auto* clip = static_cast<AnimationClip*>(
            Object::Produce(nullptr, AnimationClip::GetClassType(), 0, kMemBaseObject, kCreateObjectDefault));
        GiveClipConstant(*clip, 0.0f, length, true);
        g_Clips.push_back(clip);
        g_Entries.emplace_back().m_Clip = clip->GetRuntimeAsset();
    }
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size < 2)
        return 0;
    const bool checked = (data[0] & 1u) != 0;
    // Gives 0 to 3. A mode byte of 5 means the checked read with a drop of 2.
    const int32_t versionDrop = (data[0] >> 1) & 3;
    // The stated length is cut to what is left: 200 in an input of 52 bytes gives a script of 50
    // and an empty blob. The size test above keeps the subtraction from wrapping.
    const size_t scriptSize = std::min<size_t>(data[1], size - 2);
    Script script(data + 2, scriptSize);
    const InMemoryTransfer::Bytes bytes(data + 2 + scriptSize, data + size);

    memory::ChainedAllocator allocator(kMemAnimation);
    OffsetPtr<ControllerConstant> controller;
    FuzzReadBlob(bytes, checked, versionDrop, controller, allocator);
    // The order matters: the null test comes before the dereference, and the parameters are tested
    // on their own because Run dereferences m_Values.
    if (controller.IsNull() || !ValidateControllerConstant(*controller) || controller->m_Values.IsNull())
        return 0;
    for (uint32_t m = 0; m < controller->m_StateMachineCount; ++m)
        Run(*controller, *controller->m_StateMachineArray[m], script, allocator);
    return 0;
}
