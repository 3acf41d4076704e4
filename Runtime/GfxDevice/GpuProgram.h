#pragma once
// Base of compiled GPU programs. Each device derives its own program classes and sets the kind
// by which it recognises them.
#include <cstdint>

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
