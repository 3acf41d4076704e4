#pragma once
// Test-only: a native side for the managed AR session interface. Each exported name is bound to a
// function that records what reached it and answers from the fields below; the callbacks the
// interface registers are kept, so a test calls them as the bridge would. The face-tracking
// support query raises NSException "VorunARKitPluginFaceTrackingNotEnabled", as this host's does;
// the engine's log is recorded here too.
#include "Modules/AR/Records/VorunARRecords.h"

#include <functional>
#include <initializer_list>
#include <string>
#include <utility>
#include <vector>

struct ARSessionTestBridge
{
    // Registered callbacks, in registration order: frame, failed, interrupted, interruption ended,
    // tracking changed, then plane, user and face anchors (added, updated, removed).
    std::vector<void*> callbacks;
    std::vector<std::string> calls;
    std::vector<VorunARWorldTrackingConfigRecord> worldConfigs;
    std::vector<VorunAROrientationTrackingConfigRecord> orientationConfigs;
    std::vector<int32_t> runOptions;
    // Answers.
    std::vector<VorunARHitTestResultRecord> hitResults;
    const float* points = nullptr;
    uint32_t pointFloats = 0;
    // User anchors added, and the identifiers the add call answers with, in order.
    std::vector<VorunARUserAnchorRecord> addedAnchors;
    std::vector<std::string> anchorIdentifiers;
    // The identifier as the remove call saw it, and its pointer.
    std::string removedText;
    const void* removedPointer = nullptr;
    bool removedNull = false;
    double hitX = 0;
    double hitY = 0;
    uint64_t hitTypes = 0;
    // Clip planes sent, as (near, far).
    std::vector<std::pair<float, float>> clipPlanes;
    bool worldTrackingSupported = false;
    bool orientationTrackingSupported = false;
    // The texture handles the getter answers; each answer with a texture adds a hold, each release
    // of one takes it back.
    VorunARTextureHandles textures{};
    int textureHolds = 0;
    int textureReleases = 0;
    // Each engine log entry as (log type, text); onLog, when set, hears each too.
    std::vector<std::pair<int32_t, std::string>> logs;
    std::function<void(int32_t, const std::string&)> onLog;
    // Blend shapes the reader reports: (name, weight).
    std::vector<std::pair<std::string, float>> blendShapes;

    static ARSessionTestBridge& Get();
    // Registers the functions (once) and clears the record.
    static void Install();
    // Registers stand-ins of engine calls, each (full signature, function).
    static void AddInternalCalls(std::initializer_list<std::pair<const char*, const void*>> calls);
    // A valid hit on a plane within its extent (type 16) whose world transform is the translation.
    static VorunARHitTestResultRecord PlaneHitAt(float x, float y, float z);

    VorunARFrameCallback Frame() const { return reinterpret_cast<VorunARFrameCallback>(callbacks.at(0)); }
    VorunARFrameCallback TrackingChanged() const { return reinterpret_cast<VorunARFrameCallback>(callbacks.at(4)); }
    VorunARPlaneAnchorCallback PlaneAdded() const
    {
        return reinterpret_cast<VorunARPlaneAnchorCallback>(callbacks.at(5));
    }
};
