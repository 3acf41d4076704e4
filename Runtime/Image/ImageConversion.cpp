/*
 * Finds the kernel for a format pair by turning each format into a list position and indexing a
 * table, with an empty reference as the failure result. A float-to-byte entry that has a block
 * kernel is wrapped instead: the reference then carries RunBlockedKernel and the entry, and
 * running it splits the row between the two kernels.
 */
#include "Runtime/Image/ImageConversion.h"

#include "Runtime/Image/PixelFormatLists.h"

PixelKernelRef FindConversionKernel(TextureFormat source, TextureFormat destination, const ConversionTable& table)
{
    int32_t row = FindFormatInList(source, table.sourceList, table.sourceCount);
    int32_t column = FindFormatInList(destination, table.destinationList, table.destinationCount);
    if (row < 0 || column < 0)
        return {};
    return table.entries[row * table.destinationCount + column];
}

PixelKernelRef FindFloatToByteKernel(TextureFormat source)
{
    int32_t index = GetFloatFormatIndex(source);
    if (index < 0)
        return {};
    const FloatToByteEntry& entry = GetFloatToByteEntry(index);
    // The entry's address becomes userData, so the entry must outlive the returned reference.
    if (entry.blockKernel != nullptr)
        return PixelKernelRef{&RunBlockedKernel, &entry};
    return entry.kernel;
}

PixelKernelRef FindByteToFloatKernel(TextureFormat source, TextureFormat destination)
{
    int32_t index = GetFloatFormatIndex(destination);
    if (source != kTexFormatARGB32 || index < 0)
        return {};
    return GetByteToFloatKernel(index);
}

void RunBlockedKernel(const PixelRowJob& job, const void* userData)
{
    const FloatToByteEntry& entry = *static_cast<const FloatToByteEntry*>(userData);
    // Needs a nonzero blockSize; the field's default of 0 is only usable in an entry without a
    // block kernel.
    uint64_t blocks = job.pixelCount / entry.blockSize;
    if (blocks <= 1)
    {
        entry.kernel.Run(job);
        return;
    }
    PixelRowJob blockJob = job;
    // With a block size of 4 and 10 pixels, 8 go to the block kernel and the plain one gets the
    // last 2.
    blockJob.pixelCount = blocks * entry.blockSize;
    entry.blockKernel(blockJob, entry.kernel.userData);

    PixelRowJob rest = job;
    rest.pixelCount = job.pixelCount - blockJob.pixelCount;
    rest.source += blockJob.pixelCount * job.sourceBytesPerPixel;
    rest.destination += blockJob.pixelCount * job.destinationBytesPerPixel;
    if (rest.pixelCount != 0)
        entry.kernel.Run(rest);
}
