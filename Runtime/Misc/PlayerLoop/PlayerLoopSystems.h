#pragma once
// The update functions of the core player-loop systems, and their registration into
// PlayerLoopCallbacks. Main thread; each runs once per frame from its system's slot.

// Stores the core systems' functions and beforeRenderCallback. Once, at the end of engine
// initialisation without graphics.
void RegisterCorePlayerLoopCallbacks();

// "PostLateUpdate/PlayerSendFrameStarted": the XR frame-started hook, then beforeRenderCallback.
void PlayerSendFrameStarted();
// "PostLateUpdate/PlayerUpdateCanvases" and "PostLateUpdate/PlayerEmitCanvasGeometry": the UI
// canvas module's hooks.
void PlayerUpdateCanvases();
void PlayerEmitCanvasGeometry();
