#pragma once
// Images as GameKit's photo and image loads give them: the PNG file's bytes with the size its
// header gives. Loads complete on the main run loop, in the store's "imageOrder" when it names
// one.
#include "Platform/GameKit/GameKitStore.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

struct GKPhoto
{
    int32_t width = 0;
    int32_t height = 0;
    // The file's bytes (its PNG representation).
    std::vector<uint8_t> png;
};

// The image of the file; null when it is not a PNG whose header gives a size.
std::shared_ptr<const GKPhoto> GKPhotoFromFile(const std::string& path);
// Posts a load's completion to the main run loop (layer thread). With an image order of n, the
// completions wait until n are waiting, then go in that order.
void GKPhotoComplete(const GameKitStore& store, std::function<void()> completion);
// Drops the completions still waiting for their order, which belong to the store that goes (the
// layer's thread stopped).
void GKPhotoForgetWaiting();
