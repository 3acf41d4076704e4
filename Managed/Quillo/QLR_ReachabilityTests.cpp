// What the reachability walk follows in the text records: every field of every class names its
// type, and a reference held in a text's gradient stack is reached through the record holding it.
#include "Managed/Quillo/QLR_ColorGradient.h"
#include "Managed/Quillo/QLR_WordWrapState.h"

#include "Platform/Torvic/ClassLibrary/CorlibGenerics.h"
#include "Platform/Torvic/TorvicInternal.h"
#include "Runtime/Scripting/ScriptingTestClasses.h"

#include <gtest/gtest.h>

#include <string>
#include <unordered_set>
#include <vector>

namespace
{
using namespace Managed::Quillo;

// Collects the full name of each field without a type, then compares the list with an empty one,
// so that a failure prints the offending fields and not just a count.
TEST(QLR_ReachabilityTest, EveryFieldOfEveryClassNamesItsType)
{
    EnsureTestScriptingRuntime();
    std::vector<std::string> untyped;
    // The callback is a captureless lambda passed as a plain function, so the result vector
    // travels through userData.
    TorvicForEachClass(
        [](TorvicClass* klass, void* userData)
        {
            for (const TorvicField* field : klass->fields)
                if (field->type == nullptr)
                    static_cast<std::vector<std::string>*>(userData)->push_back(std::string(klass->namespaze) + "." +
                                                                                klass->name + "." + field->name);
        },
        &untyped);
    EXPECT_EQ(untyped, std::vector<std::string>{});
}

// The path under test runs from the boxed state to the stack's array inside it and on to the
// gradient.
TEST(QLR_ReachabilityTest, AGradientInAWrapStatesStackIsReachedThroughIt)
{
    EnsureTestScriptingRuntime();
    auto* gradient = reinterpret_cast<QLR_ColorGradient*>(torvic_object_new(TorvicClassOf<QLR_ColorGradient>()));
    WordWrapState state{};
    // The stack needs its array before Add can store into it; four slots are plenty for one
    // gradient.
    state.colorGradientStack.Construct(Managed::System::Collections::Generic::TorvicNewArrayOf<QLR_ColorGradient*>(4));
    state.colorGradientStack.Add(gradient);
    // Boxing copies the state into a heap object, giving the walk an object to start from.
    TorvicObject* boxed = torvic_value_box(TorvicClassOf<WordWrapState>(), &state);

    std::unordered_set<TorvicObject*> reached;
    TorvicLivenessState* walk = torvic_liveness_begin(
        nullptr, 64,
        [](TorvicObject** objects, int32_t count, void* userData)
        {
            // Objects arrive in batches of count, so each batch is added to the set.
            for (int32_t i = 0; i < count; ++i)
                static_cast<std::unordered_set<TorvicObject*>*>(userData)->insert(objects[i]);
        },
        &reached, nullptr, nullptr);
    torvic_liveness_from_root(boxed, walk);
    torvic_liveness_end(walk);
    // The set is read after the walk has ended. It holds an object once however often it is
    // reported, so 1 means reached.
    EXPECT_EQ(reached.count(reinterpret_cast<TorvicObject*>(gradient)), 1u);
}
} // namespace
