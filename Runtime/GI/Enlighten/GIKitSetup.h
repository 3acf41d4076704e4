#pragma once
// Start-up and shutdown of the GI kit: its global allocator, and its log, whose reports go to the
// engine's log (errors for severity 16 and above). Main thread.
void InstallGIKit();
void RemoveGIKit();
