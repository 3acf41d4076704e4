/*
 * Tests the path from a native send to a script call, with real game objects and a fake scripting
 * runtime. The fixture installs a bridge whose functions build plain records instead of managed
 * objects and log each send with its thread. Describe turns those records into short text, so
 * nested arguments can be compared as strings. Console capture checks the lines printed for
 * messages that nobody received.
 */
#include "Runtime/Misc/NativeMessages/NativeSendMessage.h"

#include "Platform/System/PlatformThreadIdentity.h"
#include "Runtime/BaseClasses/AddComponent.h"
#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/BaseClasses/ObjectModelStartup.h"
#include "Runtime/BaseClasses/Transform/Transform.h"
#include "Runtime/Misc/NativeMessages/NativeMessageQueue.h"
#include "Runtime/Misc/NativeMessages/NativeMessageScripting.h"
#include "Runtime/TestSupport/ConsoleCapture.h"
#include "Runtime/Threads/Thread.h"

#include <gtest/gtest.h>

#include <deque>
#include <string>
#include <vector>

namespace
{
// Engine start-up order around the object model.
class ObjectModelEnvironment : public testing::Environment
{
  public:
    void SetUp() override { InitializeObjectModel(); }
    void TearDown() override { CleanupObjectModel(); }
};
// Registered during static initialisation, before the tests run. GoogleTest takes ownership of the
// environment and deletes it.
testing::Environment* const g_Environment = testing::AddGlobalTestEnvironment(new ObjectModelEnvironment);

// Managed values of a stand-in runtime: what the conversion built, to compare against.
struct FakeManaged
{
    // One of "int", "float", "string" or "array". Arrays use the elements and leave the text
    // empty; the other kinds do the reverse.
    std::string kind;
    std::string text;
    std::vector<FakeManaged*> elements;
};

struct FakeRuntime
{
    // A deque, because push_back leaves references to existing elements valid. Make hands out
    // pointers into it, which a growing vector would invalidate.
    std::deque<FakeManaged> values;
    struct Send
    {
        std::string object;
        std::string method;
        // Points into the values above, or is null when the argument converted to null.
        FakeManaged* argument;
        Platform::ThreadId thread;
    };
    std::vector<Send> sends;
    // What the fake send reports back; false plays an object without a receiver.
    bool receive = true;

    FakeManaged* Make(const std::string& kind, const std::string& text)
    {
        values.push_back({kind, text, {}});
        return &values.back();
    }
};
// The bridge holds plain function pointers, so its lambdas cannot capture and reach the current
// test's runtime through this pointer.
FakeRuntime* g_Runtime = nullptr;

// The fake runtime's values stand in for managed objects; they are never dereferenced as such.
ScriptingObjectPtr AsScripting(FakeManaged* value) { return reinterpret_cast<ScriptingObjectPtr>(value); }
FakeManaged* AsFake(ScriptingObjectPtr value) { return reinterpret_cast<FakeManaged*>(value); }

// The initialisers follow the member order of the bridge struct: integer, single, string, new
// array, set element, send.
const NativeMessageScriptingBridge kFakeBridge = {
    [](int32_t value) -> ScriptingObjectPtr { return AsScripting(g_Runtime->Make("int", std::to_string(value))); },
    [](float value) -> ScriptingObjectPtr { return AsScripting(g_Runtime->Make("float", std::to_string(value))); },
    [](const char* utf8, int32_t length) -> ScriptingObjectPtr
    { return AsScripting(g_Runtime->Make("string", std::string(utf8, length))); },
    [](int32_t length) -> ScriptingObjectPtr
    {
        FakeManaged* array = g_Runtime->Make("array", "");
        // Elements start as null, as the bridge promises for a new array.
        array->elements.resize(length, nullptr);
        return AsScripting(array);
    },
    [](ScriptingObjectPtr array, int32_t index, ScriptingObjectPtr element)
    { AsFake(array)->elements[index] = AsFake(element); },
    [](GameObject& target, const char* method, ScriptingObjectPtr argument)
    {
        // The method name is copied into a string, since the queued message that owns the text is
        // gone after delivery.
        g_Runtime->sends.push_back({target.GetName(), method, AsFake(argument), Platform::GetCurrentThreadId()});
        return g_Runtime->receive;
    },
};

// Renders a converted value: int:5, string:abc, [a, b], null.
std::string Describe(const FakeManaged* value)
{
    if (value == nullptr)
        return "null";
    if (value->kind != "array")
        return value->kind + ":" + value->text;
    std::string result = "[";
    for (size_t i = 0; i < value->elements.size(); ++i)
        result += (i ? ", " : "") + Describe(value->elements[i]);
    return result + "]";
}

class NativeSendMessageTest : public testing::Test
{
  protected:
    void SetUp() override
    {
        g_Runtime = &runtime;
        SetNativeMessageScriptingBridge(&kFakeBridge);
    }
    // The bridge is removed before the runtime pointer is cleared, as its functions dereference
    // that pointer. Objects then go in reverse order of creation, which takes children before
    // their parents. Each is looked up by its ID, so one that no longer exists is skipped.
    void TearDown() override
    {
        SetNativeMessageScriptingBridge(nullptr);
        g_Runtime = nullptr;
        for (auto it = m_Made.rbegin(); it != m_Made.rend(); ++it)
            if (Object* object = ResolvePPtr(*it))
                DestroySingleObject(object);
    }

    template <typename T> T& Make()
    {
        Object* object = Object::Produce(T::GetClassType(), T::GetClassType(), 0, kMemBaseObject, kCreateObjectDefault);
        m_Made.push_back(object->GetInstanceID());
        return *static_cast<T*>(object);
    }

    // Builds a named, active game object with a Transform, which is attached and parented before
    // activation. The Transform is returned because further nodes take it as their parent.
    Transform& MakeNode(const char* name, Transform* parent = nullptr)
    {
        GameObject& gameObject = Make<GameObject>();
        gameObject.SetName(name);
        gameObject.OnCreatedOrLoaded(0);
        Transform& transform = Make<Transform>();
        EXPECT_TRUE(AddComponent(gameObject, transform));
        if (parent != nullptr)
        {
            EXPECT_TRUE(transform.SetParent(parent, Transform::kLocalPositionStays));
        }
        gameObject.Activate();
        return transform;
    }

    FakeRuntime runtime;
    std::vector<InstanceID> m_Made;
};

TEST_F(NativeSendMessageTest, ArgumentsConvertByType)
{
    NativeMessageArgument integer;
    integer.type = NativeMessageArgument::kTypeInteger;
    integer.integer = -7;
    NativeMessageArgument single;
    single.type = NativeMessageArgument::kTypeFloat;
    single.single = 2.5f;
    NativeMessageArgument text;
    text.type = NativeMessageArgument::kTypeString;
    // The accented letter takes two bytes in UTF-8, so the length passed to the bridge is 6 for
    // five characters.
    text.string = NativeMessageText("h\xC3\xA9llo");
    NativeMessageArgument other;
    // Not a value of the enum, so the switch takes its default branch.
    other.type = 9;
    NativeMessageArgument array;
    array.type = NativeMessageArgument::kTypeArray;
    array.arrayCount = 3;
    array.array.reset(new NativeMessageArgument[3]);
    array.array[0].type = NativeMessageArgument::kTypeInteger;
    array.array[0].integer = 1;
    array.array[1].type = 1; // no argument
    array.array[2].type = NativeMessageArgument::kTypeString;
    array.array[2].string = NativeMessageText("x");

    struct Case
    {
        const NativeMessageArgument* argument;
        const char* expected;
    };
    // std::to_string writes a float with six decimals, hence "2.500000" for 2.5.
    const Case cases[] = {{&integer, "int:-7"},
                          {&single, "float:2.500000"},
                          {&text, "string:h\xC3\xA9llo"},
                          {&other, "null"},
                          {&array, "[int:1, null, string:x]"}};
    for (const Case& c : cases)
        EXPECT_EQ(Describe(AsFake(ConvertNativeMessageArgument(*c.argument, kFakeBridge))), c.expected);
}

// Levels 1 to 10 become arrays and level 11 is refused, so the tenth array holds null. The
// expected text is nine opening brackets, "[null]" and nine closing ones: ten pairs in all.
TEST_F(NativeSendMessageTest, ArraysNestedDeeperThanTenLevelsConvertToNull)
{
    // Twelve arrays, each holding the next one; the innermost is empty.
    NativeMessageArgument root;
    NativeMessageArgument* level = &root;
    for (int depth = 1; depth <= 12; ++depth)
    {
        level->type = NativeMessageArgument::kTypeArray;
        // Leaves the twelfth array with a count of 0 and no storage.
        if (depth == 12)
            break;
        level->arrayCount = 1;
        level->array.reset(new NativeMessageArgument[1]);
        // Each level owns the next through its array pointer, so the root keeps the whole chain
        // alive.
        level = &level->array[0];
    }
    EXPECT_EQ(Describe(AsFake(ConvertNativeMessageArgument(root, kFakeBridge))),
              std::string(9, '[').append("[null]").append(9, ']'));
}

TEST_F(NativeSendMessageTest, MessagesReachTheScriptsOfTheNamedObjectInOrder)
{
    Transform& parent = MakeNode("Player");
    MakeNode("Weapon", &parent);
    SendMessageFromNative("Player", "OnNative", "first");
    SendMessageFromNative("Player", "OnNative", "second");
    SendMessageFromNative("Player/Weapon", "Fire", "");

    ConsoleCapture console;
    ProcessNativeSendMessages();
    // Stops the test on a wrong count, before the sends are indexed.
    ASSERT_EQ(runtime.sends.size(), 3u);
    EXPECT_EQ(runtime.sends[0].object, "Player");
    EXPECT_EQ(Describe(runtime.sends[0].argument), "string:first");
    EXPECT_EQ(Describe(runtime.sends[1].argument), "string:second");
    EXPECT_EQ(runtime.sends[2].object, "Weapon");
    EXPECT_EQ(runtime.sends[2].method, "Fire");
    // Empty output shows that each message found both its object and a receiver.
    EXPECT_EQ(console.GetText(), "");
    EXPECT_EQ(GetNativeMessageQueue().GetCount(), 0u);
}

TEST_F(NativeSendMessageTest, MissingObjectsAndReceiversArePrintedOncePerMessage)
{
    Transform& parent = MakeNode("Root");
    MakeNode("Leaf", &parent);
    SendMessageFromNative("Missing", "M", "a");
    SendMessageFromNative("/Leaf", "M", "b"); // only roots match an absolute path
    SendMessageFromNative("Missing", "M", "c");
    // Read at delivery, not when a message is queued. Here it affects only the message to "Root",
    // as the others fail at the lookup.
    runtime.receive = false;
    SendMessageFromNative("Root", "Nobody", "d");

    ConsoleCapture console;
    ProcessNativeSendMessages();
    EXPECT_EQ(console.GetText(), "SendMessage: object Missing not found!\n"
                                 "SendMessage: object /Leaf not found!\n"
                                 "SendMessage: object Missing not found!\n"
                                 "SendMessage: object Root does not have receiver for function Nobody!\n");
    // Only "Root" was found, so the bridge was called once although four messages were processed.
    EXPECT_EQ(runtime.sends.size(), 1u);

    // Dropped, not kept for the next frame; without a scripting runtime nobody receives.
    SetNativeMessageScriptingBridge(nullptr);
    // Clears the first pass's lines, so a message kept from that pass would show up in the next
    // comparison.
    console.Clear();
    SendMessageFromNative("Root", "Any", "e");
    ProcessNativeSendMessages();
    EXPECT_EQ(console.GetText(), "SendMessage: object Root does not have receiver for function Any!\n");
}

// The temporary string lives until the call returns, which is enough because the send copies its
// texts.
void* SendFromPluginThread(void*)
{
    for (int i = 0; i < 100; ++i)
        SendMessageFromNative("Target", "FromPlugin", std::to_string(i).c_str());
    return nullptr;
}

TEST_F(NativeSendMessageTest, MessagesQueuedOnAnyThreadAreDeliveredOnTheMainThread)
{
    MakeNode("Target");
    Thread threads[2];
    for (Thread& thread : threads)
        ASSERT_TRUE(thread.Run(SendFromPluginThread, nullptr));
    // Both threads must finish first, so that one pass finds all 2 x 100 = 200 messages.
    for (Thread& thread : threads)
        thread.WaitForExit();

    ProcessNativeSendMessages();
    ASSERT_EQ(runtime.sends.size(), 200u);
    // The two threads' messages may interleave in any way, so the test checks the count and the
    // delivering thread, not the order.
    for (const FakeRuntime::Send& send : runtime.sends)
        EXPECT_EQ(send.thread, Platform::GetCurrentThreadId());
}
} // namespace
