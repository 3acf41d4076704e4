#pragma once
// Where a system's solutions go: its two output textures (irradiance, then the directional
// output, which may be null) and the flags the worker raises after each solve. The engine owns
// it; it is released through the update manager after the system stops using it.
#include "Platform/Enlighten/EnlightenGpuTexture.h"

#include <atomic>
#include <mutex>

namespace Enlighten
{
class SystemSolutionSpace
{
  public:
    SystemSolutionSpace(IGpuTexture* irradiance, IGpuTexture* directional, int32_t outputFormat)
        : m_Outputs{irradiance, directional}, m_OutputFormat(outputFormat)
    {
    }

    // Main thread: whether a solve finished since the last CompleteSolution.
    bool HasNewSolution() const { return m_NewSolution.load(std::memory_order_acquire); }
    void CompleteSolution() { m_NewSolution.store(false, std::memory_order_release); }
    // Whether the last solve wrote valid data to that output.
    bool GetOutputWritten(bool directional) const
    {
        return m_Written[directional ? 1 : 0].load(std::memory_order_acquire);
    }
    // Held by the worker while it writes texels; the engine holds it while it reads them.
    std::mutex& GetOutputMutex() { return m_OutputMutex; }

    IGpuTexture* GetOutput(bool directional) const { return m_Outputs[directional ? 1 : 0]; }
    int32_t GetOutputFormat() const { return m_OutputFormat; }

    // Worker thread, after writing.
    void Publish(bool irradianceWritten, bool directionalWritten)
    {
        m_Written[0].store(irradianceWritten, std::memory_order_release);
        m_Written[1].store(directionalWritten, std::memory_order_release);
        m_NewSolution.store(true, std::memory_order_release);
    }

  private:
    IGpuTexture* m_Outputs[2];
    int32_t m_OutputFormat;
    std::atomic<bool> m_NewSolution{false};
    std::atomic<bool> m_Written[2]{false, false};
    std::mutex m_OutputMutex;
};
} // namespace Enlighten
