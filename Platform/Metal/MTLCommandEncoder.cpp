/*
 * Keeps the call record that concrete encoders write to through Record, and closes it when the
 * encoder ends. Record is the one gate: after the end it reports an error and stores nothing, so
 * callers test its result before changing their own state. endEncoding passes the same gate, then
 * tells the command buffer that the encoder is finished.
 */
#include "Platform/Metal/MTLCommandEncoder.h"

#include "Platform/Metal/MTLCommandBuffer.h"
#include "Platform/Metal/MTLResource.h"

void MTLCommandEncoder::endEncoding()
{
    if (!Record("endEncoding"))
        return;
    // The hook runs while m_Ended is still false, so an override can still record calls.
    OnEndEncoding();
    m_Ended = true;
    m_CommandBuffer->EncoderEnded(this);
}

bool MTLCommandEncoder::Record(const char* selector, std::initializer_list<int64_t> arguments,
                               std::initializer_list<const void*> objects)
{
    if (m_Ended)
    {
        MetalReportValidationError(std::string(selector) + " on an encoder that has ended");
        return false;
    }
    m_Calls.push_back({selector, arguments, objects});
    return true;
}

int32_t MTLCommandEncoder::CountCalls(const std::string& selector) const
{
    int32_t count = 0;
    for (const MetalRecordedCall& call : m_Calls)
        count += call.selector == selector ? 1 : 0;
    return count;
}

// The pointer goes into m_Calls, so a later Record can invalidate it when the vector grows.
const MetalRecordedCall* MTLCommandEncoder::LastCall(const std::string& selector) const
{
    for (auto it = m_Calls.rbegin(); it != m_Calls.rend(); ++it)
        if (it->selector == selector)
            return &*it;
    return nullptr;
}
