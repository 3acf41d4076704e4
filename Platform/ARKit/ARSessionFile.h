#pragma once
// A session played from a JSON session file of ours (the format is in README.md): the frames
// with their camera, image, light and feature points; plane and face anchor changes;
// interruptions and a failure. Each image is decoded once at load into the buffer the frames
// share. The player installs the file it was given; without one no tracking is supported.
// Loading on any thread; the installed file is read on the main thread.
#include "Platform/ARKit/ARKitTypes.h"
#include "Platform/CoreVideo/CVPixelBuffer.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

struct ARSessionFileFrame
{
    double time = 0.0;
    simd_float4x4 transform = matrix_identity_float4x4;
    // fx, fy, cx, cy in pixels of the image.
    float intrinsics[4] = {};
    ARTrackingState trackingState = 0;
    ARTrackingStateReason trackingStateReason = 0;
    // Shared by every frame that names the same file.
    CVPixelBufferRef image;
    bool hasLight = false;
    double ambientIntensity = 0.0;
    double ambientColorTemperature = 0.0;
    bool hasPoints = false;
    std::vector<simd_float3> points;
};

enum class ARSessionFileAnchorChange : int32_t
{
    Added,
    Updated,
    Removed,
};

struct ARSessionFileAnchorEvent
{
    double time = 0.0;
    ARSessionFileAnchorChange change = ARSessionFileAnchorChange::Added;
    bool face = false;
    // The file's own name of the anchor; the session gives it a UUID when it is added.
    std::string name;
    simd_float4x4 transform = matrix_identity_float4x4;
    ARPlaneAnchorAlignment alignment = ARPlaneAnchorAlignmentHorizontal;
    simd_float3 center;
    simd_float3 extent;
};

struct ARSessionFileInterruption
{
    double start = 0.0;
    double end = 0.0;
};

struct ARSessionFile
{
    std::string path;
    bool worldTrackingSupported = true;
    bool orientationTrackingSupported = true;
    // In time order (the file's order for equal times).
    std::vector<ARSessionFileFrame> frames;
    std::vector<ARSessionFileAnchorEvent> anchorEvents;
    std::vector<ARSessionFileInterruption> interruptions;
    bool fails = false;
    double failureTime = 0.0;
    std::string failureDescription;
};

// Limits a file is held to; beyond them it is refused.
inline constexpr size_t kARSessionFileMaxFrames = 100000;
inline constexpr size_t kARSessionFileMaxPoints = 100000;
inline constexpr size_t kARSessionFileMaxEvents = 100000;
inline constexpr uint32_t kARSessionFileMaxImageSide = 8192;
// Seconds; later times are refused, so a wait on the clock stays within its range.
inline constexpr double kARSessionFileMaxTime = 1.0e6;

// Parses the text; images are read relative to `folder`. On failure returns null and sets the
// reason (one line, without the file's name).
std::shared_ptr<const ARSessionFile> ParseARSessionFile(const char* text, size_t size, const std::string& folder,
                                                        std::string* error);
// Reads and parses the file; images are read relative to its folder.
std::shared_ptr<const ARSessionFile> LoadARSessionFile(const std::string& path, std::string* error);

// The file sessions play; null uninstalls it.
void SetInstalledARSessionFile(std::shared_ptr<const ARSessionFile> file);
std::shared_ptr<const ARSessionFile> GetInstalledARSessionFile();
