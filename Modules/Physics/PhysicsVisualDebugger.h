#pragma once
// The link to the kit's visual debugger: asked for in interactive runs only, at "127.0.0.1" port
// 5425 or, when the host starts with "file:", as a capture file. The kit gives no connection.
// Main thread.
namespace physx
{
class PxVisualDebuggerConnection;
}

// Sets the host ("127.0.0.1" at start-up).
void SetVisualDebuggerHost(const char* host);
const char* GetVisualDebuggerHost();

// Called by scene creation; does nothing while a connection exists.
void ConnectVisualDebugger();
bool IsVisualDebuggerConnected();
// Called when the scene is released.
void DisconnectVisualDebugger();
