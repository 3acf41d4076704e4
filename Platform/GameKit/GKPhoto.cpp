/*
 * Reads a PNG file's bytes, takes its size from the header and posts image completions to the main
 * queue. GKPhotoComplete gathers completions in one shared list until as many wait as the store's
 * image order has entries, then posts them in that order. GKPhotoForgetWaiting empties the list
 * when its store goes.
 */
#include "Platform/GameKit/GKPhoto.h"

#include "Platform/Dispatch/DispatchQueue.h"

#include <algorithm>
#include <fstream>
#include <iterator>

namespace
{
constexpr uint8_t kPNGSignature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};

// The highest byte comes first: 00 00 01 2C gives 256 + 44 = 300.
uint32_t BigEndian32(const uint8_t* bytes)
{
    return (uint32_t(bytes[0]) << 24) | (uint32_t(bytes[1]) << 16) | (uint32_t(bytes[2]) << 8) | uint32_t(bytes[3]);
}

} // namespace

std::shared_ptr<const GKPhoto> GKPhotoFromFile(const std::string& path)
{
    std::ifstream file(path, std::ios::binary);
    if (!file)
        return nullptr;
    auto photo = std::make_shared<GKPhoto>();
    photo->png.assign(std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>());
    // The size check comes first and covers the later reads: 8 + 4 + 4 + 4 + 4 = 24 bytes.
    const std::vector<uint8_t>& png = photo->png;
    // The signature, then the IHDR chunk: length, type, width, height.
    if (png.size() < 24 || !std::equal(std::begin(kPNGSignature), std::end(kPNGSignature), png.begin()) ||
        std::string(png.begin() + 12, png.begin() + 16) != "IHDR")
        return nullptr;
    const uint32_t width = BigEndian32(&png[16]);
    const uint32_t height = BigEndian32(&png[20]);
    // A larger value would not fit the int32_t fields.
    if (width == 0 || height == 0 || width > 0x7FFFFFFFu || height > 0x7FFFFFFFu)
        return nullptr;
    photo->width = static_cast<int32_t>(width);
    photo->height = static_cast<int32_t>(height);
    return photo;
}

namespace
{
// Layer thread only (or with the layer's thread stopped), so the list needs no lock of its own.
std::vector<std::function<void()>>& Waiting()
{
    static std::vector<std::function<void()>> s_Waiting;
    return s_Waiting;
}
} // namespace

void GKPhotoForgetWaiting() { Waiting().clear(); }

void GKPhotoComplete(const GameKitStore& store, std::function<void()> completion)
{
    std::vector<std::function<void()>>& s_Waiting = Waiting();
    const std::vector<int32_t>& order = store.Data().imageOrder;
    s_Waiting.push_back(std::move(completion));
    // An empty order counts as one, so each completion is then posted at once.
    if (s_Waiting.size() < std::max<size_t>(order.size(), 1))
        return;
    // Swapping leaves the shared list empty for the next round. With the order [1, 0] the second
    // completion is posted first.
    std::vector<std::function<void()>> waiting;
    waiting.swap(s_Waiting);
    // Engine textures are made on the main thread.
    for (size_t i = 0; i < waiting.size(); ++i)
        DispatchQueue::Main().Async(std::move(waiting[order.empty() ? i : static_cast<size_t>(order[i])]));
}
