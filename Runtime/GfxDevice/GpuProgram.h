#pragma once
// Compiled GPU programs as the device uses them: one shader stage, or on GL ES one linked program.
// The base is device-independent; each device derives its own programs. Programs are created on
// the render thread through GfxDevice::CreateGpuProgram and belong to the caller, who destroys
// them with GfxDevice::DestroyGpuProgram.
#include "Runtime/Allocator/dynamic_array.h"
#include "Runtime/GfxDevice/GfxDeviceTypes.h"
#include "Runtime/GfxDevice/GpuProgramParameters.h"
#include "Runtime/Utilities/EngineString.h"

#include <cstdint>

inline constexpr int kVertexChannelMapSize = 12;

// Stage words a program carries; -1 until a subclass sets one.
enum GpuProgramStage : int32_t
{
    kGpuProgramStageNone = -1,
    kGpuProgramStageVertex = 1,
    kGpuProgramStageFragment = 2,
    kGpuProgramStageVertexAndFragment = 6,
};

class GpuProgram
{
  public:
    GpuProgram();
    virtual ~GpuProgram() = default;
    GpuProgram(const GpuProgram&) = delete;
    GpuProgram& operator=(const GpuProgram&) = delete;

    virtual bool IsSupported() const { return !m_NotSupported; }

    int32_t GetStage() const { return m_Stage; }
    int32_t GetImplementation() const { return m_Implementation; }
    int32_t GetVertexChannelMask() const { return m_VertexChannelMask; }
    const int32_t* GetChannelMap() const { return m_ChannelMap; }
    // What the factory gives a Metal program from the creation record; pipelines read it.
    void SetVertexInputs(int32_t channelMask, const int32_t* channelMap);

  protected:
    int32_t m_Stage;
    bool m_NotSupported;
    // 2 for Metal programs; 1 for the base and the placeholder.
    int32_t m_Implementation;
    // Bit i: vertex channel i feeds the program.
    int32_t m_VertexChannelMask;
    // Entry i: the program input vertex channel i feeds, -1 for none.
    int32_t m_ChannelMap[kVertexChannelMapSize];
};

// Stands for a Metal vertex program whose source is empty.
class GpuProgramDummyMetal : public GpuProgram
{
};

// What the shader system hands the device with a program's source, and what it gets back. The
// threaded worker carries its address as the creation request's 64-bit argument.
class GpuProgramCreationRecord
{
  public:
    GpuProgramCreationRecord();
    ~GpuProgramCreationRecord();
    GpuProgramCreationRecord(const GpuProgramCreationRecord&) = delete;
    GpuProgramCreationRecord& operator=(const GpuProgramCreationRecord&) = delete;

    // For devices that build the parameters themselves; at most once per record.
    GpuProgramParameters* AttachNewParameters();

    // Owned; null unless the device attached parameters.
    GpuProgramParameters* parameters;
    // Filled by the parameter builders with every plain property name they meet; the caller sets it.
    PropertyNameSet* propertyNames;
    const EngineString* shaderName;
    // In: from the shader's bind channels (-1 when none). GL ES writes back the mask it found.
    int32_t channelMask;
    // Left for the caller to fill.
    int32_t channelMap[kVertexChannelMapSize];
    GpuProgramParameters inlineParameters;
    uint64_t keywords[4];
    // Bit 0x4000000: the GL ES program keeps the active-uniform indices of its reflection.
    uint32_t flags;
    // A shader-compiler extension claims the program type.
    bool extensionHandlesProgram;
};

// The device programs live with their devices, which depend on this library: each device unit
// installs its maker at start-up, and until then the factory gets null for those types.
using GlslGpuProgramMaker = GpuProgram* (*)(const dynamic_array<uint8_t>& source, GpuProgramCreationRecord& record);
using MetalGpuProgramMaker = GpuProgram* (*)(int32_t programType, const dynamic_array<uint8_t>& source);
void SetGlslGpuProgramMaker(GlslGpuProgramMaker maker);
void SetMetalGpuProgramMaker(MetalGpuProgramMaker maker);

// A GL ES program built from the source and the record; null while no GL ES maker is installed.
GpuProgram* CreateGlslGpuProgramGLES(const dynamic_array<uint8_t>& source, GpuProgramCreationRecord& record);
// A Metal program of type 23 or 24; null while no Metal maker is installed.
GpuProgram* CreateGpuProgramMetal(int32_t programType, const dynamic_array<uint8_t>& source);

// The device-independent factory, the base of GfxDevice::CreateGpuProgram: the program for a
// program type on a device of the given renderer, or null. Render thread.
GpuProgram* CreateGpuProgram(GfxDeviceRenderer renderer, int32_t programType, const dynamic_array<uint8_t>& source,
                             GpuProgramCreationRecord& record);

// True when the type is a known one that the main device cannot create, so the shader system
// skips the variant without trying and without a message.
bool IsGpuProgramTypeUnavailable(int32_t programType);
