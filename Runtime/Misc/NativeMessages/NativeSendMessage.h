#pragma once
// The entry by which native plugin code sends a text message to a script method of a named game
// object. Messages are queued from any thread and delivered on the main thread once per frame,
// in queue order, by the player-loop system "PostLateUpdate/ProcessWebSendMessages".
class NativeMessageQueue;

// Any thread. Copies the three texts; the message reaches the method as a string argument.
void SendMessageFromNative(const char* objectName, const char* methodName, const char* message);

// Main thread. Finds each target with FindGameObjectByPath ("/A" searches the roots only) and
// sends the method to its scripts; a missing object or receiver is printed to the console.
void ProcessNativeSendMessages();

// The process-wide queue, created on first use.
NativeMessageQueue& GetNativeMessageQueue();
