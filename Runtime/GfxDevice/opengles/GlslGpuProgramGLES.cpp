// The GLSL GPU program of the OpenGL ES device.
#include "Runtime/GfxDevice/opengles/GlslGpuProgramGLES.h"

#include "Runtime/GfxDevice/ShaderSourceBlocks.h"
#include "Runtime/GfxDevice/opengles/CallLayerGLES.h"
#include "Runtime/GfxDevice/opengles/DeviceStateGLES.h"
#include "Runtime/GfxDevice/opengles/GlslCompileGLES.h"
#include "Runtime/Shaders/GraphicsCaps.h"
#include "Runtime/Utilities/FormatString.h"
#include "Runtime/Utilities/LogAssert.h"

#include <algorithm>
#include <cstring>

namespace
{
// Tested against the device's shader capability bits; the patch size is set only where it is
// present.
constexpr uint32_t kProgramTessellationBit = 0x20000;
// Upper bound on the texture parameters of a program, applied even when the device reports more
// units.
constexpr int32_t kMaxTextureUnits = 32;
// Searched for as plain text, so a shader has to spell the line exactly like this for its program
// to get instancing variants.
constexpr const char* kInstancingGuard = "#ifndef VORUN_RUNTIME_INSTANCING_ARRAY_SIZE";
constexpr const char* kClipDistancePrefix = "HLSLcc_ClipDistances_";
// Indexed by GlslStage, so the order has to follow that enum.
constexpr const char* kStageKeywords[kGlslStageCount] = {"VERTEX", "FRAGMENT", "GEOMETRY", "HULL", "DOMAIN"};
constexpr int32_t kProgramLabelKind = 2;

bool IsTrimmed(char c) { return c == ' ' || c == '\n' || c == '\t'; }

// Gives an empty text when there is nothing but blanks, which the callers read as an absent stage.
EngineString Trim(const EngineString& text)
{
    size_t begin = 0;
    size_t end = text.size();
    while (begin < end && IsTrimmed(text.c_str()[begin]))
        ++begin;
    while (end > begin && IsTrimmed(text.c_str()[end - 1]))
        --end;
    return EngineString(text.c_str() + begin, end - begin);
}

// Borrows the characters: the string has to outlive the view and stay unchanged meanwhile.
std::string_view View(const EngineString& text) { return std::string_view(text.c_str(), text.size()); }

// The result points into the given stages, so they must live until compiling is done. Both callers
// hold them in a local variable.
GlslStageSources SourcesOf(const GlslProgramStages& stages)
{
    return GlslStageSources{View(stages.stages[kGlslStageVertex]), View(stages.stages[kGlslStageFragment]),
                            View(stages.stages[kGlslStageGeometry]), View(stages.stages[kGlslStageHull]),
                            View(stages.stages[kGlslStageDomain])};
}

const char* NameOrUnknown(const EngineString* name)
{
    return name != nullptr && !name->empty() ? name->c_str() : "<unknown>";
}

// GL_GEOMETRY_INPUT_TYPE to the engine's primitive type; -1 for others.
int32_t PrimitiveOfGeometryInput(GLint type)
{
    switch (type)
    {
    case GL_POINTS: return 5;
    case GL_LINES: return 3;
    case GL_LINE_STRIP: return 4;
    case GL_TRIANGLES: return 0;
    case GL_TRIANGLE_STRIP: return 1;
    default: return -1;
    }
}
} // namespace

// Each pass takes one stage's blocks out of what the earlier passes left over. What remains after
// the fifth is the text common to the stages, so the stage texts can be put together only in a
// second loop.
GlslProgramStages SplitGlslProgramStages(const EngineString& source)
{
    GlslProgramStages result;
    EngineString blocks[kGlslStageCount];
    EngineString rest = source;
    for (int32_t stage = 0; stage < kGlslStageCount; ++stage)
    {
        EngineString remainder;
        blocks[stage] = ExtractIfdefBlocks(EngineString(kStageKeywords[stage]), rest, &remainder);
        rest = remainder;
    }
    for (int32_t stage = 0; stage < kGlslStageCount; ++stage)
    {
        // A block of two characters or fewer counts as absent. Without this test the common text
        // alone would turn each missing stage into a shader.
        if (blocks[stage].size() <= 2)
            continue;
        // The common text goes first, so that its directives and declarations precede the stage's
        // own code.
        EngineString text = rest;
        text += blocks[stage];
        result.stages[stage] = Trim(text);
    }
    return result;
}

// Reads the decimal number behind each occurrence of the prefix and ORs them: suffixes 3 and 4
// give 7. A prefix without digits adds 0.
uint32_t ParseGlslClipDistanceMask(std::string_view vertexSource)
{
    const size_t prefixLength = std::strlen(kClipDistancePrefix);
    uint32_t mask = 0;
    for (size_t at = vertexSource.find(kClipDistancePrefix); at != std::string_view::npos;
         at = vertexSource.find(kClipDistancePrefix, at + 1))
    {
        uint32_t number = 0;
        for (size_t digit = at + prefixLength; digit < vertexSource.size(); ++digit)
        {
            const char c = vertexSource[digit];
            if (c < '0' || c > '9')
                break;
            // Numbers past 32 bits keep their low bits' worth of meaning: clamp instead of wrapping.
            const uint32_t value = static_cast<uint32_t>(c - '0');
            // The division tests for overflow before it happens. For 429496729 followed by 5 the
            // limit is 429496729, so the result is exactly 4294967295; followed by 6 the limit
            // drops to 429496728 and the number is clamped. Further digits leave a clamped number
            // at the maximum.
            number = number > (UINT32_MAX - value) / 10 ? UINT32_MAX : number * 10 + value;
        }
        mask |= number;
    }
    return mask;
}

// With the guard at offset 16, behind "#version 300 es" and its line end, and a size of 64, the
// define becomes the second line and the guard's #ifndef then skips the shader's default. An
// offset of -1, a stage without the guard, returns the text unchanged.
EngineString InsertInstancingArraySize(const EngineString& stage, int32_t guardOffset, uint32_t arraySize)
{
    if (guardOffset < 0 || static_cast<size_t>(guardOffset) > stage.size())
        return stage;
    EngineString text(stage.c_str(), static_cast<size_t>(guardOffset));
    text += FormatString("#define VORUN_RUNTIME_INSTANCING_ARRAY_SIZE %d\n", static_cast<int32_t>(arraySize));
    text += stage.c_str() + guardOffset;
    return text;
}

void ApplyGlslProgram(CallLayerGLES& layer, DeviceStateGLES& state, uint32_t program, bool hasTessellation,
                      int32_t patchVertexCount, uint32_t clipDistanceMask)
{
    // Skips the bind when the cached program is already current. An invalid cache says nothing
    // about the GL state, so then the program is bound regardless of the name.
    if (layer.GetStateCache().program != program || !layer.IsCacheValid())
        layer.UseProgram(program, hasTessellation);
    if (hasTessellation && (GetGraphicsCaps().shaderCapabilityBits & kProgramTessellationBit) != 0)
        layer.SetPatchVertices(patchVertexCount);
    layer.SetClipDistances(clipDistanceMask);
    // Set even when the bind was skipped, so each call makes the device apply the vertex input
    // again.
    state.vertexInputDirty = true;
}

GlslGpuProgramGLES::GlslGpuProgramGLES(CallLayerGLES& layer, DeviceStateGLES& state, const GraphicsCaps& caps,
                                       std::string_view source, GpuProgramCreationRecord& record)
    : m_Layer(layer), m_State(state), m_Caps(caps), m_DebugName(MemLabelId(kMemShader))
{
    m_Implementation = kImplementationGlsl;
    // One linked program serves both the vertex and the fragment stage.
    m_Stage = kGpuProgramStageVertexAndFragment;
    // An empty text makes a program without variants: GetGLProgram answers 0 and ApplyForDraw
    // returns at once.
    if (source.empty())
        return;
    // Marked unsupported up front, so that both early returns below leave the mark in place. It is
    // cleared only at the end.
    m_NotSupported = true;
    if (!Build(source, record))
    {
        DeleteVariants();
        PrintToConsole("Note: Creation of internal variant of shader '%s' failed.\n", NameOrUnknown(record.shaderName));
        return;
    }
    // Readable only after Build has succeeded, since Build attaches the parameters to the record.
    // A program with too many textures keeps its GL objects but stays marked.
    const size_t textures = record.parameters->GetTextureParams().size();
    if (textures > static_cast<size_t>(std::min(m_Caps.maxTextureUnits, kMaxTextureUnits)))
    {
        PrintToConsole("Warning: Shader '%s' exceeds the number of texture image units, marking as unsupported.\n",
                       NameOrUnknown(record.shaderName));
        return;
    }
    m_NotSupported = false;
}

// The steps depend on each other: the stage flags and patch size must be known before the program
// is applied, and reflection fills the parameters, uniform list and locations that the rest reads.
// On false the constructor deletes whatever was created.
bool GlslGpuProgramGLES::Build(std::string_view source, GpuProgramCreationRecord& record)
{
    const GlslProgramStages stages = SplitGlslProgramStages(EngineString(source.data(), source.size()));
    bool guarded = false;
    for (int32_t stage = 0; stage < kGlslStageCount; ++stage)
    {
        // Offsets count from the start of the trimmed stage text, so they fit m_Sources and not
        // the combined source.
        const size_t at = View(stages.stages[stage]).find(kInstancingGuard);
        m_GuardOffsets[stage] = at == std::string_view::npos ? -1 : static_cast<int32_t>(at);
        guarded = guarded || at != std::string_view::npos;
    }
    if (guarded)
    {
        m_Sources = stages;
        m_KeepsSources = true;
    }
    if (m_Caps.gles.hasClipCullDistance)
        m_ClipDistanceMask = ParseGlslClipDistanceMask(View(stages.stages[kGlslStageVertex]));

    // The variant enters the list before compiling, because a failed link still hands back a
    // program name and DeleteVariants finds it there. Its array size stays 0, which marks it as
    // the reference for later variants.
    m_Variants.emplace_back();
    m_CurrentVariant = 0;
    GlslProgramVariant& variant = m_Variants.back();
    int32_t channelMask = -1;
    if (!CompileAndLinkGlslProgram(m_Layer, m_Caps, variant.program, SourcesOf(stages), channelMask))
        return false;
    // HasTessellation, ReadStageInfo and ApplyVariant read these flags, so they are set before any
    // of them runs.
    for (int32_t stage = 0; stage < kGlslStageCount; ++stage)
        m_HasStage[stage] = !stages.stages[stage].empty();
    if (!ReadStageInfo(variant.program))
        return false;

    // Still -1, so with each bit set, when the vertex shader has more attributes than the device
    // allows.
    m_VertexChannelMask = channelMask;
    record.channelMask = channelMask;
    GpuProgramParameters& parameters = *record.AttachNewParameters();
    ApplyVariant(variant);
    // Variants find their uniforms through the list, so a program that may build them keeps it.
    const bool keepList = (record.flags & kKeepUniformListFlag) != 0 || m_KeepsSources;
    ReflectGlslProgram(m_Layer, m_Caps, variant.program, parameters, record.propertyNames,
                       keepList ? &m_UniformList : nullptr, 0);
    // One cache serves the program's variants, while each variant brings its own locations. Their
    // order has to match the cache's entries.
    BuildLooseUniformCache(m_LooseUniforms, parameters, variant.locations);
    for (int32_t slot = 0; slot < kBuiltinMatrixNumberCount; ++slot)
        variant.builtinMatrixLocations[slot] = parameters.GetBuiltinMatrixParam(slot).index;
    // Buffers live in the device state and are looked up by key, so an existing one is found again
    // instead of created. Blocks of size 0 get none.
    for (const GpuProgramParameters::ConstantBuffer& buffer : parameters.GetConstantBuffers())
    {
        if (buffer.size > 0)
            m_State.uniformBuffers.FindOrCreate(buffer.Key(), nullptr, static_cast<uint32_t>(buffer.size));
    }
    return true;
}

bool GlslGpuProgramGLES::ReadStageInfo(uint32_t program)
{
    const GLEntryPointsGLES& gl = m_Layer.GL();
    if (m_HasStage[kGlslStageHull])
    {
        GLint vertices = 0;
        // Asks the linked program for the vertex count declared by the hull stage;
        // ApplyGlslProgram later hands it on as the patch size.
        gl.glGetProgramiv(program, GL_TESS_CONTROL_OUTPUT_VERTICES, &vertices);
        m_PatchVertexCount = vertices;
    }
    if (m_HasStage[kGlslStageGeometry])
    {
        GLint input = 0;
        gl.glGetProgramiv(program, GL_GEOMETRY_INPUT_TYPE, &input);
        m_GeometryInput = PrimitiveOfGeometryInput(input);
        if (m_GeometryInput < 0)
        {
            ErrorString("GLSL shader program has a geometry shader with unsupported primitive input type");
            return false;
        }
    }
    return true;
}

void GlslGpuProgramGLES::ApplyVariant(const GlslProgramVariant& variant)
{
    ApplyGlslProgram(m_Layer, m_State, variant.program, HasTessellation(), m_PatchVertexCount, m_ClipDistanceMask);
}

// False covers three outcomes: the size is already current, the program cannot be rebuilt, or the
// rebuild failed. In each of them the current variant stays. The test for an empty list comes
// first because the current index is then -1.
bool GlslGpuProgramGLES::SelectInstancingVariant(uint32_t arraySize)
{
    if (m_Variants.empty() || GetCurrentVariant().instancingArraySize == arraySize)
        return false;
    // The list is sorted by array size, so this finds either the variant or the place to insert
    // it. With sizes 0 and 64 present, a request for 32 gives position 1 and the list becomes 0,
    // 32, 64.
    const auto sorted = std::lower_bound(m_Variants.begin(), m_Variants.end(), arraySize,
                                         [](const GlslProgramVariant& variant, uint32_t size)
                                         { return variant.instancingArraySize < size; });
    if (sorted != m_Variants.end() && sorted->instancingArraySize == arraySize)
    {
        m_CurrentVariant = static_cast<int32_t>(sorted - m_Variants.begin());
        return true;
    }
    // Without kept sources there is no guard to put a define before, so the program has just the
    // variant it was built with.
    if (!m_KeepsSources)
        return false;

    GlslProgramStages stages;
    for (int32_t stage = 0; stage < kGlslStageCount; ++stage)
        stages.stages[stage] = InsertInstancingArraySize(m_Sources.stages[stage], m_GuardOffsets[stage], arraySize);
    GlslProgramVariant variant;
    variant.instancingArraySize = arraySize;
    int32_t channelMask = -1;
    // This variant is not in the list yet, so a failed program has to be deleted here; the
    // destructor would not find it.
    if (!CompileAndLinkGlslProgram(m_Layer, m_Caps, variant.program, SourcesOf(stages), channelMask))
    {
        m_Layer.DeleteProgram(variant.program);
        return false;
    }
    // Kept as an index because the insert invalidates the iterator. For the same reason the
    // reference to the added variant is taken afterwards.
    const size_t position = static_cast<size_t>(sorted - m_Variants.begin());
    m_Variants.insert(m_Variants.begin() + static_cast<std::ptrdiff_t>(position), std::move(variant));
    m_CurrentVariant = static_cast<int32_t>(position);
    GlslProgramVariant& added = m_Variants[position];
    // Has to come before the location search, which sets sampler units with glUniform1i, and that
    // call acts on the current program.
    ApplyVariant(added);
    FindVariantLocations(added);
    if (!m_DebugName.empty())
        m_Layer.SetObjectLabel(kProgramLabelKind, added.program, m_DebugName.c_str());
    return true;
}

// The uniform list holds active uniform indices of the first program. GL may number the uniforms
// of another program differently, so each index is turned into a name through the first program
// and the name into a location in this one.
void GlslGpuProgramGLES::FindVariantLocations(GlslProgramVariant& variant) const
{
    const GLEntryPointsGLES& gl = m_Layer.GL();
    const GlslProgramVariant* first = nullptr;
    for (const GlslProgramVariant& candidate : m_Variants)
    {
        // Array size 0 belongs to the variant made by Build, the one the uniform list was
        // reflected from.
        if (candidate.instancingArraySize == 0)
            first = &candidate;
    }
    if (first == nullptr)
        return;
    if (m_Caps.gles.hasUniformBuffers)
    {
        GLint blocks = 0;
        gl.glGetProgramiv(variant.program, GL_ACTIVE_UNIFORM_BLOCKS, &blocks);
        // Block bindings belong to the program object, so a new program needs them set again;
        // block n goes to binding point n.
        for (GLint block = 0; block < blocks; ++block)
            gl.glUniformBlockBinding(variant.program, static_cast<GLuint>(block), static_cast<GLuint>(block));
    }
    const auto locationOf = [&](int32_t uniformIndex)
    {
        // A negative index means the uniform is not in use. The -1 is passed on as a location,
        // which GL ignores when a uniform is set.
        if (uniformIndex < 0)
            return -1;
        char name[1024] = {};
        GLint size = 0;
        GLenum type = 0;
        gl.glGetActiveUniform(first->program, static_cast<GLuint>(uniformIndex), sizeof(name), nullptr, &size, &type,
                              name);
        name[sizeof(name) - 1] = '\0';
        return static_cast<int32_t>(gl.glGetUniformLocation(variant.program, name));
    };
    variant.locations.clear();
    // Keeps the order of the list, since the shared loose uniform cache is used together with
    // these locations.
    for (const int32_t uniformIndex : m_UniformList.looseParameters)
        variant.locations.push_back(locationOf(uniformIndex));
    for (int32_t slot = 0; slot < kBuiltinMatrixNumberCount; ++slot)
        variant.builtinMatrixLocations[slot] = locationOf(m_UniformList.builtinMatrices[slot]);
    // A sampler's position in the list is its texture unit. The value stays with the program
    // object, so setting it once per variant is enough.
    for (size_t unit = 0; unit < m_UniformList.samplers.size(); ++unit)
        gl.glUniform1i(locationOf(m_UniformList.samplers[unit]), static_cast<GLint>(unit));
}

void GlslGpuProgramGLES::ApplyForDraw(uint32_t stamp, const GpuProgramParameters& parameters,
                                      uint32_t instancingArraySize)
{
    if (m_Variants.empty())
        return;
    // The result is ignored: when no variant can be made for the size, the draw uses the one that
    // is current.
    SelectInstancingVariant(instancingArraySize);
    // Looked up after the selection, which may have moved the list's storage and changed the
    // index.
    GlslProgramVariant& variant = m_Variants[static_cast<size_t>(m_CurrentVariant)];
    ApplyVariant(variant);
    // Uniform values belong to the program object, so each variant has its own stamp. The upload
    // needs the stamp of this variant's previous draw, which is why the new one is stored only
    // afterwards.
    UploadLooseUniforms(m_Layer, m_LooseUniforms, variant.stamp, parameters, variant.locations);
    variant.stamp = stamp;
}

void GlslGpuProgramGLES::SetName(const char* name)
{
    if (name == nullptr)
        return;
    // Remembered only if variants may still be built, so that SelectInstancingVariant can label
    // them too. The existing ones are labelled right here.
    if (m_KeepsSources)
        m_DebugName = EngineString(name, MemLabelId(kMemShader));
    for (const GlslProgramVariant& variant : m_Variants)
        m_Layer.SetObjectLabel(kProgramLabelKind, variant.program, name);
}

void GlslGpuProgramGLES::DeleteVariants()
{
    for (GlslProgramVariant& variant : m_Variants)
        m_Layer.DeleteProgram(variant.program);
    m_Variants.clear();
    // Goes together with the empty list. GetCurrentVariant must not be called in this state.
    m_CurrentVariant = -1;
}

// Deletes through the layer reference taken at construction, so the layer has to outlive the
// program.
GlslGpuProgramGLES::~GlslGpuProgramGLES() { DeleteVariants(); }

// Answers null while there is no call layer or device state. Otherwise the caller owns the new
// object, even one whose build failed and which is marked unsupported.
GpuProgram* MakeGlslGpuProgramGLES(const dynamic_array<uint8_t>& source, GpuProgramCreationRecord& record)
{
    if (gCallLayerGLES == nullptr || gDeviceStateGLES == nullptr)
        return nullptr;
    // Texts may carry their terminator; the program reads up to it.
    std::string_view text(reinterpret_cast<const char*>(source.data()), source.size());
    // Without a terminator find answers npos and the whole text is kept.
    text = text.substr(0, text.find('\0'));
    return new GlslGpuProgramGLES(*gCallLayerGLES, *gDeviceStateGLES, GetGraphicsCaps(), text, record);
}
