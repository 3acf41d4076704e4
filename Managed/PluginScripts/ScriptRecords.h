#pragma once
// Small records and a counter for the plug-in scripts: a persistent id counter in the player
// preferences, an id-and-name pair and a holder of one object.
#include "Platform/Torvic/ClassLibrary/Corlib.h"

#include <cstdint>

namespace Managed
{
struct IdCounter : System::Object
{
    // 1 the first time, else one more than the stored value, stored under "IdCounter.last"; a
    // failed store raises the player preferences' error.
    static int32_t Next();
};

struct IdNamePair : System::Object
{
    int32_t id;
    TorvicString* name;

    // Id 0 and the name "unnamed".
    void Construct();
    void Construct(int32_t pairId, TorvicString* pairName);
    // "id|name|…": the id through Convert.ToInt32 (System.FormatException for a part that is no
    // number), the name the second part; without '|', System.IndexOutOfRangeException.
    void Construct(TorvicString* text);
    int32_t get_Id() { return id; }
    TorvicString* get_Name() { return name; }
};

struct ValueHolder : System::Object
{
    System::Object* value;

    void Construct() { value = nullptr; }
    void Construct(System::Object* held) { value = held; }
    System::Object* get_Value() { return value; }
    bool get_HasValue() { return value != nullptr; }
    bool IsSet() { return value != nullptr; }
    bool get_IsEmpty() { return value == nullptr; }
};
} // namespace Managed
