#pragma once
// Test-only, without a test framework (fuzz targets and benchmarks): the rich-text package over
// the managed UI world on real objects. Starting adds what the package needs to that world: the
// attribute manager (so that a script brings the components it requires), a recording device,
// the shader property ids and the material manager. The maker's materials have shaders built with
// the distance-field float properties the pass reads and a main texture; its assets are
// scriptable objects; its UI texts sit on canvas renderers with their own mesh. What it makes is
// destroyed with the maker. Main thread.
#include "Managed/EngineApi/core/CoreModuleMaterials.h"
#include "Managed/Quillo/QLR_CanvasText.h"
#include "Managed/UI/TestSupport/UIManagedWorld.h"

#include <cstdint>
#include <initializer_list>
#include <utility>
#include <vector>

class Shader;

// False when the managed UI world could not start; the extra classes join its object model's.
bool StartQuilloManagedWorld(ExtraClassRegistration extraClasses = nullptr);
void StopQuilloManagedWorld();

class QuilloObjectMaker
{
  public:
    QuilloObjectMaker() = default;
    QuilloObjectMaker(const QuilloObjectMaker&) = delete;
    QuilloObjectMaker& operator=(const QuilloObjectMaker&) = delete;
    // The texts' sub-mesh objects first, then the texts' meshes, the assets and the materials with
    // their shaders, then the objects; the package's masking materials are forgotten.
    ~QuilloObjectMaker();

    UIObjectMaker& Objects() { return m_Objects; }
    // An RGBA texture of the size.
    Managed::VorunEngine::Texture2D* Atlas(int32_t width, int32_t height);
    // A material with the gradient scale, face ratio and weights set, and the atlas as its main
    // texture.
    Managed::VorunEngine::Material* Material(const char* name, Managed::VorunEngine::Texture2D* atlas);
    // A new asset of the class, named.
    template <class T> T* Asset(const char* name) { return reinterpret_cast<T*>(AssetOf(TorvicClassOf<T>(), name)); }
    // A font asset of one glyph per code of the ranges, each glyph's size and advance from its code,
    // with a face of the point size, a kerning pair (A before V) and a material over its own
    // atlas; null when the asset could not be made.
    Managed::Quillo::QLR_FontAsset* Font(const char* name, float pointSize,
                                         std::initializer_list<std::pair<char16_t, char16_t>> ranges);
    // A UI text under the canvas object, on a canvas renderer, with its own mesh, drawing the
    // font with its material.
    Managed::Quillo::QLR_CanvasText* CanvasText(GameObject& canvas, Managed::Quillo::QLR_FontAsset* font);

  private:
    Managed::VorunEngine::Object* AssetOf(TorvicClass* klass, const char* name);

    UIObjectMaker m_Objects;
    std::vector<InstanceID> m_Made;
    std::vector<Shader*> m_Shaders;
    std::vector<Managed::Quillo::QLR_CanvasText*> m_Texts;
};
