#pragma once
// Runtime start-up and shutdown, on the main thread. The command line is parsed before start-up
// (ParseCommandLineFlags), because the memory manager reads its switches while it sets up.
//
// Start-up records the calling thread as the main thread, builds the allocator set with the main
// thread's temp stack and runs the registered initialisations. Shutdown runs the registered
// cleanups, the memory manager's final maintenance, the logging cleanup and the memory manager's
// thread shutdown, after which allocations are served by the fallback heap again.

// Later calls do nothing.
void RuntimeInitialize();
// Does nothing unless start-up ran and shutdown did not.
void RuntimeCleanup();
