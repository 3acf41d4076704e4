/*
 * Mirrors managed classes as C++ structs, fills their instances and moves them through byte
 * streams in memory. MakeFilledScript builds a populated Script, Write turns an instance into
 * bytes, and Read applies bytes to another instance and returns whether the transfer failed. Both
 * take the class from the instance and the field commands from the cache passed in, so a write and
 * its read need caches that list the same fields. StreamOf serves streams that no instance would
 * give, such as one with a count out of range. SetUp has to come first, because it completes the
 * type of Script's list field.
 */
#pragma once
// Test-only: the managed-field transfer tests' classes of the "Fields" namespace (registered in
// ManagedFieldTransferTestScripts.cpp), and the fixture that writes and reads their instances with
// the transfer kinds' handler tables.
#include "Managed/EngineApi/core/CoreModuleColorsAndBounds.h"
#include "Managed/EngineApi/core/CoreModuleNativeHandles.h"
#include "Managed/EngineApi/core/CoreModuleSerialization.h"
#include "Managed/EngineApi/core/CoreModuleVectors.h"
#include "Modules/IMGUI/Public/GUIStyle.h"
#include "Modules/IMGUI/Public/IIMGUI.h"
#include "Platform/Torvic/ClassLibrary/CorlibGenerics.h"
#include "Runtime/Allocator/BaseAllocator.h"
#include "Runtime/Allocator/MemoryManager.h"
#include "Runtime/Math/AnimationCurve.h"
#include "Runtime/Math/Gradient.h"
#include "Runtime/Mono/ManagedFieldTransferTestClasses.h"
#include "Runtime/Mono/ManagedFieldTransferTestFixture.h"
#include "Runtime/Mono/ManagedNativeValueCopy.h"
#include "Runtime/Mono/ManagedTransferHandlers.h"
#include "Runtime/Mono/MonoManager.h"
#include "Runtime/Mono/MonoScript.h"
#include "Runtime/Mono/MonoScriptCache.h"
#include "Runtime/Mono/NativeRecordTestRelease.h"
#include "Runtime/Mono/ScriptingRuntimeStartup.h"
#include "Runtime/Scripting/CoreScriptingClasses.h"
#include "Runtime/Scripting/ScriptingRuntime.h"
#include "Runtime/Scripting/ScriptingTestClasses.h"
#include "Runtime/Scripting/ScriptingWrappers.h"
#include "Runtime/Serialize/Transfer/InMemoryTransfer.h"
#include "Runtime/Serialize/Transfer/ScriptTransfer.h"
#include "Runtime/Serialize/Transfer/TransferOptions.h"
#include "Runtime/TestSupport/LogCapture.h"
#include "Runtime/Utilities/InterfaceSlots.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <memory>
#include <thread>
#include <vector>

namespace Managed::FieldTransferTests
{
using VorunEngine::Color32;
using VorunEngine::Vector3;

// In memory the fields sit at offsets 0, 2 and 4, eight bytes in all. The stream pads flag and
// small to four bytes each, so a Point takes twelve bytes there.
struct Point
{
    uint8_t flag;
    int16_t small;
    int32_t x;
};

// Serializable, but stores nothing.
struct Empty : System::Object
{
};

enum class Small : uint8_t
{
    A = 1,
    // 200 lies above 127, so a transfer that took the byte as signed and widened it would give -56
    // and fail the comparison.
    B = 200
};
enum class Wide : int64_t
{
    A = 1
};

struct ScriptBase : System::Object
{
    int32_t baseValue;
};

struct Script : ScriptBase
{
    uint8_t flag;
    int32_t number;
    int16_t shortValue;
    char16_t letter;
    int64_t big;
    uint64_t unsignedBig;
    double ratio;
    float single;
    int8_t signedByte;
    uint32_t mask;
    Small small;
    Wide wide;
    TorvicString* text;
    Vector3 position;
    Color32 tint;
    TorvicArrayOf<int32_t>* numbers;
    TorvicArrayOf<TorvicString*>* names;
    TorvicArrayOf<Vector3>* path;
    System::Collections::Generic::List_1* list;
    Point point;
    // The holder contains a fixed buffer of four Int32 values, which lie inside the Script itself
    // and not in a separate array object.
    BufferHolder holder;
    Item* item;
    TorvicArrayOf<Item*>* items;
    TorvicArrayOf<Point>* points;
    TorvicArrayOf<Empty*>* empties;
    int32_t kept;
    int32_t hidden;
    int32_t notSerialized;
    int32_t readOnly;
    Script* self;
    static inline int32_t s_Shared = 0;
};

// A class whose private fields are stored as if public; still not its static or unstored ones.
struct PrivateScript : System::Object
{
    int32_t visible;
    int32_t hidden;
    int32_t unstored;
    static inline int32_t s_Shared = 0;
};

// Two classes that contain each other: an object composition cycle.
struct CycleB;
struct CycleA : System::Object
{
    CycleB* next;
};
struct CycleB : System::Object
{
    CycleA* next;
};
struct CycleScript : System::Object
{
    CycleA* start;
};

// The fields hold VorunEngine.Object wrappers; the runtime defines that class at start-up, so the
// test gives the fields their types then.
struct ReferenceScript : System::Object
{
    System::Object* target;
    System::Object* missing;
    TorvicArrayOf<System::Object*>* targets;
};

// The engine-backed classes of the core module; the trailing Int32 shows the forms' alignment.
struct EngineBackedScript : System::Object
{
    VorunEngine::AnimationCurve* curve;
    VorunEngine::AnimationCurve* emptyCurve;
    VorunEngine::Gradient* gradient;
    VorunEngine::RectOffset* offset;
    TorvicArrayOf<VorunEngine::RectOffset*>* offsets;
    int32_t after;
};

struct StyleScript : System::Object
{
    TestStyle* style;
    TestStyle* missingStyle;
    TorvicArrayOf<TestStyle*>* styles;
    int32_t after;
};
} // namespace Managed::FieldTransferTests

namespace ManagedFieldTransferTesting
{
using namespace Managed::FieldTransferTests;
using InMemoryTransfer::Bytes;

class ManagedFieldTransferTest : public ManagedFieldTransferFixture
{
  protected:
    void SetUp() override
    {
        // A fatal gtest assertion returns only from the function it stands in, so a failure in the
        // base SetUp must be asked for here; without the check the class lookups below would run
        // on an incomplete set-up.
        ManagedFieldTransferFixture::SetUp();
        if (HasFatalFailure())
            return;
        // Compiled code declares the field as List<int>; the inflated class exists only once
        // the runtime runs.
        ScriptingClassGetFieldByName(TestClass("Script"), "list")->type =
            ScriptingClassGetType(Managed::System::Collections::Generic::List<int32_t>::Class());
    }

    // Writes the instance with the write kind and the class's cache.
    template <typename T> Bytes Write(T* instance, const MonoScriptCache* cache, uint32_t options = 0)
    {
        return InMemoryTransfer::WriteStreamOf(
            [&](BinaryStreamWrite& write)
            {
                // The class comes from the object and not from T, so T only spares the callers a
                // cast and has no say in which fields are written.
                RunManagedFieldTransfer(write, reinterpret_cast<ScriptingObjectPtr>(instance),
                                        ScriptingObjectGetClass(reinterpret_cast<ScriptingObjectPtr>(instance)), cache);
            },
            options);
    }
    template <typename T>
    bool Read(const Bytes& bytes, T* instance, const MonoScriptCache* cache, uint32_t options = 0, bool swapped = false)
    {
        // The stream helper sets this through the pointer passed below; Read returns it, so true
        // means that the transfer failed, not that it succeeded.
        bool failed = false;
        InMemoryTransfer::ReadStreamOf(
            bytes,
            [&](BinaryStreamRead& read)
            {
                ScriptingObjectPtr object = reinterpret_cast<ScriptingObjectPtr>(instance);
                // The swapped run expects numbers in the opposite byte order. Write has no such
                // mode, so the caller must supply bytes that are already reversed.
                if (swapped)
                    RunManagedFieldTransferSwapped(read, object, ScriptingObjectGetClass(object), cache);
                else
                    RunManagedFieldTransfer(read, object, ScriptingObjectGetClass(object), cache);
            },
            options, &failed);
        return failed;
    }

    Script* MakeFilledScript()
    {
        Script* script = NewInstance<Script>("Script");
        script->baseValue = 5;
        script->flag = 7;
        script->number = -12345;
        script->shortValue = -300;
        script->letter = u'Z';
        script->big = -(int64_t(1) << 40);
        // This is 2^64 - 2, above the largest Int64, as big is -2^40, below the smallest Int32: a
        // handler of the wrong width or sign would change them.
        script->unsignedBig = ~uint64_t(0) - 1;
        script->ratio = 0.125;
        script->single = 2.5f;
        script->signedByte = -5;
        script->mask = 0xdeadbeef;
        script->small = Small::B;
        script->wide = Wide::A;
        // The text has five characters but six bytes in UTF-8, since é takes two, so a length
        // counted in characters would cut it short.
        script->text = reinterpret_cast<TorvicString*>(ScriptingStringNew("héllo"));
        script->position = {1.0f, -2.0f, 3.5f};
        script->tint = {1, 2, 3, 4};
        script->numbers = NewArray<int32_t>(GetCommonScriptingClasses().Int32, {3, 1, 4});
        // Element 1 stays null, so that the write meets a null string inside an array.
        ScriptingArrayPtr names = ScriptingArrayNew(GetCommonScriptingClasses().String, 8, 2);
        SetScriptingArrayObjectElement(names, 0, reinterpret_cast<ScriptingObjectPtr>(ScriptingStringNew("one")));
        script->names = reinterpret_cast<TorvicArrayOf<TorvicString*>*>(names);
        script->path = NewArray<Vector3>(TestVector3Class(), {{1, 2, 3}, {4, 5, 6}});
        auto* list = Managed::System::Collections::Generic::List<int32_t>::New(4);
        // _size serves as index and as count: 9 goes to index 0, 8 to index 1, and _size ends at 2
        // while the list was made for 4.
        for (int32_t value : {9, 8})
            std::memcpy(ScriptingArrayElementPtr(list->_items, static_cast<size_t>(list->_size++), 4), &value, 4);
        script->list = list;
        script->point = {1, -2, 3};
        script->holder.values = {10, {11, 12, 13}};
        script->item = NewInstance<Item>("Item");
        script->item->id = 77;
        // Only index 1 is filled; the null at index 0 makes the write create a default Item there.
        ScriptingArrayPtr items = ScriptingArrayNew(TestClass("Item"), 8, 2);
        Item* second = NewInstance<Item>("Item");
        second->id = 88;
        SetScriptingArrayObjectElement(items, 1, reinterpret_cast<ScriptingObjectPtr>(second));
        script->items = reinterpret_cast<TorvicArrayOf<Item*>*>(items);
        script->points = NewArray<Point>(TestClass("Point"), {{1, 2, 3}, {4, 5, 6}});
        script->empties = reinterpret_cast<TorvicArrayOf<Empty*>*>(ScriptingArrayNew(TestClass("Empty"), 8, 3));
        // Of these four only kept is stored. Each has its own nonzero value, so a field that
        // slipped into the stream would show up in a fresh target, where it should still be 0.
        script->kept = 41;
        script->hidden = 42;
        script->notSerialized = 43;
        script->readOnly = 44;
        return script;
    }
    static ScriptingClassPtr TestVector3Class()
    {
        return ScriptingClassFromName(torvic_image_loaded("VorunEngine.CoreModule.dll"), "VorunEngine", "Vector3");
    }
};
// Streams made by hand with the write back-end, field by field.
template <typename Body> Bytes StreamOf(Body body)
{
    return InMemoryTransfer::WriteStreamOf([&](BinaryStreamWrite& write) { body(write.GetCachedWriter()); });
}

} // namespace ManagedFieldTransferTesting
