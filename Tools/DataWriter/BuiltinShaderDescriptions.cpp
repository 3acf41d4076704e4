// The built-in shaders' descriptions are files under BuiltinShaders (EmbeddedFiles.h): the error
// shader draws the mesh in magenta, the clear shader's passes draw a full-screen quad given in clip
// space with the vertex colour, the coloured shader draws vertex colours tinted by "_Color" with its
// blend, depth and cull state taken from properties, and the font shader draws glyphs: the alpha of
// "_MainTex" times the vertex colour and "_Color", blended over what is there. The UI shaders are
// made from one text (BuiltinUIShaders.h).
#include "Tools/DataWriter/BuiltinUIShaders.h"
#include "Tools/DataWriter/EmbeddedFiles.h"
#include "Tools/DataWriter/ShaderDescription.h"

const std::vector<BuiltinShaderDescription>& GetBuiltinShaderDescriptions()
{
    static const std::vector<BuiltinShaderDescription> descriptions = {
        {17, "Internal-ErrorShader.shader", BuiltinShaderFile("Internal-ErrorShader.json")},
        {68, "Internal-Clear.shader", BuiltinShaderFile("Internal-Clear.json")},
        {69, "Internal-Colored.shader", BuiltinShaderFile("Internal-Colored.json")},
        {10101, "Font.shader", BuiltinShaderFile("Font.json")},
        {10770, "UI-Default.shader", BuiltinUIShaderJson(false).c_str()},
        {10771, "UI-DefaultETC1.shader", BuiltinUIShaderJson(true).c_str()},
    };
    return descriptions;
}
