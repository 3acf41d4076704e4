/*
 * Owns one handler table per transfer kind, in a global array indexed by kind. Creation allocates
 * each table, lets the kind's Fill function complete it through FillManagedHandlerTable, and only
 * then registers it; lookups afterwards take the kind from a transfer key. The scripting classes
 * must be available before creation, because their pointers are copied into the entries. A table
 * pointer handed out stays valid until its kind is given another table or all tables are
 * destroyed.
 */
#include "Modules/IMGUI/Public/IIMGUI.h"
#include "Runtime/Allocator/MemoryManager.h"
#include "Runtime/Mono/ManagedTransferHandlers.h"
#include "Runtime/Mono/MonoManager.h"
#include "Runtime/Scripting/CoreScriptingClasses.h"
#include "Runtime/Utilities/InterfaceSlots.h"

namespace
{
// Indexed by kind; filled on the main thread during scripting set-up, read-only afterwards.
dynamic_array<ManagedTransferHandlerTable*> g_ManagedTransferHandlerTables{MemLabelId(kMemSerialization)};

// The class of every entry, in table order.
void GetManagedEntryClasses(ScriptingClassPtr (&classes)[kManagedEntryCount])
{
    const CommonScriptingClasses& common = GetCommonScriptingClasses();
    const CoreScriptingClasses& core = *GetCoreScriptingClasses();
    // Classes and handlers are matched by position alone, so this order must follow
    // ManagedHandlerEntryIndex: Char stands at index 15, as kManagedEntryChar does. Swapping Byte
    // and Int16 here would still compile, but would give byte fields the two-byte handlers.
    const ScriptingClassPtr ordered[kManagedEntryCount] = {
        common.Int32,  common.Boolean,  common.Single,   common.String,  core.Vector3,      core.Vector3Int,
        core.Vector2,  core.Vector2Int, core.Quaternion, core.Color,     core.Bounds,       core.BoundsInt,
        common.Byte,   common.Int16,    common.Int64,    common.Char,    core.Vector4,      core.Rect,
        core.RectInt,  core.Matrix4x4,  core.Color32,    core.LayerMask, core.PropertyName, core.AnimationCurve,
        core.Gradient, core.RectOffset, common.SByte,    common.UInt16,  common.UInt32,     common.UInt64,
        common.Double};
    for (int32_t index = 0; index < kManagedEntryCount; ++index)
        classes[index] = ordered[index];
}

uint32_t ManagedEntryMetaFlags(int32_t index)
{
    // The type-tree kind describes Boolean with the same "UInt8" node as Byte, and Char with the
    // same "UInt16" node as UInt16; among the entries these two alone carry a flag.
    if (index == kManagedEntryBoolean)
        return kManagedMetaBoolean;
    return index == kManagedEntryChar ? kManagedMetaChar : 0;
}

// A new table of the kind, filled by its Fill function.
void CreateKindTable(ManagedTransferKind kind, void (*fill)(ManagedTransferHandlerTable&))
{
    ManagedTransferHandlerTable* table = VORUN_NEW(ManagedTransferHandlerTable, kMemSerialization)();
    table->entries = dynamic_array<ManagedTransferHandlerEntry>(MemLabelId(kMemSerialization));
    fill(*table);
    SetManagedTransferHandlerTable(kind, table);
}
} // namespace

ManagedTransferHandlerTable* GetManagedTransferHandlerTable(ManagedTransferKey key)
{
    const size_t kind = ManagedTransferKeyKind(key);
    // Null covers both a kind beyond the array and a slot that was only added as padding.
    return kind < g_ManagedTransferHandlerTables.size() ? g_ManagedTransferHandlerTables[kind] : nullptr;
}

void SetManagedTransferHandlerTable(ManagedTransferKind kind, ManagedTransferHandlerTable* table)
{
    // Kinds may be registered in any order: with one slot present, kind 4 adds four null slots to
    // reach size 5. The slot reference below is taken after this loop, since growing can move the
    // storage.
    while (g_ManagedTransferHandlerTables.size() <= kind)
        g_ManagedTransferHandlerTables.push_back(nullptr);
    ManagedTransferHandlerTable*& slot = g_ManagedTransferHandlerTables[kind];
    // Registering the table already in the slot must not free it, hence the comparison; a
    // different table replaces and deletes the old one.
    if (slot != table)
        VORUN_DELETE(slot, kMemSerialization);
    slot = table;
}

void FillManagedHandlerTable(ManagedTransferHandlerTable& table, const ManagedKindHandlers& handlers)
{
    // Clearing first lets a table be filled again without duplicate entries.
    table.entries.clear_dealloc();
    ScriptingClassPtr classes[kManagedEntryCount];
    GetManagedEntryClasses(classes);
    for (int32_t index = 0; index < kManagedEntryCount; ++index)
    {
        const ManagedEntryHandlers& entry = handlers.entries[index];
        table.entries.push_back({classes[index], entry.fieldHandler, entry.arrayHandler, entry.fixedBufferHandler,
                                 ManagedEntryMetaFlags(index), 0});
    }
    // The style entry goes after the fixed ones, so indexes 0 to 30 mean the same with or without
    // the GUI module.
    if (IIMGUI* imgui = GetIIMGUI())
    {
        const ManagedEntryHandlers& entry = handlers.guiStyle;
        table.entries.push_back(
            {imgui->GetGUIStyleClass(), entry.fieldHandler, entry.arrayHandler, entry.fixedBufferHandler, 0, 1});
    }
    table.callbackHandler = handlers.callbackHandler;
    table.arrayHandler = handlers.arrayHandler;
    // The nested entry names no class because it serves whatever class a command carries; neither
    // it nor the engine object entry has a fixed-buffer handler.
    table.nestedEntry = {nullptr, handlers.nestedFieldHandler, handlers.nestedArrayHandler, nullptr, 0, 0};
    table.engineObjectEntry = {GetCoreScriptingClasses()->Object,
                               handlers.engineObjectFieldHandler,
                               handlers.engineObjectArrayHandler,
                               nullptr,
                               0,
                               1};
}

void CreateManagedTransferHandlerTables()
{
    CreateKindTable(kManagedBinaryRead, &FillBinaryReadHandlerTable);
    CreateKindTable(kManagedBinaryReadSwapped, &FillBinaryReadSwappedHandlerTable);
    CreateKindTable(kManagedBinaryWrite, &FillBinaryWriteHandlerTable);
    CreateKindTable(kManagedTypeTreeBuild, &FillTypeTreeBuildHandlerTable);
    CreateKindTable(kManagedReferenceRemap, &FillReferenceRemapHandlerTable);
    CreateKindTable(kManagedTypeTreeCheckedRead, &FillTypeTreeCheckedReadHandlerTable);
}

void DestroyManagedTransferHandlerTables()
{
    for (ManagedTransferHandlerTable*& table : g_ManagedTransferHandlerTables)
        VORUN_DELETE(table, kMemSerialization);
    // With the array emptied, lookups return null for every kind until tables are registered
    // again.
    g_ManagedTransferHandlerTables.clear();
}
