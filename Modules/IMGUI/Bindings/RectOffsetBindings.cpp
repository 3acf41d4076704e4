// The engine side of VorunEngine.RectOffset: the record of four margins its parameterless
// constructor creates and its finaliser frees (offsets over a style's record free nothing), and
// the margins' reads, writes and rect arithmetic; a zero record raises "GetRef". Main thread
// (constructor and margins) and the runtime's finaliser thread (Cleanup).
#include "Managed/EngineApi/core/CoreModuleNativeHandles.h"
#include "Modules/IMGUI/Bindings/GUINativeRecords.h"
#include "Modules/IMGUI/Public/GUIStyle.h"
#include "Runtime/Math/Rect.h"
#include "Runtime/Scripting/InternalCallConventions.h"
#include "Runtime/Scripting/InternalCallRegistration.h"

#include <iterator>

namespace
{
using ManagedRectOffset = Managed::VorunEngine::RectOffset;

// Gives the managed object sole ownership of a new record, which lives until RectOffsetCleanup
// deletes it.
void RectOffsetInit(ManagedRectOffset* self) { self->nativeOffsets = NewGUINativeRecord<RectOffset>(); }

void RectOffsetCleanup(ManagedRectOffset* self)
{
    // The cast restores the type NewGUINativeRecord was called with, since the managed field holds
    // an untyped pointer.
    DeleteGUINativeRecord(static_cast<RectOffset*>(self->nativeOffsets));
    // With the field cleared, a margin call made after cleanup raises "GetRef" instead of reading
    // freed memory.
    self->nativeOffsets = nullptr;
}

RectOffset& Record(ManagedRectOffset* self)
{
    // The raise leaves as a managed exception, so callers can use the reference without a null
    // test of their own.
    return *GetNativeHandleOrRaise<RectOffset>(reinterpret_cast<ScriptingObjectPtr>(self));
}

// The margin is a template argument, so each one gets its own function, whose address can go into
// the call table.
template <int32_t RectOffset::*Margin> int32_t GetMargin(ManagedRectOffset* self) { return Record(self).*Margin; }
template <int32_t RectOffset::*Margin> void SetMargin(ManagedRectOffset* self, int32_t value)
{
    Record(self).*Margin = value;
}

// Sums of margins scripts set freely: wrapping 32-bit arithmetic, as the managed language adds.
int32_t WrappingSum(int32_t a, int32_t b)
{
    // Signed overflow is undefined in C++, so the sum is made unsigned: INT32_MAX and 1 give
    // INT32_MIN.
    return static_cast<int32_t>(static_cast<uint32_t>(a) + static_cast<uint32_t>(b));
}

int32_t GetHorizontal(ManagedRectOffset* self) { return WrappingSum(Record(self).left, Record(self).right); }
int32_t GetVertical(ManagedRectOffset* self) { return WrappingSum(Record(self).top, Record(self).bottom); }

void AddToRect(ManagedRectOffset* self, const Rectf* rect, Rectf* result)
{
    // Margins become floats before they are added, so nothing wraps here. Left 2, right 3, top 4
    // and bottom 5 turn (0, 0, 10, 10) into (-2, -4, 15, 19).
    const RectOffset& offsets = Record(self);
    *result = Rectf(rect->x - float(offsets.left), rect->y - float(offsets.top),
                    rect->width + float(offsets.left) + float(offsets.right),
                    rect->height + float(offsets.top) + float(offsets.bottom));
}

void RemoveFromRect(ManagedRectOffset* self, const Rectf* rect, Rectf* result)
{
    // Nothing clamps the size: margins wider than the rect give a negative width, so left 2 and
    // right 3 on a width of 4 leave -1.
    const RectOffset& offsets = Record(self);
    *result = Rectf(rect->x + float(offsets.left), rect->y + float(offsets.top),
                    rect->width - float(offsets.left) - float(offsets.right),
                    rect->height - float(offsets.top) - float(offsets.bottom));
}

// Expands to a getter and a setter entry. The name is both the field and the tail of the managed
// accessor's name, so the two must be spelt alike.
#define RECTOFFSET_MARGIN(name)                                                                                        \
    {"VorunEngine.RectOffset::get_" #name, reinterpret_cast<const void*>(&GetMargin<&RectOffset::name>)},              \
    {                                                                                                                  \
        "VorunEngine.RectOffset::set_" #name, reinterpret_cast<const void*>(&SetMargin<&RectOffset::name>)             \
    }
// The casts drop the function types, so the compiler can't check a signature against its managed
// declaration; change both together.
const InternalCallDefinition kRectOffsetCalls[] = {
    {"VorunEngine.RectOffset::Init", reinterpret_cast<const void*>(&RectOffsetInit)},
    {"VorunEngine.RectOffset::Cleanup", reinterpret_cast<const void*>(&RectOffsetCleanup)},
    RECTOFFSET_MARGIN(left),
    RECTOFFSET_MARGIN(right),
    RECTOFFSET_MARGIN(top),
    RECTOFFSET_MARGIN(bottom),
    {"VorunEngine.RectOffset::get_horizontal", reinterpret_cast<const void*>(&GetHorizontal)},
    {"VorunEngine.RectOffset::get_vertical", reinterpret_cast<const void*>(&GetVertical)},
    {"VorunEngine.RectOffset::INTERNAL_CALL_Add", reinterpret_cast<const void*>(&AddToRect)},
    {"VorunEngine.RectOffset::INTERNAL_CALL_Remove", reinterpret_cast<const void*>(&RemoveFromRect)},
};
#undef RECTOFFSET_MARGIN
const InternalCallTable g_RectOffsetCalls(0, kRectOffsetCalls, std::size(kRectOffsetCalls));
} // namespace
