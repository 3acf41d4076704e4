/*
 * Sends hand-written bit streams to a managed test class and checks what its methods received.
 * Each method of RPCTarget that returns normally appends a line of text to the list behind
 * Calls(), so a test can compare both the decoded values and whether a call happened at all. The
 * fixture creates an instance of that class and a fixed message info for each test, and Invoke
 * looks the method up by name and passes both on. Failures are checked through the captured log.
 */
#include "Runtime/LegacyNetworking/RPCInvocation.h"

#include "Managed/EngineApi/core/CoreModuleQuaternionAndMatrix.h"
#include "Managed/EngineApi/core/CoreModuleVectors.h"
#include "Platform/RakNet/StringCompressor.h"
#include "Platform/Torvic/TorvicClassBuilder.h"
#include "Runtime/LegacyNetworking/NetworkViewID.h"
#include "Runtime/Scripting/ScriptingLookups.h"
#include "Runtime/Scripting/ScriptingRuntime.h"
#include "Runtime/Scripting/ScriptingTestClasses.h"
#include "Runtime/TestSupport/LogCapture.h"

#include <gtest/gtest.h>

#include <bit>
#include <cstring>
#include <string>
#include <vector>

namespace
{
using Managed::VorunEngine::NetworkMessageInfo;
using Managed::VorunEngine::NetworkPlayer;
using Managed::VorunEngine::Quaternion;
using Managed::VorunEngine::Vector3;

std::vector<std::string>& Calls()
{
    // Shared by all instances and tests, because the invoked methods have no link to the fixture;
    // whoever compares the list has to clear it first.
    static std::vector<std::string> s_Calls;
    return s_Calls;
}

std::string InfoText(const NetworkMessageInfo& info)
{
    // std::to_string prints six decimals for floating-point values, so a time stamp of 12.5
    // appears as 12.500000 in the expected text.
    return "info " + std::to_string(info.m_TimeStamp) + " " + std::to_string(info.m_Sender.index) + " " +
           std::to_string(info.m_ViewID.m_ID);
}

// A managed class with one method per shape of call the tests send.
struct RPCTarget : Managed::System::Object
{
    void IntAndInfo(int32_t value, NetworkMessageInfo info)
    {
        Calls().push_back("IntAndInfo " + std::to_string(value) + " " + InfoText(info));
    }
    void Values(bool flag, int32_t number, float real, TorvicString* text, Vector3 position, Quaternion rotation,
                Managed::VorunEngine::NetworkViewID view, NetworkPlayer player)
    {
        Calls().push_back("Values " + std::to_string(flag) + " " + std::to_string(number) + " " + std::to_string(real) +
                          " " + (text ? ScriptingStringToCore(text).c_str() : "null") + " " +
                          std::to_string(position.z) + " " + std::to_string(rotation.w) + " " +
                          std::to_string(view.m_ID) + " " + std::to_string(player.index));
    }
    void Arrays(TorvicArrayOf<int32_t>* numbers, TorvicArrayOf<Vector3>* points)
    {
        // Viewed as the untyped array, which gives the length and the raw elements; the casts
        // below must match the declared element types.
        const auto* n = reinterpret_cast<TorvicArray*>(numbers);
        const auto* p = reinterpret_cast<TorvicArray*>(points);
        std::string text = "Arrays";
        for (uint64_t i = 0; i < n->length; ++i)
            text += " " + std::to_string(reinterpret_cast<const int32_t*>(n->elements)[i]);
        for (uint64_t i = 0; i < p->length; ++i)
            text += " " + std::to_string(reinterpret_cast<const Vector3*>(p->elements)[i].y);
        Calls().push_back(text);
    }
    void Text(TorvicString* text)
    {
        Calls().push_back(text ? std::string("Text ") + ScriptingStringToCore(text).c_str() : "Text null");
    }
    // A double is not among the types the decoder accepts, so this line of text must not appear.
    void Unsupported(double) { Calls().push_back("Unsupported"); }
    void Throws(int32_t) { TorvicThrow(TorvicClassOf<Managed::System::InvalidOperationException>(), "call failed"); }
};

ScriptingClassPtr TargetClass()
{
    // SetUp asks for the class before each test, so an existing definition is returned and the
    // class is defined just once.
    ScriptingImagePtr image = torvic_image_create("NetworkTests.dll");
    if (ScriptingClassPtr existing = ScriptingClassFromName(image, "Game", "RPCTarget"))
        return existing;
    ScriptingClassPtr klass =
        torvic_class_define(image, "Game", "RPCTarget", TorvicClassOf<Managed::System::Object>(), kTorvicTypePublic);
    TorvicClassBuilder<RPCTarget> builder(klass);
    builder.Method<&RPCTarget::IntAndInfo>("IntAndInfo");
    builder.Method<&RPCTarget::Values>("Values");
    builder.Method<&RPCTarget::Arrays>("Arrays");
    builder.Method<&RPCTarget::Text>("Text");
    builder.Method<&RPCTarget::Unsupported>("Unsupported");
    builder.Method<&RPCTarget::Throws>("Throws");
    klass->instanceSize = static_cast<int32_t>(sizeof(RPCTarget));
    return klass;
}

// Counterpart of the decoder's float reading: the bit pattern is written as a 32-bit integer.
void WriteFloat(RakNet::BitStream& stream, float value) { stream.Write(std::bit_cast<uint32_t>(value)); }

class RPCInvocationTest : public testing::Test
{
  protected:
    void SetUp() override
    {
        EnsureTestScriptingRuntime();
        m_Class = TargetClass();
        m_Instance = ScriptingObjectNew(m_Class);
        Calls().clear();
        m_Info.m_TimeStamp = 12.5;
        m_Info.m_Sender.index = 3;
        // Level prefix, id and scene flag, in that order; 42 is the part InfoText prints.
        m_Info.m_ViewID = {0, 42, 0};
    }

    bool Invoke(const char* method, RakNet::BitStream& stream)
    {
        // Both the instance id and the log context are 7; no result is requested.
        return InvokeRPCMethod(m_Instance, 7, ScriptingClassFindMethodByName(m_Class, method), stream, m_Info, 7);
    }

    ScriptingClassPtr m_Class = nullptr;
    ScriptingObjectPtr m_Instance = nullptr;
    NetworkMessageInfo m_Info{};
};

TEST_F(RPCInvocationTest, AnIntAndTheMessageInfoReadExactly32BitsAndTheInfoComesFromTheArrival)
{
    RakNet::BitStream stream;
    stream.Write(int32_t{-5});
    // A spare byte after the int. The offset must stop at 32 of the 40 bits, which shows that the
    // message info consumed nothing and that leftover bits are accepted.
    stream.Write(uint8_t{0xAB});
    ASSERT_TRUE(Invoke("IntAndInfo", stream));
    EXPECT_EQ(stream.GetReadOffset(), 32u);
    ASSERT_EQ(Calls().size(), 1u);
    EXPECT_EQ(Calls()[0], "IntAndInfo -5 info 12.500000 3 42");
}

TEST_F(RPCInvocationTest, ValuesOfEveryKindArriveAsWrittenAndAnUnreadableStringIsNull)
{
    RakNet::BitStream stream;
    // A bool takes one bit, so everything written after it starts off a byte boundary.
    stream.Write(true);
    stream.Write(int32_t{1234});
    WriteFloat(stream, 0.5f);
    RakNet::StringCompressor::Instance().EncodeString("hello", 4096, stream);
    // The first three floats are the position and the last four the rotation, so z is 3 and w is
    // 1.
    for (const float value : {1.0f, 2.0f, 3.0f, 0.0f, 0.0f, 0.0f, 1.0f})
        WriteFloat(stream, value);
    NetworkViewID{0, 77, 0}.Write(stream);
    stream.Write(int32_t{9});
    ASSERT_TRUE(Invoke("Values", stream));
    // No bits left means the decoder consumed as much as was written, over all eight parameters
    // together.
    EXPECT_EQ(stream.GetNumberOfUnreadBits(), 0u);

    // A string length far beyond what follows: passed as null, not a mismatch.
    RakNet::BitStream cut;
    cut.Write(uint32_t{0xFFFFFFFFu});
    ASSERT_TRUE(Invoke("Text", cut));
    EXPECT_EQ(Calls(), (std::vector<std::string>{"Values 1 1234 0.500000 hello 3.000000 1.000000 77 9", "Text null"}));
}

TEST_F(RPCInvocationTest, ArraysCarryACountAndTheirElementsAsStored)
{
    RakNet::BitStream stream;
    stream.Write(int32_t{2});
    const int32_t numbers[] = {5, -6};
    // Elements go out as raw memory, while the count before them goes through Write like any other
    // int.
    stream.WriteBytes(numbers, sizeof(numbers));
    stream.Write(int32_t{1});
    const float point[] = {0.0f, 8.0f, 0.0f};
    stream.WriteBytes(point, sizeof(point));
    ASSERT_TRUE(Invoke("Arrays", stream));
    ASSERT_EQ(Calls().size(), 1u);
    EXPECT_EQ(Calls()[0], "Arrays 5 -6 8.000000");
}

struct MismatchCase
{
    const char* name;
    const char* method;
    std::vector<uint8_t> bytes;
};

TEST_F(RPCInvocationTest, AMismatchIsLoggedAndTheMethodIsNotCalled)
{
    // Each case fails for one reason. The unsupported type gets eight bytes, enough for a double,
    // so shortage is not the cause. The third announces 3 ints, or 12 bytes, with 8 left. The last
    // reads as -1.
    const MismatchCase cases[] = {
        {"too few bits for the int", "IntAndInfo", {0x01, 0x02}},
        {"an unsupported parameter type", "Unsupported", {0, 0, 0, 0, 0, 0, 0, 0}},
        {"an array count beyond the bytes left", "Arrays", {0x00, 0x00, 0x00, 0x03, 1, 0, 0, 0, 2, 0, 0, 0}},
        {"a negative array count", "Arrays", {0xFF, 0xFF, 0xFF, 0xFF}},
    };
    for (const MismatchCase& c : cases)
    {
        SCOPED_TRACE(c.name);
        // The cases share one fixture, so the list is emptied for each of them.
        Calls().clear();
        RakNet::BitStream stream(c.bytes.data(), c.bytes.size());
        LogCapture log;
        EXPECT_FALSE(Invoke(c.method, stream));
        EXPECT_TRUE(Calls().empty());
        const std::string expected = std::string("Failed to invoke arriving RPC method because the parameters didn't "
                                                 "match the function declaration. '") +
                                     c.method + "' of 'RPCTarget'.";
        EXPECT_TRUE(log.Contains(expected.c_str()));
    }
}

TEST_F(RPCInvocationTest, AnExceptionInTheMethodIsLoggedAndReportedAsFailure)
{
    RakNet::BitStream stream;
    // A valid argument, so that decoding succeeds and the failure can come from the method itself.
    stream.Write(int32_t{1});
    LogCapture log;
    EXPECT_FALSE(Invoke("Throws", stream));
    bool logged = false;
    // The message is searched for as a substring, since the log entry may hold more than the
    // exception's own text.
    for (const CapturedLogEntry& entry : log.GetEntries())
        logged = logged || entry.message.find("call failed") != std::string::npos;
    EXPECT_TRUE(logged);
}
} // namespace
