#pragma once
// The managed "Display" list kept in step with the engine's display records: an array of
// pointer-sized native screen handles, one per record in use (null for a free record), handed to
// "Display.RecreateDisplayList", then "Display.FireDisplaysUpdated". Nothing without a managed
// runtime or when the core module has no such methods. Main thread.
void RecreateDisplayListInScripting();
// Run by the frame's platform-event step when the display list changed.
void NotifyDisplaysUpdatedInScripting();
