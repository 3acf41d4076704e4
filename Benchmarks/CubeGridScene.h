#pragma once
// The benchmarks' written scene of a 100 x 100 grid of the sample scene's cubes (0.9 apart, half
// size, one material of the "Sample/Lit Color" shader), a sun and a camera, booted through the
// shell on the OpenGL ES device over Mesa into the view's 256 x 256 layer; and the raw GL ES pieces
// the limits draw the same cubes with on the same context.
#include "Benchmarks/BundleShell.h"

#include <GLES3/gl3.h>

#include <initializer_list>
#include <memory>
#include <string>
#include <vector>

class GameObject;
class VorunAppController;
class RunLoop;

inline constexpr int kCubeGridRenderers = 10000;

struct CubeGridOptions
{
    // Shadows: the sun casts hard shadows in four cascades (useCascadedShadowMaps on every tier,
    // shadow distance 150), every cube casts and receives, and the camera looks across the grid
    // from (0, 20, -60), 25 degrees down. Otherwise it looks straight down from 80 and nothing casts.
    bool shadows = false;
};

// The bundle written by the data writer into a fresh temporary folder, or empty.
std::string WriteCubeGridBundle(const CubeGridOptions& options);
void RemoveCubeGridBundle(const std::string& bundle);

// Cube i's column-major object-to-world (scale, then translate) and its inverse.
void CubeGridObjectToWorld(int cube, float world[16], float inverse[16]);

// The shell booted on the bundle until its frames run, with the grid's cubes found.
class CubeGridShell
{
  public:
    CubeGridShell();
    ~CubeGridShell();
    // False, with the reason on stderr, when the shell did not start its frames or not every cube loaded.
    bool Boot(const std::string& bundle, const char* programName);
    // Puts the device's state cache back after raw GL ES calls and ends the application.
    void Terminate();

    RunLoop& Loop();
    VorunAppController& Controller();
    const std::vector<GameObject*>& Cubes() const { return m_Cubes; }

  private:
    BundleShell m_Shell;
    std::vector<GameObject*> m_Cubes;
};

// The GLSL ES texts of the "Sample/Lit Color" shader's variants, in the description's order.
std::vector<std::string> SampleLitColorGlslTexts();
// An attribute's location and its name in the GLSL text.
struct RawAttributeLocation
{
    GLuint location;
    const char* name;
};
// A program of one variant's text with the attributes at the given locations; 0 when it does not
// link.
GLuint BuildRawGlslProgram(const std::string& text, std::initializer_list<RawAttributeLocation> attributes);
// The same with the cube's attributes (position 0, normal 1, texture coordinate 0 at 2).
GLuint BuildRawGlslProgram(const std::string& text);

// The sample scene's cube in a vertex array (position, normal, texture coordinate interleaved at
// attributes 0, 1, 2; 16-bit indices).
struct RawCubeMesh
{
    GLuint vao = 0;
    GLuint buffers[2] = {};
    GLsizei indexCount = 0;

    bool Build();
};
