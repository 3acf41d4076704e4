/*
 * Exercises the numbered lists of the global record: separation between lists, argument order, and
 * entries removed or added while a list is being invoked. The callbacks are plain functions, so
 * they report through file-level variables that each test resets first. The lists outlive a test,
 * so each test unregisters what it registered.
 */
#include "Runtime/Utilities/GlobalCallbacks.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace
{
// A numbered list used with the signature (int visibleCount, const char* cameraName).
struct Visit
{
    std::vector<std::string> calls;
    // User data whose entry unregisters itself when called; null matches none of the entries used
    // here.
    const void* removeSelf = nullptr;
};
Visit g_Visit;

CallbackListStorage& RendererTypeList(uint32_t rendererType)
{
    // Renderer type 5 maps to list 44 + 5 = 49; valid types are 0 to 12.
    return GlobalCallbacks::Get().numbered[GlobalCallbacks::kRendererTypeBeforeRender + rendererType];
}

void RecordWithUserData(const void* userData, int count, const char* camera)
{
    g_Visit.calls.push_back(std::string(static_cast<const char*>(userData)) + ":" + std::to_string(count) + ":" +
                            camera);
    // Compares addresses, not text. The call is recorded before the entry goes, so a self-removing
    // entry still shows up once.
    if (userData == g_Visit.removeSelf)
        UnregisterCallbackWithUserData<int, const char*>(RendererTypeList(5), &RecordWithUserData, userData);
}

void RecordPlain(int count, const char* camera)
{
    g_Visit.calls.push_back("plain:" + std::to_string(count) + ":" + camera);
}

TEST(GlobalCallbacks, NumberedListsAreSeparateAndPassUserDataBeforeTheEventArguments)
{
    g_Visit = Visit{};
    // The same function is registered twice, so these arrays' addresses are what tells the two
    // entries apart when unregistering.
    static const char kFirst[] = "first";
    static const char kSecond[] = "second";
    CallbackListStorage& list = RendererTypeList(5);
    ASSERT_EQ(list.GetCount(), 0u);
    RegisterCallbackWithUserData<int, const char*>(list, &RecordWithUserData, kFirst);
    RegisterCallback(list, &RecordPlain);
    RegisterCallbackWithUserData<int, const char*>(list, &RecordWithUserData, kSecond);

    // The neighbouring renderer type's list stays empty; invoking it calls nothing.
    InvokeCallbacks<int, const char*>(RendererTypeList(4), 1, "main");
    EXPECT_TRUE(g_Visit.calls.empty());
    EXPECT_FALSE(RendererTypeList(4).NeedsCleanup());

    // The first entry removes itself: it is called once, the others keep their order.
    g_Visit.removeSelf = kFirst;
    InvokeCallbacks<int, const char*>(list, 3, "main");
    EXPECT_EQ(g_Visit.calls, (std::vector<std::string>{"first:3:main", "plain:3:main", "second:3:main"}));
    // Three entries minus the one that removed itself during the pass.
    EXPECT_EQ(list.GetCount(), 2u);
    EXPECT_FALSE(list.NeedsCleanup());
    EXPECT_FALSE(list.IsInvoking());

    g_Visit.calls.clear();
    InvokeCallbacks<int, const char*>(list, 0, "shadow");
    EXPECT_EQ(g_Visit.calls, (std::vector<std::string>{"plain:0:shadow", "second:0:shadow"}));

    UnregisterCallback(list, &RecordPlain);
    UnregisterCallbackWithUserData<int, const char*>(list, &RecordWithUserData, kSecond);
    EXPECT_EQ(list.GetCount(), 0u);
}

int g_NoArgumentCalls = 0;
void CountCall() { ++g_NoArgumentCalls; }
// Runs as a callback of list 0 and appends to that same list while it is being invoked.
void RegisterCountCallOnList0() { RegisterCallback(GlobalCallbacks::Get().numbered[0], &CountCall); }

TEST(GlobalCallbacks, AnEntryRegisteredDuringTheInvocationRunsInTheSamePass)
{
    CallbackListStorage& list = GlobalCallbacks::Get().numbered[0];
    g_NoArgumentCalls = 0;
    RegisterCallback(list, &RegisterCountCallOnList0);
    InvokeCallbacks<>(list);
    // CountCall was not registered when the pass began, so a count of 1 shows the pass reached the
    // new entry.
    EXPECT_EQ(g_NoArgumentCalls, 1);
    EXPECT_EQ(list.GetCount(), 2u);
    UnregisterCallback(list, &RegisterCountCallOnList0);
    UnregisterCallback(list, &CountCall);
    EXPECT_EQ(list.GetCount(), 0u);
}
} // namespace
