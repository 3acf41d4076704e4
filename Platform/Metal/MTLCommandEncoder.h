#pragma once
// What every encoder shares: the record of the calls made on it (selector and integer arguments,
// objects by address), its label, and endEncoding. An encoder belongs to one command buffer,
// which allows one open encoder at a time.
#include "Platform/Metal/MetalObject.h"

#include <initializer_list>
#include <string>
#include <vector>

class MTLCommandBuffer;

struct MetalRecordedCall
{
    std::string selector;
    std::vector<int64_t> arguments;
    std::vector<const void*> objects;
};

class MTLCommandEncoder : public MetalObject
{
  public:
    explicit MTLCommandEncoder(MTLCommandBuffer* commandBuffer) : m_CommandBuffer(commandBuffer) {}

    void endEncoding();
    bool IsEnded() const { return m_Ended; }
    const std::string& label() const { return m_Label; }
    void setLabel(const std::string& label) { m_Label = label; }

    const std::vector<MetalRecordedCall>& RecordedCalls() const { return m_Calls; }
    // Calls whose selector is the given one.
    int32_t CountCalls(const std::string& selector) const;
    // The last call of the selector, or null.
    const MetalRecordedCall* LastCall(const std::string& selector) const;

  protected:
    // False (and a validation error) once the encoder has ended.
    bool Record(const char* selector, std::initializer_list<int64_t> arguments = {},
                std::initializer_list<const void*> objects = {});
    // The arguments of the call recorded last, for calls that append more (the bytes of setBytes).
    std::vector<int64_t>& LastRecordedArguments() { return m_Calls.back().arguments; }
    virtual void OnEndEncoding() {}

  private:
    MTLCommandBuffer* m_CommandBuffer;
    std::vector<MetalRecordedCall> m_Calls;
    std::string m_Label;
    bool m_Ended = false;
};
