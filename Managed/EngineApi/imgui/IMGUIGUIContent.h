#pragma once
// VorunEngine.GUIContent: what a control shows, a text, an image and a tooltip. Controls given a
// plain string wrap it in the one shared temporary (Temp), valid until the next wrap and cleared
// at the end of every GUI pass. Main thread.
#include "Managed/EngineApi/core/CoreModuleTextures.h"
#include "Platform/Torvic/ClassLibrary/Corlib.h"

namespace Managed::VorunEngine
{
struct GUIContent : System::Object
{
    // The native side reads these three in this order.
    TorvicString* m_Text;
    Texture* m_Image;
    TorvicString* m_Tooltip;

    static inline GUIContent* s_Text = nullptr;
    // The shared empty content.
    static inline GUIContent* none = nullptr;

    static void InitializeStatics();
    // What C# runs before the first use of the class's statics.
    static void EnsureInitialized();
    static GUIContent* New(TorvicString* text);

    void Construct();
    void ConstructWithText(TorvicString* text);
    void ConstructWithAll(TorvicString* text, Texture* image, TorvicString* tooltip);
    // A null src raises System.NullReferenceException.
    void ConstructCopy(GUIContent* src);

    TorvicString* get_text() { return m_Text; }
    void set_text(TorvicString* value) { m_Text = value; }
    void set_image(Texture* value) { m_Image = value; }
    TorvicString* get_tooltip() { return m_Tooltip; }
    void set_tooltip(TorvicString* value) { m_Tooltip = value; }

    // The shared temporary holding t, with an empty tooltip.
    static GUIContent* Temp(TorvicString* t);
    // New contents, one per text; a null array raises System.NullReferenceException.
    static TorvicArrayOf<GUIContent*>* TempArray(TorvicArrayOf<TorvicString*>* texts);
    // The temporary's text becomes null (not empty); run at the end of every GUI pass.
    static void ClearStaticCache();
};
} // namespace Managed::VorunEngine
