/*
 * Generates a scene as JSON text in which a renderer's place, layer and shadow casting follow from
 * its index alone, so that expected results can be computed without reading the scene back. The
 * helpers print single objects, MakeCullingSceneProject joins them into one project, and
 * BootCullingSceneOrExit turns that text into a running scene. Object ids are handed out by hand
 * and must stay unique within the scene.
 */
#include "Classes/CullingSceneTestSupport.h"

#include "Classes/BundleBootTestSupport.h"
#include "Runtime/Camera/Camera.h"
#include "Runtime/Camera/RendererScene/RendererScene.h"
#include "Runtime/Graphics/Renderer/RendererUpdateManager.h"

#include "Runtime/Math/Vector3.h"

#include <cstdio>
#include <cstdlib>

namespace
{
// A finite float takes at most 12 characters with %g, so the longest text is 57 characters (21
// fixed and 36 for the numbers) and fits the buffer.
std::string VectorText(float x, float y, float z)
{
    char text[96];
    std::snprintf(text, sizeof(text), R"({"x": %g, "y": %g, "z": %g})", x, y, z);
    return text;
}

// Uses three ids in a row: id for the GameObject, id + 1 for its Transform and id + 2 for the
// Light. The calls below pass type 0 for the spots, 1 for the sun and 2 for the points. The text
// ends in a comma, so another object has to follow it.
std::string LightObjects(int id, const char* name, int type, const Vector3f& position, bool turned, float range,
                         float spotAngle, int shadows, const ColorRGBAf& color = ColorRGBAf(1, 1, 1, 1),
                         float intensity = 1.0f)
{
    char text[1024];
    // The rotation is a quaternion: (0, 0, 0, 1) leaves the light facing +z, while (0, 1, 0, 0) is
    // a half turn about y and makes it face -z.
    std::snprintf(text, sizeof(text),
                  R"({"class": "GameObject", "id": %d, "fields": {"m_Name": "%s", "m_IsActive": true,
                      "m_Component": [{"component": {"ref": %d}}, {"component": {"ref": %d}}]}},
                     {"class": "Transform", "id": %d, "fields": {"m_GameObject": {"ref": %d},
                      "m_LocalPosition": %s, "m_LocalRotation": {"x": 0, "y": %d, "z": 0, "w": %d}}},
                     {"class": "Light", "id": %d, "fields": {"m_GameObject": {"ref": %d}, "m_Enabled": 1,
                      "m_Type": %d, "m_Range": %g, "m_SpotAngle": %g, "m_Shadows": {"m_Type": %d},
                      "m_Color": {"r": %g, "g": %g, "b": %g, "a": %g}, "m_Intensity": %g}},)",
                  id, name, id + 1, id + 2, id + 1, id, VectorText(position.x, position.y, position.z).c_str(),
                  turned ? 1 : 0, turned ? 0 : 1, id + 2, id, type, range, spotAngle, shadows, color.r, color.g,
                  color.b, color.a, intensity);
    return text;
}
// Renderer i: x over [-100, 96], z over [5, 102.5], y in [-3, 3], layer i % 5, casting mode i % 4.
Vector3f CullingSceneRendererPosition(int i)
{
    // Fifty columns 4 apart and forty rows 2.5 apart. Renderer 1234 is in column 34 and row 24,
    // with 1234 % 7 = 2, which gives (36, -1, 65). The row is an integer division before the cast;
    // dividing as floats would slant the rows. Rows 31 to 39 start at z = 82.5, so their 450 boxes
    // lie wholly beyond the far plane at 80.
    return Vector3f(float(i % 50) * 4.0f - 100.0f, float(i % 7) - 3.0f, 5.0f + float(i / 50) * 2.5f);
}
} // namespace

std::string MakeCullingSceneProject()
{
    std::string objects;
    objects += R"({"class": "GameObject", "id": 1, "fields": {"m_Name": "Main", "m_IsActive": true,
                   "m_Component": [{"component": {"ref": 2}}, {"component": {"ref": 3}}]}},
                  {"class": "Transform", "id": 2, "fields": {"m_GameObject": {"ref": 1}}},)";
    char camera[256];
    // The mask is printed unsigned: with bit 3 cleared it reads 4294967287.
    std::snprintf(camera, sizeof(camera),
                  R"({"class": "Camera", "id": 3, "fields": {"m_GameObject": {"ref": 1}, "m_Enabled": 1,
                      "far clip plane": %g, "m_CullingMask": {"m_Bits": %u}}},)",
                  kCullingSceneFar, kCullingSceneMask);
    objects += camera;
    objects += LightObjects(10, "Sun", 1, Vector3f(0, 10, 0), false, 10.0f, 30.0f, 2, kCullingSceneSunColor,
                            kCullingSceneSunIntensity);
    objects += LightObjects(20, "Point A", 2, Vector3f(0, 0, 20), false, 10.0f, 30.0f, 1);
    objects += LightObjects(30, "Point B", 2, Vector3f(30, 0, 60), false, 15.0f, 30.0f, 0);
    objects += LightObjects(40, "Spot A", 0, Vector3f(-20, 0, 30), false, 20.0f, 40.0f, 1);
    objects += LightObjects(50, "Spot Behind", 0, Vector3f(0, 0, -15), true, 10.0f, 40.0f, 1);
    for (int i = 0; i < kCullingSceneRendererCount; ++i)
    {
        // Four ids for each renderer: the first takes 100 to 103 and the last 8096 to 8099, clear
        // of the camera, the lights and the PreloadData at 99.
        const int id = 100 + i * 4;
        const Vector3f p = CullingSceneRendererPosition(i);
        char text[1024];
        // The mesh reference names its file because ids count per file: 3 in sharedassets0.assets
        // is the box, while 3 in the scene is the camera.
        std::snprintf(text, sizeof(text),
                      R"({"class": "GameObject", "id": %d, "fields": {"m_Name": "R%d", "m_IsActive": true,
                          "m_Layer": %d, "m_Component": [{"component": {"ref": %d}}, {"component": {"ref": %d}},
                          {"component": {"ref": %d}}]}},
                         {"class": "Transform", "id": %d, "fields": {"m_GameObject": {"ref": %d}, "m_LocalPosition": %s}},
                         {"class": "MeshFilter", "id": %d, "fields": {"m_GameObject": {"ref": %d},
                          "m_Mesh": {"file": "sharedassets0.assets", "ref": 3}}},
                         {"class": "MeshRenderer", "id": %d, "fields": {"m_GameObject": {"ref": %d}, "m_Enabled": true,
                          "m_CastShadows": %d, "m_Materials": [null]}},)",
                      id, i, i % 5, id + 1, id + 2, id + 3, id + 1, id, VectorText(p.x, p.y, p.z).c_str(), id + 2, id,
                      id + 3, id, i % 4);
        objects += text;
    }
    // Has to stay the last object: it is the one without a trailing comma, and the array is closed
    // right after it.
    objects += R"({"class": "PreloadData", "id": 99, "fields": {"m_Name": "Assets",
                   "m_Assets": [{"file": "sharedassets0.assets", "ref": 3}]}})";
    // The mesh has the eight corners of a cube 2 units wide, but triangles only on the faces at z
    // = -1 and z = 1. The shadow distance of 60 is shorter than the far plane, so a renderer can
    // be in view and still be past the shadows.
    return std::string(R"json({
  "managers": [
    {"class": "PlayerSettings", "fields": {"m_ShowVorunSplashScreen": false}},
    {"class": "BuildSettings", "fields": {"m_GraphicsAPIs": [11]}},
    {"class": "QualitySettings", "quality": {"levels": [{"name": "Culling", "shadows": 2, "shadowDistance": 60,
                                                         "shadowProjection": 1}], "current": 0}}
  ],
  "scenes": [{
    "path": "Assets/Scenes/Culled.vorun",
    "objects": [)json") +
           objects + R"json(],
    "assets": [
      {"class": "Mesh", "id": 3, "fields": {"m_Name": "Box"}, "mesh": {
        "vertices": [[-1, -1, -1], [1, -1, -1], [1, 1, -1], [-1, 1, -1], [-1, -1, 1], [1, -1, 1], [1, 1, 1], [-1, 1, 1]],
        "subMeshes": [{"indices": [0, 1, 2, 0, 2, 3, 4, 6, 5, 4, 7, 6]}]}}
    ]
  }]
})json";
}

Camera& BootCullingSceneOrExit(const ScopedTemporaryDirectory& folder)
{
    // The bundle's path must outlive the run.
    static std::string s_Bundle;
    // A second call overwrites the path, so an earlier run must be over by then.
    s_Bundle = WriteProjectBundleOrExit(folder, MakeCullingSceneProject());
    BootBundleOnGLES(s_Bundle);
    RendererScene& scene = GetRendererScene();
    RendererUpdateManager& manager = GetRendererUpdateManager();
    manager.RunSceneUpdateCallbacks(scene);
    manager.UpdateAll(scene);
    Camera* camera = FindLoadedObject<Camera>("Main");
    // std::_Exit runs no destructors or exit handlers; stderr is unbuffered, so the message still
    // gets out.
    if (camera == nullptr)
    {
        std::fprintf(stderr, "problem: no camera\n");
        std::_Exit(3);
    }
    return *camera;
}
