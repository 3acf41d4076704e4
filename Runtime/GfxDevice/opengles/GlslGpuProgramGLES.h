#pragma once
// The OpenGL ES device's GPU program: one linked GLSL program made from a text that holds all
// stages in "#ifdef VERTEX" ... blocks. Construction splits, compiles, links and reflects it into
// the creation record's new parameters; programs whose text carries the instancing guard are
// rebuilt on demand for other instancing array sizes (one variant per size). Used by the thread
// that owns the device.
#include "Runtime/GfxDevice/GpuProgram.h"
#include "Runtime/GfxDevice/opengles/GlslReflectionGLES.h"
#include "Runtime/GfxDevice/opengles/LooseUniformCacheGLES.h"
#include "Runtime/Math/Matrix4x4.h"
#include "Runtime/Utilities/EngineString.h"

#include <cstdint>
#include <string_view>
#include <vector>

class CallLayerGLES;
struct DeviceStateGLES;
struct GraphicsCaps;

enum GlslStage : int32_t
{
    kGlslStageVertex = 0,
    kGlslStageFragment = 1,
    kGlslStageGeometry = 2,
    kGlslStageHull = 3,
    kGlslStageDomain = 4,
    kGlslStageCount = 5,
};

// The stages of a combined text, in GlslStage order, each the common text plus its block,
// trimmed; empty for absent stages.
struct GlslProgramStages
{
    EngineString stages[kGlslStageCount];
};
GlslProgramStages SplitGlslProgramStages(const EngineString& source);

// The OR of the numbers behind every "HLSLcc_ClipDistances_" of a vertex text.
uint32_t ParseGlslClipDistanceMask(std::string_view vertexSource);

// The stage text of an instancing variant: the size's define before the guard at guardOffset.
EngineString InsertInstancingArraySize(const EngineString& stage, int32_t guardOffset, uint32_t arraySize);

struct GlslProgramVariant
{
    uint32_t instancingArraySize = 0;
    uint32_t program = 0;
    uint32_t stamp = 0;
    dynamic_array<int32_t> locations;
    int32_t builtinMatrixLocations[kBuiltinMatrixNumberCount] = {-1, -1, -1, -1, -1, -1};
    // The world matrix this program last received from the device, valid for the device's
    // upload generation it was stored with (0: none): an equal matrix is not sent again.
    Matrix4x4f uploadedWorld;
    uint32_t uploadedWorldGeneration = 0;
};

class GlslGpuProgramGLES : public GpuProgram
{
  public:
    static constexpr int32_t kImplementationGlsl = 6;
    // Flag of the creation record: keep the uniform list.
    static constexpr uint32_t kKeepUniformListFlag = 0x4000000;

    GlslGpuProgramGLES(CallLayerGLES& layer, DeviceStateGLES& state, const GraphicsCaps& caps, std::string_view source,
                       GpuProgramCreationRecord& record);
    ~GlslGpuProgramGLES() override;

    // True when the current variant changed.
    bool SelectInstancingVariant(uint32_t arraySize);
    // Before each draw: the variant for the array size current, the changed loose uniforms sent.
    void ApplyForDraw(uint32_t stamp, const GpuProgramParameters& parameters, uint32_t instancingArraySize);
    void SetName(const char* name);

    bool HasVariants() const { return !m_Variants.empty(); }
    size_t GetVariantCount() const { return m_Variants.size(); }
    const GlslProgramVariant& GetCurrentVariant() const { return m_Variants[static_cast<size_t>(m_CurrentVariant)]; }
    GlslProgramVariant& GetCurrentVariant() { return m_Variants[static_cast<size_t>(m_CurrentVariant)]; }
    uint32_t GetGLProgram() const { return HasVariants() ? GetCurrentVariant().program : 0; }
    bool HasStage(int32_t stage) const { return m_HasStage[stage]; }
    // Engine primitive type of the geometry stage's input.
    int32_t GetGeometryInputPrimitive() const { return m_GeometryInput; }
    int32_t GetPatchVertexCount() const { return m_PatchVertexCount; }
    uint32_t GetClipDistanceMask() const { return m_ClipDistanceMask; }
    const GlslUniformList& GetUniformList() const { return m_UniformList; }
    LooseUniformCacheGLES& GetLooseUniformCache() { return m_LooseUniforms; }

  private:
    bool Build(std::string_view source, GpuProgramCreationRecord& record);
    bool ReadStageInfo(uint32_t program);
    void ApplyVariant(const GlslProgramVariant& variant);
    void FindVariantLocations(GlslProgramVariant& variant) const;
    bool HasTessellation() const { return m_HasStage[kGlslStageHull] || m_HasStage[kGlslStageDomain]; }
    void DeleteVariants();

    CallLayerGLES& m_Layer;
    DeviceStateGLES& m_State;
    const GraphicsCaps& m_Caps;
    std::vector<GlslProgramVariant> m_Variants;
    int32_t m_CurrentVariant = -1;
    // Kept only when a stage holds the instancing guard.
    GlslProgramStages m_Sources;
    int32_t m_GuardOffsets[kGlslStageCount] = {-1, -1, -1, -1, -1};
    bool m_KeepsSources = false;
    EngineString m_DebugName;
    GlslUniformList m_UniformList;
    bool m_HasStage[kGlslStageCount] = {};
    int32_t m_GeometryInput = 0;
    int32_t m_PatchVertexCount = 0;
    LooseUniformCacheGLES m_LooseUniforms;
    uint32_t m_ClipDistanceMask = 0;
};

// Makes a GL program current with its tessellation, patch size and clip distances; the vertex
// input is applied again afterwards (attribute locations belong to the program).
void ApplyGlslProgram(CallLayerGLES& layer, DeviceStateGLES& state, uint32_t program, bool hasTessellation,
                      int32_t patchVertexCount, uint32_t clipDistanceMask);

// The maker the device installs: a program on gCallLayerGLES and gDeviceStateGLES.
GpuProgram* MakeGlslGpuProgramGLES(const dynamic_array<uint8_t>& source, GpuProgramCreationRecord& record);
