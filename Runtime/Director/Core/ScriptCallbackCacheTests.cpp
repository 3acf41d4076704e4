#include "Managed/EngineApi/core/CoreModulePlayables.h"
#include "Platform/Torvic/TorvicClassBuilder.h"
#include "Runtime/Director/Core/DirectorManager.h"
#include "Runtime/Director/Core/Playable.h"
#include "Runtime/Director/Core/ScriptCallbackCache.h"
#include "Runtime/Scripting/ScriptingRuntime.h"
#include "Runtime/Scripting/ScriptingTestClasses.h"

#include <gtest/gtest.h>

namespace Managed::DirectorTests
{
using VorunEngine::Playables::PlayableBehaviour;

struct StartingBehaviour : PlayableBehaviour
{
    void OnGraphStart(void*) {}
    void PrepareFrame(void*, void*) {}
};
struct PlayingBehaviour : StartingBehaviour
{
    void OnBehaviourPlay(void*, void*) {}
};
struct SilentBehaviour : PlayableBehaviour
{
    void Update() {}
};
// Not a behaviour: the search stops below its topmost class.
struct PlainCallbacks : System::Object
{
    void OnGraphStop(void*) {}
};

TORVIC_CLASS("DirectorTests.dll", StartingBehaviour, PlayableBehaviour, "DirectorTests", "StartingBehaviour",
             kTorvicTypePublic)
{
    Method<&StartingBehaviour::OnGraphStart>("OnGraphStart");
    Method<&StartingBehaviour::PrepareFrame>("PrepareFrame");
}
TORVIC_CLASS("DirectorTests.dll", PlayingBehaviour, StartingBehaviour, "DirectorTests", "PlayingBehaviour",
             kTorvicTypePublic)
{
    Method<&PlayingBehaviour::OnBehaviourPlay>("OnBehaviourPlay");
}
TORVIC_CLASS("DirectorTests.dll", SilentBehaviour, PlayableBehaviour, "DirectorTests", "SilentBehaviour",
             kTorvicTypePublic)
{
    Method<&SilentBehaviour::Update>("Update");
}
TORVIC_CLASS("DirectorTests.dll", PlainCallbacks, System::Object, "DirectorTests", "PlainCallbacks", kTorvicTypePublic)
{
    Method<&PlainCallbacks::OnGraphStop>("OnGraphStop");
}
} // namespace Managed::DirectorTests

namespace
{
using namespace Managed::DirectorTests;

class ScriptCallbackCacheTest : public testing::Test
{
  protected:
    void SetUp() override { EnsureTestScriptingRuntime(); }

    static const char* NameOf(ScriptingMethodPtr method) { return method ? ScriptingMethodGetName(method) : ""; }
};

TEST_F(ScriptCallbackCacheTest, EachClassFindsItsOwnAndInheritedCallbacksOnce)
{
    ScriptCallbackCache cache;
    struct Row
    {
        ScriptingClassPtr klass;
        int16_t index;
        std::vector<ScriptCallback> found;
    };
    const Row rows[] = {
        {TorvicClassOf<StartingBehaviour>(), 1 << 2, {kScriptPrepareFrame, kScriptOnGraphStart}},
        {TorvicClassOf<PlayingBehaviour>(), 2 << 2, {kScriptPrepareFrame, kScriptOnBehaviourPlay, kScriptOnGraphStart}},
        {TorvicClassOf<SilentBehaviour>(), -1, {}},
        {TorvicClassOf<PlainCallbacks>(), 3 << 2, {kScriptOnGraphStop}},
    };
    for (const Row& row : rows)
    {
        ASSERT_NE(row.klass, nullptr);
        const int16_t index = cache.Lookup(row.klass);
        EXPECT_EQ(index, row.index) << ScriptingClassGetName(row.klass);
        // A second lookup is a map hit with the same answer and no new record.
        EXPECT_EQ(cache.Lookup(row.klass), index);
        const ScriptCallbackRecord& record = cache.Fetch(index);
        std::vector<ScriptCallback> found;
        for (int32_t i = 0; i < kScriptCallbackCount; ++i)
            if (record.methods[i] != nullptr)
                found.push_back(static_cast<ScriptCallback>(i));
        EXPECT_EQ(found, row.found) << ScriptingClassGetName(row.klass);
    }
    EXPECT_STREQ(NameOf(cache.Fetch(2 << 2).methods[kScriptOnGraphStart]), "OnGraphStart");
}

TEST_F(ScriptCallbackCacheTest, ClearingAdvancesTheGenerationSoKeptIndicesFetchNothing)
{
    ScriptCallbackCache cache;
    const ScriptingClassPtr klass = TorvicClassOf<StartingBehaviour>();
    const int16_t kept = cache.Lookup(klass);
    for (int32_t generation = 1; generation <= 4; ++generation)
    {
        cache.Clear();
        EXPECT_EQ(cache.GetGeneration(), generation % 4);
        const ScriptCallbackRecord& stale = cache.Fetch(kept);
        if (generation % 4 != 0)
        {
            EXPECT_EQ(stale.methods[kScriptOnGraphStart], nullptr) << generation;
        }
        const int16_t fresh = cache.Lookup(klass);
        EXPECT_EQ(fresh, (1 << 2) | (generation % 4));
        EXPECT_NE(cache.Fetch(fresh).methods[kScriptOnGraphStart], nullptr);
    }
    // Indices that name no record fetch the all-null record.
    for (int16_t bad : {int16_t(0), int16_t(-1), int16_t(5 << 2)})
        EXPECT_EQ(cache.Fetch(bad).methods[kScriptPrepareFrame], nullptr) << bad;
}

TEST_F(ScriptCallbackCacheTest, AScriptPlayableHoldsItsBehaviourAndStaysOffJobThreads)
{
    GetDirectorManager().ClearScriptCallbackCache();
    struct Row
    {
        ScriptingClassPtr klass;
        bool withObject;
        bool callbacks;
    };
    const Row rows[] = {{TorvicClassOf<PlayingBehaviour>(), true, true},
                        {TorvicClassOf<PlayingBehaviour>(), false, true},
                        {TorvicClassOf<SilentBehaviour>(), false, false}};
    for (const Row& row : rows)
    {
        ScriptingObjectPtr object = row.withObject ? ScriptingObjectNew(row.klass) : nullptr;
        Playable playable(row.klass, object, 0);
        EXPECT_EQ(playable.GetScriptClass(), row.klass);
        if (object != nullptr)
        {
            EXPECT_EQ(playable.behaviour.Resolve(), object);
        }
        EXPECT_EQ(playable.scriptCallbacksIndex > 0, row.callbacks) << ScriptingClassGetName(row.klass);
        EXPECT_EQ(playable.scriptCallbacksIndex == -1, !row.callbacks);
        EXPECT_FALSE(playable.CanEvaluateInJob());
    }
    Playable native;
    EXPECT_EQ(native.scriptCallbacksIndex, 0);
    EXPECT_TRUE(native.CanEvaluateInJob());
}
} // namespace
