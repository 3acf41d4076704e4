#pragma once
// Which classes handle which engine messages, with which function. After ResolveCallbacks a bit
// matrix answers "does class j handle message k" with one bit test; until then it is empty and
// nothing is delivered. A callback set after a resolution is delivered once the next resolution
// has run: start-up resolves when the classes' initialise callbacks have run and again after
// their graphics start-up callbacks. Built and changed on the main thread during start-up and
// shutdown.
#include "Runtime/Allocator/dynamic_array.h"
#include "Runtime/BaseClasses/MessageData.h"
#include "Runtime/BaseClasses/MessageIdentifier.h"
#include "Runtime/BaseClasses/RuntimeType.h"
#include "Runtime/Utilities/dynamic_bitset.h"

#include <type_traits>

class Object;
class TypeRegistry;

using MessageCallback = void (*)(Object* receiver, int32_t messageIndex, MessageData& data);
// Whether the receiver will really react; a script behaviour answers from its script's methods.
using WillHandleMessageCheck = bool (*)(Object* receiver, int32_t messageIndex, MessageData& data);

class MessageHandler
{
  public:
    MessageHandler();
    ~MessageHandler();
    MessageHandler(const MessageHandler&) = delete;
    MessageHandler& operator=(const MessageHandler&) = delete;

    // Remembers the root class and numbers the process-wide message list. The registry defaults
    // to the process-wide one and must be numbered already.
    void Initialize(const RuntimeType* rootType, const TypeRegistry* registry = nullptr);
    // From a class's static initialise callback.
    void SetMessageCallback(const RuntimeType* type, const MessageIdentifier& message, MessageCallback callback,
                            const RuntimeType* parameterType);
    void SetGeneralHandler(const RuntimeType* type, MessageCallback handler, WillHandleMessageCheck check);
    // Inheritance from base classes, then the bit matrix; each run starts again from the
    // callbacks the classes set.
    void ResolveCallbacks();
    // Releases the class records and the matrix.
    void Cleanup();

    // One bit test; false outside the matrix.
    bool HasMessageCallback(RuntimeTypeIndex typeIndex, int32_t messageIndex) const
    {
        const size_t bit = typeIndex + static_cast<size_t>(m_ClassCount) * static_cast<size_t>(messageIndex);
        return typeIndex < m_ClassCount && messageIndex >= 0 && bit < m_HandledMessages.size() &&
               m_HandledMessages.test(bit);
    }
    // From the class records: a callback, or a general handler for a message scripts may receive.
    bool HasMessageCallback(const RuntimeType* type, const MessageIdentifier& message) const;
    bool WillHandleMessage(const RuntimeType* type, Object* receiver, const MessageIdentifier& message) const;
    void HandleMessage(Object* receiver, RuntimeTypeIndex typeIndex, int32_t messageIndex, MessageData& data) const;
    // Delivery to one object: the matrix bit of its class, then its callback or general handler.
    bool SendMessageToObject(Object* receiver, const MessageIdentifier& message, MessageData& data) const;

    const MessageIdentifier& GetMessageByIndex(int32_t index) const;
    uint32_t GetClassCount() const { return m_ClassCount; }
    uint32_t GetMessageCount() const { return m_MessageCount; }

  private:
    struct ClassMessages
    {
        // Its arrays hold no pointers into themselves.
        using is_trivially_relocatable = std::true_type;
        // As the class set them.
        dynamic_array<MessageCallback> ownCallbacks;
        dynamic_array<const RuntimeType*> ownParameterTypes;
        MessageCallback ownGeneralHandler = nullptr;
        WillHandleMessageCheck ownWillHandle = nullptr;
        // With the base classes' taken in (ResolveCallbacks).
        dynamic_array<MessageCallback> callbacks;
        dynamic_array<const RuntimeType*> parameterTypes;
        MessageCallback generalHandler = nullptr;
        WillHandleMessageCheck willHandle = nullptr;
    };

    ClassMessages* GetClassMessages(const RuntimeType* type);
    const ClassMessages* FindClassMessages(RuntimeTypeIndex typeIndex) const;
    void GrowClassRecords();

    const RuntimeType* m_RootType = nullptr;
    const TypeRegistry* m_Registry = nullptr;
    dynamic_array<ClassMessages> m_Classes;
    uint32_t m_ClassCount = 0;
    uint32_t m_MessageCount = 0;
    dynamic_bitset m_HandledMessages;
};

// The one instance, created at runtime start-up; null outside.
MessageHandler& GetMessageHandler();
MessageHandler* GetMessageHandlerPtr();
