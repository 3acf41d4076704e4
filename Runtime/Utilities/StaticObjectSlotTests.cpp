/*
 * Drives slots holding a counting type through the process-wide registry and checks creation,
 * destruction, name cutting and repeated registration. FindEntry picks out a slot's entry, and the
 * tests call its cleanup by hand in place of a runtime shutdown. The two counters are shared by
 * the tests, so the fixture clears them before each one.
 */
#include "Runtime/Utilities/StaticObjectSlot.h"

#include "Runtime/Utilities/RuntimeInitializeAndCleanup.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>

namespace
{
int g_Constructed = 0;
int g_Destructed = 0;

// The 64-byte alignment lets a test check the object's address against the alignment the slot
// takes from its type.
struct alignas(64) Tracked
{
    Tracked() { ++g_Constructed; }
    ~Tracked() { ++g_Destructed; }
    int value = 42;
};

// The process registry's entry that belongs to the slot, or null.
const RuntimeInitializeAndCleanupTable::Entry* FindEntry(const void* slot)
{
    const RuntimeInitializeAndCleanupTable& registry = RegisterRuntimeInitializeAndCleanup::GetTable();
    for (int32_t i = 0; i < registry.GetCount(); ++i)
    {
        // Setup registers the slot's own address as user data, so the address identifies the
        // entry.
        if (registry.GetEntry(i).userData == slot)
            return &registry.GetEntry(i);
    }
    return nullptr;
}

class StaticObjectSlotTest : public testing::Test
{
  protected:
    void SetUp() override { g_Constructed = g_Destructed = 0; }
};

TEST_F(StaticObjectSlotTest, ModeOneCreatesAtStartupAndTheCleanupDestroys)
{
    const int32_t countBefore = RegisterRuntimeInitializeAndCleanup::GetTable().GetCount();
    {
        StaticObjectSlot<Tracked> slot(kMemUtility);
        slot.Setup("Test", "Tracked", StaticObjectSlotBase::kCreateAtStartup, 0);
        // In this mode Setup only registers; the object must not exist until the initialisation
        // pass below.
        EXPECT_EQ(slot.Get(), nullptr);
        const RuntimeInitializeAndCleanupTable::Entry* entry = FindEntry(&slot);
        // These are assertions that stop the test, because the entry is dereferenced next and its
        // cleanup is called later.
        ASSERT_NE(entry, nullptr);
        ASSERT_NE(entry->initialize, nullptr);
        ASSERT_NE(entry->cleanup, nullptr);

        // Runtime start-up already ran; this pass runs only the slot's new entry.
        RegisterRuntimeInitializeAndCleanup::ExecuteInitializations();
        ASSERT_NE(slot.Get(), nullptr);
        EXPECT_EQ(slot->value, 42);
        EXPECT_EQ(reinterpret_cast<uintptr_t>(slot.Get()) % 64, 0u);
        EXPECT_EQ(g_Constructed, 1);

        // The entry is looked up again, so the test does not rely on the earlier pointer staying
        // valid across the initialisation pass.
        FindEntry(&slot)->cleanup(&slot);
        EXPECT_EQ(slot.Get(), nullptr);
        EXPECT_EQ(g_Destructed, 1);
        // A second cleanup finds nothing to destroy.
        FindEntry(&slot)->cleanup(&slot);
        EXPECT_EQ(g_Destructed, 1);
    }
    // The slot's destructor (at process exit for real slots) removes its entry.
    EXPECT_EQ(RegisterRuntimeInitializeAndCleanup::GetTable().GetCount(), countBefore);
}

TEST_F(StaticObjectSlotTest, ModeZeroCreatesAtOnceAndRegistersOnlyTheCleanup)
{
    StaticObjectSlot<Tracked> slot(kMemUtility);
    slot.Setup("Test", "Tracked", StaticObjectSlotBase::kCreateNow, 0);
    ASSERT_NE(slot.Get(), nullptr);
    EXPECT_EQ(g_Constructed, 1);
    const RuntimeInitializeAndCleanupTable::Entry* entry = FindEntry(&slot);
    ASSERT_NE(entry, nullptr);
    EXPECT_EQ(entry->initialize, nullptr);
    // The slot's destructor only unregisters and does not destroy the object, so the cleanup has
    // to run before the slot goes out of scope.
    entry->cleanup(&slot);
    EXPECT_EQ(g_Destructed, 1);
}

TEST_F(StaticObjectSlotTest, NamesAreCutTo31Characters)
{
    StaticObjectSlot<Tracked> slot(kMemUtility);
    // This has 36 characters, so the cut drops five: the stored name ends with the digit 4,
    // followed by the terminator.
    const char* longName = "ABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789";
    // No initialisation pass runs in this test, so no object is created and no cleanup is needed.
    slot.Setup(longName, "LogMessages", StaticObjectSlotBase::kCreateAtStartup, 0);
    EXPECT_EQ(std::strlen(slot.GetAreaName()), 31u);
    EXPECT_EQ(std::strncmp(slot.GetAreaName(), longName, 31), 0);
    EXPECT_STREQ(slot.GetObjectName(), "LogMessages");

    // A repeated Setup replaces the registration rather than adding one.
    const int32_t count = RegisterRuntimeInitializeAndCleanup::GetTable().GetCount();
    // A null name is stored as an empty one, which must also replace the earlier LogMessages.
    slot.Setup("Area", nullptr, StaticObjectSlotBase::kCreateAtStartup, 0);
    EXPECT_EQ(RegisterRuntimeInitializeAndCleanup::GetTable().GetCount(), count);
    EXPECT_STREQ(slot.GetObjectName(), "");
}
} // namespace
