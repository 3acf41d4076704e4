#pragma once
// Realtime GI in scene descriptions: a scene may carry
//   "realtimeGI": {"atlasSize": 32, "bounceScale": 1,
//                  "renderers": [{"renderer": LOCAL ID, "resolution": 8, "system": 0}, ...]}
// naming mesh renderers of its objects whose meshes are described with "uv2". The writer finds
// each renderer's world-space triangles (its game object's transform chain, its mesh filter's
// mesh) and its first material's "_Color", bakes the systems (GISceneBake.h), the probe set of the
// scene's described light probes, and every other described mesh renderer as a blocker; it then
// fills the scene's LightmapSettings ("m_EnlightenSceneMapping", "m_GISettings") and the
// renderers' realtime lightmap index and scale-offset, and writes each system's "iws", "vis",
// "rsc", "caw", "rgb" and "ecm" and the probe set's "rpc" and "pos" into the scene's GI folder.
// Main thread.
#include <rapidjson/document.h>

#include <cstdint>
#include <string>
#include <vector>

struct SceneGIFile
{
    std::string name; // relative to the data folder
    std::vector<uint8_t> bytes;
};

struct SceneGIInput
{
    const rapidjson::Value& scene; // the scene description (with "path", "objects", "assets")
    const rapidjson::Value* globalAssets;
    // The names the scene's files are referred to by ("sharedassets<i>.assets").
    std::string assetsFileName;
    std::string globalAssetsFileName;
};

// objects receives a copy of the scene's "objects" with the GI fields written in; false with a
// message naming the JSON path.
bool DescribeSceneGI(const SceneGIInput& input, rapidjson::Document& objects, std::vector<SceneGIFile>& files,
                     std::string& error);
