/*
 * Drives the queue with a receiver that records each message as "object.method" and may then run a
 * hook from inside the delivery. The hooks append, wait for another thread or start a nested pass,
 * which exercises the queue while its lock is released. The recorded order and the remaining count
 * then show whether a message was lost, repeated or left behind.
 */
#include "Runtime/Misc/NativeMessages/NativeMessageQueue.h"

#include "Runtime/TestSupport/AssertDeathTest.h"
#include "Runtime/Threads/Thread.h"

#include <gtest/gtest.h>

#include <string>
#include <thread>
#include <vector>

namespace
{
QueuedNativeMessage MakeMessage(const char* object, const char* method)
{
    QueuedNativeMessage message;
    message.objectName = NativeMessageText(object);
    message.methodName = NativeMessageText(method);
    return message;
}

// What a test's receiver does with each delivered message.
struct Receiver
{
    explicit Receiver(NativeMessageQueue* q) : queue(q) {}

    NativeMessageQueue* queue;
    std::vector<std::string> delivered;
    // Runs after the message is recorded, so whatever a nested pass delivers is listed behind it.
    // Null means record only.
    void (*onDelivery)(Receiver& receiver, const QueuedNativeMessage& message) = nullptr;
};

// The user data given to Process must be a Receiver that outlives the pass.
void Record(QueuedNativeMessage& message, void* userData)
{
    Receiver& receiver = *static_cast<Receiver*>(userData);
    receiver.delivered.push_back(std::string(message.objectName.c_str()) + "." + message.methodName.c_str());
    if (receiver.onDelivery)
        receiver.onDelivery(receiver, message);
}

TEST(NativeMessageQueue, DeliversInQueueOrderAndEmpties)
{
    NativeMessageQueue queue;
    queue.Append(MakeMessage("A", "First"));
    queue.Append(MakeMessage("A", "Second"));
    queue.Append(MakeMessage("B", "Third"));
    Receiver receiver(&queue);
    queue.Process(Record, &receiver);
    EXPECT_EQ(receiver.delivered, (std::vector<std::string>{"A.First", "A.Second", "B.Third"}));
    EXPECT_EQ(queue.GetCount(), 0u);

    // A second pass must find nothing: delivered messages are erased and the delivery index is
    // back at 0.
    receiver.delivered.clear();
    queue.Process(Record, &receiver);
    EXPECT_TRUE(receiver.delivered.empty());
}

TEST(NativeMessageQueue, AMessageQueuedByAReceiverIsDeliveredInTheSamePass)
{
    NativeMessageQueue queue;
    queue.Append(MakeMessage("A", "Ping"));
    Receiver receiver(&queue);
    receiver.onDelivery = [](Receiver& r, const QueuedNativeMessage& message)
    {
        // Only "Ping" is answered. Answering "Pong" as well would add a message on each delivery,
        // and the pass would never end.
        if (std::string(message.methodName.c_str()) == "Ping")
            r.queue->Append(MakeMessage("A", "Pong"));
    };
    queue.Process(Record, &receiver);
    EXPECT_EQ(receiver.delivered, (std::vector<std::string>{"A.Ping", "A.Pong"}));
    EXPECT_EQ(queue.GetCount(), 0u);
}

void* AppendFromAnotherThread(void* userData)
{
    static_cast<NativeMessageQueue*>(userData)->Append(MakeMessage("B", "FromThread"));
    return nullptr;
}

TEST(NativeMessageQueue, OtherThreadsAppendWhileAMessageIsDelivered)
{
    // The receiver waits for another thread's append: with the lock held during delivery this
    // would never return. The appended message is not lost by the removal at the end.
    NativeMessageQueue queue;
    queue.Append(MakeMessage("A", "Wait"));
    Receiver receiver(&queue);
    receiver.onDelivery = [](Receiver& r, const QueuedNativeMessage& message)
    {
        if (std::string(message.methodName.c_str()) != "Wait")
            return;
        Thread thread;
        ASSERT_TRUE(thread.Run(AppendFromAnotherThread, r.queue));
        // The append is complete before the receiver returns, so the next size check of the
        // running pass sees it.
        thread.WaitForExit();
    };
    queue.Process(Record, &receiver);
    EXPECT_EQ(receiver.delivered, (std::vector<std::string>{"A.Wait", "B.FromThread"}));
    EXPECT_EQ(queue.GetCount(), 0u);
}

// The outer pass takes "Nest" and the index becomes 1. The nested pass takes "Later", erases both
// messages and resets the index to 0. Back in the outer loop 0 < 0 is false, so it erases an empty
// range and ends.
TEST(NativeMessageQueue, ANestedPassContinuesTheOuterOneWithoutRepeats)
{
    NativeMessageQueue queue;
    queue.Append(MakeMessage("A", "Nest"));
    queue.Append(MakeMessage("A", "Later"));
    Receiver receiver(&queue);
    receiver.onDelivery = [](Receiver& r, const QueuedNativeMessage& message)
    {
        if (std::string(message.methodName.c_str()) == "Nest")
            r.queue->Process(Record, &r);
    };
    queue.Process(Record, &receiver);
    EXPECT_EQ(receiver.delivered, (std::vector<std::string>{"A.Nest", "A.Later"}));
    EXPECT_EQ(queue.GetCount(), 0u);
}

TEST(NativeMessageQueue, TextsAreOwnedCopies)
{
    char name[] = "Target";
    NativeMessageText text(name);
    name[0] = 'X';
    EXPECT_STREQ(text.c_str(), "Target");
    // The length leaves out the terminating NUL.
    EXPECT_EQ(text.length, 6);
    EXPECT_STREQ(NativeMessageText(nullptr).c_str(), "");
}

TEST(NativeMessageQueueDeathTest, DeliveringOffTheMainThreadAsserts)
{
    VORUN_SKIP_UNLESS_ASSERTS_ENABLED();
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    // The thread check comes before the first lock and the loop, so an empty queue is enough to
    // trigger it.
    EXPECT_DEATH(
        {
            NativeMessageQueue queue;
            std::thread deliverer([&queue] { queue.Process([](QueuedNativeMessage&, void*) {}, nullptr); });
            deliverer.join();
        },
        "called off the main thread");
}
} // namespace
