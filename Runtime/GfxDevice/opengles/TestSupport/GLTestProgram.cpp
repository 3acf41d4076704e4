/*
 * Builds a GL program from a vertex and a fragment source, running both stages and the link before
 * it looks at the results, so one exit handles any failure. The shared vertex source suits
 * fragment shaders that read `texcoord`.
 */
#include "Runtime/GfxDevice/opengles/TestSupport/GLTestProgram.h"

const char* const kTexturedVertexShaderGLES = R"(#version 300 es
layout(location = 0) in vec2 position;
layout(location = 1) in vec2 uv;
out vec2 texcoord;
void main() { texcoord = uv; gl_Position = vec4(position, 0.0, 1.0); }
)";

GLuint CompileTestProgramGLES(const GLEntryPointsGLES& gl, const char* vertexSource, const char* fragmentSource)
{
    const GLuint program = gl.glCreateProgram();
    bool compiled = true;
    for (const auto& [type, source] : {std::pair<GLenum, const char*>{GL_VERTEX_SHADER, vertexSource},
                                       std::pair<GLenum, const char*>{GL_FRAGMENT_SHADER, fragmentSource}})
    {
        const GLuint shader = gl.glCreateShader(type);
        gl.glShaderSource(shader, 1, &source, nullptr);
        gl.glCompileShader(shader);
        GLint ok = 0;
        gl.glGetShaderiv(shader, GL_COMPILE_STATUS, &ok);
        compiled = compiled && ok == GL_TRUE;
        gl.glAttachShader(program, shader);
        // GL only marks an attached shader for deletion, so the link below still works and the
        // shader goes away together with the program.
        gl.glDeleteShader(shader);
    }
    gl.glLinkProgram(program);
    GLint linked = 0;
    gl.glGetProgramiv(program, GL_LINK_STATUS, &linked);
    if (!compiled || linked != GL_TRUE)
    {
        gl.glDeleteProgram(program);
        return 0;
    }
    return program;
}
