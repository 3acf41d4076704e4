/*
 * Tests the numbering of messages, the resolution of callbacks and their delivery to objects.
 * Delivery tests produce objects of small test classes, send messages and compare the shared list
 * of received messages. Tests that change callbacks build a handler of their own, so the
 * process-wide one keeps its state. Objects are created through ProduceObject and destroyed by the
 * test that made them.
 */
#include "Runtime/BaseClasses/MessageHandler.h"

#include "Runtime/BaseClasses/BuiltinTypes.h"
#include "Runtime/BaseClasses/EngineMessages.h"
#include "Runtime/BaseClasses/ObjectModelTestClasses.h"
#include "Runtime/TestSupport/LogCapture.h"
#include "Runtime/Utilities/UserLinks.h"

#include <gtest/gtest.h>

#include <cstring>

namespace
{
// The cast relies on Produce being given T's own type. The caller destroys the result with
// DestroySingleObject.
template <typename T> T* ProduceObject()
{
    return static_cast<T*>(Object::Produce(nullptr, T::GetClassType(), 0, kMemBaseObject, kCreateObjectDefault));
}

// Pins the sizes of the list, so adding a message means changing the 71 here and in the parameter
// mismatch test. A newly tracked message also changes the 11 and the table of names.
TEST(MessageIdentifier, TheElevenTrackedMessagesComeFirstThenAllByName)
{
    const MessageIdentifier::MessageList& messages = *MessageIdentifier::GetMessageList();
    ASSERT_EQ(messages.size(), 71u);
    ASSERT_EQ(MessageIdentifier::GetNotificationMessageCount(), 11);

    const char* const tracked[] = {"OnAnimatorIK",       "OnAnimatorMove",    "OnCollisionEnter",
                                   "OnCollisionEnter2D", "OnCollisionExit",   "OnCollisionExit2D",
                                   "OnCollisionStay",    "OnCollisionStay2D", "OnDidVelocityChange",
                                   "OnTriggerStay",      "OnWillRenderObject"};
    for (int i = 0; i < 11; ++i)
    {
        EXPECT_STREQ(messages[i]->GetName(), tracked[i]);
        EXPECT_EQ(messages[i]->GetMessageIndex(), i);
    }
    // Starts at 12 so that the first pair compared is 11 and 12, both past the tracked group. A
    // strict comparison also rules out two neighbours with the same name.
    for (size_t i = 12; i < messages.size(); ++i)
        EXPECT_LT(std::strcmp(messages[i - 1]->GetName(), messages[i]->GetName()), 0) << messages[i]->GetName();
    for (size_t i = 0; i < messages.size(); ++i)
        EXPECT_EQ(messages[i]->GetMessageIndex(), static_cast<int32_t>(i));

    // OnTriggerStay is entry 9 of the tracked names above, while OnTriggerEnter is not among them
    // and so lands at 11 or later.
    EXPECT_EQ(kOnTriggerStay.GetMessageIndex(), 9);
    EXPECT_GE(kOnTriggerEnter.GetMessageIndex(), 11);
    // Compares addresses: the list refers to the global identifiers themselves and not to copies.
    EXPECT_EQ(&GetMessageHandler().GetMessageByIndex(9), &kOnTriggerStay);
}

// A message can carry one type natively and name another class for scripts: OnPlayerConnected
// passes an int, which scripts see as NetworkPlayer. Null in the table stands for no type or no
// script class.
TEST(MessageIdentifier, ParameterTypesResolveByNameOnceClassesAreNumbered)
{
    struct Case
    {
        const MessageIdentifier* message;
        const RuntimeType* parameterType;
        const char* scriptParameterClass;
    };
    const Case cases[] = {
        {&kOnJointBreak, &BuiltinType::Float, nullptr},
        {&kOnAnimatorMoveBuiltin, &BuiltinType::RootMotionData, nullptr},
        {&kOnPlayerConnected, &BuiltinType::Int, "NetworkPlayer"},
        {&kOnFailedToConnect, &BuiltinType::Int, "NetworkConnectionError"},
        {&kOnLayersChanged, nullptr, nullptr},
        // A module the player lacks.
        {&kOnTriggerEnter2D, nullptr, nullptr},
    };
    for (const Case& c : cases)
    {
        EXPECT_EQ(c.message->GetParameterType(), c.parameterType) << c.message->GetName();
        if (c.scriptParameterClass)
            EXPECT_STREQ(c.message->GetScriptParameterClass(), c.scriptParameterClass);
        else
            EXPECT_EQ(c.message->GetScriptParameterClass(), nullptr);
    }
    EXPECT_EQ(kOnPostRender.GetOptions(), MessageIdentifier::kSendToScripts | MessageIdentifier::kDontSendToDisabled);
}

// Three definitions share a name. The int against float gives one parameter report, and
// kSendToScripts against kNoOptions gives one options report.
TEST(MessageIdentifier, ConflictingDefinitionsOfOneMessageAreReported)
{
    MessageIdentifier first("OnTestConflict", MessageIdentifier::kSendToScripts, "int");
    MessageIdentifier otherParameter("OnTestConflict", MessageIdentifier::kSendToScripts, "float");
    MessageIdentifier otherOptions("OnTestConflict", MessageIdentifier::kNoOptions, "float");
    MessageIdentifier unrelated("OnTestAlone", MessageIdentifier::kUseNotificationManager);
    MessageIdentifier::MessageList list(kMemTempAlloc);
    for (MessageIdentifier* message : {&first, &otherParameter, &otherOptions, &unrelated})
        list.push_back(message);

    // Opened before the numbering, since that is when the conflicts are reported.
    LogCapture capture;
    MessageIdentifier::NumberMessages(list);
    EXPECT_EQ(capture.CountMessage("There are conflicting definitions of the message: OnTestConflict. The parameter "
                                   "of one message has to be the same across all definitions of that message."),
              1u);
    EXPECT_EQ(capture.CountMessage("There are conflicting options of the message: OnTestConflict"), 1u);
    // The total makes sure that nothing beyond the two expected reports was logged, for instance
    // about the unrelated message.
    EXPECT_EQ(capture.GetCount(), 2u);
    // OnTestAlone is the one using the notification manager and also sorts first by name, so it
    // gets 0.
    EXPECT_EQ(unrelated.GetMessageIndex(), 0);
    // The others take 1, 2 and 3. Their sum is checked because the order among equal names is left
    // open.
    EXPECT_EQ(first.GetMessageIndex() + otherParameter.GetMessageIndex() + otherOptions.GetMessageIndex(), 6);
}

// Shared fixture for the tests that look at received messages.
class MessageHandlerTest : public testing::Test
{
  protected:
    // The list outlives a test and would still hold pointers to objects destroyed by the previous
    // one.
    void SetUp() override { GetReceivedMessages().clear(); }
};

// Uses the process-wide handler, already resolved at start-up, with callbacks the test classes set
// themselves.
TEST_F(MessageHandlerTest, CallbacksReachTheirClassAndItsSubclasses)
{
    TestReceiver* receiver = ProduceObject<TestReceiver>();
    TestDerivedReceiver* derived = ProduceObject<TestDerivedReceiver>();
    TestSilentObject* silent = ProduceObject<TestSilentObject>();
    const MessageHandler& handler = GetMessageHandler();

    LogCapture capture;
    MessageData data;
    data.data = 42;
    // The sending order fixes the order of the entries checked below: receiver first, then
    // derived.
    for (Object* object : {static_cast<Object*>(receiver), static_cast<Object*>(derived), static_cast<Object*>(silent)})
        handler.SendMessageToObject(object, kOnLayersChanged, data);
    // Sending to a class that does not handle the message is an ordinary case and logs nothing.
    EXPECT_EQ(capture.GetCount(), 0u);

    // Three sends give two entries, because the silent object's class has no bit for this message.
    ASSERT_EQ(GetReceivedMessages().size(), 2u);
    EXPECT_EQ(GetReceivedMessages()[0].receiver, receiver);
    EXPECT_EQ(GetReceivedMessages()[0].messageIndex, kOnLayersChanged.GetMessageIndex());
    EXPECT_EQ(GetReceivedMessages()[0].data, 42);
    EXPECT_FALSE(GetReceivedMessages()[0].byGeneralHandler);
    EXPECT_EQ(GetReceivedMessages()[1].receiver, derived);

    // These ask the matrix by index, so no object is needed.
    EXPECT_TRUE(handler.HasMessageCallback(TestDerivedReceiver::GetClassType()->runtimeTypeIndex,
                                           kOnJointBreak.GetMessageIndex()));
    EXPECT_FALSE(handler.HasMessageCallback(TestSilentObject::GetClassType()->runtimeTypeIndex,
                                            kOnJointBreak.GetMessageIndex()));
    EXPECT_FALSE(handler.HasMessageCallback(TestReceiver::GetClassType()->runtimeTypeIndex,
                                            OnApplicationQuitMessage.GetMessageIndex()));
    // True through the callback alone; the receiver would be asked only if a general handler had
    // to answer.
    EXPECT_TRUE(handler.WillHandleMessage(TestReceiver::GetClassType(), receiver, kOnLayersChanged));
    EXPECT_FALSE(handler.WillHandleMessage(TestSilentObject::GetClassType(), silent, kOnLayersChanged));

    for (Object* object : {static_cast<Object*>(receiver), static_cast<Object*>(derived), static_cast<Object*>(silent)})
        DestroySingleObject(object);
}

// The script class answers through its general handler. OnApplicationQuit may go to scripts and
// arrives; OnLayersChanged may not, so its bit is clear and the send returns false.
TEST_F(MessageHandlerTest, GeneralHandlerTakesOnlyMessagesScriptsMayReceive)
{
    TestScriptReceiver* script = ProduceObject<TestScriptReceiver>();
    const MessageHandler& handler = GetMessageHandler();
    MessageData data;

    EXPECT_TRUE(handler.SendMessageToObject(script, OnApplicationQuitMessage, data));
    EXPECT_FALSE(handler.SendMessageToObject(script, kOnLayersChanged, data));
    ASSERT_EQ(GetReceivedMessages().size(), 1u);
    EXPECT_TRUE(GetReceivedMessages()[0].byGeneralHandler);
    EXPECT_EQ(GetReceivedMessages()[0].messageIndex, OnApplicationQuitMessage.GetMessageIndex());

    // The first question is about the class, the second about this object. Turning willReact off
    // changes only the second, as the object's own check gives that answer.
    EXPECT_TRUE(handler.HasMessageCallback(TestScriptReceiver::GetClassType(), kOnTriggerStay));
    EXPECT_TRUE(handler.WillHandleMessage(TestScriptReceiver::GetClassType(), script, kOnTriggerStay));
    script->willReact = false;
    EXPECT_FALSE(handler.WillHandleMessage(TestScriptReceiver::GetClassType(), script, kOnTriggerStay));
    DestroySingleObject(script);
}

// Does nothing, as these tests care about whether a callback is accepted and not about what it
// does.
void IgnoreMessage(Object*, int32_t, MessageData&) {}

TEST_F(MessageHandlerTest, CallbackWithAnotherParameterTypeIsReportedAndNeverCalled)
{
    MessageHandler handler;
    handler.Initialize(Object::GetClassType());
    // OnJointBreak carries a float, so registering it with an int is the mismatch. OnLayersChanged
    // carries nothing, which null matches.
    handler.SetMessageCallback(TestSilentObject::GetClassType(), kOnJointBreak, &IgnoreMessage, &BuiltinType::Int);
    handler.SetMessageCallback(TestSilentObject::GetClassType(), kOnLayersChanged, &IgnoreMessage, nullptr);

    LogCapture capture;
    handler.ResolveCallbacks();
    const RuntimeTypeIndex silentIndex = TestSilentObject::GetClassType()->runtimeTypeIndex;
    char expected[256];
    // The type the class registered is printed first and the message's own type second, hence "int
    // != float".
    std::snprintf(expected, sizeof(expected),
                  "The message: OnJointBreak in the class with type index: %u uses a parameter type that is different "
                  "from the message's parameter type: int != float.",
                  silentIndex);
    EXPECT_EQ(capture.CountMessage(expected), 1u);
    EXPECT_EQ(capture.GetCount(), 1u);
    // The rejection concerns one message: the same class keeps its other callback.
    EXPECT_FALSE(handler.HasMessageCallback(silentIndex, kOnJointBreak.GetMessageIndex()));
    EXPECT_TRUE(handler.HasMessageCallback(silentIndex, kOnLayersChanged.GetMessageIndex()));
    // Every registered class has a record, with or without callbacks, so the count equals that of
    // the type registry.
    EXPECT_EQ(handler.GetClassCount(), RuntimeType::GetRuntimeTypeCount());
    EXPECT_EQ(handler.GetMessageCount(), 71u);

    handler.Cleanup();
    EXPECT_FALSE(handler.HasMessageCallback(silentIndex, kOnLayersChanged.GetMessageIndex()));
}

// Counters are globals because MessageCallback is a plain function pointer and cannot carry state.
// The test resets them before its first send.
int g_FirstCalls = 0;
int g_SecondCalls = 0;
void CountFirst(Object*, int32_t, MessageData&) { ++g_FirstCalls; }
void CountSecond(Object*, int32_t, MessageData&) { ++g_SecondCalls; }

// Follows one message through two resolutions, with a subclass that relies on its base's callback
// and a class that gains one in between.
TEST_F(MessageHandlerTest, ACallbackSetAfterAResolutionIsDeliveredFromTheNextOne)
{
    MessageHandler handler;
    handler.Initialize(Object::GetClassType());
    handler.SetMessageCallback(TestReceiver::GetClassType(), kOnLayersChanged, &CountFirst, nullptr);
    handler.ResolveCallbacks();
    TestDerivedReceiver* derived = ProduceObject<TestDerivedReceiver>();
    TestSilentObject* silent = ProduceObject<TestSilentObject>();
    MessageData data;
    g_FirstCalls = g_SecondCalls = 0;
    // The derived class set nothing in this handler, so the call goes to CountFirst, taken from
    // TestReceiver.
    EXPECT_TRUE(handler.SendMessageToObject(derived, kOnLayersChanged, data));

    // As a graphics start-up callback would: the base's callback replaced, a new class's added.
    handler.SetMessageCallback(TestReceiver::GetClassType(), kOnLayersChanged, &CountSecond, nullptr);
    handler.SetMessageCallback(TestSilentObject::GetClassType(), kOnLayersChanged, &CountSecond, nullptr);
    // The new callback is in the class's own array by now, but the matrix still dates from the
    // first resolution.
    EXPECT_FALSE(handler.SendMessageToObject(silent, kOnLayersChanged, data)) << "not before the resolution";
    handler.ResolveCallbacks();
    EXPECT_TRUE(handler.SendMessageToObject(derived, kOnLayersChanged, data));
    EXPECT_TRUE(handler.SendMessageToObject(silent, kOnLayersChanged, data));
    // CountFirst ran for the one send before the change. CountSecond ran twice after it, once for
    // the derived object and once for the silent one.
    EXPECT_EQ(g_FirstCalls, 1);
    EXPECT_EQ(g_SecondCalls, 2) << "the subclass takes its base's new callback";
    handler.Cleanup();
    DestroySingleObject(derived);
    DestroySingleObject(silent);
}

// Setting a callback creates a record but leaves the class count at 0, so the bit test fails on
// its first condition and the send returns false.
TEST_F(MessageHandlerTest, NothingIsDeliveredBeforeTheMatrixIsBuilt)
{
    MessageHandler handler;
    handler.Initialize(Object::GetClassType());
    handler.SetMessageCallback(TestSilentObject::GetClassType(), kOnLayersChanged, &IgnoreMessage, nullptr);
    TestSilentObject* silent = ProduceObject<TestSilentObject>();
    MessageData data;
    EXPECT_FALSE(handler.SendMessageToObject(silent, kOnLayersChanged, data));
    EXPECT_FALSE(handler.HasMessageCallback(silent->GetRuntimeTypeIndex(), kOnLayersChanged.GetMessageIndex()));
    DestroySingleObject(silent);
}
} // namespace

// Links one source to three users, of which the middle one has no callback for the message.
TEST_F(MessageHandlerTest, UserLinksCarryAMessageWithoutDataToTheUsersThatHandleIt)
{
    TestReceiver* source = ProduceObject<TestReceiver>();
    TestReceiver* first = ProduceObject<TestReceiver>();
    TestSilentObject* silent = ProduceObject<TestSilentObject>();
    TestReceiver* last = ProduceObject<TestReceiver>();
    {
        // The nodes live in an inner scope so that they are gone before the objects they refer to
        // are destroyed.
        UserLinkNode users(source), a(first), b(silent), c(last);
        users.SendMessageToUsers(kOnLayersChanged);
        // Nothing is connected yet, so the send reaches nobody, not even the source, although its
        // class handles the message.
        EXPECT_TRUE(GetReceivedMessages().empty());
        users.Connect(a);
        users.Connect(b);
        users.Connect(c);
        users.SendMessageToUsers(kOnLayersChanged);
        ASSERT_EQ(GetReceivedMessages().size(), 2u) << "the silent user handles nothing";
        // Users are reached from the latest connection to the earliest: connected as first,
        // silent, last, they receive as last, first.
        EXPECT_EQ(GetReceivedMessages()[0].receiver, last);
        EXPECT_EQ(GetReceivedMessages()[1].receiver, first);
        // The message is sent without data, so the callback sees the default 0.
        EXPECT_EQ(GetReceivedMessages()[0].data, 0);
    }
    for (Object* object : {static_cast<Object*>(source), static_cast<Object*>(first), static_cast<Object*>(silent),
                           static_cast<Object*>(last)})
        DestroySingleObject(object);
}
