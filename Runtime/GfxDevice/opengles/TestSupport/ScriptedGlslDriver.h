#pragma once
// A GL driver for tests and fuzzing of the GLSL program code without a GPU: shader, program,
// uniform and buffer-object entry points that answer from a script (compile and link status and
// logs, the active uniforms and uniform blocks a program reports) and record what the code
// did (shader texts, attribute bindings, sampler units). One driver is active at a time, from
// Install until it is destroyed.
#include "Runtime/GfxDevice/opengles/GLIncludes.h"

#include <string>
#include <utility>
#include <vector>

struct GLEntryPointsGLES;

struct ScriptedGlslUniform
{
    std::string name;
    GLenum type = GL_FLOAT_VEC4;
    GLint size = 1;
    // -1 for uniforms inside a block.
    GLint location = 0;
    GLint block = -1;
    GLint offset = -1;
};

struct ScriptedGlslBlock
{
    std::string name;
    GLint size = 16;
};

class ScriptedGlslDriver
{
  public:
    ScriptedGlslDriver() = default;
    ~ScriptedGlslDriver();
    ScriptedGlslDriver(const ScriptedGlslDriver&) = delete;
    ScriptedGlslDriver& operator=(const ScriptedGlslDriver&) = delete;

    // Fills the table's shader, program, uniform and buffer slots with this driver's fakes.
    void Install(GLEntryPointsGLES& gl);

    GLint compileStatus = 1;
    GLint compileLogLength = 0;
    std::string compileLog;
    GLint linkStatus = 1;
    GLint linkLogLength = 0;
    std::string linkLog;
    GLint geometryInputType = GL_TRIANGLES;
    GLint tessellationOutputVertices = 3;
    std::vector<ScriptedGlslUniform> uniforms;
    std::vector<ScriptedGlslBlock> blocks;

    // Recorded: the text of every shader compiled, in order, with its GL type.
    std::vector<std::pair<GLenum, std::string>> compiledSources;
    std::vector<std::pair<GLuint, std::string>> boundAttributes;
    // glUniform1i calls: location, value.
    std::vector<std::pair<GLint, GLint>> samplerUnits;
    // glUniform*v and glUniformMatrix*fv calls: the function's name and the location.
    std::vector<std::pair<std::string, GLint>> uploads;
    int attachedShaders = 0;
    int programsCreated = 0;
    int programsDeleted = 0;
    int shadersDeleted = 0;

    static ScriptedGlslDriver* Active();

  private:
    GLuint m_NextName = 1;
    friend struct ScriptedGlslFakes;
};
