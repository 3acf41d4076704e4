/*
 * Replaces the shader, program, uniform and buffer entry points of a GL table with static
 * functions that answer from one driver object's script and append to its records. Install
 * publishes the object in g_Active and then fills the slots; the fakes reach it through that
 * pointer, because GL functions carry no context argument. The shader and program names passed in
 * are ignored, so all programs report the same status, uniforms and blocks. Once the active driver
 * is destroyed the pointer is null, so the table's fakes must not be called after that.
 */
#include "Runtime/GfxDevice/opengles/TestSupport/ScriptedGlslDriver.h"

#include "Runtime/GfxDevice/opengles/CallLayerGLES.h"

#include <algorithm>
#include <cstring>

namespace
{
// Not owned. The latest Install wins, and the fakes use it without a null check.
ScriptedGlslDriver* g_Active = nullptr;

// Follows GL's rule for bounded strings: at most bufSize - 1 characters, then a terminator that
// `length` does not count. A log of 10 characters with bufSize 4 gives 3 characters and a length
// of 3. With no room or no buffer, nothing is written, not even `length`.
void CopyLog(const std::string& log, GLsizei bufSize, GLsizei* length, GLchar* out)
{
    if (bufSize <= 0 || out == nullptr)
        return;
    // bufSize is at least 1 here, so the subtraction cannot go negative and become a huge size_t.
    const size_t count = std::min(log.size(), static_cast<size_t>(bufSize - 1));
    std::memcpy(out, log.data(), count);
    out[count] = '\0';
    if (length != nullptr)
        *length = static_cast<GLsizei>(count);
}

// Matches the whole name, and the first of two equal names wins. The result points into the
// `uniforms` vector, which GetUniformIndices relies on to compute an index, and it is valid only
// until that vector changes.
const ScriptedGlslUniform* FindUniform(const char* name)
{
    for (const ScriptedGlslUniform& uniform : g_Active->uniforms)
    {
        if (uniform.name == name)
            return &uniform;
    }
    return nullptr;
}
} // namespace

struct ScriptedGlslFakes
{
    static GLuint GL_APIENTRY CreateShader(GLenum type)
    {
        // Opens an empty text that ShaderSource fills. Text goes to the entry created last,
        // whatever shader name is passed, so a shader's source has to be set before the next
        // shader is created.
        g_Active->compiledSources.emplace_back(type, std::string());
        // Shaders, programs and buffers draw from this one counter, which starts at 1, so their
        // names differ from each other and from GL's reserved 0.
        return g_Active->m_NextName++;
    }
    static void GL_APIENTRY ShaderSource(GLuint, GLsizei count, const GLchar* const* strings, const GLint*)
    {
        // The strings are appended as null-terminated text, and the array of lengths is ignored. A
        // shader must have been created first, because back() on an empty vector is undefined.
        for (GLsizei i = 0; i < count; ++i)
            g_Active->compiledSources.back().second += strings[i];
    }
    // Serves compiling, linking and binding a program. The outcome comes from the scripted status,
    // so there is no work to do here.
    static void GL_APIENTRY Nothing1(GLuint) {}
    static void GL_APIENTRY DeleteShader(GLuint) { ++g_Active->shadersDeleted; }
    // A query other than GL_COMPILE_STATUS gets the log length. That length is a script field of
    // its own and is not computed from compileLog, so a script that sets a log text has to set the
    // length too.
    static void GL_APIENTRY GetShaderiv(GLuint, GLenum pname, GLint* value)
    {
        *value = pname == GL_COMPILE_STATUS ? g_Active->compileStatus : g_Active->compileLogLength;
    }
    static void GL_APIENTRY GetShaderInfoLog(GLuint, GLsizei bufSize, GLsizei* length, GLchar* log)
    {
        CopyLog(g_Active->compileLog, bufSize, length, log);
    }
    static GLuint GL_APIENTRY CreateProgram()
    {
        ++g_Active->programsCreated;
        return g_Active->m_NextName++;
    }
    static void GL_APIENTRY DeleteProgram(GLuint) { ++g_Active->programsDeleted; }
    static void GL_APIENTRY AttachShader(GLuint, GLuint) { ++g_Active->attachedShaders; }
    static void GL_APIENTRY DetachShader(GLuint, GLuint) {}
    static void GL_APIENTRY BindAttribLocation(GLuint, GLuint index, const GLchar* name)
    {
        g_Active->boundAttributes.emplace_back(index, name);
    }
    // The uniform and block counts follow the sizes of the script's vectors, so adding an entry is
    // enough to make it visible. Queries not listed answer 0.
    static void GL_APIENTRY GetProgramiv(GLuint, GLenum pname, GLint* value)
    {
        switch (pname)
        {
        case GL_LINK_STATUS: *value = g_Active->linkStatus; break;
        case GL_INFO_LOG_LENGTH: *value = g_Active->linkLogLength; break;
        case GL_ACTIVE_UNIFORMS: *value = static_cast<GLint>(g_Active->uniforms.size()); break;
        case GL_ACTIVE_UNIFORM_BLOCKS: *value = static_cast<GLint>(g_Active->blocks.size()); break;
        case GL_GEOMETRY_INPUT_TYPE: *value = g_Active->geometryInputType; break;
        case GL_TESS_CONTROL_OUTPUT_VERTICES: *value = g_Active->tessellationOutputVertices; break;
        default: *value = 0;
        }
    }
    static void GL_APIENTRY GetProgramInfoLog(GLuint, GLsizei bufSize, GLsizei* length, GLchar* log)
    {
        CopyLog(g_Active->linkLog, bufSize, length, log);
    }
    static void GL_APIENTRY GetActiveUniform(GLuint, GLuint index, GLsizei bufSize, GLsizei* length, GLint* size,
                                             GLenum* type, GLchar* name)
    {
        // For an index past the end only the name and length are written; the caller's size and
        // type keep their old values.
        if (index >= g_Active->uniforms.size())
        {
            CopyLog("", bufSize, length, name);
            return;
        }
        const ScriptedGlslUniform& uniform = g_Active->uniforms[index];
        *size = uniform.size;
        *type = uniform.type;
        CopyLog(uniform.name, bufSize, length, name);
    }
    static GLint GL_APIENTRY GetUniformLocation(GLuint, const GLchar* name)
    {
        const ScriptedGlslUniform* uniform = FindUniform(name);
        // GL's own answer for a name that is not an active uniform is -1.
        return uniform != nullptr ? uniform->location : -1;
    }
    static void GL_APIENTRY GetActiveUniformsiv(GLuint, GLsizei count, const GLuint* indices, GLenum pname,
                                                GLint* values)
    {
        for (GLsizei i = 0; i < count; ++i)
        {
            if (indices[i] >= g_Active->uniforms.size())
            {
                values[i] = -1;
                continue;
            }
            const ScriptedGlslUniform& uniform = g_Active->uniforms[indices[i]];
            // Only the offset and the block index are scripted. For a uniform outside any block,
            // the default of -1 matches what GL reports for both.
            values[i] = pname == GL_UNIFORM_OFFSET        ? uniform.offset
                        : pname == GL_UNIFORM_BLOCK_INDEX ? uniform.block
                                                          : -1;
        }
    }
    static void GL_APIENTRY GetUniformIndices(GLuint, GLsizei count, const GLchar* const* names, GLuint* indices)
    {
        for (GLsizei i = 0; i < count; ++i)
        {
            // The distance from the start of the vector is the index, so the third uniform gives
            // 2, the same index GetActiveUniform takes.
            const ScriptedGlslUniform* uniform = FindUniform(names[i]);
            indices[i] =
                uniform != nullptr ? static_cast<GLuint>(uniform - g_Active->uniforms.data()) : GL_INVALID_INDEX;
        }
    }
    // The property asked for is ignored: any query on a block answers its size, or 0 for an index
    // past the end.
    static void GL_APIENTRY GetActiveUniformBlockiv(GLuint, GLuint index, GLenum, GLint* value)
    {
        *value = index < g_Active->blocks.size() ? g_Active->blocks[index].size : 0;
    }
    static void GL_APIENTRY GetActiveUniformBlockName(GLuint, GLuint index, GLsizei bufSize, GLsizei* length,
                                                      GLchar* name)
    {
        CopyLog(index < g_Active->blocks.size() ? g_Active->blocks[index].name : std::string(), bufSize, length, name);
    }
    static void GL_APIENTRY UniformBlockBinding(GLuint, GLuint, GLuint) {}
    static void GL_APIENTRY Uniform1i(GLint location, GLint value)
    {
        g_Active->samplerUnits.emplace_back(location, value);
    }
    static void GL_APIENTRY GetUniformiv(GLuint, GLint, GLint* value) { *value = 0; }
    static void GL_APIENTRY GetProgramInterfaceiv(GLuint, GLenum, GLenum, GLint* value) { *value = 0; }
    static void GL_APIENTRY GetProgramResourceiv(GLuint, GLenum, GLuint, GLsizei, const GLenum*, GLsizei count,
                                                 GLsizei*, GLint* values)
    {
        // Fills all `count` values with -1 and leaves the length output unwritten.
        for (GLsizei i = 0; i < count; ++i)
            values[i] = -1;
    }
    static void GL_APIENTRY GenBuffers(GLsizei count, GLuint* names)
    {
        for (GLsizei i = 0; i < count; ++i)
            names[i] = g_Active->m_NextName++;
    }
    static void GL_APIENTRY DeleteBuffers(GLsizei, const GLuint*) {}
    static void GL_APIENTRY BindBuffer(GLenum, GLuint) {}
    static void GL_APIENTRY BufferData(GLenum, GLsizeiptr, const void*, GLenum) {}
    static void GL_APIENTRY Enable(GLenum) {}
    // The upload functions share a few signatures, so the name as a template argument is what
    // tells the slots apart in the record. The count and the values are dropped.
    template <const char* Name, typename T> static void GL_APIENTRY Upload(GLint location, GLsizei, const T*)
    {
        g_Active->uploads.emplace_back(Name, location);
    }
    // Separate from Upload because the matrix functions take an extra transpose flag.
    template <const char* Name> static void GL_APIENTRY UploadMatrix(GLint location, GLsizei, GLboolean, const GLfloat*)
    {
        g_Active->uploads.emplace_back(Name, location);
    }
};

namespace
{
// These are named arrays because a string literal cannot be a template argument, while the address
// of an array with static storage can.
constexpr char k1fv[] = "glUniform1fv";
constexpr char k2fv[] = "glUniform2fv";
constexpr char k3fv[] = "glUniform3fv";
constexpr char k4fv[] = "glUniform4fv";
constexpr char k1iv[] = "glUniform1iv";
constexpr char k2iv[] = "glUniform2iv";
constexpr char k3iv[] = "glUniform3iv";
constexpr char k4iv[] = "glUniform4iv";
constexpr char k1uiv[] = "glUniform1uiv";
constexpr char k2uiv[] = "glUniform2uiv";
constexpr char k3uiv[] = "glUniform3uiv";
constexpr char k4uiv[] = "glUniform4uiv";
constexpr char kMatrix3[] = "glUniformMatrix3fv";
constexpr char kMatrix4[] = "glUniformMatrix4fv";
} // namespace

ScriptedGlslDriver::~ScriptedGlslDriver()
{
    // Destroying an older driver after a newer one was installed must leave the newer one active.
    if (g_Active == this)
        g_Active = nullptr;
}

ScriptedGlslDriver* ScriptedGlslDriver::Active() { return g_Active; }

void ScriptedGlslDriver::Install(GLEntryPointsGLES& gl)
{
    // Set before the slots, so that none of them leads to a fake while the pointer is still null.
    // The functions the slots held before are overwritten, not saved, and the destructor does not
    // put them back.
    g_Active = this;
    using F = ScriptedGlslFakes;
    gl.glCreateShader = &F::CreateShader;
    gl.glShaderSource = &F::ShaderSource;
    gl.glCompileShader = &F::Nothing1;
    gl.glDeleteShader = &F::DeleteShader;
    gl.glGetShaderiv = &F::GetShaderiv;
    gl.glGetShaderInfoLog = &F::GetShaderInfoLog;
    gl.glCreateProgram = &F::CreateProgram;
    gl.glDeleteProgram = &F::DeleteProgram;
    gl.glAttachShader = &F::AttachShader;
    gl.glDetachShader = &F::DetachShader;
    gl.glLinkProgram = &F::Nothing1;
    gl.glUseProgram = &F::Nothing1;
    gl.glBindAttribLocation = &F::BindAttribLocation;
    gl.glGetProgramiv = &F::GetProgramiv;
    gl.glGetProgramInfoLog = &F::GetProgramInfoLog;
    gl.glGetActiveUniform = &F::GetActiveUniform;
    gl.glGetUniformLocation = &F::GetUniformLocation;
    gl.glGetActiveUniformsiv = &F::GetActiveUniformsiv;
    gl.glGetUniformIndices = &F::GetUniformIndices;
    gl.glGetActiveUniformBlockiv = &F::GetActiveUniformBlockiv;
    gl.glGetActiveUniformBlockName = &F::GetActiveUniformBlockName;
    gl.glUniformBlockBinding = &F::UniformBlockBinding;
    gl.glUniform1i = &F::Uniform1i;
    gl.glGetUniformiv = &F::GetUniformiv;
    gl.glGetProgramInterfaceiv = &F::GetProgramInterfaceiv;
    gl.glGetProgramResourceiv = &F::GetProgramResourceiv;
    gl.glGenBuffers = &F::GenBuffers;
    gl.glDeleteBuffers = &F::DeleteBuffers;
    gl.glBindBuffer = &F::BindBuffer;
    gl.glBufferData = &F::BufferData;
    gl.glEnable = &F::Enable;
    // Enabling and disabling have the same signature and neither is recorded, so one empty
    // function serves both.
    gl.glDisable = &F::Enable;
    gl.glUniform1fv = &F::Upload<k1fv, GLfloat>;
    gl.glUniform2fv = &F::Upload<k2fv, GLfloat>;
    gl.glUniform3fv = &F::Upload<k3fv, GLfloat>;
    gl.glUniform4fv = &F::Upload<k4fv, GLfloat>;
    gl.glUniform1iv = &F::Upload<k1iv, GLint>;
    gl.glUniform2iv = &F::Upload<k2iv, GLint>;
    gl.glUniform3iv = &F::Upload<k3iv, GLint>;
    gl.glUniform4iv = &F::Upload<k4iv, GLint>;
    gl.glUniform1uiv = &F::Upload<k1uiv, GLuint>;
    gl.glUniform2uiv = &F::Upload<k2uiv, GLuint>;
    gl.glUniform3uiv = &F::Upload<k3uiv, GLuint>;
    gl.glUniform4uiv = &F::Upload<k4uiv, GLuint>;
    gl.glUniformMatrix3fv = &F::UploadMatrix<kMatrix3>;
    gl.glUniformMatrix4fv = &F::UploadMatrix<kMatrix4>;
}
