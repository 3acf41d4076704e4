#pragma once
// The link to the kit's visual debugger: asked for in interactive runs only, when the kit has a
// debugger connection manager, at "127.0.0.1" port 5425 or, when the host starts with "file:", as
// a capture file, for debug, profile and memory data. The kit gives no connection. Main thread.

// Sets the host ("127.0.0.1" at start-up).
void SetVisualDebuggerHost(const char* host);
const char* GetVisualDebuggerHost();

// Called by scene creation; does nothing while a connection exists. Switches on the transmission
// of contacts, scene queries and constraints.
void ConnectVisualDebugger();
// Whether the kit reports an open connection.
bool IsVisualDebuggerConnected();
// Called when the scene is released: an open connection is disconnected, and released.
void DisconnectVisualDebugger();
