// The reachability walk: follows the reference fields the metadata describes (not the
// collector's conservative view), so only what managed code can reach is reported.
#define GC_THREADS
#include <gc/gc.h>

#include "Platform/Torvic/TorvicInternal.h"

#include <unordered_set>
#include <vector>

// What one walk carries from begin to end. The visited set outlives each single root, so an object
// reachable from several roots is reported once per walk.
struct TorvicLivenessState
{
    // Null lets objects of every class through.
    TorvicClass* filter;
    size_t maxBatch;
    TorvicLivenessReport report;
    void* userData;
    TorvicWorldCallback startWorld;
    std::unordered_set<const TorvicObject*> visited;
    std::vector<TorvicObject*> pending;
    std::vector<TorvicObject*> batch;
};

namespace
{
bool IsReferenceType(const TorvicType* type)
{
    // A by-reference type is ruled out because it may point into the middle of an object, where
    // there is no header to read.
    if (type == nullptr || type->byRef || type->klass == nullptr)
        return false;
    return !type->klass->valueType;
}

// A value type whose fields the walk reads: a structure or an instance of a generic one (not a
// primitive or an enum, which hold no references).
bool HoldsFields(const TorvicClass* klass)
{
    return klass != nullptr && klass->valueType && !klass->enumType &&
           (klass->byValType.elementType == kTorvicTypeValueType ||
            klass->byValType.elementType == kTorvicTypeGenericInst);
}

void Flush(TorvicLivenessState* state)
{
    // The callback gets a pointer into the batch, which is emptied and refilled afterwards, so it
    // must use or copy the entries before returning.
    if (!state->batch.empty() && state->report != nullptr)
        state->report(state->batch.data(), static_cast<int32_t>(state->batch.size()), state->userData);
    state->batch.clear();
}

void Push(TorvicLivenessState* state, TorvicObject* object)
{
    // Objects are marked when pushed, not when popped. That ends cycles and keeps an object from
    // waiting in pending twice.
    if (object == nullptr || !state->visited.insert(object).second)
        return;
    state->pending.push_back(object);
}

// The references inside a value of a class laid out at base (a value type's fields are at
// their boxed offsets, so base points 16 bytes before the value).
void PushFieldsOfValue(TorvicLivenessState* state, const TorvicClass* klass, const unsigned char* base)
{
    // Climbs the parents so that inherited fields are followed too.
    for (const TorvicClass* c = klass; c != nullptr; c = c->parent)
        for (const TorvicField* field : c->fields)
        {
            // Static fields have no place inside the object (their offset is -1);
            // torvic_liveness_from_statics reads them.
            if (field->flags & kTorvicFieldStatic)
                continue;
            // A structure field is walked in place, with the base moved back by the header size.
            // For a structure at offset 24 the new base is base + 8, and its first field, at boxed
            // offset 16, is read at base + 24. A field of the class's own type is skipped, or the
            // recursion would not end.
            if (IsReferenceType(field->type))
                Push(state, *reinterpret_cast<TorvicObject* const*>(base + field->offset));
            else if (field->type != nullptr && !field->type->byRef && field->type->klass != klass &&
                     HoldsFields(field->type->klass))
                PushFieldsOfValue(state, field->type->klass,
                                  base + field->offset - static_cast<int32_t>(kTorvicObjectHeaderSize));
        }
}

void PushReferencesOf(TorvicLivenessState* state, TorvicObject* object)
{
    const TorvicClass* klass = object->klass;
    if (klass->rank != 0)
    {
        TorvicArray* array = reinterpret_cast<TorvicArray*>(object);
        const TorvicClass* element = klass->elementClass;
        if (!element->valueType)
        {
            for (uint64_t i = 0; i < array->length; ++i)
                Push(state, reinterpret_cast<TorvicObject**>(array->elements)[i]);
        }
        else if (HoldsFields(element))
        {
            // The same shift for array elements: with 24-byte elements, element 2 starts at
            // elements + 48, so the base passed is elements + 32.
            for (uint64_t i = 0; i < array->length; ++i)
                PushFieldsOfValue(state, element,
                                  array->elements + i * static_cast<uint64_t>(klass->arrayElementSize) -
                                      kTorvicObjectHeaderSize);
        }
        // Arrays of primitives or enums get here with nothing pushed.
        return;
    }
    if (klass->pointerFree)
        return;
    PushFieldsOfValue(state, klass, reinterpret_cast<const unsigned char*>(object));
}

void Drain(TorvicLivenessState* state)
{
    // Uses an explicit stack, so a long linked list costs heap memory and not native call depth.
    while (!state->pending.empty())
    {
        TorvicObject* object = state->pending.back();
        state->pending.pop_back();
        // The filter decides what is reported, not what is followed: an object that fails it may
        // still lead to ones that pass.
        if (state->filter == nullptr || torvic_class_is_subclass_of(object->klass, state->filter, true))
        {
            state->batch.push_back(object);
            if (state->batch.size() >= state->maxBatch)
                Flush(state);
        }
        PushReferencesOf(state, object);
    }
}
} // namespace

TorvicLivenessState* torvic_liveness_begin(TorvicClass* filter, int32_t maxBatch, TorvicLivenessReport report,
                                           void* userData, TorvicWorldCallback stopWorld,
                                           TorvicWorldCallback startWorld)
{
    // Collection stays off until torvic_liveness_end. The walk keeps object addresses in ordinary
    // heap memory, and a freed address that was reused would look visited. GC_disable calls are
    // counted, so each begin needs its end.
    GC_disable();
    if (stopWorld != nullptr)
        stopWorld();
    TorvicLivenessState* state = new TorvicLivenessState();
    state->filter = filter;
    // Zero or a negative size becomes 1, which reports each object by itself.
    state->maxBatch = maxBatch > 0 ? static_cast<size_t>(maxBatch) : 1;
    state->report = report;
    state->userData = userData;
    state->startWorld = startWorld;
    return state;
}

void torvic_liveness_from_root(TorvicObject* root, TorvicLivenessState* state)
{
    // A null root, or one an earlier call already reached, adds nothing.
    Push(state, root);
    Drain(state);
    Flush(state);
}

void torvic_liveness_from_statics(TorvicLivenessState* state)
{
    // The state travels as user data, since the callback captures nothing. The callback only
    // gathers roots; following them waits until the classes have been gone through.
    TorvicForEachClass(
        [](TorvicClass* klass, void* userData)
        {
            auto* walk = static_cast<TorvicLivenessState*>(userData);
            for (const TorvicField* field : klass->fields)
                if ((field->flags & kTorvicFieldStatic) && field->staticAddress != nullptr &&
                    IsReferenceType(field->type))
                    Push(walk, *static_cast<TorvicObject**>(field->staticAddress));
        },
        state);
    Drain(state);
    Flush(state);
}

void torvic_liveness_end(TorvicLivenessState* state)
{
    // Anything left is reported while the world is still stopped. The state is gone after this
    // call and must not be used again.
    Flush(state);
    if (state->startWorld != nullptr)
        state->startWorld();
    delete state;
    GC_enable();
}
