// Transform-feedback skinning: the three bone methods, the generated programs and their cache,
// and the queued skinning draws.
#include "Runtime/GfxDevice/opengles/TransformFeedbackSkinningGLES.h"

#include "Runtime/GfxDevice/opengles/BufferGLES.h"
#include "Runtime/GfxDevice/opengles/CallLayerGLES.h"
#include "Runtime/GfxDevice/opengles/DataBufferGLES.h"
#include "Runtime/GfxDevice/opengles/DataBufferPoolGLES.h"
#include "Runtime/GfxDevice/opengles/DeviceStateGLES.h"
#include "Runtime/GfxDevice/opengles/GLContextLevel.h"
#include "Runtime/GfxDevice/opengles/GLTranslationTables.h"
#include "Runtime/GfxDevice/opengles/GlslGpuProgramGLES.h"
#include "Runtime/Math/Matrix4x4.h"
#include "Runtime/Shaders/GraphicsCaps.h"
#include "Runtime/Utilities/ConsoleOutput.h"

#include <string>

namespace
{
// Skins vertices on the GPU in two stages. UpdateSkinBones packs each bone into three vec4 rows
// and hands them to the pose's method object, which owns their storage; QueueSkinning then finds
// or generates a program for that method and queues a draw, and Flush runs the queue with the
// vertex shader's outputs captured into buffers. The generated shader text, the attribute layout
// built in Flush and the order of the captured varyings describe the same vertex format and have
// to change together. Bones must be updated before a draw is queued, because a pose without a
// method queues nothing.
constexpr int32_t kBoneUniformBufferUsage = 8;
constexpr GLbitfield kBoneMapAccess = GL_MAP_WRITE_BIT | GL_MAP_INVALIDATE_BUFFER_BIT; // 10
constexpr int32_t kBoneTextureFormat = 52;                                             // RGBA 32-bit float
constexpr int32_t kVertexFormatFloat = 0;
constexpr int32_t kVertexFormatBoneIndex = 11;
constexpr int32_t kSkinningStageVertex = 0;
constexpr int32_t kSkinningStageFragment = 4;

// Adds 7 and clears the low three bits: 60 gives 67 and then 64, while 64 stays 64 and 0 stays 0.
// The count is compiled into the shader, so rounding lets meshes of similar size share a program.
int32_t RoundUpToEight(int32_t count) { return (count + 7) & ~7; }

// Packs the program's parameters into separate bit ranges: channels from bit 0, bones per vertex
// from 16, method from 19 and bone count from 25. Channels 7, four bones per vertex, method 1 and
// 64 bones give 7 + 262144 + 524288 + 2147483648 = 2148270087. The widening comes before the
// shifts because 128 bones already need bit 32.
uint64_t ProgramKey(uint32_t channels, int32_t bonesPerVertex, int32_t methodKind, int32_t boneCount)
{
    return static_cast<uint64_t>(channels) + (static_cast<uint64_t>(bonesPerVertex) << 16) +
           (static_cast<uint64_t>(methodKind) << 19) + (static_cast<uint64_t>(boneCount) << 25);
}

std::string Location(int32_t location) { return "layout(location=" + std::to_string(location) + ") in "; }
} // namespace

UniformTFMethod::UniformTFMethod(CallLayerGLES& layer, const GraphicsCaps& caps)
    : TransformFeedbackMethodGLES(0), m_Layer(layer), m_MaxVertexUniformComponents(caps.gles.maxVertexUniformComponents)
{
}

// A bone takes three vec4 uniforms and ten vec4 are held back for other use. With 1024 components
// that is (256 - 10) / 3 = 82, and the comparison is strict, so 81 bones fit and 82 do not.
bool UniformTFMethod::Fits(const GraphicsCaps& caps, int32_t bones)
{
    return bones < (caps.gles.maxVertexUniformComponents / 4 - 10) / 3;
}

// Sized to exactly count floats, since BindBones derives the number of vec4 to upload from the
// vector's size.
float* UniformTFMethod::ReserveFloats(int32_t count)
{
    m_Floats.resize(static_cast<size_t>(count));
    return m_Floats.data();
}

// glUniform4fv writes to the program in use, so the skinning program must be current already. 64
// bones are 768 floats, sent as 192 vec4. Uniform values belong to a program, which poses can
// share, so they are sent again for each draw.
void UniformTFMethod::BindBones(int32_t location)
{
    m_Layer.GL().glUniform4fv(location, static_cast<GLsizei>(m_Floats.size() / 4), m_Floats.data());
}

// Same formula as Fits, but on the limit copied at construction, so a later change to the
// capability record does not affect an existing method.
bool UniformTFMethod::FitsBoneCount(int32_t bones) const { return bones < (m_MaxVertexUniformComponents / 4 - 10) / 3; }

UniformBufferTFMethod::UniformBufferTFMethod(CallLayerGLES& layer, DataBufferPoolGLES& pool, const GraphicsCaps& caps)
    : TransformFeedbackMethodGLES(1), m_Layer(layer), m_Pool(pool), m_HasUniformBuffers(caps.gles.hasUniformBuffers),
      m_MaxUniformBlockSize(caps.gles.maxUniformBlockSize)
{
}

UniformBufferTFMethod::~UniformBufferTFMethod()
{
    if (m_Buffer != nullptr)
        m_Buffer->Release();
}

bool UniformBufferTFMethod::Fits(const GraphicsCaps& caps, int32_t bones)
{
    // A bone is three vec4 of 16 bytes, 48 in all: a 16384-byte block holds 341 bones, and here
    // the limit itself still fits.
    return caps.gles.hasUniformBuffers && caps.gles.maxUniformBlockSize / 48 >= bones;
}

// Gives the held buffer back to the pool and acquires one for the new size, so the buffer can
// differ after each update and BindBones has to ask for its name every time. The returned pointer
// is the mapping itself and is valid only until CommitBones unmaps it.
float* UniformBufferTFMethod::ReserveFloats(int32_t count)
{
    if (m_Buffer != nullptr)
        m_Buffer->Release();
    const int64_t bytes = static_cast<int64_t>(count) * 4;
    m_Buffer = m_Pool.Acquire(bytes, kBoneUniformBufferUsage, false);
    // The invalidate bit discards the previous contents, so nothing from an earlier pose can be
    // relied on here.
    return static_cast<float*>(m_Buffer->Map(0, bytes, kBoneMapAccess));
}

void UniformBufferTFMethod::CommitBones()
{
    if (m_Buffer == nullptr)
        return;
    // GL refuses to draw from a buffer that is still mapped this way, so this has to come before
    // the skinning draw.
    m_Buffer->Unmap();
    m_Buffer->RecordWrite();
}

void UniformBufferTFMethod::BindBones(int32_t)
{
    // Binding point 0 is the one FindOrBuildProgram assigns to the program's block, which is why
    // the block index passed in is ignored.
    m_Layer.BindUniformBuffer(0, m_Buffer != nullptr ? m_Buffer->GetName() : 0);
}

void UniformBufferTFMethod::UnbindBones()
{
    // Runs after the draw has been issued, so the recorded use covers the GPU's read of the
    // matrices.
    if (m_Buffer != nullptr)
        m_Buffer->RecordUse();
}

bool UniformBufferTFMethod::FitsBoneCount(int32_t bones) const
{
    return m_HasUniformBuffers && m_MaxUniformBlockSize / 48 >= bones;
}

TextureTFMethod::TextureTFMethod(CallLayerGLES& layer, const GraphicsCaps& caps)
    : TransformFeedbackMethodGLES(2), m_Layer(layer), m_MaxTextureSize(caps.maxTextureSize),
      m_HasSamplerObjects(caps.gles.hasSamplerObjects)
{
    for (uint32_t& name : m_Textures)
        name = m_Layer.GenTexture();
}

TextureTFMethod::~TextureTFMethod()
{
    for (uint32_t& name : m_Textures)
        m_Layer.DeleteTexture(name);
}

float* TextureTFMethod::ReserveFloats(int32_t count)
{
    // Twelve floats make a bone, so 768 floats give 64 texture rows. The vector only grows and may
    // be longer than the current pose; this count, not the vector's size, tells how much of it is
    // valid.
    m_BoneCount = count / 12;
    if (m_Floats.size() < static_cast<size_t>(count))
        m_Floats.resize(static_cast<size_t>(count));
    return m_Floats.data();
}

// Copies the matrices into the ring's current texture, one row per bone and one texel per matrix
// row. Heights start at 0, so the first commit on a slot replaces the name generated in the
// constructor with a texture that has storage.
void TextureTFMethod::CommitBones()
{
    uint32_t& name = m_Textures[m_Ring];
    if (m_AllocatedHeights[m_Ring] < m_BoneCount)
    {
        m_Layer.DeleteTexture(name);
        name = m_Layer.CreateTexture(GL_TEXTURE_2D, kBoneTextureFormat, 1, 1, 3, m_BoneCount, 1);
        // The program samples a third of the way across each texel row, not at the centres:
        // filtering would blend neighbouring rows of the matrix into it.
        m_Layer.BindTexture(0, name, GL_TEXTURE_2D);
        m_Layer.GL().glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
        m_Layer.GL().glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
    }
    // A row is three texels of 16 bytes: 64 bones upload as 3 x 64 texels, 3072 bytes.
    m_Layer.UploadTextureLevel(name, GL_TEXTURE_2D, 0, kBoneTextureFormat, 0, 3, m_BoneCount, 1, m_BoneCount * 3 * 16,
                               m_Floats.data());
    m_AllocatedHeights[m_Ring] = m_BoneCount;
}

void TextureTFMethod::BindBones(int32_t)
{
    // Unit 0 is the value stored in the program's sampler uniform when it was built, so the
    // location is not needed.
    m_Layer.ActivateTextureUnit(0);
    m_Layer.BindTextureToActiveUnit(m_Textures[m_Ring], GL_TEXTURE_2D);
    // A sampler object left on unit 0 by a draw would filter the texture's own nearest sampling.
    if (m_HasSamplerObjects)
        m_Layer.BindSampler(0, 0);
}

void TextureTFMethod::UnbindBones()
{
    m_Layer.BindTextureToActiveUnit(0, GL_TEXTURE_2D);
    // Moves on only after the draw, so the next commit writes to a different texture than the one
    // just sampled. The slots run 0, 1, 2 and back to 0.
    m_Ring = (m_Ring + 1) % kRingSize;
}

// Bones are stacked along the texture's height, so the maximum texture size is the limit on their
// number.
bool TextureTFMethod::FitsBoneCount(int32_t bones) const { return m_MaxTextureSize >= bones; }

// The order of the tests is the order of preference: loose uniforms, then the uniform block, and
// the texture for counts that neither can hold.
int32_t ChooseTransformFeedbackMethod(const GraphicsCaps& caps, int32_t bones)
{
    if (UniformTFMethod::Fits(caps, bones))
        return 0;
    if (UniformBufferTFMethod::Fits(caps, bones))
        return 1;
    return 2;
}

// OpenGL ES does not link a program without a fragment shader, so one is supplied although its
// colour is never used: Flush discards the points before rasterising.
std::string MakeSkinningFragmentShaderText(bool es)
{
    std::string text = "#version ";
    text += es ? "300 es" : "150";
    text += "\n\n";
    if (es)
        text += "precision lowp float;\n";
    text += "out vec4 outcol;\n";
    text += "void main(void) { outcol = vec4(1.0, 1.0, 1.0, 1.0); }\n";
    return text;
}

// Builds the shader from the same parameters as the cache key. Attribute locations are packed:
// position 0, normal and tangent next if present, then bone indices, then weights. With all
// channels the indices are at 3 and the weights at 4; with tangents alone the tangent is at 1 and
// the indices at 2. Flush computes the index location by the same rule.
std::string MakeSkinningVertexShaderText(bool es, int32_t boneCount, int32_t bonesPerVertex, uint32_t channels,
                                         int32_t methodKind)
{
    const bool normals = (channels & 0x2) != 0;
    const bool tangents = (channels & 0x4) != 0;
    const char* precision = es ? " highp " : " ";
    std::string text = "#version ";
    text += es ? "300 es\n" : "150\n";
    text += "\n";
    if (!es)
        text += "#extension GL_ARB_explicit_attrib_location : enable\n";
    // The bone count becomes a constant that sizes the uniform arrays and locates rows in the bone
    // texture. half_texel moves the coordinate to the middle of a row: bone 5 of 64 is read at
    // 5/64 + 0.5/64 = 0.0859.
    text += "const int max_bone_count = " + std::to_string(boneCount) + ";\nconst";
    text += precision;
    text += "float max_bone_count_inv = 1.0 / float(max_bone_count); \nconst";
    text += precision;
    text += "float half_texel = 0.5 * max_bone_count_inv; \n" + Location(0) + "vec3 in_vertex;\n";
    if (normals)
        text += Location(1) + "vec3 in_normal;\n";
    const int32_t bones = 1 + (normals ? 1 : 0) + (tangents ? 1 : 0);
    if (bonesPerVertex == 2)
    {
        text += Location(bones) + "vec2 in_boneIndices;\n";
        text += Location(bones + 1) + "vec2 in_boneWeights;\n";
    }
    else if (bonesPerVertex == 4)
    {
        text += Location(bones) + "vec4 in_boneIndices;\n";
        text += Location(bones + 1) + "vec4 in_boneWeights;\n";
    }
    else
    {
        // Any count other than 2 or 4 gets the one-bone form, with a scalar index and no weight
        // attribute.
        text += Location(bones) + (es ? "highp float" : "float") + " in_boneIndices;\n";
    }
    if (tangents)
        text += Location(normals ? 2 : 1) + "vec4 in_tangent;\n";
    text += "out vec3 out_pos;\n";
    if (normals)
        text += "out vec3 out_normal;\n";
    if (tangents)
        text += "out vec4 out_tangent;\n";
    text += "\n";
    if (methodKind == 0)
        text += "uniform vec4 bones[max_bone_count*3];\n";
    else if (methodKind == 1)
        text += "uniform MtxBlock { vec4 bones[max_bone_count*3]; } Matrices;\n";
    else if (es)
        text += "uniform highp sampler2D bones;\n"; // the ES default lowp sampler would round the matrices
    else
        text += "uniform sampler2D bones;\n";
    // Expands to a mat4 whose columns are the stored matrix rows, in effect the transpose. In the
    // texture form 0.166, 0.5 and 0.833 lie near the middles of the three texels across, and
    // textureLod names level 0 explicitly.
    text += "#define GET_MATRIX(idx) ";
    if (methodKind == 0)
        text += "mat4( bones[int(idx)*3 + 0], bones[int(idx)*3 + 1], bones[int(idx)*3 + 2]";
    else if (methodKind == 1)
        text += "mat4( Matrices.bones[int(idx)*3 + 0], Matrices.bones[int(idx)*3 + 1], Matrices.bones[int(idx)*3 + "
                "2]";
    else
        text += "mat4(textureLod(bones, vec2(0.166, (float(idx) * max_bone_count_inv) + half_texel), 0.0), "
                "textureLod(bones, vec2(0.5, (float(idx) * max_bone_count_inv) + half_texel), 0.0), "
                "textureLod(bones, vec2(0.833, (float(idx) * max_bone_count_inv) + half_texel), 0.0) ";
    text += ", vec4(0.0, 0.0, 0.0, 1.0))\n\nvoid main(void)\n{\n\tvec4 inpos = vec4(in_vertex.xyz, 1.0);\n";
    if (bonesPerVertex == 2 || bonesPerVertex == 4)
    {
        // The first influence is applied without a test; the others are fetched and added only
        // when their weight is above zero, so the index of an unused influence is never looked up.
        text += " mat4 localToWorldMatrix = GET_MATRIX(in_boneIndices.x) * in_boneWeights[0];\n";
        text += "\tif(in_boneWeights[1] > 0.0)\n";
        text += "\t\tlocalToWorldMatrix += GET_MATRIX(in_boneIndices.y) * in_boneWeights[1] ;\n ";
        if (bonesPerVertex == 4)
        {
            text += "\tif(in_boneWeights[2] > 0.0)\n";
            text += "\t\tlocalToWorldMatrix += GET_MATRIX(in_boneIndices.z) * in_boneWeights[2] ;\n ";
            text += "\tif(in_boneWeights[3] > 0.0)\n";
            text += "\t\tlocalToWorldMatrix += GET_MATRIX(in_boneIndices.w) * in_boneWeights[3] ;\n ";
        }
    }
    else
    {
        text += " mat4 localToWorldMatrix = GET_MATRIX(in_boneIndices);\n";
    }
    // The vector stands on the left because GET_MATRIX holds rows as columns: each result
    // component is then the dot product of the position with one matrix row.
    text += "\tout_pos = (inpos * localToWorldMatrix).xyz;\n\tgl_Position = vec4(out_pos.xyz, 1.0);\n";
    // With w = 0 the translation in the fourth component of each row drops out, so directions are
    // only turned and scaled. The tangent's own w is copied through unchanged.
    if (normals)
        text += "\tout_normal = ( vec4(in_normal.xyz, 0.0) * localToWorldMatrix).xyz;\n";
    if (tangents)
        text += "\tout_tangent = vec4( ( vec4(in_tangent.xyz, 0.0) * localToWorldMatrix).xyz, in_tangent.w);\n";
    text += "}\n";
    return text;
}

// Stores a pose's matrices in its method, choosing or replacing that method when the rounded bone
// count demands it. No drawing happens here.
void TransformFeedbackSkinningGLES::UpdateSkinBones(CallLayerGLES& layer, const GraphicsCaps& caps,
                                                    TransformFeedbackSkinPoseBuffer& pose, const Matrix4x4f* bones,
                                                    int32_t boneCount)
{
    const int32_t rounded = RoundUpToEight(boneCount);
    // The method is dropped only when the new count no longer fits it. A pose that shrinks keeps
    // what it has, so one moved to the uniform block by 96 bones stays there at 24, where a new
    // pose could get loose uniforms.
    if (rounded != pose.boneCount && pose.method != nullptr && !pose.method->FitsBoneCount(rounded))
        pose.method.reset();
    pose.boneCount = rounded;
    if (pose.method == nullptr)
    {
        const int32_t kind = ChooseTransformFeedbackMethod(caps, rounded);
        if (kind == 0)
            pose.method = std::make_unique<UniformTFMethod>(layer, caps);
        else if (kind == 1)
            pose.method = std::make_unique<UniformBufferTFMethod>(layer, DataBufferPoolGLES::Get(), caps);
        else
            pose.method = std::make_unique<TextureTFMethod>(layer, caps);
    }
    float* floats = pose.method->ReserveFloats(rounded * 12);
    if (floats != nullptr)
    {
        // Only the real bones are written. The slots up to the rounded count are not filled here,
        // so vertex influences must index below boneCount.
        for (int32_t bone = 0; bone < boneCount; ++bone)
        {
            const Matrix4x4f& m = bones[bone];
            for (int32_t row = 0; row < 3; ++row)
            {
                // Turns the column-major matrix into rows with the translation last. Row 1 of bone
                // 2 starts at float 28 and takes elements 1, 5, 9 and 13; the fourth matrix row is
                // left out because the shader supplies it as 0, 0, 0, 1.
                float* out = floats + bone * 12 + row * 4;
                out[0] = m[row];
                out[1] = m[4 + row];
                out[2] = m[8 + row];
                out[3] = m[12 + row];
            }
        }
    }
    pose.method->CommitBones();
}

const TransformFeedbackSkinningGLES::ProgramGLES*
TransformFeedbackSkinningGLES::FindOrBuildProgram(CallLayerGLES& layer, int32_t contextLevel, int32_t boneCount,
                                                  int32_t bonesPerVertex, uint32_t channels, int32_t methodKind)
{
    // The context level is not part of the key, so cached programs belong to the context they were
    // built on until ReleasePrograms empties the map.
    const uint64_t key = ProgramKey(channels, bonesPerVertex, methodKind, boneCount);
    auto found = m_Programs.find(key);
    if (found != m_Programs.end())
        return &found->second;

    const bool es = IsGLContextLevelES(contextLevel);
    // One fragment shader serves all programs. Both 0 and 0xFFFFFFFF count as not compiled, and a
    // failure stores 0, so the next request tries again.
    if (m_FragmentShader == 0 || m_FragmentShader == 0xFFFFFFFFu)
    {
        m_FragmentShader = layer.CompileShader(kSkinningStageFragment, MakeSkinningFragmentShaderText(es).c_str());
        if (!layer.CheckCompile(m_FragmentShader, 0))
        {
            PrintToConsole("ERROR: Unable to compile Transform Feedback fragment shader!\n");
            m_FragmentShader = 0;
            return nullptr;
        }
    }
    const std::string vertexText = MakeSkinningVertexShaderText(es, boneCount, bonesPerVertex, channels, methodKind);
    uint32_t vertexShader = layer.CompileShader(kSkinningStageVertex, vertexText.c_str());
    if (!layer.CheckCompile(vertexShader, 0))
    {
        PrintToConsole("ERROR: Unable to compile Transform Feedback vertex shader!\n");
        return nullptr;
    }
    uint32_t program = layer.CreateProgramWithShaders(vertexShader, 0, 0, 0, m_FragmentShader);
    // The capture is interleaved in this order, which fixes the output vertex: position at 0,
    // normal at 12 and tangent at 24, 40 bytes with all three.
    const GLchar* varyings[3];
    GLsizei varyingCount = 0;
    if ((channels & 0x1) != 0)
        varyings[varyingCount++] = "out_pos";
    if ((channels & 0x2) != 0)
        varyings[varyingCount++] = "out_normal";
    if ((channels & 0x4) != 0)
        varyings[varyingCount++] = "out_tangent";
    const GLEntryPointsGLES& gl = layer.GL();
    // The list of varyings takes effect at link time, so it must be set before LinkProgram.
    gl.glTransformFeedbackVaryings(program, varyingCount, varyings, GL_INTERLEAVED_ATTRIBS);
    layer.LinkProgram(program);
    if (!layer.CheckLink(program))
    {
        PrintToConsole("ERROR: Unable to link Transform Feedback shader!\n");
        layer.DeleteShader(vertexShader);
        return nullptr;
    }
    ProgramGLES entry;
    entry.program = program;
    entry.vertexShader = vertexShader;
    entry.methodKind = methodKind;
    if (methodKind == 1)
    {
        // Ties the block to binding point 0, where UniformBufferTFMethod binds its buffer. For
        // this method bonesLocation holds a block index, not a uniform location.
        const GLuint block = gl.glGetUniformBlockIndex(program, "MtxBlock");
        gl.glUniformBlockBinding(program, block, 0);
        entry.bonesLocation = static_cast<int32_t>(block);
    }
    else if (methodKind == 2)
    {
        entry.bonesLocation = gl.glGetUniformLocation(program, "bones");
        // glUniform1i acts on the program in use, so it is made current first. The sampler keeps
        // unit 0 as part of the program's state and needs no setting per draw.
        layer.UseProgram(program, false);
        gl.glUniform1i(entry.bonesLocation, 0);
    }
    else
    {
        entry.bonesLocation = gl.glGetUniformLocation(program, "bones");
    }
    // Map nodes do not move when others are inserted, so queued jobs can hold this pointer while
    // further programs are added.
    return &m_Programs.emplace(key, entry).first->second;
}

// Adds a draw and, with flush, runs the whole queue. A pose without a method, a null output or a
// program that fails to build adds nothing, yet the flush still runs the earlier jobs. Jobs keep
// plain pointers to the pose, output and influences, so these must stay alive until then.
void TransformFeedbackSkinningGLES::QueueSkinning(CallLayerGLES& layer, DeviceStateGLES& state, GfxDevice& device,
                                                  int32_t contextLevel, const VertexStreamGLES& source,
                                                  BufferGLES* output, TransformFeedbackSkinPoseBuffer& pose,
                                                  GfxBuffer* influences, int32_t vertexCount, int32_t bonesPerVertex,
                                                  uint32_t channels, bool flush)
{
    if (pose.method != nullptr && output != nullptr)
    {
        const ProgramGLES* program =
            FindOrBuildProgram(layer, contextLevel, pose.boneCount, bonesPerVertex, channels, pose.method->GetKind());
        if (program != nullptr)
        {
            // Keyed by program name, so draws sharing a program run together. Across programs the
            // order follows the names, not the queueing, so no job may depend on another's output.
            m_Jobs.emplace(program->program,
                           JobGLES{program, source, output, &pose, influences, vertexCount, bonesPerVertex, channels});
        }
    }
    if (flush)
        Flush(layer, state, device);
}

// Runs the queued jobs with rasterising switched off around the whole loop, then empties the queue
// and releases the shared bindings.
void TransformFeedbackSkinningGLES::Flush(CallLayerGLES& layer, DeviceStateGLES& state, GfxDevice& device)
{
    layer.Enable(kGLEnableRasterizerDiscard);
    for (auto& [name, job] : m_Jobs)
    {
        // The capture writes the whole buffer, so it needs storage even when nothing was uploaded.
        const int64_t outputSize = static_cast<int64_t>(job.output->desc.size);
        job.output->EnsureStorage(outputSize);
        if (!job.output->data->HasStorage())
            job.output->data->Reserve(outputSize);
        layer.BindTransformFeedbackBuffer(0, job.output->data != nullptr ? job.output->data->GetName() : 0);
        // The program must be in use before BindBones, which for loose uniforms writes into the
        // current program.
        ApplyGlslProgram(layer, state, name, false, 0, 0);
        job.pose->method->BindBones(job.program->bonesLocation);

        const bool normals = (job.channels & 0x2) != 0;
        const bool tangents = (job.channels & 0x4) != 0;
        // Bits stand for vertex channels: 0x21 is position and bone indices (0 and 5), 0x61 adds
        // the weights (6). One-bone meshes carry no weights.
        uint32_t mask = job.bonesPerVertex == 1 ? 0x21u : 0x61u;
        VertexChannelLayout layout{};
        layout.channels[0] = ChannelInfo{0, 0, kVertexFormatFloat, 3};
        if (normals)
        {
            mask |= 0x2;
            layout.channels[1] = ChannelInfo{0, 12, kVertexFormatFloat, 3};
        }
        if (tangents)
        {
            mask |= 0x4;
            // Tangents follow the normals at byte 24, or take their place at 12 when there are
            // none.
            layout.channels[2] = ChannelInfo{0, static_cast<uint8_t>(normals ? 24 : 12), kVertexFormatFloat, 4};
        }
        const uint8_t perVertex = static_cast<uint8_t>(job.bonesPerVertex);
        // Weights come first in an influence and indices after them: four bones give 16 bytes of
        // weights, indices at 16 and a stride of 32; two bones give 8, 8 and 16. A one-bone
        // influence is just a 4-byte index.
        const uint8_t indexOffset = job.bonesPerVertex == 4 ? 16 : (job.bonesPerVertex == 2 ? 8 : 0);
        layout.channels[5] = ChannelInfo{1, indexOffset, kVertexFormatBoneIndex, perVertex};
        if (job.bonesPerVertex != 1)
            layout.channels[6] = ChannelInfo{1, 0, kVertexFormatFloat, perVertex};
        const uint32_t influenceStride = job.bonesPerVertex == 4 ? 32 : (job.bonesPerVertex == 2 ? 16 : 4);
        // Stream 0 is the mesh and stream 1 the influences, matching the first number in each
        // ChannelInfo above.
        const VertexStreamGLES streams[2] = {job.source, VertexStreamGLES{job.influences, influenceStride}};
        BindVertexAttributes(layer, device, GetGraphicsCaps().gles.maxAttributes, mask, layout, streams, 2, 0, 0);
        // Bone indices come as 32-bit integers but the program reads them as floats: an integer
        // attribute would hand the shader undefined values (Mesa reads 0), so they are converted.
        const int32_t indexAttribute = 1 + (normals ? 1 : 0) + (tangents ? 1 : 0);
        const BufferGLES* influenceBuffer = static_cast<const BufferGLES*>(job.influences);
        // Has to follow BindVertexAttributes, since it replaces the index attribute that call has
        // just set up.
        layer.SetVertexAttribAsFloat(
            indexAttribute,
            influenceBuffer != nullptr && influenceBuffer->data != nullptr ? influenceBuffer->data->GetName() : 0,
            kVertexFormatBoneIndex, job.bonesPerVertex, static_cast<int32_t>(influenceStride), indexOffset);

        // Points give exactly one captured vertex per input vertex, in input order.
        layer.DrawTransformFeedback(kPrimitivePoints, job.vertexCount);
        job.pose->method->UnbindBones();
        if (job.output->data != nullptr)
            job.output->data->RecordWrite();
    }
    m_Jobs.clear();
    layer.Disable(kGLEnableRasterizerDiscard);
    // Without any uniform buffer binding points, binding index 0 would itself raise a GL error.
    if (GetGraphicsCaps().gles.maxUniformBufferBindings > 0)
        layer.BindUniformBuffer(0, 0);
    layer.BindTransformFeedbackBuffer(0, 0);
}

void TransformFeedbackSkinningGLES::ReleasePrograms(CallLayerGLES& layer, bool contextLost)
{
    // Jobs point into m_Programs, so they go first, and draws still queued are dropped without
    // running.
    m_Jobs.clear();
    if (!contextLost)
    {
        if (m_FragmentShader != 0 && m_FragmentShader != 0xFFFFFFFFu)
            layer.DeleteShader(m_FragmentShader);
        for (auto& [key, entry] : m_Programs)
        {
            layer.DeleteProgram(entry.program);
            layer.DeleteShader(entry.vertexShader);
        }
    }
    m_FragmentShader = 0;
    m_Programs.clear();
}
