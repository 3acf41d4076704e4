#pragma once
// Test-only: the tracker's statics as a fresh run has them.
#include "Managed/PluginScripts/AnalyticsTracker.h"
#include "Managed/PluginScripts/AnalyticsTrackerSettings.h"
#include "Platform/Torvic/TorvicClassBuilder.h"

// Initialises both classes and forgets their instances and the tracker's builder.
inline void ResetAnalyticsTrackerStatics()
{
    torvic_class_init(TorvicClassOf<Managed::AnalyticsTrackerSettings>());
    torvic_class_init(TorvicClassOf<Managed::AnalyticsTracker>());
    Managed::AnalyticsTrackerSettings::instance = nullptr;
    Managed::AnalyticsTracker::builder = nullptr;
    Managed::AnalyticsTracker::instance = nullptr;
}
