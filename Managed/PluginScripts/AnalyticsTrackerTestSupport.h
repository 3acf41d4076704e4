#pragma once
// Test-only: the tracker's statics as a fresh run has them.
#include "Managed/PluginScripts/AnalyticsTracker.h"
#include "Managed/PluginScripts/AnalyticsTrackerSettings.h"
#include "Managed/PluginScripts/HitBuilder.h"
#include "Platform/Torvic/TorvicClassBuilder.h"
#include "Platform/Torvic/TorvicInternal.h"

#include <cstring>
#include <string>

// Initialises both classes and forgets their instances and the tracker's builder.
inline void ResetAnalyticsTrackerStatics()
{
    torvic_class_init(TorvicClassOf<Managed::AnalyticsTrackerSettings>());
    torvic_class_init(TorvicClassOf<Managed::AnalyticsTracker>());
    Managed::AnalyticsTrackerSettings::instance = nullptr;
    Managed::AnalyticsTracker::builder = nullptr;
    Managed::AnalyticsTracker::instance = nullptr;
}

// The tracker's builder for the client id, its payloads posted and forgotten; returns its prefix.
inline std::string InstallForgettingBuilder(const char* clientId)
{
    Managed::AnalyticsTrackerSettings::get_Instance()->queueFailedHits = false;
    auto* builder = reinterpret_cast<Managed::HitBuilder*>(torvic_object_new(TorvicClassOf<Managed::HitBuilder>()));
    builder->Construct(torvic_string_new_utf8(clientId, std::strlen(clientId)));
    Managed::AnalyticsTracker::builder = builder;
    return TorvicStringToUtf8(builder->prefix);
}
