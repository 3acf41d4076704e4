#pragma once
// A GL driver for tests of the OpenGL ES device: its lookup answers fakes for the queries
// (glGetString, glGetStringi, glGetIntegerv, glGetShaderPrecisionFormat, glGetError) and for a
// few state calls (glFlush, glFinish, glBindBuffer), which answer from the script and record
// each call with its arguments. Names the script exports answer distinct tokens that are never
// called. With forwarding on, everything else, and every query the script leaves open, goes to
// the real GL of the current context. One driver is active at a time (GL calls carry no user
// data); it is active while it exists.
#include "Runtime/GfxDevice/opengles/GLIncludes.h"

#include <cstring>

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <utility>
#include <vector>

struct GLEntryPointsGLES;

struct ScriptedGLCall
{
    std::string name;
    std::vector<int64_t> arguments;
};

class ScriptedGLDriver
{
  public:
    ScriptedGLDriver();
    ~ScriptedGLDriver();
    ScriptedGLDriver(const ScriptedGLDriver&) = delete;
    ScriptedGLDriver& operator=(const ScriptedGLDriver&) = delete;

    // The lookup to hand to CallLayerGLES::LoadEntryPoints; answers for the active driver.
    static void* Lookup(const char* name);

    void SetForwarding(bool forward) { m_Forward = forward; }
    // glGetString answers; a name never set answers null (or Mesa's text when forwarding).
    void SetString(GLenum name, std::string text) { m_Strings[name] = std::move(text); }
    // The indexed list (GL_NUM_EXTENSIONS, glGetStringi) and, joined by spaces, GL_EXTENSIONS.
    void SetExtensions(std::vector<std::string> extensions);
    void SetInteger(GLenum pname, GLint value) { m_Integers[pname] = value; }
    void SetShaderPrecision(GLenum shaderType, GLenum precisionType, GLint rangeMin, GLint rangeMax, GLint precision);
    // Errors glGetError answers, in order, before GL_NO_ERROR.
    void QueueErrors(const std::vector<GLenum>& errors);
    size_t GetPendingErrorCount() const { return m_Errors.size() - m_NextError; }
    // The lookup answers a token for the name.
    void Export(const char* name);
    void* GetToken(const char* name) const;

    // Replaces every slot of a loaded table with a recorder of its calls, which forwards to what
    // the slot held when forwarding is on. Without forwarding the glGen* recorders hand out
    // names 1, 2, 3 ... and the other calls answer 0. The query fakes already record. The
    // recorders are process-wide: the table recorded last decides where they forward.
    void RecordEntryPoints(GLEntryPointsGLES& gl);
    // Floats and doubles are recorded by their bits.
    static int64_t FloatArgument(float value)
    {
        int32_t bits = 0;
        std::memcpy(&bits, &value, sizeof(bits));
        return bits;
    }
    static int64_t DoubleArgument(double value)
    {
        int64_t bits = 0;
        std::memcpy(&bits, &value, sizeof(bits));
        return bits;
    }
    // Records a call on the active driver; the recorders call it.
    static void RecordOnActive(const char* name, std::vector<int64_t> arguments);
    static bool IsActiveForwarding();
    static GLuint NextGeneratedName();

    const std::vector<ScriptedGLCall>& GetCalls() const { return m_Calls; }
    size_t CountCalls(const char* name) const;
    std::vector<std::string> GetCallNames() const;
    // The arguments of the first recorded call of that name; empty when there is none.
    std::vector<int64_t> GetFirstArguments(const char* name) const;
    void ClearCalls() { m_Calls.clear(); }

  private:
    struct Precision
    {
        GLint range[2];
        GLint precision;
    };
    static void GL_APIENTRY FakeGetIntegerv(GLenum pname, GLint* data);
    static const GLubyte* GL_APIENTRY FakeGetString(GLenum name);
    static const GLubyte* GL_APIENTRY FakeGetStringi(GLenum name, GLuint index);
    static void GL_APIENTRY FakeGetShaderPrecisionFormat(GLenum shaderType, GLenum precisionType, GLint* range,
                                                         GLint* precision);
    static GLenum GL_APIENTRY FakeGetError();
    static void GL_APIENTRY FakeFlush();
    static void GL_APIENTRY FakeFinish();
    static void GL_APIENTRY FakeBindBuffer(GLenum target, GLuint buffer);
    void Record(const char* name, std::vector<int64_t> arguments);
    template <typename Function> Function Real(const char* name) const;

    bool m_Forward = false;
    std::map<GLenum, std::string> m_Strings;
    std::optional<std::vector<std::string>> m_Extensions;
    std::string m_ExtensionsString;
    std::map<GLenum, GLint> m_Integers;
    std::map<std::pair<GLenum, GLenum>, Precision> m_Precisions;
    std::vector<GLenum> m_Errors;
    size_t m_NextError = 0;
    GLuint m_NextName = 1;
    std::map<std::string, size_t> m_Exported;
    std::vector<ScriptedGLCall> m_Calls;
};
