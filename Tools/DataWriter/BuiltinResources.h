#pragma once
// The objects of the player's built-in resource file, "vorun default resources", in the
// description's object form at the local ids of the engine's built-in table: the error, clear,
// coloured and font shaders (GLSL ES 3.00), the spot cookie "Soft.psd", the exit hint's two
// textures, the warning sign, the engine logo "VorunSplash-cube.png" as texture and sprite, the
// tracking-loss screen, and the primitive meshes (cube, spheres, cylinders, capsules, planes,
// quad, and the light volumes icosphere, icosahedron and pyramid), and the default font "Arial.ttf"
// with its material and texture: DejaVu Sans of fonts-dejavu-core embedded as a dynamic font. The
// textures' images are the writer's own drawings, named by BuiltinResourceImageLoader. The GUI
// skin "GameSkin/GameSkin.guiskin" with its script and textures (BuiltinGUISkin.h) is among them;
// the table's other scripts are not.
#include "Tools/DataWriter/DataConverters.h"

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

struct BuiltinResourceObject
{
    BuiltinResourceObject(int64_t id, const char* name, std::string description)
        : localID(id), resourceName(name), json(std::move(description))
    {
    }

    int64_t localID;
    // The table's name of the resource.
    const char* resourceName;
    // {"class": ..., "id": ..., "fields": {...}, and the class's builder key}.
    std::string json;
};

const std::vector<BuiltinResourceObject>& GetBuiltinResourceObjects();

// The file the default font embeds (fonts-dejavu-core).
inline constexpr const char* kBuiltinDefaultFontFile = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";
// Answers the built-in images as BuiltinResourceImageLoader does, the GUI skin's images, and the
// default font's file from disk; refuses every other path.
PayloadFileLoader BuiltinResourceFileLoader();

// A Texture2D named `name` from the image file, with the texture description's other keys given
// as JSON members (for example "\"mips\": false").
std::string TextureObjectJson(int64_t id, const char* name, const char* image, const std::string& settings);
// A sprite of the whole texture (local id in the same file) of that size at 100 pixels per unit.
std::string WholeTextureSpriteJson(int64_t id, const char* name, int64_t texture, int width, int height);
