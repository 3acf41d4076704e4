// The OpenGL ES device's program binding: the bound GLSL program, its parameter values and the
// parameter-generation counter that stamps them.
#include "Runtime/GfxDevice/opengles/GfxDeviceGLES.h"

#include "Runtime/GfxDevice/GpuProgram.h"
#include "Runtime/GfxDevice/opengles/GlslGpuProgramGLES.h"
#include "Runtime/GfxDevice/opengles/GlslParameterValuesGLES.h"
#include "Runtime/Primitives/VorunAssert.h"
#include "Runtime/Shaders/ShaderPropertySheet.h"

namespace
{
// Stage slot of the GL ES program among the programs a pass binds.
constexpr int32_t kProgramSlot = 1;

// Checks the implementation tag before the static_cast, so a null program or one of another kind
// gives null, which callers treat as no GLSL program. The const is cast away because callers
// rename the program or apply values to it.
GlslGpuProgramGLES* AsGlsl(const GpuProgram* program)
{
    if (program == nullptr || program->GetImplementation() != GlslGpuProgramGLES::kImplementationGlsl)
        return nullptr;
    return const_cast<GlslGpuProgramGLES*>(static_cast<const GlslGpuProgramGLES*>(program));
}
} // namespace

void GfxDeviceGLES::SetShadersThreadable(const GpuProgram* const* programs,
                                         const GpuProgramParameters* const* parameters,
                                         const uint8_t* const* parameterBuffers)
{
    GlslGpuProgramGLES* program = programs != nullptr ? AsGlsl(programs[kProgramSlot]) : nullptr;
    const GpuProgramParameters* list = parameters != nullptr ? parameters[kProgramSlot] : nullptr;
    // Cleared before the early return, so the previous program's uniform buffers do not stay bound
    // when nothing replaces it.
    m_State.uniformBuffers.ClearBindings();
    if (program == nullptr || list == nullptr)
    {
        // Program and parameter list are set and cleared as a pair.
        m_BoundProgram = nullptr;
        m_BoundParameters = nullptr;
        return;
    }
    m_BoundProgram = program;
    // The list is kept by pointer and used again by SetShaderPropertiesCopied, so it has to live
    // as long as it stays bound.
    m_BoundParameters = list;
    const uint8_t* values = parameterBuffers != nullptr ? parameterBuffers[kProgramSlot] : nullptr;
    ApplyGlslParameterValues(*program, m_ParameterGeneration, *list, values, true, m_State.uniformBuffers, *this);
    // Advances after the values were applied: if this call used generation 7, the next one uses 8.
    ++m_ParameterGeneration;
}

void GfxDeviceGLES::SetShaderPropertiesCopied(const ShaderPropertySheet& properties)
{
    VORUN_ASSERT_RENDER_THREAD();
    // A sheet that arrives while no program is bound is dropped and not kept for a later bind.
    if (properties.IsEmpty() || m_BoundProgram == nullptr || m_BoundParameters == nullptr)
        return;
    m_PropertyValues.clear();
    m_BoundParameters->PrepareValues(properties, m_PropertyValues);
    ApplyGlslParameterValues(*m_BoundProgram, m_ParameterGeneration, *m_BoundParameters, m_PropertyValues.data(), false,
                             m_State.uniformBuffers, *this);
    ++m_ParameterGeneration;
}

bool GfxDeviceGLES::IsShaderActive(int32_t shaderStage) const
{
    VORUN_ASSERT_RENDER_THREAD();
    if (m_BoundProgram == nullptr)
        return false;
    // Device stages: 1 vertex, 2 fragment, 3 geometry, 4 hull, 5 domain.
    constexpr int32_t kStages[] = {
        -1, kGlslStageVertex, kGlslStageFragment, kGlslStageGeometry, kGlslStageHull, kGlslStageDomain};
    // Keeps the index inside the table. Stage 3 maps to geometry, while 0 and 6 give false, so the
    // -1 filler is never passed to HasStage.
    if (shaderStage < 1 || shaderStage >= static_cast<int32_t>(std::size(kStages)))
        return false;
    return m_BoundProgram->HasStage(kStages[shaderStage]);
}

void GfxDeviceGLES::DestroyGpuProgram(GpuProgram* program)
{
    VORUN_ASSERT_RENDER_THREAD();
    // The bound pointers are dropped before the delete. Otherwise IsShaderActive or the next
    // property sheet would reach into freed memory. Deleting a null program does nothing.
    if (program != nullptr && program == m_BoundProgram)
    {
        m_BoundProgram = nullptr;
        m_BoundParameters = nullptr;
    }
    delete program;
}

void GfxDeviceGLES::SetGpuProgramName(GpuProgram* program, const char* name)
{
    VORUN_ASSERT_RENDER_THREAD();
    // Programs of another implementation are left as they are.
    if (GlslGpuProgramGLES* glsl = AsGlsl(program))
        glsl->SetName(name);
}
