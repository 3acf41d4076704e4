#pragma once
// The engine-side frame entries the shell's repaint calls: the frame's input (after
// the splash screen, reset once), one engine frame with the first scene's activation behind the
// splash screen and the quit check, and the whole of it inside the main display's context.

void VorunProcessInput();
void VorunPlayerLoop();
// Stores the batch-mode flag (and rendering for this frame as its negation), runs the player
// loop, lets the first scene activate once the splash screen allows it, then quits (or stops
// the display link) when the engine asked for it.
void VorunPlayerLoopInternal(bool batchMode);
// The context scope of the main display around VorunProcessInput and VorunPlayerLoop.
void VorunRunFrame();
