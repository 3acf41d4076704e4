#pragma once
// Core module classes that hold a pointer to an engine record: the animation curve, the colour
// gradient, the rect offset and the boot configuration. The constructors that create a record
// call into the engine; the record lives until the engine frees it.
#include "Managed/EngineApi/core/CoreModuleColorsAndBounds.h"
#include "Managed/EngineApi/core/CoreModuleSmallValues.h"
#include "Platform/Torvic/ClassLibrary/Corlib.h"

namespace Managed::VorunEngine
{
// How a curve continues before its first and after its last key.
enum class WrapMode : int32_t
{
    Default = 0,
    Once = 1,
    Loop = 2,
    PingPong = 4,
    ClampForever = 8,
};

struct AnimationCurve : System::Object
{
    // The engine's curve record; the object is marshalled to native code as this pointer.
    void* nativeCurve;

    // The engine creates the record, stores it in nativeCurve and sets the keys (none for null).
    void ConstructWithKeys(TorvicArrayOf<Keyframe>* keys);
    void Construct();
    void Init(TorvicArrayOf<Keyframe>* keys);
    // The engine frees the record.
    void Cleanup();
    // Cleanup, then the base finaliser, which runs even when Cleanup raises.
    void Finalize();

    // 0 without keys, the key's value with one; the wrap settings outside the keys' range.
    float Evaluate(float time);
    // A new copy of the keys; empty without keys.
    TorvicArrayOf<Keyframe>* get_keys() { return GetKeys(); }
    // The engine copies the keys and sorts them by time.
    void set_keys(TorvicArrayOf<Keyframe>* value) { SetKeys(value); }
    TorvicArrayOf<Keyframe>* GetKeys();
    void SetKeys(TorvicArrayOf<Keyframe>* keys);
    void set_preWrapMode(WrapMode value);
    void set_postWrapMode(WrapMode value);
};

struct Gradient : System::Object
{
    // The engine's gradient record; marshalled by value as a record holding only this pointer.
    void* m_Ptr;

    // The engine allocates a record with two white, opaque colour and alpha keys at 0 and 1.
    void Construct();
    void Init();
    // The engine destroys the record when the pointer is not null; the field keeps its value.
    void Cleanup();
    void Finalize();
};

struct RectOffset : System::Object
{
    // Four int32 margins: left, right, top, bottom.
    void* nativeOffsets;
    // The owner of the record (an immediate-mode GUI style); null when the offset owns it.
    System::Object* sourceStyle;

    // The engine allocates a record of four zeros.
    void Construct();
    // Wraps a record that the style owns.
    void ConstructOver(System::Object* style, void* offsets);
    void Init();
    // The engine frees the record when the pointer is not zero; only the finaliser calls it.
    void Cleanup();
    // Frees the record only when the offset owns it (no source style).
    void Finalize();

    // One int32 of the record each; a zero record raises System.NullReferenceException "GetRef".
    int32_t get_left();
    void set_left(int32_t value);
    int32_t get_right();
    void set_right(int32_t value);
    int32_t get_top();
    void set_top(int32_t value);
    int32_t get_bottom();
    void set_bottom(int32_t value);
    int32_t get_horizontal();
    int32_t get_vertical();
    // The rect grown by the margins (x - left, y - top, width + left + right, ...) and shrunk.
    Rect Add(Rect rect);
    Rect Remove(Rect rect);
    TorvicString* ToString();
};

struct BootConfigData : System::Object
{
    // The engine's boot configuration.
    void* m_Ptr;

    // System.ArgumentException for a zero pointer.
    void Construct(void* configuration);
    // The engine's entry: a new handle over its configuration.
    static BootConfigData* WrapBootConfigData(void* configuration);
};
} // namespace Managed::VorunEngine
