#pragma once
// Background work whose results reach the main thread (a loading thread, a service's completion
// thread): a host that scripts the clock lets what was queued finish before each jump, so those
// results land at the same scripted time however busy the machine is. Process-wide.

// A settler returns once the work queued before the call is done, and must not wait for the main
// thread. Any thread; a settler added twice runs once.
void AddScriptedClockSettler(void (*settle)());
// Runs every settler, in the order they were added. The scripted clock's thread.
void SettleScriptedClockWork();
