#pragma once
// Text messages that native code sends to a named game object's scripts. Messages are appended
// from any thread and delivered on the main thread. The queue's lock is never held while a
// message is delivered: a receiver may queue more (they are delivered in the same pass) and other
// threads keep appending meanwhile; only messages that were delivered are removed.
#include "Runtime/Primitives/Mutex.h"

#include <cstdint>
#include <memory>
#include <vector>

// An owned NUL-terminated copy of a text with its length.
struct NativeMessageText
{
    NativeMessageText() = default;
    explicit NativeMessageText(const char* text);

    const char* c_str() const { return chars ? chars.get() : ""; }

    int32_t length = 0;
    std::unique_ptr<char[]> chars;
};

struct NativeMessageArgument
{
    enum Type : int32_t
    {
        kTypeNone = 0,
        kTypeInteger = 2,
        kTypeFloat = 3,
        kTypeString = 4,
        kTypeArray = 5,
    };

    int32_t type = kTypeNone;
    int32_t integer = 0;
    float single = 0.0f;
    NativeMessageText string;
    int32_t arrayCount = 0;
    std::unique_ptr<NativeMessageArgument[]> array;
};

struct QueuedNativeMessage
{
    NativeMessageText objectName;
    NativeMessageText methodName;
    NativeMessageArgument argument;
};

class NativeMessageQueue
{
  public:
    using Delivery = void (*)(QueuedNativeMessage& message, void* userData);

    // Any thread.
    void Append(QueuedNativeMessage&& message);
    size_t GetCount() const;

    // Main thread. Delivers every queued message in order, including those queued meanwhile, each
    // taken out under the lock and delivered with the lock released. A nested call (from a
    // receiver) continues the same pass.
    void Process(Delivery deliver, void* userData);

  private:
    mutable Mutex m_Mutex;
    std::vector<QueuedNativeMessage> m_Messages;
    // Messages before this index have been taken out for delivery.
    size_t m_NextToDeliver = 0;
};
