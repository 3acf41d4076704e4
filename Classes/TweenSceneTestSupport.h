#pragma once
// Test-only: the written scenes of the tween frames tests and the values a tween's steps must
// give. A scene holds a camera at (0, 0, -14) looking along +z, a directional light, a "Director"
// carrying the test's script behaviour and unit cubes of one material; fixed steps are 0.02 s.
// The tweens' values are worked out from the curves' formulas in single precision, in the order
// they are written, and from the step order of a run: each step applies the eased value at the
// progress so far, then the clock advances by the frame's delta time.
#include <string>
#include <vector>

// A cube: a game object with a transform, a mesh filter and a mesh renderer (ids id to id + 3)
// and, for a kinematic body, a rigid body (id + 4). Its transform's parent and children are
// transform ids (0 none); the children's positions are local.
struct TweenSceneCube
{
    int id;
    const char* name;
    float x, y, z;
    int parentTransform = 0;
    std::vector<int> childTransforms = {};
    bool kinematicBody = false;
};

// The scene's material: its shader in the description's "shader" form and its colour `_Color`.
struct TweenSceneMaterial
{
    std::string shaderJson;
    float color[4];
};

// The project description: the scene "Assets/Scenes/<scene>.vorun", the director's script class
// `className` in namespace "Game" of `assembly`, which the managed assemblies list with
// "PluginScripts.dll".
std::string TweenSceneProject(const char* scene, const char* assembly, const char* className,
                              const TweenSceneMaterial& material, const std::vector<TweenSceneCube>& cubes);

// The sample scene's lit colour shader, "Sample/Lit Color".
TweenSceneMaterial SampleLitColorMaterial(float r, float g, float b);
// "Test/Alpha Color": `_Color` unlit, blended by its alpha over what is drawn before it.
TweenSceneMaterial AlphaBlendedColorMaterial(float r, float g, float b, float a);

// Curves (start, end, t) as written: d = end - start first.
float EaseLinear(float s, float e, float t);
float EaseQuadraticIn(float s, float e, float t);
float EaseQuadraticInOut(float s, float e, float t);
float EaseCubicOut(float s, float e, float t);
float EaseSineInOut(float s, float e, float t);

// One damped step of an immediate step from `current` towards `target` with smoothing time T
// over dt: x = 2 dt / max(T, 0.0001), f = 1 / (1 + x + 0.48 x^2 + 0.235 x^3), then
// target + (current - target) (1 + x) f, the target itself once reached or passed.
float DampedStep(float current, float target, float smoothing, float dt);

// The progress of each step of a run of `duration` seconds whose steps saw the delta times given
// (one a step, in order): step k's progress is the sum of the first k times over the duration,
// summed in single precision.
std::vector<float> StepProgress(const std::vector<float>& stepTimes, float duration);
