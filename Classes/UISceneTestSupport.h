#pragma once
// Test-only: written UI scenes for the boot tests: an overlay canvas before a camera and the
// elements under it, described for the data writer.
#include <string>
#include <utility>
#include <vector>

// A UI element: a game object with a rect transform centred on its parent's centre at `at` with
// `size`, then a canvas renderer and the behaviours given (their fields after "m_Script"). Ids: the
// object `id`, its transform id + 1, the renderer id + 2, the behaviours id + 3 onwards.
struct UIElement
{
    int id;
    const char* name;
    int parentTransform;
    std::vector<int> childTransforms;
    float x, y, width, height;
    // Each behaviour: the script's asset id and its fields as JSON members.
    std::vector<std::pair<int, std::string>> behaviours;

    std::string Json() const;
};

// What a project adds to the UI scene: managers (JSON members after the UI's, each with a leading
// comma), the global assets (a leading comma and a "globalAssets" member) and assemblies the
// script manager loads after the UI's.
struct UIProjectExtras
{
    std::string managers;
    std::string globalAssets;
    std::vector<std::string> assemblies;
};

// A project with the camera and an overlay canvas (transform 2) holding the elements whose
// transforms are the canvas's children; the assets follow the scripts.
std::string UIProject(const std::vector<int>& canvasChildren, const std::vector<UIElement>& elements,
                      const std::string& assets, const UIProjectExtras& extras = {});
