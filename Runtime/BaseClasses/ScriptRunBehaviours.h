#pragma once
// The player-loop systems that run the behaviour managers: "Update/ScriptRunBehaviourUpdate",
// "FixedUpdate/ScriptRunBehaviourFixedUpdate" and "PreLateUpdate/ScriptRunBehaviourLateUpdate".
// Main thread; each does nothing while its manager does not exist.

void ScriptRunBehaviourUpdate();
// `worldPlayingThisFrame`: the is-playing flag the player loop sampled at the start of the frame;
// fixed-step updates run only while the world is playing.
void ScriptRunBehaviourFixedUpdate(bool worldPlayingThisFrame);
void ScriptRunBehaviourLateUpdate();
