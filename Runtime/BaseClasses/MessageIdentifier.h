#pragma once
// A named engine message, one static instance per message. Construction registers the message
// with the start-up registry, which appends it to the message list; numbering sorts the list
// (messages tracked in game objects' supported-messages masks first, then by name) and gives
// each message its position as index.
#include "Runtime/Allocator/dynamic_array.h"
#include "Runtime/BaseClasses/RuntimeType.h"
#include "Runtime/Utilities/RuntimeInitializeAndCleanup.h"

#include <cstdint>

class MessageIdentifier
{
  public:
    enum Options : int32_t
    {
        kNoOptions = 0,
        // Script behaviours may receive it.
        kSendToScripts = 1 << 0,
        // Not delivered to disabled script behaviours.
        kDontSendToDisabled = 1 << 2,
        // Tracked in the game objects' 32-bit supported-messages masks.
        kUseNotificationManager = 1 << 3,
    };

    static constexpr int32_t kUnnumbered = -1;

    // The parameter type is named by class or pseudo type name and resolved when the messages are
    // numbered, after the registry is: classes register later than messages are constructed.
    // Null names no parameter; a name no class claims resolves to null.
    MessageIdentifier(const char* name, int32_t options, const char* parameterTypeName = nullptr,
                      const char* scriptParameterClass = nullptr);
    MessageIdentifier(const MessageIdentifier&) = delete;
    MessageIdentifier& operator=(const MessageIdentifier&) = delete;

    const char* GetName() const { return m_Name; }
    int32_t GetOptions() const { return m_Options; }
    bool HasOption(int32_t option) const { return (m_Options & option) != 0; }
    const char* GetParameterTypeName() const { return m_ParameterTypeName; }
    const RuntimeType* GetParameterType() const { return m_ParameterType; }
    const char* GetScriptParameterClass() const { return m_ScriptParameterClass; }
    int32_t GetMessageIndex() const { return m_MessageIndex; }

    using MessageList = dynamic_array<MessageIdentifier*>;

    // Checks, sorts and numbers the process-wide list; main thread, during engine start-up.
    static void Initialize();
    // The same for any list (the process-wide one is a list like any other).
    static void NumberMessages(MessageList& messages);
    // Null outside runtime start-up and shutdown.
    static MessageList* GetMessageList();
    // Numbered messages whose index is also a bit of the supported-messages mask.
    static int32_t GetNotificationMessageCount();

  private:
    static void AppendToList(void* message);

    const char* m_Name;
    const char* m_ScriptParameterClass;
    const char* m_ParameterTypeName;
    const RuntimeType* m_ParameterType = nullptr;
    int32_t m_Options;
    int32_t m_MessageIndex = kUnnumbered;
    RegisterRuntimeInitializeAndCleanup m_ListRegistration;
};
