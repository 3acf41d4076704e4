/*
 * Collects the messages that register themselves at start-up and turns them into a sorted,
 * numbered list. Each constructor hands its message to the start-up registry, whose callback
 * appends it to the shared list created earlier at order -1. Initialize then calls NumberMessages,
 * which reports clashing definitions, orders the list, assigns indices and resolves parameter
 * types, and afterwards counts the notification messages. Until that has run, a message has index
 * -1 and no resolved parameter type.
 */
#include "Runtime/BaseClasses/MessageIdentifier.h"

#include "Runtime/Allocator/MemoryManager.h"
#include "Runtime/BaseClasses/TypeRegistry.h"
#include "Runtime/Utilities/FormatString.h"
#include "Runtime/Utilities/LogAssert.h"

#include <algorithm>
#include <cstring>

namespace
{
MessageIdentifier::MessageList* g_MessageList = nullptr;
int32_t g_NotificationMessageCount = 0;

// The list exists before any message appends itself (order 0).
RegisterRuntimeInitializeAndCleanup g_MessageListRegistration(
    [](void*)
    {
        if (g_MessageList == nullptr)
            g_MessageList = VORUN_NEW(MessageIdentifier::MessageList, kMemPermanent)(kMemPermanent);
    },
    [](void*)
    {
        // Only the list goes; the messages it points to are not its own.
        VORUN_DELETE(g_MessageList, kMemPermanent);
        g_NotificationMessageCount = 0;
    },
    -1);

bool StringsEqual(const char* a, const char* b)
{
    // Null equals only null, so a message without a parameter type differs from one that names an
    // empty string.
    if (a == nullptr || b == nullptr)
        return a == b;
    return std::strcmp(a, b) == 0;
}

const RuntimeType* ResolveParameterType(const char* name)
{
    // Without a registry the parameter type stays null, so messages can still be numbered.
    if (name == nullptr || GetTypeRegistryPtr() == nullptr)
        return nullptr;
    return GetTypeRegistry().FindTypeByName(name, false);
}

void ReportConflicts(const MessageIdentifier& a, const MessageIdentifier& b)
{
    // The two checks are independent, so one pair can raise both errors. Reporting changes neither
    // message.
    if (!StringsEqual(a.GetParameterTypeName(), b.GetParameterTypeName()) ||
        !StringsEqual(a.GetScriptParameterClass(), b.GetScriptParameterClass()))
    {
        const EngineString message = FormatString("There are conflicting definitions of the message: %s. The parameter "
                                                  "of one message has to be the same across all definitions of that "
                                                  "message.",
                                                  a.GetName());
        ErrorString(message.c_str());
    }
    if (a.GetOptions() != b.GetOptions())
    {
        const EngineString message = FormatString("There are conflicting options of the message: %s", a.GetName());
        ErrorString(message.c_str());
    }
}
} // namespace

// Stores the pointers without copying the strings, so they must outlive the message. The
// registration receives this as its argument, and the list later holds that same address.
MessageIdentifier::MessageIdentifier(const char* name, int32_t options, const char* parameterTypeName,
                                     const char* scriptParameterClass)
    : m_Name(name), m_ScriptParameterClass(scriptParameterClass), m_ParameterTypeName(parameterTypeName),
      m_Options(options), m_ListRegistration(&MessageIdentifier::AppendToList, nullptr, 0, this)
{
}

void MessageIdentifier::AppendToList(void* message)
{
    if (g_MessageList != nullptr)
        g_MessageList->push_back(static_cast<MessageIdentifier*>(message));
}

void MessageIdentifier::Initialize()
{
    if (g_MessageList == nullptr)
        return;
    NumberMessages(*g_MessageList);
    g_NotificationMessageCount = 0;
    for (const MessageIdentifier* message : *g_MessageList)
        if (message->HasOption(kUseNotificationManager))
            ++g_NotificationMessageCount;
}

void MessageIdentifier::NumberMessages(MessageList& messages)
{
    // Names go straight to strcmp, so a message must not have a null name.
    auto byName = [](const MessageIdentifier* a, const MessageIdentifier* b)
    { return std::strcmp(a->m_Name, b->m_Name) < 0; };
    std::stable_sort(messages.begin(), messages.end(), byName);
    // Sorting has put equal names side by side, so comparing neighbours finds the duplicates. This
    // has to happen before the partition, which can separate two definitions whose options differ.
    // Duplicates stay in the list and each gets its own index.
    for (size_t i = 1; i < messages.size(); ++i)
        if (std::strcmp(messages[i - 1]->m_Name, messages[i]->m_Name) == 0)
            ReportConflicts(*messages[i - 1], *messages[i]);

    // Being stable, the partition keeps name order within both groups. With A plain and B and C
    // using the notification manager, A, B, C becomes B, C, A with indices 0, 1, 2, so
    // notification messages fill the indices from 0 up to their count.
    std::stable_partition(messages.begin(), messages.end(),
                          [](const MessageIdentifier* m) { return m->HasOption(kUseNotificationManager); });
    for (size_t i = 0; i < messages.size(); ++i)
    {
        messages[i]->m_MessageIndex = static_cast<int32_t>(i);
        messages[i]->m_ParameterType = ResolveParameterType(messages[i]->m_ParameterTypeName);
    }
}

MessageIdentifier::MessageList* MessageIdentifier::GetMessageList() { return g_MessageList; }

int32_t MessageIdentifier::GetNotificationMessageCount() { return g_NotificationMessageCount; }
