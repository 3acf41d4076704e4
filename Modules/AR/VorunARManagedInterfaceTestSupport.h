#pragma once
// Test-only: the managed session interface is made on first use and keeps its native session,
// which lives as long as the process on the run loop of the test that made it. A test that made
// it forgets it, with its events and latest camera, so that the next test makes its own on its own
// run loop, as in a process of its own.
#include "Samples/Demo/Scripts/ArSessionInterface.h"

inline void ForgetManagedARSessionInterface()
{
    using Managed::VorunEngine::AR::ArSessionInterface;
#define VORUN_AR_FORGET_EVENT(Name, Handler) ArSessionInterface::Name = nullptr;
    VORUN_AR_EVENTS(VORUN_AR_FORGET_EVENT)
#undef VORUN_AR_FORGET_EVENT
    ArSessionInterface::lastCamera = {};
    ArSessionInterface::instance = nullptr;
}
