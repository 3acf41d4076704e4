/*
 * Creates, destroys and reads float images in the kit's memory, setting the image's fields only
 * after a complete read.
 */
#include "Runtime/GI/Enlighten/GIFloatImage.h"

#include "Platform/Enlighten/GeoMemory.h"
#include "Runtime/Utilities/StoredCount.h"

#include <new>

GIFloatImage* CreateGIFloatImage()
{
    void* memory = Geo::AlignedMalloc(sizeof(GIFloatImage), 8, "GIFloatImage");
    return memory != nullptr ? new (memory) GIFloatImage() : nullptr;
}

void DestroyGIFloatImage(GIFloatImage* image)
{
    if (image == nullptr)
        return;
    Geo::AlignedFree(image->pixels, "GIFloatImage pixels");
    Geo::AlignedFree(image, "GIFloatImage");
}

bool ReadGIFloatImage(Geo::IGeoStream& stream, GIFloatImage& image)
{
    // Frees the previous pixels, so the image passed in must be initialised: its pointer is null
    // or from this allocator.
    Geo::AlignedFree(image.pixels, "GIFloatImage pixels");
    image = GIFloatImage{};
    int32_t size[2];
    if (stream.Read(size, sizeof(size), 1) != 1 || size[0] < 0 || size[1] < 0)
        return false;
    // Multiplied in 64 bits: two int32 sizes give less than 2^62, which also fits the signed count
    // below.
    const uint64_t count = uint64_t(size[0]) * uint64_t(size[1]);
    if (!CountFitsInBytes(int64_t(count), sizeof(float), stream.GetBytesLeft()))
        return false;
    if (count > 0)
    {
        auto* pixels =
            static_cast<float*>(Geo::AlignedMalloc(size_t(count) * sizeof(float), 16, "GIFloatImage pixels"));
        // Handles a refused allocation and a short read alike; the image is still 0 x 0.
        if (pixels == nullptr || stream.Read(pixels, size_t(count) * sizeof(float), 1) != 1)
        {
            Geo::AlignedFree(pixels, "GIFloatImage pixels");
            return false;
        }
        image.pixels = pixels;
    }
    image.width = size[0];
    image.height = size[1];
    return true;
}
