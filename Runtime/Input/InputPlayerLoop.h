#pragma once
// The input manager's steps of the player loop, in frame order. Each does nothing without an
// input manager. Main thread.

// "EarlyUpdate/UpdateInputManager": in a frame in which the world plays, the joystick merge and
// every axis, over the frame's delta time in seconds.
void UpdateInputManager(float deltaTime);
// "PreUpdate/CheckTexFieldInput": destroys the keyboard records the finaliser handed back, and
// remembers whether a text field has the keyboard.
void CheckTexFieldInput();
// "PostLateUpdate/InputEndFrame": clears the went-down and went-up keys and the mouse deltas.
void InputEndFrame();
// "PostLateUpdate/ResetInputAxis": a text field that took the keyboard during the frame drops
// all input.
void ResetInputAxis();
