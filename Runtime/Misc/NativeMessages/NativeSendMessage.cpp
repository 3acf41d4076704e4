/*
 * Copies a sender's texts into a process-wide queue and later, on the main thread, resolves each
 * message to a game object and hands it to the scripting bridge. Names are looked up at delivery,
 * not when sent, so the object has to exist only by then. A message that finds no object or
 * receiver is printed and dropped.
 */
#include "Runtime/Misc/NativeMessages/NativeSendMessage.h"

#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/BaseClasses/Transform/Transform.h"
#include "Runtime/Misc/NativeMessages/NativeMessageQueue.h"
#include "Runtime/Misc/NativeMessages/NativeMessageScripting.h"
#include "Runtime/Utilities/ConsoleOutput.h"

namespace
{
void DeliverNativeMessage(QueuedNativeMessage& message, void*)
{
    Transform* target = FindGameObjectByPath(message.objectName.c_str());
    if (target == nullptr || target->GetGameObjectPtr() == nullptr)
    {
        PrintToConsole("SendMessage: object %s not found!\n", message.objectName.c_str());
        return;
    }
    // Stays false without a bridge, so that case prints the same line as a missing receiver.
    bool received = false;
    if (const NativeMessageScriptingBridge* bridge = GetNativeMessageScriptingBridge())
    {
        ScriptingObjectPtr argument = ConvertNativeMessageArgument(message.argument, *bridge);
        received = bridge->sendMessage(*target->GetGameObjectPtr(), message.methodName.c_str(), argument);
    }
    if (!received)
        PrintToConsole("SendMessage: object %s does not have receiver for function %s!\n", message.objectName.c_str(),
                       message.methodName.c_str());
}
} // namespace

// Initialisation of a local static is thread-safe, so two threads sending for the first time get
// the same queue.
NativeMessageQueue& GetNativeMessageQueue()
{
    // Never destroyed: native threads may still send while the process exits.
    static NativeMessageQueue* const queue = new NativeMessageQueue;
    return *queue;
}

void SendMessageFromNative(const char* objectName, const char* methodName, const char* message)
{
    QueuedNativeMessage queued;
    queued.objectName = NativeMessageText(objectName);
    queued.methodName = NativeMessageText(methodName);
    queued.argument.type = NativeMessageArgument::kTypeString;
    // The conversion reads only the text of a string argument, so this number and the next do not
    // reach the script.
    queued.argument.integer = -1;
    queued.argument.single = -1.0f;
    queued.argument.string = NativeMessageText(message);
    GetNativeMessageQueue().Append(std::move(queued));
}

void ProcessNativeSendMessages() { GetNativeMessageQueue().Process(DeliverNativeMessage, nullptr); }
