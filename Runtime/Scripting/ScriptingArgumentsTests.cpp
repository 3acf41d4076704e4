/*
 * Fills argument records through their adders and reads back kinds, count and argument pointers,
 * without making a managed call. By-value arguments are read through their pointer, while
 * references, structs and out arguments are compared as the pointer itself. Further tests cover
 * text conversion, copies that outlive their source, clamping to a method's parameter count and
 * refusal once the record is full. The fixture brings the test runtime up first, because the
 * objects, strings and methods used here come from it.
 */
#include "Runtime/Scripting/ScriptingArguments.h"

#include "Runtime/Scripting/ScriptingRuntime.h"
#include "Runtime/Scripting/ScriptingTestClasses.h"
#include "Runtime/TestSupport/LogCapture.h"

#include <gtest/gtest.h>

#include <cstring>

namespace
{
class ScriptingArgumentsTest : public testing::Test
{
  protected:
    void SetUp() override { EnsureTestScriptingRuntime(); }
};

// Every adder stores its kind; by-value kinds point at the record's own slot, reference kinds
// pass the pointer through.
TEST_F(ScriptingArgumentsTest, AddersStoreKindsAndPointArgumentsAtValuesOrReferences)
{
    int structData = 0;
    void* outSlot = nullptr;
    ScriptingObjectPtr object = ScriptingObjectNew(BridgeTestClass("Target"));
    ScriptingArguments args;
    args.AddBoolean(true);
    args.AddInt(-7);
    args.AddFloat(2.5f);
    args.AddObject(object);
    args.AddStruct(&structData);
    args.AddEnum(3);
    // 1 << 40 has only zero bits in its lower 32, so a slot written or read as a 32-bit value
    // would give 0 and fail the check below.
    args.AddInt64(1ll << 40);
    args.AddIntPtr(&structData);
    args.AddOutArgument(&outSlot);
    // A null string still takes an index and a kind: it becomes argument 9 with a null pointer.
    args.AddManagedString(nullptr);
    ASSERT_EQ(args.GetCount(), 10);

    // Same order as the adder calls above, so entry i is the kind of the argument at index i.
    const int32_t kinds[] = {kScriptingArgumentBoolean, kScriptingArgumentInt,    kScriptingArgumentFloat,
                             kScriptingArgumentObject,  kScriptingArgumentStruct, kScriptingArgumentEnum,
                             kScriptingArgumentInt64,   kScriptingArgumentIntPtr, kScriptingArgumentOut,
                             kScriptingArgumentString};
    for (int32_t i = 0; i < args.GetCount(); ++i)
        EXPECT_EQ(args.GetKind(i), kinds[i]) << i;

    void* const* pointers = args.GetArgumentPointers();
    EXPECT_EQ(*static_cast<const uint8_t*>(pointers[0]), 1);
    EXPECT_EQ(*static_cast<const int32_t*>(pointers[1]), -7);
    EXPECT_EQ(*static_cast<const float*>(pointers[2]), 2.5f);
    EXPECT_EQ(pointers[3], object);
    EXPECT_EQ(pointers[4], &structData);
    EXPECT_EQ(*static_cast<const int32_t*>(pointers[5]), 3);
    EXPECT_EQ(*static_cast<const int64_t*>(pointers[6]), 1ll << 40);
    // An IntPtr goes by value: its argument is the address of a slot holding &structData. That is
    // one level more than the struct at index 4, whose argument is &structData itself.
    EXPECT_EQ(*static_cast<void* const*>(pointers[7]), &structData);
    EXPECT_EQ(pointers[8], &outSlot);
    EXPECT_EQ(pointers[9], nullptr);
}

TEST_F(ScriptingArgumentsTest, AddStringCreatesAManagedString)
{
    ScriptingArguments args;
    // C3 A9 is one character in UTF-8, so this text has three bytes but two characters.
    args.AddString("h\xC3\xA9");
    ASSERT_EQ(args.GetKind(0), kScriptingArgumentString);
    auto* string = static_cast<ScriptingStringPtr>(args.GetArgumentPointers()[0]);
    EXPECT_STREQ(ScriptingStringToCore(string).c_str(), "h\xC3\xA9");
}

// A copy must not point into the source's value slots: the source may die first.
TEST_F(ScriptingArgumentsTest, CopiesOwnTheirValuesAndKeepReferences)
{
    int structData = 0;
    ScriptingArguments copy;
    {
        ScriptingArguments source;
        source.AddBoolean(true);
        source.AddInt(41);
        source.AddEnum(9);
        source.AddInt64(-5);
        source.AddStruct(&structData);
        copy = source;
        ScriptingArguments constructed(source);
        EXPECT_EQ(constructed.GetCount(), 5);
        // Equal addresses would mean that the copy still reads its int from the source's slot.
        EXPECT_NE(constructed.GetArgumentPointers()[1], source.GetArgumentPointers()[1]);
        // Overwrites the whole record, so a pointer left aimed at the source would read 0xABABABAB
        // instead of 41. Without this, old stack bytes could still hold the expected values.
        std::memset(static_cast<void*>(&source), 0xAB, sizeof(source));
    }
    ASSERT_EQ(copy.GetCount(), 5);
    EXPECT_EQ(*static_cast<const uint8_t*>(copy.GetArgumentPointers()[0]), 1);
    EXPECT_EQ(*static_cast<const int32_t*>(copy.GetArgumentPointers()[1]), 41);
    EXPECT_EQ(copy.GetKind(2), kScriptingArgumentEnum);
    EXPECT_EQ(*static_cast<const int32_t*>(copy.GetArgumentPointers()[2]), 9);
    EXPECT_EQ(*static_cast<const int64_t*>(copy.GetArgumentPointers()[3]), -5);
    EXPECT_EQ(copy.GetArgumentPointers()[4], &structData);

    ScriptingArguments& self = copy; // through a reference: the self-assignment is the point
    copy = self;
    EXPECT_EQ(copy.GetCount(), 5);
}

TEST_F(ScriptingArgumentsTest, CountIsClampedToAndComparedWithTheMethodsParameters)
{
    ScriptingMethodPtr echo = BridgeTestMethod("Target", "Echo");
    // Echo takes one parameter. With 2 arguments the count drops to 1; with 0 the clamp still
    // returns 1 but the count stays 0, because clamping never raises it.
    const struct
    {
        int added;
        int32_t countAfterClamp;
        bool matchesBefore;
    } cases[] = {{0, 0, false}, {1, 1, true}, {2, 1, false}};
    for (const auto& c : cases)
    {
        ScriptingArguments args;
        for (int i = 0; i < c.added; ++i)
            args.AddInt(i);
        // Compared before the clamp, which would turn the mismatch of the third case into a match.
        EXPECT_EQ(args.CountMatchesMethod(echo), c.matchesBefore) << c.added;
        EXPECT_EQ(args.ClampCountToMethod(echo), 1);
        EXPECT_EQ(args.GetCount(), c.countAfterClamp) << c.added;
    }
}

TEST_F(ScriptingArgumentsTest, AThirteenthArgumentIsRefusedWithAnError)
{
    LogCapture log;
    ScriptingArguments args;
    for (int i = 0; i < ScriptingArguments::kMaxArguments; ++i)
        args.AddInt(i);
    EXPECT_EQ(log.GetCount(), 0u);
    // A by-value argument, a string made from text and a reference are each refused with their own
    // message, which gives the 3 counted below.
    args.AddInt(12);
    args.AddString("not created");
    args.AddObject(nullptr);
    EXPECT_EQ(args.GetCount(), 12);
    // The last slot still holds 11, so the refused 12 did not overwrite it.
    EXPECT_EQ(*static_cast<const int32_t*>(args.GetArgumentPointers()[11]), 11);
    EXPECT_EQ(log.CountMessage("A scripting call cannot take more than 12 arguments; the argument was not added."), 3u);
}
} // namespace
