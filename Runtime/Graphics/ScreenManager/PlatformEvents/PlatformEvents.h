#pragma once
// The platform events the shell raises between frames and the engine delivers at a fixed point
// of the frame, the player-loop system "EarlyUpdate/DeliverIosPlatformEvents". Main thread.

void SetDisplaysChangedPending();
void SetPausePending();
void SetResumePending();
bool IsPausePending();
bool IsResumePending();

// In this order, each flag cleared after its action: displays changed (the managed display list
// is rebuilt, once the managed Display class exists), OnApplicationPause(true) to every active
// game object for a pending pause, OnApplicationPause(false) for a pending resume.
void DeliverPlatformEvents();
// Puts DeliverPlatformEvents into its player-loop slot.
void RegisterPlatformEventsPlayerLoopCallback();
