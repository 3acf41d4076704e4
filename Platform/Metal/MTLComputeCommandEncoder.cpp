/*
 * Implements the compute calls that need more than a plain Record: inline bytes and the two kinds
 * of dispatch. A dispatch first checks for a pipeline state and then records itself, and it is
 * counted only when both succeed.
 */
#include "Platform/Metal/MTLComputeCommandEncoder.h"

#include "Platform/Metal/MTLResource.h"

#include <cstring>
#include <vector>

bool MTLComputeCommandEncoder::CheckDispatchable(const char* selector)
{
    if (m_PipelineState)
        return true;
    MetalReportValidationError(std::string(selector) + " without a compute pipeline state");
    return false;
}

void MTLComputeCommandEncoder::setBytes(const void* bytes, uint64_t length, uint64_t index)
{
    if (!Record("setBytes:length:atIndex:", {static_cast<int64_t>(length), static_cast<int64_t>(index)}))
        return;
    // The words follow the length and index, so tests can read what the kernel would get.
    std::vector<int64_t>& arguments = LastRecordedArguments();
    // A 12-byte constant block ends up as five arguments: length, index and three words. A tail
    // shorter than four bytes adds no word, so a length of 10 gives two.
    for (uint64_t at = 0; at + 4 <= length; at += 4)
    {
        uint32_t word;
        // memcpy reads the word without requiring the caller's bytes to be aligned.
        std::memcpy(&word, static_cast<const uint8_t*>(bytes) + at, 4);
        // The word is unsigned when widened, so 0xFFFFFFFF is stored as 4294967295 and not as -1.
        arguments.push_back(word);
    }
}

void MTLComputeCommandEncoder::dispatchThreadgroups(MTLSize groups, MTLSize threadsPerGroup)
{
    static const char* const kSelector = "dispatchThreadgroups:threadsPerThreadgroup:";
    // The pipeline check short-circuits, so a refused dispatch reports one error, not two, and
    // leaves no record.
    if (CheckDispatchable(kSelector) &&
        Record(kSelector, {static_cast<int64_t>(groups.width), static_cast<int64_t>(groups.height),
                           static_cast<int64_t>(groups.depth), static_cast<int64_t>(threadsPerGroup.width),
                           static_cast<int64_t>(threadsPerGroup.height), static_cast<int64_t>(threadsPerGroup.depth)}))
        ++m_DispatchCount;
}

void MTLComputeCommandEncoder::dispatchThreadgroupsWithIndirectBuffer(MTLBuffer* indirectBuffer,
                                                                      uint64_t indirectBufferOffset,
                                                                      MTLSize threadsPerGroup)
{
    static const char* const kSelector = "dispatchThreadgroupsWithIndirectBuffer:indirectBufferOffset:"
                                         "threadsPerThreadgroup:";
    // The group counts would come from the buffer, so the record holds the offset, the three
    // threads-per-group sizes and the buffer's address.
    if (CheckDispatchable(kSelector) &&
        Record(kSelector,
               {static_cast<int64_t>(indirectBufferOffset), static_cast<int64_t>(threadsPerGroup.width),
                static_cast<int64_t>(threadsPerGroup.height), static_cast<int64_t>(threadsPerGroup.depth)},
               {indirectBuffer}))
        ++m_DispatchCount;
}
