#pragma once
// Test-only: the package's classes over real engine objects: materials of shaders built for the
// test with the distance-field properties asked for and their values, with keywords; font, sprite
// and settings assets as scriptable objects; a settings asset put in place of the one the
// resources would give; mesh filters and renderers. Every object made is destroyed and the package's caches are emptied
// after the test.
#include "Managed/EngineApi/core/CoreModuleObject.h"
#include "Managed/EngineApi/core/CoreModuleSprites.h"
#include "Managed/Quillo/QLR_FontAsset.h"
#include "Managed/Quillo/QLR_Settings.h"
#include "Managed/Quillo/QLR_ShaderProperties.h"
#include "Managed/Quillo/QLR_SpriteAsset.h"
#include "Managed/UI/UIStencilTestFixture.h"

#include <initializer_list>
#include <string>
#include <utility>
#include <vector>

class QuilloTest : public StencilTest
{
  protected:
    void SetUp() override;
    void TearDown() override;

    using Values = std::vector<std::pair<const char*, float>>;
    // A material whose shader has exactly the named float properties, set to the values, with the
    // keywords; with an atlas, also a main texture property holding it. Its shader has the given
    // number of passes and, zero at first, the named vector properties.
    Managed::VorunEngine::Material* MaterialOf(const char* name, const Values& values,
                                               std::initializer_list<TorvicString*> keywords = {},
                                               Managed::VorunEngine::Texture2D* atlas = nullptr, int passes = 1,
                                               std::initializer_list<const char*> vectors = {});
    // A 4 x 4 texture.
    Managed::VorunEngine::Texture2D* Atlas();
    static float Read(Managed::VorunEngine::Material* material, int32_t id) { return material->GetFloat(id); }

    // A new asset of the class, named, destroyed after the test.
    template <class T> T* NewAsset(const char* name)
    {
        return reinterpret_cast<T*>(NewAssetOf(TorvicClassOf<T>(), name));
    }
    Managed::VorunEngine::ScriptableObject* NewAssetOf(TorvicClass* klass, const char* name);
    // A font with a face record (ascender 80, descender -20, point size 90), one glyph per code
    // (advance 10 + code % 7, y offset 60), an empty kerning table and a distance-field material.
    Managed::Quillo::QLR_FontAsset* Font(const char* name, const std::u16string& codes);
    // A sprite asset of one sprite per (name, unicode), in order.
    Managed::Quillo::QLR_SpriteAsset* SpriteAssetOf(const char* name,
                                                    std::initializer_list<std::pair<const char*, int32_t>> sprites);
    static void Fallbacks(Managed::Quillo::QLR_FontAsset* font,
                          std::initializer_list<Managed::Quillo::QLR_FontAsset*> fallbacks);
    // A text asset holding the UTF-8 text, as the engine reads a character file.
    Managed::VorunEngine::TextAsset* TextFile(const char* utf8);
    // The settings asset in use until the test ends.
    Managed::Quillo::QLR_Settings* Settings();
    // Until the test ends, as in the player: native components of any engine class get managed
    // wrappers (mesh filters and renderers among them), and adding a script adds the components
    // it requires.
    void UseEngineComponents();
    // Texts on real objects: engine components, the material manager, shader ids and settings,
    // and a font of the codes with an atlas.
    Managed::Quillo::QLR_FontAsset* UseTextWorld(const char* fontName, const std::u16string& codes);
    // A text of the class added to the inactive object, given the font (none for null) and its
    // material, then woken by activating the object; destroyed as the engine destroys objects, so
    // that its OnDestroy runs.
    void* WakeTextOf(TorvicClass* klass, GameObject& object, Managed::Quillo::QLR_FontAsset* font,
                     Managed::VorunEngine::Material* material);
    template <class T>
    T* WakeText(GameObject& object, Managed::Quillo::QLR_FontAsset* font, Managed::VorunEngine::Material* material)
    {
        return reinterpret_cast<T*>(WakeTextOf(TorvicClassOf<T>(), object, font, material));
    }
    // An object made through the engine API (a game object with its components and children),
    // destroyed first when the test ends.
    void DestroyAfterTest(Managed::VorunEngine::Object* object);

  private:
    // Destroyed before the device goes, materials first.
    std::vector<InstanceID> m_QuilloMaterials;
    std::vector<Shader*> m_QuilloShaders;
    bool m_OwnsAttributes = false;
    std::vector<InstanceID> m_Destroyed;
};
