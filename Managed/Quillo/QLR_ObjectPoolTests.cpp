// The package's pools: the object pool's counts, reuse order and repeated-release report, and the
// list pool's emptied lists.
#include "Managed/Quillo/QLR_ListPool.h"
#include "Managed/Quillo/QLR_ObjectPool.h"

#include "Managed/EngineApi/core/CoreModuleValueTestHelpers.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace Managed::QuilloTests
{
// Numbers its constructions; the callbacks note what they see.
struct PooledRecord : System::Object
{
    int32_t number;
    static inline int32_t s_Made = 0;
    static inline std::string s_Seen;
    // The increment comes first, so the first record made after a reset is number 1.
    void Construct() { number = ++s_Made; }
    // Each call appends a letter, the record's number and a space, so handing out record 1 adds
    // "g1 ".
    static void OnGet(PooledRecord* record) { s_Seen += "g" + std::to_string(record->number) + " "; }
    static void OnRelease(PooledRecord* record) { s_Seen += "r" + std::to_string(record->number) + " "; }
};

TORVIC_CLASS("QuilloTests.dll", PooledRecord, System::Object, "QuilloTests", "PooledRecord", kTorvicTypePublic)
{
    Field("number", &PooledRecord::number);
    Constructor<&PooledRecord::Construct>();
    Method<&PooledRecord::OnGet>("OnGet");
    Method<&PooledRecord::OnRelease>("OnRelease");
}
} // namespace Managed::QuilloTests

namespace
{
using namespace Managed;
using QuilloTests::PooledRecord;
using Pool = Quillo::QLR_ObjectPool<PooledRecord*>;
using CoreModuleValueTests::g_LoggedEntries;

class QLR_ObjectPoolTest : public testing::Test
{
  protected:
    // The counter, the trace and the log are static or global and outlive a test. Clearing them
    // here lets each test expect numbering from 1 and an empty log. The log call is bound to a
    // recorder first, so that errors from the pool land in g_LoggedEntries.
    void SetUp() override
    {
        EnsureTestScriptingRuntime();
        CoreModuleValueTests::AddTestInternalCalls(
            {{"VorunEngine.DebugLogHandler::Internal_Log",
              reinterpret_cast<const void*>(&CoreModuleValueTests::RecordLogEntry)}});
        g_LoggedEntries.clear();
        PooledRecord::s_Made = 0;
        PooledRecord::s_Seen.clear();
    }
    // A pool whose callbacks note what they see.
    static Pool* NotingPool()
    {
        return Pool::New(Callback(TorvicMethodOf<&PooledRecord::OnGet>()),
                         Callback(TorvicMethodOf<&PooledRecord::OnRelease>()));
    }
    // Builds the delegate by hand and sets just its method; the callbacks are static functions, so
    // no target object is needed.
    static Pool::Callback* Callback(const TorvicMethod* method)
    {
        auto* callback = reinterpret_cast<Pool::Callback*>(torvic_object_new(Pool::CallbackClass()));
        callback->method = method;
        return callback;
    }
    // countAll, countActive, countInactive.
    static std::vector<int32_t> Counts(Pool* pool)
    {
        return {pool->get_countAll(), pool->get_countActive(), pool->get_countInactive()};
    }
};

// Follows two records through the pool. Active is the number made less the number idle, so the
// three counts must agree after each step.
TEST_F(QLR_ObjectPoolTest, CountsFollowGetAndReleaseAndTheLastReleasedComesBackFirst)
{
    Pool* pool = NotingPool();
    EXPECT_STREQ(pool->klass->name, "QLR_ObjectPool`1");
    EXPECT_STREQ(pool->klass->namespaze, "Quillo");
    EXPECT_EQ(Counts(pool), (std::vector<int32_t>{0, 0, 0}));
    PooledRecord* first = pool->Get();
    EXPECT_EQ(Counts(pool), (std::vector<int32_t>{1, 1, 0}));
    pool->Release(first);
    EXPECT_EQ(Counts(pool), (std::vector<int32_t>{1, 0, 1}));
    EXPECT_EQ(pool->Get(), first) << "reused, not made";
    // The idle stack is empty again here, so this Get has to make record 2.
    PooledRecord* second = pool->Get();
    EXPECT_EQ(Counts(pool), (std::vector<int32_t>{2, 2, 0}));
    pool->Release(first);
    pool->Release(second);
    // Record 2 was released last and lies on top of record 1.
    EXPECT_EQ(pool->Get(), second) << "last in, first out";
    EXPECT_EQ(Counts(pool), (std::vector<int32_t>{2, 1, 1}));
    // The fourth entry is record 2's first handing out; the last one is its reuse.
    EXPECT_EQ(PooledRecord::s_Seen, "g1 r1 g1 g2 r1 r2 g2 ");
    EXPECT_TRUE(g_LoggedEntries.empty());
}

// The repeat check compares a released object with the top of the idle stack, and reporting does
// not stop the push.
TEST_F(QLR_ObjectPoolTest, ARepeatedReleaseIsLoggedAsAnErrorAndStillTaken)
{
    Pool* pool = Pool::New(nullptr, nullptr);
    PooledRecord* record = pool->Get();
    PooledRecord* other = pool->Get();
    pool->Release(record);
    pool->Release(other);
    // The top is now other, so this second release of record goes unreported and the stack grows
    // to three.
    pool->Release(record);
    EXPECT_TRUE(g_LoggedEntries.empty()) << "only a release of the top object is reported";
    // Now record itself is on top, which triggers the report; the stack grows to four.
    pool->Release(record);
    ASSERT_EQ(g_LoggedEntries.size(), 1u);
    EXPECT_EQ(g_LoggedEntries[0].substr(0, 2), "0 ") << "an error";
    // Two made less four idle gives -2 active.
    EXPECT_EQ(Counts(pool), (std::vector<int32_t>{2, -2, 4})) << "the release still happened";
}

// Getting the same list back with a count of 0 shows that 4 and 5 were removed somewhere between
// Release and the next Get.
TEST_F(QLR_ObjectPoolTest, AListGivenBackComesOutOfTheListPoolEmpty)
{
    using Lists = Quillo::QLR_ListPool<int32_t>;
    Lists::ListOfT* list = Lists::Get();
    list->Add(4);
    list->Add(5);
    Lists::Release(list);
    Lists::ListOfT* again = Lists::Get();
    EXPECT_EQ(again, list);
    EXPECT_EQ(again->get_Count(), 0);
    // The list pool is static and outlasts the test, so the list is handed back.
    Lists::Release(again);
}
} // namespace
