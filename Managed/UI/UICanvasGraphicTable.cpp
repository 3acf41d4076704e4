/*
 * Keeps, for each canvas, the set of graphics registered on it, in one instance created on first
 * use. Adding creates a canvas's set on demand and removing drops it once empty, so a canvas in
 * the table has at least one graphic. Lookups that find nothing return one shared empty set.
 */
#include "Managed/UI/UICanvasGraphicTable.h"

#include "Managed/UI/UIAssembly.h"
#include "Managed/UI/UIGraphic.h"

namespace Managed::VorunEngine::UI
{
void CanvasGraphicTable::StaticConstruct() { emptyGraphicList = GraphicSet::New(); }

void CanvasGraphicTable::Construct() { graphicsByCanvas = Table::New(); }

CanvasGraphicTable* CanvasGraphicTable::get_instance()
{
    if (s_Instance == nullptr)
    {
        // Runs the static constructor, which creates the shared empty set, before the first
        // instance is made.
        torvic_class_init(TorvicClassOf<CanvasGraphicTable>());
        auto* table = reinterpret_cast<CanvasGraphicTable*>(torvic_object_new(TorvicClassOf<CanvasGraphicTable>()));
        if (table == nullptr)
            TorvicThrow(TorvicClassOf<System::OutOfMemoryException>(), nullptr);
        table->Construct();
        s_Instance = table;
    }
    return s_Instance;
}

void CanvasGraphicTable::AddGraphic(Canvas* canvas, Graphic* graphic)
{
    // The engine's comparison also treats a destroyed canvas as null, so such a call is ignored,
    // here and in RemoveGraphic.
    if (VorunEngine::Object::op_Equality(canvas, nullptr))
        return;
    Table* table = get_instance()->graphicsByCanvas;
    GraphicSet* set = nullptr;
    if (table->TryGetValue(canvas, set))
    {
        // Adding the same graphic twice keeps a single entry.
        set->AddIfAbsent(graphic);
        return;
    }
    set = GraphicSet::New();
    set->Add(graphic);
    table->Add(canvas, set);
}

void CanvasGraphicTable::RemoveGraphic(Canvas* canvas, Graphic* graphic)
{
    if (VorunEngine::Object::op_Equality(canvas, nullptr))
        return;
    Table* table = get_instance()->graphicsByCanvas;
    GraphicSet* set = nullptr;
    if (!table->TryGetValue(canvas, set))
        return;
    set->Remove(graphic);
    if (set->get_Count() == 0)
        table->Remove(canvas);
}

CanvasGraphicTable::GraphicSet* CanvasGraphicTable::GraphicsOf(Canvas* canvas)
{
    GraphicSet* set = nullptr;
    // Calling get_instance first also guarantees that emptyGraphicList exists by the time it is
    // returned below. A set found here is the live one, so it changes with later adds and removes.
    if (get_instance()->graphicsByCanvas->TryGetValue(canvas, set))
        return set;
    // Shared by all canvases without graphics, so a caller must not add to it.
    return emptyGraphicList;
}

TORVIC_CLASS(kUIAssembly, CanvasGraphicTable, System::Object, "VorunEngine.UI", "CanvasGraphicTable", kUIClass)
{
    Field("graphicsByCanvas", &CanvasGraphicTable::graphicsByCanvas, kTorvicFieldPrivate);
    StaticField("instance", &CanvasGraphicTable::s_Instance, kTorvicFieldPrivate);
    StaticField("emptyGraphicList", &CanvasGraphicTable::emptyGraphicList, kTorvicFieldPrivate);
    StaticConstructor<&CanvasGraphicTable::StaticConstruct>();
    Constructor<&CanvasGraphicTable::Construct>();
    Method<&CanvasGraphicTable::get_instance>("get_instance");
    Method<&CanvasGraphicTable::AddGraphic>("AddGraphic");
    Method<&CanvasGraphicTable::RemoveGraphic>("RemoveGraphic");
    Method<&CanvasGraphicTable::GraphicsOf>("GraphicsOf");
}
} // namespace Managed::VorunEngine::UI
