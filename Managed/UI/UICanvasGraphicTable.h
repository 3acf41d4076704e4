#pragma once
// VorunEngine.UI.CanvasGraphicTable: the enabled graphics of each canvas, for the raycaster. One
// instance for the process, made on first use. Main thread.
#include "Managed/EngineApi/ui/UIModuleCanvas.h"
#include "Managed/UI/UIListBackedSet.h"
#include "Platform/Torvic/ClassLibrary/CorlibGenerics.h"

namespace Managed::VorunEngine::UI
{
struct Graphic;

struct CanvasGraphicTable : System::Object
{
    using GraphicSet = ListBackedSet<Graphic*>;
    using Table = System::Collections::Generic::Dictionary<Canvas*, GraphicSet*>;

    Table* graphicsByCanvas;

    static inline CanvasGraphicTable* s_Instance = nullptr;
    // Set by the class constructor.
    static inline GraphicSet* emptyGraphicList = nullptr;
    static void StaticConstruct();

    void Construct();
    static CanvasGraphicTable* get_instance();
    // A missing canvas is ignored.
    static void AddGraphic(Canvas* canvas, Graphic* graphic);
    // An emptied set leaves the table.
    static void RemoveGraphic(Canvas* canvas, Graphic* graphic);
    // The live set, or the shared empty one.
    static GraphicSet* GraphicsOf(Canvas* canvas);
};
} // namespace Managed::VorunEngine::UI
