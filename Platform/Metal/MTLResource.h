#pragma once
// What buffers and textures share: a label and the validation errors the stand-in reports. Metal
// stops a process on a validation error; the stand-in counts it, keeps the last message and
// leaves the call without effect, so tests can check that the device never trips one.
#include "Platform/Metal/MetalObject.h"

#include <string>

struct MTLRange
{
    uint64_t location;
    uint64_t length;
};

class MTLResource : public MetalObject
{
  public:
    const std::string& label() const { return m_Label; }
    void setLabel(const std::string& label) { m_Label = label; }

  private:
    std::string m_Label;
};

// Reports a validation error (counted process-wide).
void MetalReportValidationError(const std::string& message);
int32_t MetalValidationErrorCount();
std::string MetalLastValidationError();
void MetalResetValidationErrors();
