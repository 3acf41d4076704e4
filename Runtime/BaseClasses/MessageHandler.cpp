/*
 * Records which callbacks each class set and derives from them a class-by-message bit matrix that
 * decides delivery. The setters write a class's own arrays; ResolveCallbacks then builds the
 * inherited arrays and the matrix from those. SendMessageToObject tests the matrix and calls
 * through the class record. Initialize has to come before the setters, because without a registry
 * there are no records and a message without an index has no place in them.
 */
#include "Runtime/BaseClasses/MessageHandler.h"

#include "Runtime/BaseClasses/Object.h"
#include "Runtime/BaseClasses/TypeRegistry.h"
#include "Runtime/BaseClasses/UserLinkMessages.h"
#include "Runtime/Utilities/LogAssert.h"
#include "Runtime/Utilities/StaticObjectSlot.h"

#include <cstdio>

namespace
{
StaticObjectSlot<MessageHandler> g_MessageHandler(kMemPermanent, 16);

// Declared after g_MessageHandler so that the slot object is constructed before Setup is called on
// it.
struct MessageHandlerSetup
{
    MessageHandlerSetup()
    {
        g_MessageHandler.Setup("BaseObject", "MessageHandler", StaticObjectSlotBase::kCreateAtStartup, 0);
        InstallUserLinkMessages();
    }
} g_MessageHandlerSetup;

// The mismatch error is formatted into a buffer of this size.
constexpr size_t kParameterMismatchBufferSize = 4096;

const char* TypeNameOrNull(const RuntimeType* type) { return type ? type->className : "null"; }
} // namespace

MessageHandler::MessageHandler() : m_Classes(kMemPermanent), m_HandledMessages(kMemPermanent) {}

MessageHandler::~MessageHandler() = default;

void MessageHandler::Initialize(const RuntimeType* rootType, const TypeRegistry* registry)
{
    m_RootType = rootType;
    m_Registry = registry ? registry : GetTypeRegistryPtr();
    MessageIdentifier::Initialize();
}

// Records are added and not dropped here, so callbacks set earlier survive when the registry has
// grown. Before Initialize the count is 0 and no record exists.
void MessageHandler::GrowClassRecords()
{
    const size_t classCount = m_Registry ? m_Registry->GetTypeCount() : 0;
    if (m_Classes.size() < classCount)
        m_Classes.resize_initialized(classCount);
}

// Growing can move the records, so the returned pointer holds only until the next growth.
MessageHandler::ClassMessages* MessageHandler::GetClassMessages(const RuntimeType* type)
{
    GrowClassRecords();
    if (type == nullptr || type->runtimeTypeIndex >= m_Classes.size())
        return nullptr;
    return &m_Classes[type->runtimeTypeIndex];
}

// Does not grow the array, so ResolveCallbacks can call it while holding a reference to another
// record.
const MessageHandler::ClassMessages* MessageHandler::FindClassMessages(RuntimeTypeIndex typeIndex) const
{
    return typeIndex < m_Classes.size() ? &m_Classes[typeIndex] : nullptr;
}

// A class without a record or a message with a negative index is ignored without a report. Setting
// the same message again replaces the callback and its parameter type.
void MessageHandler::SetMessageCallback(const RuntimeType* type, const MessageIdentifier& message,
                                        MessageCallback callback, const RuntimeType* parameterType)
{
    ClassMessages* record = GetClassMessages(type);
    const int32_t index = message.GetMessageIndex();
    if (record == nullptr || index < 0)
        return;
    // Both arrays grow together because ResolveCallbacks reads the parameter types under the
    // bounds of the callbacks. Index 9 on an empty record makes both 10 long, with nulls in
    // entries 0 to 8.
    if (record->ownCallbacks.size() <= static_cast<size_t>(index))
    {
        record->ownCallbacks.resize_initialized(index + 1, nullptr);
        record->ownParameterTypes.resize_initialized(index + 1, nullptr);
    }
    record->ownCallbacks[index] = callback;
    record->ownParameterTypes[index] = parameterType;
}

// A class has one general handler, so a second call replaces both the handler and its check.
void MessageHandler::SetGeneralHandler(const RuntimeType* type, MessageCallback handler, WillHandleMessageCheck check)
{
    if (ClassMessages* record = GetClassMessages(type))
    {
        record->ownGeneralHandler = handler;
        record->ownWillHandle = check;
    }
}

void MessageHandler::ResolveCallbacks()
{
    // Growth has to happen before the loop, which keeps references into m_Classes.
    GrowClassRecords();
    const MessageIdentifier::MessageList* messages = MessageIdentifier::GetMessageList();
    m_MessageCount = messages ? static_cast<uint32_t>(messages->size()) : 0;
    m_ClassCount = static_cast<uint32_t>(m_Classes.size());

    for (uint32_t classIndex = 0; classIndex < m_ClassCount; ++classIndex)
    {
        ClassMessages& record = m_Classes[classIndex];
        // Emptied first so that the resize writes null into every entry. Entries left from an
        // earlier run would otherwise win over a callback replaced since then.
        record.callbacks.clear();
        record.parameterTypes.clear();
        record.callbacks.resize_initialized(m_MessageCount, nullptr);
        record.parameterTypes.resize_initialized(m_MessageCount, nullptr);
        record.generalHandler = nullptr;
        record.willHandle = nullptr;
        // What a class set wins over what its bases set, the nearest base first.
        auto takeIn = [this, &record](const ClassMessages& from)
        {
            // The own arrays reach only to the highest index the class set, so they are often
            // shorter than the message list.
            for (size_t k = 0; k < m_MessageCount && k < from.ownCallbacks.size(); ++k)
            {
                // Null means "not set", so a class cannot shut off an inherited callback by
                // setting null.
                if (record.callbacks[k] == nullptr && from.ownCallbacks[k] != nullptr)
                {
                    record.callbacks[k] = from.ownCallbacks[k];
                    record.parameterTypes[k] = from.ownParameterTypes[k];
                }
            }
            // Handler and check are taken as a pair: a class with its own handler but no check
            // does not borrow a base's check.
            if (record.generalHandler == nullptr && from.ownGeneralHandler != nullptr)
            {
                record.generalHandler = from.ownGeneralHandler;
                record.willHandle = from.ownWillHandle;
            }
        };
        // The record itself goes first, then the bases upwards. As takeIn fills only empty places
        // and reads only the own arrays, it does not matter whether a base was resolved already.
        takeIn(record);
        const RuntimeType* type = m_Registry->GetTypeByIndex(classIndex);
        for (const RuntimeType* base = type ? type->base : nullptr; base != nullptr; base = base->base)
        {
            if (const ClassMessages* baseRecord = FindClassMessages(base->runtimeTypeIndex))
                takeIn(*baseRecord);
        }
    }

    // Shrinking to nothing first makes the second resize set every bit to false, so no bit
    // survives from an earlier run.
    m_HandledMessages.resize(0);
    // Bits lie message by message: class j and message k use bit j + classes * k. With 100
    // classes, class 5 and message 2 use bit 205. The inline HasMessageCallback computes the same
    // position.
    m_HandledMessages.resize(static_cast<size_t>(m_ClassCount) * m_MessageCount, false);
    for (uint32_t k = 0; k < m_MessageCount; ++k)
    {
        const MessageIdentifier& message = *(*messages)[k];
        for (uint32_t j = 0; j < m_ClassCount; ++j)
        {
            const RuntimeType* type = m_Registry->GetTypeByIndex(j);
            // This overload reads the class records, which are complete by now, and not the matrix
            // being filled.
            if (type == nullptr || !HasMessageCallback(type, message))
                continue;
            const ClassMessages& record = m_Classes[j];
            const RuntimeType* registeredType = record.callbacks[k] ? record.parameterTypes[k] : nullptr;
            // Types are compared by pointer, and null on both sides means a message without data.
            // A class that answers only through its general handler skips this check, having no
            // registered type.
            if (record.callbacks[k] != nullptr && registeredType != message.GetParameterType())
            {
                char text[kParameterMismatchBufferSize];
                std::snprintf(text, sizeof(text),
                              "The message: %s in the class with type index: %d uses a parameter type that is "
                              "different from the message's parameter type: %s != %s.",
                              message.GetName(), static_cast<int>(j), TypeNameOrNull(registeredType),
                              TypeNameOrNull(message.GetParameterType()));
                ErrorString(text);
                // The bit stays clear, so SendMessageToObject does not deliver this message to the
                // class. Its other messages are unaffected.
                continue;
            }
            m_HandledMessages.set(j + static_cast<size_t>(m_ClassCount) * k);
        }
    }
}

// With a class count of 0 the bit test fails for every class index. The own callbacks go too, so
// they have to be set again before another resolution is of use.
void MessageHandler::Cleanup()
{
    m_Classes.clear_dealloc();
    m_HandledMessages.resize(0);
    m_ClassCount = 0;
    m_MessageCount = 0;
}

bool MessageHandler::HasMessageCallback(const RuntimeType* type, const MessageIdentifier& message) const
{
    const ClassMessages* record = type ? FindClassMessages(type->runtimeTypeIndex) : nullptr;
    const int32_t index = message.GetMessageIndex();
    if (record == nullptr || index < 0)
        return false;
    if (static_cast<size_t>(index) < record->callbacks.size() && record->callbacks[index] != nullptr)
        return true;
    // A specific callback counts whatever the options are; the general handler counts only for
    // messages marked kSendToScripts.
    return record->generalHandler != nullptr && message.HasOption(MessageIdentifier::kSendToScripts);
}

bool MessageHandler::WillHandleMessage(const RuntimeType* type, Object* receiver,
                                       const MessageIdentifier& message) const
{
    const ClassMessages* record = type ? FindClassMessages(type->runtimeTypeIndex) : nullptr;
    const int32_t index = message.GetMessageIndex();
    if (record == nullptr || index < 0)
        return false;
    if (static_cast<size_t>(index) < record->callbacks.size() && record->callbacks[index] != nullptr)
        return true;
    if (record->generalHandler == nullptr || !message.HasOption(MessageIdentifier::kSendToScripts))
        return false;
    // The check is asked with empty data, since nothing is being sent yet. A general handler
    // without a check counts as not reacting.
    MessageData data;
    return record->willHandle != nullptr && record->willHandle(receiver, index, data);
}

// Tests neither the matrix nor the kSendToScripts option, so the caller has to have established
// that the class handles the message. The specific callback goes before the general handler, and
// just one of them runs.
void MessageHandler::HandleMessage(Object* receiver, RuntimeTypeIndex typeIndex, int32_t messageIndex,
                                   MessageData& data) const
{
    const ClassMessages* record = FindClassMessages(typeIndex);
    if (record == nullptr || messageIndex < 0)
        return;
    if (static_cast<size_t>(messageIndex) < record->callbacks.size() && record->callbacks[messageIndex] != nullptr)
        record->callbacks[messageIndex](receiver, messageIndex, data);
    else if (record->generalHandler != nullptr)
        record->generalHandler(receiver, messageIndex, data);
}

// The receiver must not be null. False means that nothing was called and the data is untouched.
bool MessageHandler::SendMessageToObject(Object* receiver, const MessageIdentifier& message, MessageData& data) const
{
    const RuntimeTypeIndex typeIndex = receiver->GetRuntimeTypeIndex();
    if (!HasMessageCallback(typeIndex, message.GetMessageIndex()))
        return false;
    HandleMessage(receiver, typeIndex, message.GetMessageIndex(), data);
    return true;
}

// The index is not checked: it must lie within the numbered message list.
const MessageIdentifier& MessageHandler::GetMessageByIndex(int32_t index) const
{
    return *(*MessageIdentifier::GetMessageList())[index];
}

// Dereferences the slot, so it is for use while the instance exists; the pointer form lets a
// caller test for null.
MessageHandler& GetMessageHandler() { return *g_MessageHandler; }
MessageHandler* GetMessageHandlerPtr() { return g_MessageHandler.Get(); }
