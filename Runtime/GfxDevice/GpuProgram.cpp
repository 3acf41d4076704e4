/*
 * Turns a program type number, source bytes and a creation record into a program object, or null.
 * CreateGpuProgram sorts the number into GLSL, Metal, foreign or unknown and passes the first two
 * to makers that the device units install beforehand. IsGpuProgramTypeUnavailable answers from the
 * same number ranges without creating anything, so the two have to change together.
 */
#include "Runtime/GfxDevice/GpuProgram.h"

#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/GfxDevice/GfxDeviceSetup.h"
#include "Runtime/Shaders/GraphicsCaps.h"
#include "Runtime/Utilities/LogAssert.h"

#include <algorithm>
#include <atomic>

namespace
{
std::atomic<GlslGpuProgramMaker> g_GlslMaker{nullptr};
std::atomic<MetalGpuProgramMaker> g_MetalMaker{nullptr};

bool IsGLESFamily(GfxDeviceRenderer renderer)
{
    return renderer == kGfxRendererOpenGLES20 || renderer == kGfxRendererOpenGLES3x ||
           renderer == kGfxRendererOpenGLCore;
}

bool IsGLSLProgramType(int32_t programType) { return programType >= 2 && programType <= 8; }
bool IsMetalProgramType(int32_t programType) { return programType == 23 || programType == 24; }
// Numbers the compiled shader data may carry for backends that this engine does not have.
bool IsForeignProgramType(int32_t programType)
{
    return (programType >= 13 && programType <= 22) || programType == 1 || (programType >= 9 && programType <= 12) ||
           programType == 25;
}

constexpr int32_t kMetalVertexProgramType = 23;
} // namespace

GpuProgram::GpuProgram()
    : m_Stage(kGpuProgramStageNone), m_NotSupported(false), m_Implementation(1), m_VertexChannelMask(-1)
{
    std::fill(std::begin(m_ChannelMap), std::end(m_ChannelMap), -1);
}

// Copies kVertexChannelMapSize entries, so channelMap must point at 12 values or more.
void GpuProgram::SetVertexInputs(int32_t channelMask, const int32_t* channelMap)
{
    m_VertexChannelMask = channelMask;
    std::copy(channelMap, channelMap + kVertexChannelMapSize, m_ChannelMap);
}

// channelMap is left unset here; a Metal creation copies all of it, so it has to be filled before
// the record reaches CreateGpuProgram.
GpuProgramCreationRecord::GpuProgramCreationRecord()
    : parameters(nullptr), propertyNames(nullptr), shaderName(nullptr), channelMask(-1), keywords{0, 0, 0, 0}, flags(0),
      extensionHandlesProgram(false)
{
}

// Of the record's three pointers parameters alone is owned; propertyNames and shaderName stay with
// whoever set them.
GpuProgramCreationRecord::~GpuProgramCreationRecord() { delete parameters; }

GpuProgramParameters* GpuProgramCreationRecord::AttachNewParameters()
{
    // A second call frees the first object, so a pointer from an earlier call must not be kept.
    delete parameters;
    parameters = new GpuProgramParameters();
    return parameters;
}

void SetGlslGpuProgramMaker(GlslGpuProgramMaker maker) { g_GlslMaker.store(maker); }
void SetMetalGpuProgramMaker(MetalGpuProgramMaker maker) { g_MetalMaker.store(maker); }

GpuProgram* CreateGlslGpuProgramGLES(const dynamic_array<uint8_t>& source, GpuProgramCreationRecord& record)
{
    // One load serves both the test and the call, so a maker replaced in between cannot turn the
    // tested pointer into null.
    const GlslGpuProgramMaker maker = g_GlslMaker.load();
    return maker != nullptr ? maker(source, record) : nullptr;
}

GpuProgram* CreateGpuProgramMetal(int32_t programType, const dynamic_array<uint8_t>& source)
{
    const MetalGpuProgramMaker maker = g_MetalMaker.load();
    return maker != nullptr ? maker(programType, source) : nullptr;
}

GpuProgram* CreateGpuProgram(GfxDeviceRenderer renderer, int32_t programType, const dynamic_array<uint8_t>& source,
                             GpuProgramCreationRecord& record)
{
    if (IsGLSLProgramType(programType))
    {
        if (IsGLESFamily(renderer) && GetGraphicsCaps().SupportsProgramType(programType))
            return CreateGlslGpuProgramGLES(source, record);
        // A known type on the wrong renderer ends here without a message; the warning below is
        // kept for numbers that no range covers, such as 0 or 26.
        return nullptr;
    }
    if (IsMetalProgramType(programType))
    {
        if (renderer != kGfxRendererMetal)
            return nullptr;
        // Type 23 with no source gets the placeholder and does not reach the maker; type 24 with
        // no source still does.
        GpuProgram* program = programType == kMetalVertexProgramType && source.empty()
                                  ? new GpuProgramDummyMetal()
                                  : CreateGpuProgramMetal(programType, source);
        if (program != nullptr)
            program->SetVertexInputs(record.channelMask, record.channelMap);
        return program;
    }
    if (IsForeignProgramType(programType))
        return nullptr;
    WarningString("GpuProgram creation error: shader program type is unrecognised. You might have a precompiled "
                  "shader asset from an old Vorun version.");
    return nullptr;
}

bool IsGpuProgramTypeUnavailable(int32_t programType)
{
    // Without a device nothing is ruled out; creation then reports what it cannot make.
    const GfxDevice* device = GetUncheckedGfxDevice();
    if (device == nullptr || device->GetRenderer() == kGfxRendererNull)
        return false;
    const GfxDeviceRenderer renderer = device->GetRenderer();
    if (IsGLSLProgramType(programType))
        return !(IsGLESFamily(renderer) && GetGraphicsCaps().SupportsProgramType(programType));
    if (IsMetalProgramType(programType))
        return renderer != kGfxRendererMetal;
    // Unknown numbers are tried, so that creation reports them.
    return IsForeignProgramType(programType);
}
