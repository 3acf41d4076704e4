#pragma once
// The threaded client's display list: a copy of the recorded commands (ending with the end
// marker), the patches that tell where recorded shader values go, and the shader-stage and
// stencil state the recorded commands leave behind. Playing it resolves the patched values from
// the patch source and the device's built-in values; threaded, the values travel behind the call
// command and the render thread writes them into the block before it replays it, otherwise they
// are written in place and the list is replayed at once.
#include "Runtime/GfxDevice/GfxDeviceTypes.h"
#include "Runtime/GfxDevice/GfxDisplayList.h"
#include "Runtime/GfxDevice/GpuProgramParameters.h"

#include <cstdint>

struct DisplayListContext;
class ThreadedStreamBuffer;

class ThreadedDisplayList : public GfxDisplayList
{
  public:
    using Patches = GpuProgramParameters::DeferredPatches;

    // Copies the recorded bytes and the context's patches and shader state.
    ThreadedDisplayList(MemLabelId label, const void* data, uint32_t size, const DisplayListContext& context);
    ~ThreadedDisplayList() override;

    void Call(const ShaderPropertySheet* patchSource) override;

    // The bytes of every patch, list by list, as Call writes them behind the call command.
    void WritePatchValues(ThreadedStreamBuffer& stream, const ShaderPropertySheet* patchSource) const;
    // The render thread's twin: the values into the block.
    void ReadPatchValues(ThreadedStreamBuffer& stream);
    void PatchInPlace(const ShaderPropertySheet* patchSource);

    const uint8_t* GetData() const { return m_Data.data(); }
    uint32_t GetSize() const { return static_cast<uint32_t>(m_Data.size()); }
    const Patches& GetPatches() const { return m_Patches; }
    bool GetShadersSet() const { return m_ShadersSet; }
    const bool* GetStageActive() const { return m_StageActive; }
    int32_t GetStencilRef() const { return m_StencilRef; }

  private:
    dynamic_array<uint8_t> m_Data;
    Patches m_Patches;
    bool m_ShadersSet = false;
    bool m_StageActive[kShaderTypeCount] = {};
    int32_t m_StencilRef = 0;
};
