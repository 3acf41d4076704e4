#pragma once
// VorunEngine.GUIStyleState: the managed face of one of a style's eight native states (its
// background and text colour). A wrapper made for a style borrows the style's record; one made
// with the parameterless constructor owns its own. Main thread; the finaliser on the runtime's
// finaliser thread.
#include "Managed/EngineApi/core/CoreModuleColorsAndBounds.h"
#include "Managed/EngineApi/core/CoreModuleTextures.h"
#include "Platform/Torvic/ClassLibrary/Corlib.h"

namespace Managed::VorunEngine
{
struct GUIStyle;

struct GUIStyleState : System::Object
{
    void* nativePtr;
    // The style owning the native state; null when this wrapper owns it.
    GUIStyle* m_SourceStyle;
    Texture2D* m_Background;

    void Construct();
    void ConstructForStyle(GUIStyle* source, void* sourcePtr);
    static GUIStyleState* GetStyleState(GUIStyle* source, void* sourcePtr);
    void Finalize();

    void set_textColor(Color value);

    void Init();
    void Cleanup();
    Texture2D* GetBackgroundInternal();
    void INTERNAL_set_textColor(Color& value);
};
} // namespace Managed::VorunEngine
