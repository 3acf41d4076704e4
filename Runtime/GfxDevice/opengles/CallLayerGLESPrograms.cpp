// Shader and program objects of CallLayerGLES: compile, link, and the checks that report the
// driver's info logs and delete what failed.
#include "Runtime/GfxDevice/opengles/CallLayerGLES.h"

#include "Runtime/GfxDevice/opengles/GLTranslationTables.h"
#include "Runtime/Utilities/FormatString.h"
#include "Runtime/Utilities/LogAssert.h"

#include <vector>

namespace
{
// Marker that the delete methods write into the caller's variable; GL's own value for no object is
// 0, so IsObject rejects both.
constexpr uint32_t kNoObject = 0xFFFFFFFFu;

bool IsObject(uint32_t name) { return name != 0 && name != kNoObject; }

// The info log of a shader or program, read with its getter; empty when the driver gives none.
template <typename Getter> std::vector<char> ReadInfoLog(Getter getter, GLuint object, GLint length)
{
    // The extra zeroed byte keeps the text terminated whatever the driver writes within length.
    std::vector<char> log(static_cast<size_t>(length) + 1, '\0');
    getter(object, length, nullptr, log.data());
    return log;
}

void PostError(const char* message, int32_t instanceId)
{
    LogEntry entry;
    entry.message = message;
    entry.mode = kLogModeError;
    entry.instanceID = instanceId;
    PostLogEntry(entry);
}
} // namespace

// Returns without looking at the outcome; CheckCompile has to be called before the shader is
// relied on.
uint32_t CallLayerGLES::CompileShader(int32_t stage, const char* source)
{
    const GLuint shader = m_GL.glCreateShader(GetShaderTypeGLES(stage));
    // The null length array tells GL that the source is null-terminated. GL copies the text, so
    // the caller may free it after the call.
    m_GL.glShaderSource(shader, 1, &source, nullptr);
    m_GL.glCompileShader(shader);
    return shader;
}

// On failure the shader is deleted and the caller's variable becomes the marker, which
// CreateProgramWithShaders then skips.
bool CallLayerGLES::CheckCompile(uint32_t& shader, int32_t instanceId)
{
    GLint status = 0;
    m_GL.glGetShaderiv(shader, GL_COMPILE_STATUS, &status);
    if (status == 1)
        return true;
    GLint length = 0;
    m_GL.glGetShaderiv(shader, GL_INFO_LOG_LENGTH, &length);
    if (length > 0)
    {
        // The log is passed as an argument, so percent signs in it are not read as formats. The
        // temporary vector lives until the call has finished.
        PrintToConsole("%s\n", ReadInfoLog(m_GL.glGetShaderInfoLog, shader, length).data());
    }
    else
    {
        PostError("GLSL compilation failed, no infolog provided", instanceId);
    }
    DeleteShader(shader);
    return false;
}

void CallLayerGLES::DeleteShader(uint32_t& shader)
{
    if (!IsObject(shader))
        return;
    m_GL.glDeleteShader(shader);
    shader = kNoObject;
}

uint32_t CallLayerGLES::CreateProgram() { return m_GL.glCreateProgram(); }

// Absent stages are passed as 0 or the marker: with only vertex and fragment shaders, two are
// attached. The program is not linked yet; that takes LinkProgram and then CheckLink.
uint32_t CallLayerGLES::CreateProgramWithShaders(uint32_t vertex, uint32_t hull, uint32_t domain, uint32_t geometry,
                                                 uint32_t fragment)
{
    const GLuint program = m_GL.glCreateProgram();
    for (const uint32_t shader : {vertex, hull, domain, geometry, fragment})
    {
        if (IsObject(shader))
            m_GL.glAttachShader(program, shader);
    }
    return program;
}

// Unlike the graphics version this one also links, so only CheckLink remains to be called.
uint32_t CallLayerGLES::CreateComputeProgram(uint32_t shader)
{
    const GLuint program = m_GL.glCreateProgram();
    m_GL.glAttachShader(program, shader);
    m_GL.glLinkProgram(program);
    return program;
}

void CallLayerGLES::LinkProgram(uint32_t program) { m_GL.glLinkProgram(program); }

// Reports the driver's log as an error, or a fixed message when the log length is 0. A failed
// program is deleted and the caller's variable becomes the marker.
bool CallLayerGLES::CheckLink(uint32_t& program)
{
    GLint status = 0;
    m_GL.glGetProgramiv(program, GL_LINK_STATUS, &status);
    if (status == 1)
        return true;
    GLint length = 0;
    m_GL.glGetProgramiv(program, GL_INFO_LOG_LENGTH, &length);
    if (length > 0)
    {
        const EngineString message = FormatString("-------- GLSL link error: %s\n\n",
                                                  ReadInfoLog(m_GL.glGetProgramInfoLog, program, length).data());
        PostError(message.c_str(), 0);
    }
    else
    {
        PostError("-------- GLSL link failed, no info log provided.", 0);
    }
    DeleteProgram(program);
    return false;
}

// Pass the same shaders that were attached, since GL raises an error for one that is not. A linked
// program keeps its executable after they are detached.
void CallLayerGLES::DetachShaders(uint32_t program, uint32_t vertex, uint32_t hull, uint32_t domain, uint32_t geometry,
                                  uint32_t fragment)
{
    for (const uint32_t shader : {vertex, hull, domain, geometry, fragment})
    {
        if (IsObject(shader))
            m_GL.glDetachShader(program, shader);
    }
}

void CallLayerGLES::DeleteProgram(uint32_t& program)
{
    if (!IsObject(program))
        return;
    // Clearing the cache keeps it from naming a deleted program whose number GL may hand out
    // again, and resetting the tessellation flag stops later draws from using GL_PATCHES.
    if (m_Cache.program == program)
    {
        m_Cache.program = 0;
        m_Cache.programHasTessellation = 0;
        // GL only marks a program for deletion while it is in use, so it is released first.
        m_GL.glUseProgram(0);
    }
    m_GL.glDeleteProgram(program);
    program = kNoObject;
}
