/*
 * Keeps one heap-allocated cursor record, made by the first SetDefaultCursor; a pointer from
 * GetCursorRecord dangles once DestroyCursorRecord has run.
 */
#include "Runtime/Input/DefaultCursor.h"

#include "Runtime/BaseClasses/Object.h"

#include <memory>

namespace
{
std::unique_ptr<CursorRecord> g_CursorRecord;
} // namespace

void SetDefaultCursor(Object* texture, const Vector2f& hotspot)
{
    if (g_CursorRecord == nullptr)
        g_CursorRecord = std::make_unique<CursorRecord>();
    if (texture == nullptr)
        return;
    g_CursorRecord->defaultCursor.texture = texture->GetInstanceID();
    g_CursorRecord->defaultCursor.hotspot = hotspot;
    // Copied after both fields are set, so the current cursor gets the new texture and hot spot
    // together.
    g_CursorRecord->currentCursor = g_CursorRecord->defaultCursor;
    g_CursorRecord->changed = true;
}

const CursorRecord* GetCursorRecord() { return g_CursorRecord.get(); }

void DestroyCursorRecord() { g_CursorRecord.reset(); }
