#pragma once
// Base of compiled GPU programs. Each device derives its own program classes and sets the kind
// by which it recognises them.
#include "Runtime/Allocator/dynamic_array.h"

#include <cstdint>

class GpuProgramParameters;

class GpuProgram
{
  public:
    GpuProgram() = default;
    virtual ~GpuProgram() = default;
    GpuProgram(const GpuProgram&) = delete;
    GpuProgram& operator=(const GpuProgram&) = delete;

    virtual bool IsSupported() const { return !m_NotSupported; }

    int32_t GetKind() const { return m_Kind; }

  protected:
    int32_t m_Kind = -1;
    bool m_NotSupported = false;
    uint32_t m_VertexChannelMask = 0;
};

// What the shader system hands the device with a program's source, and what it gets back. The
// threaded worker carries its address as the creation request's 64-bit argument.
class GpuProgramCreationRecord
{
  public:
    GpuProgramCreationRecord() = default;
    GpuProgramCreationRecord(const GpuProgramCreationRecord&) = delete;
    GpuProgramCreationRecord& operator=(const GpuProgramCreationRecord&) = delete;

    GpuProgramParameters* parameters = nullptr;
    const char* shaderName = nullptr;
    int32_t channelMask = -1;
    bool extensionHandlesProgram = false;
};

// The device-independent factory: the program for a program type on the real device, or null.
// No device program classes are registered yet, so every type gives null.
GpuProgram* CreateGpuProgram(int32_t programType, const dynamic_array<uint8_t>& source,
                             GpuProgramCreationRecord& record);
