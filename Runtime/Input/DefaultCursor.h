#pragma once
// The process-wide cursor record that the player settings' default cursor feeds: the default
// cursor (mode, texture instance id, hot spot), the current cursor (a copy of the default), a
// changed flag and a cache of cursor images. Nothing on this platform reads it beyond keeping
// it. Main thread.
#include "Runtime/Math/Vector2.h"
#include "Runtime/Serialize/Transfer/InstanceID.h"

#include <cstdint>
#include <map>

class Object;

struct CursorSetting
{
    int32_t mode = 0;
    InstanceID texture = kInstanceIDNone;
    Vector2f hotspot{0.0f, 0.0f};
};

struct CursorRecord
{
    CursorSetting defaultCursor;
    CursorSetting currentCursor;
    bool changed = false;
    // Per texture instance id; empty on this platform.
    std::map<InstanceID, int32_t> cache;
};

// Creates the record on first use. A texture becomes the default and the current cursor and
// marks the record changed; null only creates the record.
void SetDefaultCursor(Object* texture, const Vector2f& hotspot);
// Null until the first SetDefaultCursor.
const CursorRecord* GetCursorRecord();
// Destroys the record (at shutdown, and between tests).
void DestroyCursorRecord();
