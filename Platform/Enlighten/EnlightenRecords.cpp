/*
 * Frees a payload, then resets its block so that no stale pointer remains.
 */
#include "Platform/Enlighten/EnlightenRecords.h"

#include "Platform/Enlighten/GeoMemory.h"

namespace Enlighten
{
void FreeDataBlock(DataBlock& block)
{
    Geo::AlignedFree(block.m_Data, "DataBlock");
    block = DataBlock{};
}
} // namespace Enlighten
