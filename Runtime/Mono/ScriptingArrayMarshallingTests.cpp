/*
 * Checks array conversion in both directions, including content, element class and who owns the
 * memory. Tests of outgoing arrays load a script manager to supply the element classes, and the
 * exception test leaves it out on purpose. The incoming tests take their classes straight from the
 * core library and need no manager.
 */
#include "Runtime/Mono/ScriptingArrayMarshalling.h"

#include "Runtime/Mono/CommonScriptingClasses.h"
#include "Runtime/Mono/MonoManager.h"
#include "Runtime/Scripting/ScriptingInvocation.h"
#include "Runtime/Scripting/ScriptingTestClasses.h"
#include "Runtime/TestSupport/LogCapture.h"

#include <gtest/gtest.h>

#include <cstring>
#include <functional>

namespace ScriptingArrayMarshallingTests
{
// Starts the scripting runtime for each test but leaves the manager to those that call
// LoadManager.
class ScriptingArrayMarshallingTest : public testing::Test
{
  protected:
    void SetUp() override { EnsureTestScriptingRuntime(); }
    // Removes the manager after each test; one left behind would supply the classes that the
    // exception test needs to be missing.
    void TearDown() override { UnloadManager(); }

    // A script manager without assemblies still knows the core library.
    void LoadManager()
    {
        m_Manager = static_cast<MonoManager*>(
            Object::Produce(nullptr, MonoManager::GetClassType(), 0, kMemBaseObject, kCreateObjectDefault));
        // Captures log output until the function returns, so it covers the load but not the test
        // that follows.
        LogCapture quiet;
        m_Manager->OnCreatedOrLoaded(0);
    }
    void UnloadManager()
    {
        // Tests that never loaded a manager also pass through here at tear-down.
        if (m_Manager != nullptr)
            DestroySingleObject(m_Manager);
        m_Manager = nullptr;
    }

    MonoManager* m_Manager = nullptr;
};

TEST_F(ScriptingArrayMarshallingTest, EngineStringsBecomeAStringArrayInOrder)
{
    LoadManager();
    // Covers an empty string in the middle and text outside ASCII: the last string is 5 bytes of
    // UTF-8 for 3 characters, so a mix-up of the two lengths would show.
    const std::vector<EngineString> strings = {EngineString("a"), EngineString(""), EngineString("\xC3\xA9t\xC3\xA9")};
    dynamic_array<EngineString> engineStrings;
    engineStrings.assign(strings.data(), strings.data() + strings.size());
    // Runs both overloads over the same strings, so they must give equal results.
    for (ScriptingArrayPtr array : {StringVectorToScriptingArray(strings), StringVectorToScriptingArray(engineStrings)})
    {
        ASSERT_EQ(GetScriptingArraySize(array), 3u);
        // Comparing the element type catches an array with the right contents but the wrong class.
        EXPECT_EQ(ScriptingClassGetElementType(ScriptingObjectGetClass(reinterpret_cast<ScriptingObjectPtr>(array))),
                  ScriptingClassGetType(m_Manager->GetCommonClasses().String));
        for (size_t i = 0; i < strings.size(); ++i)
        {
            auto* element = reinterpret_cast<ScriptingStringPtr>(GetScriptingArrayObjectElement(array, i));
            EXPECT_STREQ(ScriptingStringToCore(element).c_str(), strings[i].c_str()) << i;
        }
    }
}

TEST_F(ScriptingArrayMarshallingTest, PlainValuesBecomeAnArrayOfTheManagersClassInOneCopy)
{
    LoadManager();
    // A negative value and one too large for a signed 16-bit integer would expose a wrong element
    // size or a narrowing step.
    const int32_t values[] = {7, -1, 40000};
    ScriptingArrayPtr array = ValuesToScriptingArray(&CommonScriptingClasses::Int32, values, 3, sizeof(int32_t));
    ASSERT_EQ(GetScriptingArraySize(array), 3u);
    EXPECT_EQ(ScriptingClassGetElementType(ScriptingObjectGetClass(reinterpret_cast<ScriptingObjectPtr>(array))),
              ScriptingClassGetType(m_Manager->GetCommonClasses().Int32));
    EXPECT_EQ(std::memcmp(ScriptingArrayElementPtr(array, 0, sizeof(int32_t)), values, sizeof(values)), 0);
    // A null source is allowed when the count is zero, since the copy is then skipped.
    EXPECT_EQ(GetScriptingArraySize(ValuesToScriptingArray(&CommonScriptingClasses::Int32, nullptr, 0, 4)), 0u);
}

TEST_F(ScriptingArrayMarshallingTest, WithoutTheElementClassTheCallsRaise)
{
    // LoadManager is not called, so the class lookup has no manager to ask. One call goes through
    // the string path and one through the value path, and both must raise the same exception.
    const std::function<void()> calls[] = {
        [] { StringVectorToScriptingArray({EngineString("x")}); },
        []
        {
            const int32_t value = 1;
            ValuesToScriptingArray(&CommonScriptingClasses::Int32, &value, 1, sizeof(value));
        },
    };
    for (const std::function<void()>& call : calls)
    {
        // The helper hands back the raised managed exception as an object, so its class and
        // message can be checked after the call.
        ScriptingObjectPtr exception = ExceptionRaisedBy(call);
        ASSERT_NE(exception, nullptr);
        EXPECT_EQ(ManagedExceptionClassName(exception), "System.ArgumentException");
        EXPECT_EQ(ManagedExceptionMessage(exception), "Cannot unmarshal. No scripting class type for element!");
    }
}

TEST_F(ScriptingArrayMarshallingTest, ByteArraysAreCopiedAndValueArraysViewedInPlace)
{
    EXPECT_TRUE(ScriptingByteArrayToDynamicArray(nullptr).empty());
    ScriptingClassPtr byteClass = ScriptingClassFromName(ScriptingGetCorlib(), "System", "Byte");
    EXPECT_TRUE(ScriptingByteArrayToDynamicArray(ScriptingArrayNew(byteClass, 1, 0)).empty());
    ScriptingArrayPtr bytes = ScriptingArrayNew(byteClass, 1, 3);
    // Fills the array with 10, 11 and 12, which is why the last copied byte is expected to be 12.
    for (uint8_t i = 0; i < 3; ++i)
        *static_cast<uint8_t*>(ScriptingArrayElementPtr(bytes, i, 1)) = static_cast<uint8_t>(10 + i);
    dynamic_array<uint8_t> copy = ScriptingByteArrayToDynamicArray(bytes);
    ASSERT_EQ(copy.size(), 3u);
    // Ownership and a different address together show a real copy that can outlast the managed
    // array.
    EXPECT_TRUE(copy.owns_data());
    EXPECT_NE(copy.data(), ScriptingArrayElementPtr(bytes, 0, 1));
    EXPECT_EQ(copy[2], 12);

    ScriptingClassPtr intClass = ScriptingClassFromName(ScriptingGetCorlib(), "System", "Int32");
    ScriptingArrayPtr ints = ScriptingArrayNew(intClass, 4, 5);
    // The view must report the array's own address and no ownership, so it is usable only as long
    // as the array stays alive. The elements are never set, because only size and address matter
    // here.
    dynamic_array<int32_t> view = ScriptingArrayToDynamicArrayView<int32_t>(ints);
    EXPECT_EQ(view.size(), 5u);
    EXPECT_FALSE(view.owns_data());
    EXPECT_EQ(view.data(), ScriptingArrayElementPtr(ints, 0, 4));
    EXPECT_TRUE(ScriptingArrayToDynamicArrayView<int32_t>(nullptr).empty());
}
} // namespace ScriptingArrayMarshallingTests
