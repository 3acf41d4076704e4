/*
 * Drives the managed runtime from C++ and checks what its entry points return, raise and collect.
 * Small classes are written as plain structs and described to the runtime with TORVIC_CLASS
 * blocks, whose order and flags the tests then read back from the class descriptors. Calls travel
 * either through torvic_runtime_invoke_api, which turns a managed exception into an out parameter,
 * or through TorvicCallVirtual and TorvicInternalCall, which throw TorvicManagedException in C++.
 * The fixture calls torvic_init before each test, and the runtime, its registered internal calls
 * and the structs' static members live on from one test to the next, so tests that depend on a
 * counter or flag reset it first.
 */
#include "Platform/Torvic/ClassLibrary/Corlib.h"
#include "Platform/Torvic/TorvicTestEnvironment.h"

#include <thread>

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <cstdlib>
#include <cstring>
#include <iterator>
#include <string>
#include <thread>
#include <utility>
#include <vector>

namespace Managed::TorvicTests
{
using namespace Managed::System;

// The field order is checked by the layout test: after a 16-byte object header, sides lies at 16,
// scale at 20 and label after them, so a field inserted or moved here changes the expected
// offsets.
struct Shape : Object
{
    int32_t sides;
    float scale;
    TorvicString* label;
    static inline int32_t s_Created = 0;

    // Registered as the managed constructor, so it runs when ".ctor" is invoked. It sets sides
    // alone, which lets a test fill in scale beforehand and still find it afterwards.
    void Construct() { ++s_Created, sides = 3; }
    int32_t Area() { return sides * 10; }
    static int32_t Twice(int32_t value) { return value * 2; }
    // Returns a different number from Square::Describe, so the result tells which of the two
    // bodies a dispatch reached.
    int32_t Describe() { return 1; }
    // The reference parameter is what makes the second parameter byRef in the method's descriptor.
    // The caller passes the address of its own variable, and the write to it lands there directly.
    float Scaled(float by, int32_t& written)
    {
        written = sides;
        return scale * by;
    }
    // The bounds check is left to TorvicArrayAt: with a two-element array, index 1 reads the last
    // element, while 2 and -1 raise IndexOutOfRangeException.
    int32_t ReadAt(TorvicArrayOf<int32_t>* values, int32_t index) { return TorvicArrayAt(values, index); }
    void Fail() { TorvicThrow(TorvicClassOf<InvalidOperationException>(), "shape failed"); }
};

// Neither Describe is virtual in C++, so an ordinary call through a Shape pointer would run
// Shape's body. The override is found through the class descriptors, using the class recorded in
// the object.
struct Square : Shape
{
    int32_t Describe() { return 4; }
    // Leaves a value in sides that Construct does not produce, as proof that an interface call
    // arrived here.
    void Dispose() { sides = -1; }
};

// The underlying type matters: the enum's element class is Int16 because of it, and an array of
// Corner takes two bytes per element.
enum class Corner : int16_t
{
    TopLeft = 0,
    BottomRight = 3,
};

// A value type carries no object header, so this struct is 8 bytes. The runtime still describes it
// in its boxed form, where the header's 16 bytes are added to the size and to each field offset.
struct Point
{
    float x;
    float y;
    float Sum() { return x + y; }
};

// The counter and the flag are atomic because the finaliser is expected to run on a different
// thread from the one that reads them.
struct Finalizable : Object
{
    static inline std::atomic<int32_t> s_Finalized{0};
    static inline std::atomic<bool> s_OnTestThread{false};
    // A plain thread id without synchronisation, so a test that checks the thread has to set it
    // before it allocates the objects to be finalised.
    static inline std::thread::id s_TestThread;
    void Finalize()
    {
        ++s_Finalized;
        // The flag goes from false to true and is not cleared here or in the tests, so one
        // finaliser run on the test thread stays visible to later checks.
        if (std::this_thread::get_id() == s_TestThread)
            s_OnTestThread = true;
    }
};

// The order of the calls in this block is the order of the descriptor's fields and methods, and
// the layout test compares both lists position by position. A new member must be added there too.
TORVIC_CLASS("Tests.dll", Shape, Object, "Torvic.Tests", "Shape", kTorvicTypePublic)
{
    Field("sides", &Shape::sides);
    // The attribute is chained to the Field call and therefore belongs to scale alone, not to the
    // class.
    Field("scale", &Shape::scale).Attribute<SerializableAttribute>();
    Field("label", &Shape::label, kTorvicFieldPrivate);
    StaticField("s_Created", &Shape::s_Created);
    Constructor<&Shape::Construct>();
    Method<&Shape::Area>("Area");
    Method<&Shape::Twice>("Twice");
    // Virtual rather than Method, so that a derived class declaring the same name and signature
    // takes over the call.
    Virtual<&Shape::Describe>("Describe");
    Method<&Shape::Scaled>("Scaled");
    Method<&Shape::ReadAt>("ReadAt");
    Method<&Shape::Fail>("Fail");
}

TORVIC_CLASS("Tests.dll", Square, Shape, "Torvic.Tests", "Square", kTorvicTypePublic | kTorvicTypeSealed)
{
    Implements<IDisposable>();
    Attribute<ObsoleteAttribute>();
    Virtual<&Square::Describe>("Describe");
    // Declared with Method, not Virtual, yet it still serves as the implementation of
    // IDisposable::Dispose, which the dispatch test confirms by comparing the two descriptors.
    Method<&Square::Dispose>("Dispose");
}

TORVIC_CLASS("Tests.dll", Corner, Enum, "Torvic.Tests", "Corner", kTorvicTypePublic | kTorvicTypeSealed)
{
    // These values do not start at index 0 of the descriptor's fields: one field comes before
    // them, which puts BottomRight at index 2.
    Value("TopLeft", Corner::TopLeft);
    Value("BottomRight", Corner::BottomRight);
}

TORVIC_CLASS("Tests.dll", Point, ValueType, "Torvic.Tests", "Point", kTorvicTypePublic | kTorvicTypeSealed)
{
    Field("x", &Point::x);
    Field("y", &Point::y);
    Method<&Point::Sum>("Sum");
}

TORVIC_CLASS("Tests.dll", Finalizable, Object, "Torvic.Tests", "Finalizable", kTorvicTypePublic)
{
    // Without this registration the runtime would have no finaliser to run for the class, since
    // Finalize is an ordinary C++ member function.
    Finalizer<&Finalizable::Finalize>();
}

// The README's example, as written there.
struct Counter : System::Object
{
    int32_t m_Count;
    static inline int32_t s_Live = 0;

    // Paired with the decrement in Dispose, so s_Live is the number of constructed counters not
    // yet disposed. Allocation by itself is not meant to change it.
    void Construct() { ++s_Live; }
    int32_t Next() { return ++m_Count; }
    void Dispose() { --s_Live; }
    void Flush(float seconds)
    {
        // Caches the resolved function for this call site across calls and threads. Its type must
        // match the native function exactly, with the object as an explicit first parameter,
        // because the registered address is untyped and nothing checks the signature.
        static std::atomic<void (*)(Counter*, float)> slot;
        // Asks by full signature, which also finds a function registered under the bare name
        // "VorunEngine.Counter::Flush", as the binding test does.
        TorvicInternalCall(slot, "VorunEngine.Counter::Flush(System.Single)")(this, seconds);
    }
};

// Static constructors: the base's runs first; a failing one runs again on the next use.
struct Configured : System::Object
{
    // Records each run of a static constructor, 1 for the base and 2 for the child, so that both
    // the order and the number of runs can be read from it.
    static inline std::vector<int> s_Order;
    static inline bool s_Fail = false;
    static void Initialize() { s_Order.push_back(1); }
};
struct ConfiguredChild : Configured
{
    static void Initialize()
    {
        // The entry is made before the failure check, so an attempt that throws leaves its mark as
        // well.
        s_Order.push_back(2);
        if (s_Fail)
            TorvicThrow(TorvicClassOf<InvalidOperationException>(), "not yet");
    }
};
TORVIC_CLASS("Tests.dll", Configured, System::Object, "Torvic.Tests", "Configured", kTorvicTypePublic)
{
    StaticConstructor<&Configured::Initialize>();
}
TORVIC_CLASS("Tests.dll", ConfiguredChild, Configured, "Torvic.Tests", "ConfiguredChild", kTorvicTypePublic)
{
    StaticConstructor<&ConfiguredChild::Initialize>();
}

// Declares IDisposable but implements no Dispose.
struct Careless : System::Object
{
    // Has a C++ body but is deliberately absent from the TORVIC_CLASS block below, which leaves
    // the runtime with no method to dispatch to.
    void Undeclared() {}
};
TORVIC_CLASS("Tests.dll", Careless, System::Object, "Torvic.Tests", "Careless", kTorvicTypePublic)
{
    Implements<System::IDisposable>();
}

// An extern method whose internal call nobody registers.
struct Unbound : System::Object
{
    void Vanish()
    {
        static std::atomic<void (*)(Unbound*)> slot;
        TorvicInternalCall(slot, "Torvic.Tests.Unbound::Vanish()")(this);
    }
};
TORVIC_CLASS("Tests.dll", Unbound, System::Object, "Torvic.Tests", "Unbound", kTorvicTypePublic)
{
    Method<&Unbound::Vanish>("Vanish");
}

TORVIC_CLASS("Tests.dll", Counter, System::Object, "VorunEngine", "Counter", kTorvicTypePublic)
{
    Implements<System::IDisposable>();
    Field("m_Count", &Counter::m_Count, kTorvicFieldPrivate);
    StaticField("s_Live", &Counter::s_Live);
    Constructor<&Counter::Construct>();
    Virtual<&Counter::Next>("Next");
    Method<&Counter::Dispose>("Dispose");
    Method<&Counter::Flush>("Flush");
}

// An interface with two overloads of one name and parameter count, and a class implementing both.
struct IOverloaded : System::Object
{
    // Both overloads are declared without a body. They are named through member pointers to
    // identify an interface method, and TorvicCallVirtual then runs the body of the object's own
    // class.
    int32_t Take(int32_t value);
    int32_t Take(float value);
};
struct Overloads : System::Object
{
    // The two bodies compute differently, so a mix-up of overloads shows in the result: the
    // integer one turns 4 into 5, and the float one turns 0.5 into 5.
    int32_t Take(int32_t value) { return value + 1; }
    int32_t Take(float value) { return static_cast<int32_t>(value * 10.0f); }
};
using TakeInteger = int32_t (IOverloaded::*)(int32_t);
using TakeSingle = int32_t (IOverloaded::*)(float);
// The struct derives from Object in C++, but void stands in the place where the other classes name
// their managed parent.
TORVIC_CLASS("Tests.dll", IOverloaded, void, "Torvic.Tests", "IOverloaded",
             kTorvicTypePublic | kTorvicTypeInterface | kTorvicTypeAbstract)
{
    // The cast selects one overload. The bare expression &IOverloaded::Take names two functions,
    // and the template parameter could not be deduced from it.
    Abstract<static_cast<TakeInteger>(&IOverloaded::Take)>("Take");
    Abstract<static_cast<TakeSingle>(&IOverloaded::Take)>("Take");
}
TORVIC_CLASS("Tests.dll", Overloads, System::Object, "Torvic.Tests", "Overloads", kTorvicTypePublic)
{
    Implements<IOverloaded>();
    Virtual<static_cast<int32_t (Overloads::*)(int32_t)>(&Overloads::Take)>("Take");
    Virtual<static_cast<int32_t (Overloads::*)(float)>(&Overloads::Take)>("Take");
}

// A graph for the reachability walk: references in fields, in arrays and inside a value.
struct Link
{
    // A reference held inside a value type. The walk has to look for it within the object or array
    // element that embeds the Link, because there is no separate object to visit.
    Object* target;
    int32_t weight;
};
// Each kind of edge the walk must follow has its own member here: a direct reference, an array of
// references, a reference inside an embedded value and an array of such values.
struct Node : System::Object
{
    Node* next;
    TorvicArrayOf<Node*>* children;
    Link link;
    TorvicArrayOf<Link>* links;
    // Acts as a root for the walk over static fields. A test that sets it must clear it again, or
    // the node and whatever it refers to stay reachable.
    static inline Node* s_Root = nullptr;
};
TORVIC_CLASS("Tests.dll", Link, ValueType, "Torvic.Tests", "Link", kTorvicTypePublic | kTorvicTypeSealed)
{
    Field("target", &Link::target);
    Field("weight", &Link::weight);
}
TORVIC_CLASS("Tests.dll", Node, Object, "Torvic.Tests", "Node", kTorvicTypePublic)
{
    Field("next", &Node::next);
    Field("children", &Node::children);
    Field("link", &Node::link);
    Field("links", &Node::links);
    StaticField("s_Root", &Node::s_Root);
}

// Managed code around internal calls: one catches what the call raises, one lets it through.
struct Caller : System::Object
{
    // Shows that an exception raised inside a native function unwinds into a managed-style catch
    // block. The result is 1 if an ArgumentException was caught and 0 if the call returned
    // normally; anything else leaves through the rethrow.
    static int32_t CatchesArgumentException(int32_t raiseKind)
    {
        static std::atomic<void (*)(int32_t)> slot;
        try
        {
            TorvicInternalCall(slot, "Torvic.Tests.Caller::Raise(System.Int32)")(raiseKind);
        }
        catch (const TorvicManagedException& exception)
        {
            // IsInstanceOf accepts derived classes, so an ArgumentNullException counts as a match.
            // The bare throw passes the same exception on unchanged.
            if (!exception.IsInstanceOf(TorvicClassOf<ArgumentException>()))
                throw;
            return 1;
        }
        return 0;
    }
    static int32_t Pulse()
    {
        // Shared by all threads that call Pulse, so the first calls may try to fill it at the same
        // moment.
        static std::atomic<int32_t (*)()> slot;
        return TorvicInternalCall(slot, "Torvic.Tests.Caller::Pulse()")();
    }
};
TORVIC_CLASS("Tests.dll", Caller, Object, "Torvic.Tests", "Caller", kTorvicTypePublic)
{
    Method<&Caller::CatchesArgumentException>("CatchesArgumentException");
    Method<&Caller::Pulse>("Pulse");
}
} // namespace Managed::TorvicTests

namespace TorvicRuntimeTests
{
using namespace Managed::TorvicTests;

// For the whole executable, the core library's tests included.
testing::Environment* const g_TorvicEnvironment = testing::AddGlobalTestEnvironment(new TorvicTestEnvironment);

class TorvicRuntime : public ::testing::Test
{
  protected:
    // Runs before each test, so torvic_init must accept being called again on a running runtime. A
    // failed ASSERT here makes the test framework skip the test body.
    void SetUp() override { ASSERT_NE(torvic_init("TORVIC Root Domain", "unused_application_configuration"), nullptr); }

    // Goes through the image and its name lookup, unlike TorvicClassOf. Comparing the results of
    // the two shows that the registered class and the C++ type share one descriptor.
    static TorvicClass* Class(const char* ns, const char* name)
    {
        return torvic_class_from_name(torvic_image_loaded("Tests.dll"), ns, name);
    }
    // Searches the methods of klass itself and does not climb to its parent. With overloads the
    // first one declared wins, and an unknown name gives null, which the invoke call reports as a
    // NullReferenceException instead of running anything.
    static const TorvicMethod* MethodNamed(TorvicClass* klass, const char* name)
    {
        for (const TorvicMethod* method : klass->methods)
            if (std::strcmp(method->name, name) == 0)
                return method;
        return nullptr;
    }
    // Finds get_Message on Exception, then resolves it against the object's own class so that an
    // override is honoured. If the getter itself raises, the nested exception is dropped and the
    // text comes back empty.
    static std::string Message(TorvicObject* exception)
    {
        const TorvicMethod* getMessage = MethodNamed(TorvicClassOf<Managed::System::Exception>(), "get_Message");
        TorvicObject* nested = nullptr;
        auto* text = reinterpret_cast<TorvicString*>(torvic_runtime_invoke_api(
            torvic_object_get_virtual_method(exception, getMessage), exception, nullptr, &nested));
        std::string out;
        // The null check sits in the loop condition, so a missing string ends the loop at once.
        // Each UTF-16 unit is narrowed to one char, which keeps ASCII intact but not other text.
        for (int32_t i = 0; text != nullptr && i < text->length; ++i)
            out += static_cast<char>(text->chars[i]);
        return out;
    }
};

TEST_F(TorvicRuntime, CoreLibraryHasTheClassesTheEngineLooksUp)
{
    const struct
    {
        const char* ns;
        const char* name;
    } kClasses[] = {
        {"System", "Enum"},
        {"System", "Object"},
        {"System", "Type"},
        {"System", "ValueType"},
        {"System", "Attribute"},
        {"System", "IntPtr"},
        {"System", "UInt16"},
        {"System", "UInt32"},
        {"System", "UInt64"},
        {"System", "Int16"},
        {"System", "Int32"},
        {"System", "Int64"},
        {"System", "Boolean"},
        {"System", "MulticastDelegate"},
        {"System", "AttributeUsageAttribute"},
        {"System", "DateTime"},
        {"System", "SByte"},
        {"System", "Byte"},
        {"System", "Char"},
        {"System", "String"},
        {"System", "Single"},
        {"System", "Double"},
        {"System", "IDisposable"},
        {"System.Collections", "IEnumerator"},
        {"System.Collections", "Hashtable"},
        {"System.Collections", "ArrayList"},
        {"System.Collections", "IDictionary"},
        {"System.Collections", "IList"},
        {"System.Runtime.CompilerServices", "FixedBufferAttribute"},
        {"System.Collections.Generic", "List`1"},
        {"System.Collections.Generic", "Dictionary`2"},
        {"System", "NullReferenceException"},
        {"System", "ArgumentException"},
        {"System", "ArgumentNullException"},
        {"System", "InvalidOperationException"},
        {"System", "MissingMethodException"},
        {"System", "IndexOutOfRangeException"},
    };
    TorvicImage* corlib = torvic_get_corlib();
    ASSERT_NE(corlib, nullptr);
    EXPECT_STREQ(corlib->name, "mscorlib.dll");
    // An image is found under its name without the ".dll" ending too, and the result is the same
    // image object.
    EXPECT_EQ(torvic_image_loaded("mscorlib"), corlib);
    for (const auto& entry : kClasses)
        EXPECT_NE(torvic_class_from_name(corlib, entry.ns, entry.name), nullptr) << entry.ns << "." << entry.name;
    // Nested classes are not top-level.
    EXPECT_EQ(torvic_class_from_name(corlib, "", "bucket"), nullptr);
}

TEST_F(TorvicRuntime, ElementTypeCodesMapToTheCoreLibrarysClasses)
{
    using namespace Managed::System;
    const struct
    {
        TorvicElementType code;
        TorvicClass* klass;
    } kCases[] = {
        {kTorvicTypeVoid, TorvicClassOf<Void>()},     {kTorvicTypeBoolean, TorvicClassOf<bool>()},
        {kTorvicTypeChar, TorvicClassOf<char16_t>()}, {kTorvicTypeI1, TorvicClassOf<int8_t>()},
        {kTorvicTypeU1, TorvicClassOf<uint8_t>()},    {kTorvicTypeI2, TorvicClassOf<int16_t>()},
        {kTorvicTypeU2, TorvicClassOf<uint16_t>()},   {kTorvicTypeI4, TorvicClassOf<int32_t>()},
        {kTorvicTypeU4, TorvicClassOf<uint32_t>()},   {kTorvicTypeI8, TorvicClassOf<int64_t>()},
        {kTorvicTypeU8, TorvicClassOf<uint64_t>()},   {kTorvicTypeR4, TorvicClassOf<float>()},
        {kTorvicTypeR8, TorvicClassOf<double>()},     {kTorvicTypeI, TorvicClassOf<IntPtr>()},
        {kTorvicTypeU, TorvicClassOf<UIntPtr>()},     {kTorvicTypeString, TorvicClassOf<TorvicString>()},
        {kTorvicTypeObject, TorvicClassOf<Object>()},
    };
    // Shape belongs to none of the codes in the table, so getting it back means the descriptor's
    // class was used, and getting another class means the code decided.
    TorvicClass* const shape = TorvicClassOf<Shape>();
    for (const auto& entry : kCases)
    {
        ASSERT_NE(entry.klass, nullptr) << int(entry.code);
        // A code with a class of its own wins over the descriptor's class.
        const TorvicType type{shape, entry.code, false};
        EXPECT_EQ(torvic_class_from_type(&type), entry.klass) << int(entry.code);
    }
    // These codes name a kind of type rather than one particular class, so the answer has to come
    // from the descriptor's class pointer.
    for (TorvicElementType code : {kTorvicTypeClass, kTorvicTypeValueType, kTorvicTypeSzArray, kTorvicTypeSentinel})
    {
        const TorvicType type{shape, code, false};
        EXPECT_EQ(torvic_class_from_type(&type), shape) << int(code);
    }
    // The bare object header stands for System.Object in signatures.
    EXPECT_EQ(TorvicClassOf<TorvicObject>(), TorvicClassOf<Object>());
}

TEST_F(TorvicRuntime, DeclaredClassHasItsLayoutAndMembersInOrder)
{
    TorvicClass* shape = Class("Torvic.Tests", "Shape");
    ASSERT_EQ(shape, TorvicClassOf<Shape>());
    EXPECT_EQ(shape->parent, TorvicClassOf<Managed::System::Object>());
    // The runtime's size must equal the C++ size, because tests and native code cast the allocated
    // memory straight to the struct.
    EXPECT_EQ(shape->instanceSize, static_cast<int32_t>(sizeof(Shape)));
    ASSERT_EQ(shape->fields.size(), 4u);
    // Offsets count from the start of the object, header included: 16 for the first int32_t, then
    // 16 + 4 = 20 for the float.
    EXPECT_EQ(shape->fields[0]->offset, 16);
    EXPECT_EQ(shape->fields[0]->type->klass, TorvicClassOf<int32_t>());
    EXPECT_EQ(shape->fields[1]->offset, 20);
    EXPECT_EQ(shape->fields[2]->type->elementType, kTorvicTypeString);
    EXPECT_EQ(shape->fields[2]->flags, kTorvicFieldPrivate);
    // Masks out the static bit, since a static field may carry access flags beside it.
    EXPECT_EQ(shape->fields[3]->flags & kTorvicFieldStatic, kTorvicFieldStatic);
    // Asks for the base class Attribute although the field carries SerializableAttribute, so the
    // lookup has to accept derived attribute classes.
    EXPECT_TRUE(torvic_class_has_attribute(shape->fields[1]->attributes, TorvicClassOf<Managed::System::Attribute>()));

    // The constructor leads because its declaration precedes the methods in Shape's block, not
    // because the runtime sorts it to the front.
    const char* kOrder[] = {".ctor", "Area", "Twice", "Describe", "Scaled", "ReadAt", "Fail"};
    ASSERT_EQ(shape->methods.size(), std::size(kOrder));
    for (size_t i = 0; i < std::size(kOrder); ++i)
        EXPECT_STREQ(shape->methods[i]->name, kOrder[i]);
    EXPECT_FALSE(MethodNamed(shape, "Area")->flags & kTorvicMethodStatic);
    EXPECT_TRUE(MethodNamed(shape, "Twice")->flags & kTorvicMethodStatic);
    const TorvicMethod* scaled = MethodNamed(shape, "Scaled");
    ASSERT_EQ(scaled->parameterCount, 2);
    EXPECT_EQ(scaled->parameters[0]->elementType, kTorvicTypeR4);
    EXPECT_TRUE(scaled->parameters[1]->byRef);
    EXPECT_EQ(scaled->returnType->klass, TorvicClassOf<float>());

    TorvicClass* corner = Class("Torvic.Tests", "Corner");
    EXPECT_TRUE(corner->enumType && corner->valueType);
    EXPECT_EQ(corner->elementClass, TorvicClassOf<int16_t>());
    // Index 2 is the second declared value: one other field lies ahead of TopLeft.
    EXPECT_EQ(corner->fields[2]->literalValue, 3);
    TorvicClass* point = Class("Torvic.Tests", "Point");
    EXPECT_TRUE(point->valueType);
    // The boxed size: a 16-byte header plus two floats of 4 bytes each is 24. In the same way y is
    // at 16 + 4 = 20, though it is at 4 in the bare struct.
    EXPECT_EQ(point->instanceSize, 24);
    EXPECT_EQ(point->fields[1]->offset, 20);
}

TEST_F(TorvicRuntime, ArrayElementSizesFollowTheElementKind)
{
    // Value types are stored in place and take their own size, reference types take one pointer.
    // Point and Shape both give 8 for different reasons: two floats in the first case, one
    // reference in the second.
    const struct
    {
        TorvicClass* klass;
        int32_t size;
    } kCases[] = {
        {TorvicClassOf<Managed::System::Void>(), 0},
        {TorvicClassOf<bool>(), 1},
        {TorvicClassOf<uint8_t>(), 1},
        {TorvicClassOf<char16_t>(), 2},
        {TorvicClassOf<int16_t>(), 2},
        {TorvicClassOf<int32_t>(), 4},
        {TorvicClassOf<float>(), 4},
        {TorvicClassOf<double>(), 8},
        {TorvicClassOf<int64_t>(), 8},
        {TorvicClassOf<Managed::System::IntPtr>(), 8},
        {TorvicClassOf<TorvicString>(), 8},
        {TorvicClassOf<Corner>(), 2},
        {TorvicClassOf<Point>(), 8},
        {TorvicClassOf<Shape>(), 8},
    };
    for (const auto& c : kCases)
        EXPECT_EQ(torvic_class_array_element_size(c.klass), c.size) << c.klass->name;
    TorvicClass* singles = torvic_array_class_get(TorvicClassOf<float>(), 1);
    EXPECT_STREQ(singles->name, "Single[]");
    // Asking twice must give the same descriptor, because array classes are compared by address,
    // as the check on the new array's class does below.
    EXPECT_EQ(singles, torvic_array_class_get(TorvicClassOf<float>(), 1));
    TorvicArray* array = torvic_array_new(TorvicClassOf<float>(), 5);
    ASSERT_NE(array, nullptr);
    EXPECT_EQ(array->klass, singles);
    EXPECT_EQ(array->length, 5u);
    // A one-dimensional array created this way has its length in the header and no separate bounds
    // record.
    EXPECT_EQ(array->bounds, nullptr);
}

TEST_F(TorvicRuntime, InvokeUnpacksArgumentsAndBoxesResults)
{
    auto* shape = reinterpret_cast<Shape*>(torvic_object_new(TorvicClassOf<Shape>()));
    // Set before the constructor runs, which works because Construct leaves scale alone.
    shape->scale = 1.5f;
    // Starts as a non-null dummy pointer, so the null check after the call proves that a
    // successful invoke clears the out parameter and does not merely leave it untouched.
    TorvicObject* exception = reinterpret_cast<TorvicObject*>(1);
    TorvicObject* result =
        torvic_runtime_invoke_api(MethodNamed(TorvicClassOf<Shape>(), ".ctor"), shape, nullptr, &exception);
    EXPECT_EQ(result, nullptr);
    EXPECT_EQ(exception, nullptr);
    EXPECT_EQ(shape->sides, 3);

    float by = 2.0f;
    int32_t written = 0;
    // Each entry is an address. For the float it is where the value is read from; for the
    // reference parameter it is the variable the method writes to.
    void* args[] = {&by, &written};
    result = torvic_runtime_invoke_api(MethodNamed(TorvicClassOf<Shape>(), "Scaled"), shape, args, &exception);
    ASSERT_NE(result, nullptr);
    EXPECT_EQ(result->klass, TorvicClassOf<float>());
    // 1.5 * 2 = 3, and written receives the 3 that the constructor put into sides.
    EXPECT_FLOAT_EQ(*static_cast<float*>(torvic_object_unbox(result)), 3.0f);
    EXPECT_EQ(written, 3);

    int32_t value = 21;
    void* staticArgs[] = {&value};
    // A static method takes no target, so null is accepted here, whereas an instance method with a
    // null target raises NullReferenceException.
    result = torvic_runtime_invoke_api(MethodNamed(TorvicClassOf<Shape>(), "Twice"), nullptr, staticArgs, &exception);
    EXPECT_EQ(*static_cast<int32_t*>(torvic_object_unbox(result)), 42);

    // A method of a value type receives the unboxed value.
    Point point{1.0f, 2.5f};
    result = torvic_runtime_invoke_api(MethodNamed(TorvicClassOf<Point>(), "Sum"), &point, nullptr, &exception);
    EXPECT_FLOAT_EQ(*static_cast<float*>(torvic_object_unbox(result)), 3.5f);

    // Boxed arguments are unboxed for value-type parameters.
    TorvicObject* boxed = torvic_value_box(TorvicClassOf<int32_t>(), &value);
    // Holds objects instead of raw addresses, which is the form torvic_runtime_invoke_array takes,
    // together with an explicit count.
    TorvicObject* boxedArgs[] = {boxed};
    result =
        torvic_runtime_invoke_array(MethodNamed(TorvicClassOf<Shape>(), "Twice"), nullptr, boxedArgs, 1, &exception);
    EXPECT_EQ(*static_cast<int32_t*>(torvic_object_unbox(result)), 42);
}

TEST_F(TorvicRuntime, ManagedExceptionsEndInTheOutParameter)
{
    auto* shape = reinterpret_cast<Shape*>(torvic_object_new(TorvicClassOf<Shape>()));
    TorvicArray* values = torvic_array_new(TorvicClassOf<int32_t>(), 2);
    // The rows cover an exception thrown by the method, an index past either end, a null target, a
    // null method and a missing argument array. Fail and Area take no parameters but still receive
    // the two-entry array, so surplus entries must not disturb the call.
    const struct
    {
        const char* method;
        void* target;
        int32_t index;
        const char* exceptionClass;
        const char* message;
    } kCases[] = {
        {"Fail", shape, 0, "InvalidOperationException", "shape failed"},
        {"ReadAt", shape, 2, "IndexOutOfRangeException", "Index was outside the bounds of the array."},
        {"ReadAt", shape, -1, "IndexOutOfRangeException", "Index was outside the bounds of the array."},
        {"Area", nullptr, 0, "NullReferenceException", "Object reference not set to an instance of an object."},
        {nullptr, shape, 0, "NullReferenceException", "Object reference not set to an instance of an object."},
        {"Twice", nullptr, -2, "ArgumentException", "Parameter count mismatch."},
    };
    for (const auto& c : kCases)
    {
        // A modifiable copy is needed because the table is const and the argument array holds
        // plain void pointers.
        int32_t index = c.index;
        // The array object is passed as its own pointer, while the integer is passed by address.
        // Passing the address of values instead would make the callee treat a stack slot as an
        // array.
        void* args[] = {values, &index};
        TorvicObject* exception = nullptr;
        // Index -2 stands for a call without an argument array.
        TorvicObject* result =
            torvic_runtime_invoke_api(c.method == nullptr ? nullptr : MethodNamed(TorvicClassOf<Shape>(), c.method),
                                      c.target, c.index == -2 ? nullptr : args, &exception);
        EXPECT_EQ(result, nullptr);
        ASSERT_NE(exception, nullptr) << (c.method ? c.method : "null method");
        EXPECT_STREQ(exception->klass->name, c.exceptionClass);
        EXPECT_EQ(Message(exception), c.message);
    }
    // The last valid index of a two-element array, which guards against a bounds check that is one
    // too strict.
    int32_t inRange = 1;
    reinterpret_cast<int32_t*>(values->elements)[1] = 7;
    void* args[] = {values, &inRange};
    TorvicObject* exception = nullptr;
    TorvicObject* result =
        torvic_runtime_invoke_api(MethodNamed(TorvicClassOf<Shape>(), "ReadAt"), shape, args, &exception);
    EXPECT_EQ(exception, nullptr);
    EXPECT_EQ(*static_cast<int32_t*>(torvic_object_unbox(result)), 7);
}

TEST_F(TorvicRuntime, VirtualAndInterfaceCallsReachTheOverride)
{
    TorvicObject* square = torvic_object_new(TorvicClassOf<Square>());
    TorvicObject* shape = torvic_object_new(TorvicClassOf<Shape>());
    const TorvicMethod* describe = MethodNamed(TorvicClassOf<Shape>(), "Describe");
    // Starts from the base method's descriptor and the object's class, and must land on the most
    // derived one. The next check shows that an object of the base class keeps the base method.
    EXPECT_EQ(torvic_object_get_virtual_method(square, describe), MethodNamed(TorvicClassOf<Square>(), "Describe"));
    EXPECT_EQ(torvic_object_get_virtual_method(shape, describe), describe);
    EXPECT_EQ(TorvicCallVirtual<&Shape::Describe>(reinterpret_cast<Shape*>(square)), 4);
    EXPECT_EQ(TorvicCallVirtual<&Shape::Describe>(reinterpret_cast<Shape*>(shape)), 1);

    const TorvicMethod* dispose = TorvicMethodOf<&Managed::System::IDisposable::Dispose>();
    EXPECT_EQ(torvic_object_get_virtual_method(square, dispose), MethodNamed(TorvicClassOf<Square>(), "Dispose"));
    // Square has no C++ relation to IDisposable, so the pointer is reinterpreted. That works
    // because dispatch reads the class from the object header rather than relying on the static
    // type.
    TorvicCallVirtual<&Managed::System::IDisposable::Dispose>(reinterpret_cast<Managed::System::IDisposable*>(square));
    EXPECT_EQ(reinterpret_cast<Square*>(square)->sides, -1);

    TorvicClass* disposable = TorvicClassOf<Managed::System::IDisposable>();
    // The last argument decides whether implemented interfaces count as base types: Square passes
    // for IDisposable with true and fails with false.
    EXPECT_TRUE(torvic_class_is_subclass_of(TorvicClassOf<Square>(), disposable, true));
    EXPECT_FALSE(torvic_class_is_subclass_of(TorvicClassOf<Square>(), disposable, false));
    EXPECT_FALSE(torvic_class_is_subclass_of(TorvicClassOf<Shape>(), disposable, true));
    EXPECT_TRUE(torvic_class_has_parent(TorvicClassOf<Square>(), TorvicClassOf<Shape>()));
    EXPECT_TRUE(torvic_class_has_attribute(TorvicClassOf<Square>()->attributes,
                                           TorvicClassOf<Managed::System::ObsoleteAttribute>()));
}

TEST_F(TorvicRuntime, InterfaceOverloadsReachTheImplementationWithTheirParameterTypes)
{
    auto* overloads = reinterpret_cast<IOverloaded*>(torvic_object_new(TorvicClassOf<Overloads>()));
    // 4 + 1 = 5. Both overloads have the same name and one parameter, so the parameter type is
    // what must tell them apart.
    EXPECT_EQ(TorvicCallVirtual<static_cast<TakeInteger>(&IOverloaded::Take)>(overloads, 4), 5);
    // 0.5 * 10 = 5, a result the integer overload could not produce from a correctly passed value.
    EXPECT_EQ(TorvicCallVirtual<static_cast<TakeSingle>(&IOverloaded::Take)>(overloads, 0.5f), 5);
}

TEST_F(TorvicRuntime, OneTypeObjectPerClass)
{
    TorvicObject* type = torvic_class_get_system_type(TorvicClassOf<Shape>());
    ASSERT_NE(type, nullptr);
    // The type object is cached for each class, so identity can be used to compare types.
    EXPECT_EQ(type, torvic_class_get_system_type(TorvicClassOf<Shape>()));
    EXPECT_EQ(torvic_class_from_system_type(type), TorvicClassOf<Shape>());
    // An ordinary instance is not a type object, and the conversion answers null instead of
    // misreading its memory.
    EXPECT_EQ(torvic_class_from_system_type(torvic_object_new(TorvicClassOf<Shape>())), nullptr);
    EXPECT_STREQ(torvic_type_get_name(&TorvicClassOf<Square>()->byValType), "Torvic.Tests.Square");
}

TEST_F(TorvicRuntime, InternalCallsResolveByFullSignatureThenByName)
{
    // Their addresses stand in for native functions. They are compared but not called, and as
    // static variables they have distinct addresses that stay valid after the test.
    static int first = 0, second = 0, exact = 0;
    torvic_add_internal_call("Torvic.Tests.Shape::Native", &first);
    // A second registration under the same name takes the place of the first.
    torvic_add_internal_call("Torvic.Tests.Shape::Native", &second);
    torvic_add_internal_call("Torvic.Tests.Shape::Exact(System.Int32)", &exact);
    // Nothing is registered for this full signature, so the lookup falls back to the part before
    // the parenthesis.
    EXPECT_EQ(torvic_resolve_icall("Torvic.Tests.Shape::Native(System.Int32,VorunEngine.Vector3&)"), &second);
    EXPECT_EQ(torvic_resolve_icall("Torvic.Tests.Shape::Native"), &second);
    EXPECT_EQ(torvic_resolve_icall("Torvic.Tests.Shape::Exact(System.Int32)"), &exact);
    // An entry registered with a signature answers for that signature alone. There is no bare
    // "Exact" entry to fall back to, so the other overload finds nothing.
    EXPECT_EQ(torvic_resolve_icall("Torvic.Tests.Shape::Exact(System.Single)"), nullptr);
    // A prefix of a registered name must not match.
    EXPECT_EQ(torvic_resolve_icall("Torvic.Tests.Shape::Nat"), nullptr);
    EXPECT_EQ(torvic_resolve_icall("Torvic.Tests.Shape::Missing()"), nullptr);
}

// A replacement reaches a caller's slot bound before it: a new function for the name the slot
// resolved by, a function for its full signature, which then outranks the name, and the undoing of
// each, which brings back what the name held.
TEST_F(TorvicRuntime, AReplacedInternalCallReachesTheSlotsAlreadyBound)
{
    static int first = 0, second = 0, exact = 0, other = 0;
    static std::atomic<const int*> slot{nullptr};
    const char* signature = "Torvic.Tests.Shape::Bound(System.Int32)";
    torvic_add_internal_call("Torvic.Tests.Shape::Bound", &first);
    EXPECT_EQ(TorvicInternalCall(slot, signature), &first);
    struct Step
    {
        const char* name;
        const int* function;
        const int* previous;
        const int* bound;
    };
    // In order: a new function for the name moves the slot from first to second; another
    // overload's signature leaves it alone; the slot's own signature moves it to exact; changing
    // the name back to first is then hidden behind exact; and removing the signature uncovers
    // first.
    const Step steps[] = {
        {"Torvic.Tests.Shape::Bound", &second, &first, &second},
        {"Torvic.Tests.Shape::Bound(System.Single)", &other, nullptr, &second},
        {signature, &exact, nullptr, &exact},
        {"Torvic.Tests.Shape::Bound", &first, &second, &exact},
        {signature, nullptr, &exact, &first},
    };
    for (const Step& step : steps)
    {
        EXPECT_EQ(torvic_replace_internal_call(step.name, step.function), step.previous) << step.name;
        // Read directly, before the next TorvicInternalCall, to show that the replacement itself
        // updates the slot and does not wait for the next use.
        EXPECT_EQ(slot.load(), step.bound) << step.name;
        EXPECT_EQ(TorvicInternalCall(slot, signature), step.bound);
    }
    // A fresh slot resolves at its first use and so sees the new registration, while the older
    // slot keeps what it was bound to.
    static std::atomic<const int*> later{nullptr};
    torvic_add_internal_call("Torvic.Tests.Shape::Bound", &second);
    EXPECT_EQ(slot.load(), &first) << "an ordinary registration leaves bound slots as they are";
    EXPECT_EQ(TorvicInternalCall(later, signature), &second);
}

// Allocation helpers kept out of line so no stray copy of the pointer stays in this frame.
__attribute__((noinline)) uint32_t NewWeakHandleToGarbage(uint32_t& strongOut)
{
    // The strong handle refers to a different object from the weak one, so it does not keep the
    // weak handle's target alive.
    strongOut = torvic_gchandle_new(torvic_object_new(TorvicClassOf<Shape>()), false);
    return torvic_gchandle_new_weakref(torvic_object_new(TorvicClassOf<Shape>()), false);
}

__attribute__((noinline)) void AllocateFinalizables(int count = 64)
{
    // Each returned pointer is dropped at once, which leaves the objects to the next collection.
    for (int i = 0; i < count; ++i)
        torvic_object_new(TorvicClassOf<Finalizable>());
}

TEST_F(TorvicRuntime, StrongHandlesKeepObjectsAndWeakHandlesClear)
{
    uint32_t strong = 0;
    // Conservative scanning may find a stale copy of one pointer; of many weak handles most clear.
    uint32_t weak[32];
    // The comma makes the handle be assigned first and then frees the strong one the call handed
    // out, so neither object of a round is meant to survive.
    for (uint32_t& handle : weak)
        handle = NewWeakHandleToGarbage(strong), torvic_gchandle_free(strong);
    strong = torvic_gchandle_new(torvic_object_new(TorvicClassOf<Shape>()), false);
    // A recognisable value, so that the later check shows the object's contents survived and not
    // just a non-null address.
    reinterpret_cast<Shape*>(torvic_gchandle_get_target(strong))->sides = 9;
    torvic_gc_collect();
    int cleared = 0;
    for (uint32_t handle : weak)
        cleared += torvic_gchandle_get_target(handle) == nullptr;
    // More than half of the 32 must be cleared. Demanding all of them would fail whenever a
    // leftover stack or register value looks like a pointer.
    EXPECT_GT(cleared, 16);
    ASSERT_NE(torvic_gchandle_get_target(strong), nullptr);
    EXPECT_EQ(reinterpret_cast<Shape*>(torvic_gchandle_get_target(strong))->sides, 9);
    torvic_gchandle_free(strong);
    // A freed handle gives null. This is checked before the weak handles are released, and no new
    // handle is created in between that might reuse its slot.
    EXPECT_EQ(torvic_gchandle_get_target(strong), nullptr);
    for (uint32_t handle : weak)
        torvic_gchandle_free(handle);

    Finalizable::s_Finalized = 0;
    Finalizable::s_TestThread = std::this_thread::get_id();
    AllocateFinalizables();
    torvic_gc_collect();
    // A collection finds the dead objects, but their finalisers run on another thread, so the
    // count means something only after this wait.
    torvic_gc_wait_for_pending_finalizers();
    // 64 objects were allocated and more than half must be finalised, with the same allowance for
    // stale pointers as above.
    EXPECT_GT(Finalizable::s_Finalized.load(), 32);
    EXPECT_FALSE(Finalizable::s_OnTestThread.load());
}

// The finaliser thread drains while this thread collects again and again. It takes nothing from
// the collector, so it never holds a collection up: under TSan a thread blocked on the collector's
// lock cannot take the suspend signal, and the collection would wait for it until it gives up.
TEST_F(TorvicRuntime, FinalizersRunWhileAnotherThreadCollects)
{
    Finalizable::s_Finalized = 0;
    Finalizable::s_TestThread = std::this_thread::get_id();
    for (int round = 0; round < 20; ++round)
    {
        AllocateFinalizables(256);
        // Two collections in a row give the second a chance to start while the finaliser thread is
        // still working through what the first one found.
        torvic_gc_collect();
        torvic_gc_collect();
    }
    torvic_gc_wait_for_pending_finalizers();
    // 20 rounds of 256 make 5120 objects, and more than half of them, 2560, must have been
    // finalised.
    EXPECT_GT(Finalizable::s_Finalized.load(), 20 * 128);
    EXPECT_FALSE(Finalizable::s_OnTestThread.load());
}

// Shutting down runs the finalisers of objects that are still reachable, as a domain unload does,
// so what they hold outside the collected heap is released. In a process of its own: the runtime
// does not start again.
TEST_F(TorvicRuntime, ShutdownFinalizesTheObjectsStillReachable)
{
    // This style starts the executable afresh for the child process rather than continuing from a
    // bare fork, which matters because the runtime already has other threads.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    // The strong handle keeps the object reachable and no collection is requested, so a count of
    // exactly 1 comes from torvic_shutdown. The child reports through its exit code and leaves
    // with _Exit, which skips static destructors and exit handlers after the runtime is gone.
    EXPECT_EXIT(
        {
            Finalizable::s_Finalized = 0;
            const uint32_t held = torvic_gchandle_new(torvic_object_new(TorvicClassOf<Finalizable>()), false);
            torvic_shutdown();
            std::_Exit(held != 0 && Finalizable::s_Finalized.load() == 1 ? 0 : 1);
        },
        testing::ExitedWithCode(0), "");
}

// Attached threads allocate, and so wait for the collector's lock now and then, while this thread
// collects: each collection must still stop them all.
TEST_F(TorvicRuntime, CollectionsStopThreadsThatAllocate)
{
    std::atomic<bool> done{false};
    std::vector<std::thread> workers;
    for (int i = 0; i < 3; ++i)
        workers.emplace_back(
            [&done]
            {
                // A thread has to be attached before it allocates, so that the collector knows to
                // stop it and scan its stack.
                torvic_thread_attach(torvic_domain_get());
                // Relaxed order is enough because the flag publishes no other data; a late reading
                // costs a few more allocations.
                while (!done.load(std::memory_order_relaxed))
                    ASSERT_NE(torvic_object_new(TorvicClassOf<Shape>()), nullptr);
            });
    for (int round = 0; round < 200; ++round)
        torvic_gc_collect();
    // Must come before the joins, since the workers loop until they see it.
    done = true;
    for (std::thread& worker : workers)
        worker.join();
}

TEST_F(TorvicRuntime, StringsConvertFromUtf8)
{
    // Lengths are in UTF-16 units, so the four-byte sequence becomes a surrogate pair of length 2.
    // Malformed input is replaced and not rejected: a stray byte gives one U+FFFD, and a sequence
    // cut off after two bytes gives two. The literal with the stray byte is split because the "b"
    // would otherwise be read as another hex digit of the escape.
    const struct
    {
        const char* utf8;
        std::u16string utf16;
    } kCases[] = {
        {"", u""},
        {"abc", u"abc"},
        {"\xC3\xA9", u"\u00E9"},
        {"ab\xC3\xA9z", u"ab\u00E9z"},
        {"\xF0\x9F\x98\x80", u"\U0001F600"},
        {"a\xFF"
         "b",
         u"a\uFFFDb"},
        {"\xE2\x82", u"\uFFFD\uFFFD"},
    };
    for (const auto& c : kCases)
    {
        TorvicString* s = torvic_string_new_utf8(c.utf8, std::strlen(c.utf8));
        ASSERT_NE(s, nullptr);
        // Built from the stored length instead of up to a terminator, so a wrong length shows up
        // as a mismatch.
        EXPECT_EQ(std::u16string(s->chars, static_cast<size_t>(s->length)), c.utf16) << c.utf8;
        EXPECT_EQ(s->klass, TorvicClassOf<TorvicString>());
    }
    // A null pointer with a non-zero length gives null, while a null pointer with length 0 gives a
    // real empty string.
    EXPECT_EQ(torvic_string_new_utf8(nullptr, 3), nullptr);
    EXPECT_EQ(torvic_string_new_utf16(nullptr, 3), nullptr);
    ASSERT_NE(torvic_string_new_utf8(nullptr, 0), nullptr);
    EXPECT_EQ(torvic_string_new_utf8(nullptr, 0)->length, 0);
}

TEST_F(TorvicRuntime, ThreadAttachIsIdempotentAndEndsWithTheThread)
{
    TorvicThread* main = torvic_thread_current();
    ASSERT_NE(main, nullptr);
    EXPECT_EQ(torvic_thread_attach(torvic_domain_get()), main);

    // Threads that exit attached: later collections neither scan nor signal them.
    for (int i = 0; i < 4; ++i)
    {
        // The worker returns without detaching, so its record has to be dropped by the thread's
        // own exit.
        std::thread worker(
            []
            {
                TorvicThread* thread = torvic_thread_attach(torvic_domain_get());
                EXPECT_EQ(torvic_thread_attach(torvic_domain_get()), thread);
                EXPECT_NE(torvic_object_new(TorvicClassOf<Shape>()), nullptr);
            });
        // Joining first guarantees that the thread is gone when the collection starts. A record
        // left behind would make the collector deal with a dead thread.
        worker.join();
        torvic_gc_collect();
    }
    EXPECT_EQ(torvic_thread_current(), main);
}
TEST_F(TorvicRuntime, InternalCallBindsOnFirstUseAndRaisesWhenMissing)
{
    TorvicObject* unbound = torvic_object_new(TorvicClassOf<Unbound>());
    TorvicObject* exception = nullptr;
    // No function is registered, so resolving the slot fails on first use. The exception's message
    // is the signature that was asked for.
    torvic_runtime_invoke_api(TorvicMethodOf<&Unbound::Vanish>(), unbound, nullptr, &exception);
    ASSERT_NE(exception, nullptr);
    EXPECT_STREQ(exception->klass->name, "MissingMethodException");
    EXPECT_EQ(Message(exception), "Torvic.Tests.Unbound::Vanish()");

    TorvicObject* counter = torvic_object_new(TorvicClassOf<Counter>());
    reinterpret_cast<Counter*>(counter)->m_Count = 2;
    // Static, so that the lambda below can use it without a capture; a capturing lambda would not
    // convert to a function pointer.
    static float flushed = 0;
    static void (*const native)(Counter*, float) = [](Counter* self, float s) { flushed = s + self->m_Count; };
    // Registered by bare name, while Flush asks with its parameter list, so the binding relies on
    // the fallback from signature to name.
    torvic_add_internal_call("VorunEngine.Counter::Flush", reinterpret_cast<const void*>(native));
    float seconds = 0.5f;
    void* args[] = {&seconds};
    torvic_runtime_invoke_api(TorvicMethodOf<&Counter::Flush>(), counter, args, &exception);
    // The variable still held the MissingMethodException from the first call, so null here also
    // shows that a successful invoke clears it.
    EXPECT_EQ(exception, nullptr);
    // 0.5 seconds plus an m_Count of 2 gives 2.5, which proves that both the object and the float
    // arrived.
    EXPECT_FLOAT_EQ(flushed, 2.5f);

    // The count is shared by the whole process, so it is set to a known value before the
    // constructor and Dispose are measured.
    Counter::s_Live = 0;
    torvic_runtime_invoke_api(MethodNamed(TorvicClassOf<Counter>(), ".ctor"), counter, nullptr, &exception);
    EXPECT_EQ(Counter::s_Live, 1);
    TorvicCallVirtual<&Managed::System::IDisposable::Dispose>(reinterpret_cast<Managed::System::IDisposable*>(counter));
    EXPECT_EQ(Counter::s_Live, 0);
}
TEST_F(TorvicRuntime, ManagedHandlerCatchesWhatAnInternalCallRaises)
{
    // The unary plus turns the lambda into a plain function pointer, which can then be cast to the
    // untyped address that registration takes. Kind 1 raises an ArgumentNullException, kind 2 a
    // NullReferenceException, and other kinds return normally.
    torvic_add_internal_call(
        "Torvic.Tests.Caller::Raise",
        reinterpret_cast<const void*>(+[](int32_t kind)
                                      {
                                          if (kind == 1)
                                              torvic_raise_exception(torvic_get_argument_null_exception("value"));
                                          if (kind == 2)
                                              torvic_raise_exception(torvic_get_null_reference_exception(nullptr));
                                      }));
    // Kind 1 is caught inside the managed method and gives 1, while kind 2 passes its handler and
    // ends in the out parameter. The result column is not read for a row with an escaping
    // exception.
    const struct
    {
        int32_t kind;
        int32_t result;
        const char* escaping;
    } kCases[] = {{0, 0, nullptr}, {1, 1, nullptr}, {2, 0, "NullReferenceException"}};
    for (const auto& c : kCases)
    {
        int32_t kind = c.kind;
        void* args[] = {&kind};
        TorvicObject* exception = nullptr;
        TorvicObject* result =
            torvic_runtime_invoke_api(TorvicMethodOf<&Caller::CatchesArgumentException>(), nullptr, args, &exception);
        if (c.escaping == nullptr)
        {
            ASSERT_EQ(exception, nullptr) << c.kind;
            EXPECT_EQ(*static_cast<int32_t*>(torvic_object_unbox(result)), c.result);
        }
        else
        {
            ASSERT_NE(exception, nullptr) << c.kind;
            EXPECT_STREQ(exception->klass->name, c.escaping);
        }
    }
}

TEST_F(TorvicRuntime, InternalCallSlotResolvesOnceFromTwoThreads)
{
    // Static so that the lambda without captures can reach it, and reset here because it outlives
    // a single run of the test.
    static std::atomic<int32_t> calls{0};
    calls = 0;
    torvic_add_internal_call("Torvic.Tests.Caller::Pulse", reinterpret_cast<const void*>(+[]() -> int32_t {
                                 // The old count is at least 0, so this gives 1, the value each
                                 // caller checks for.
                                 return calls.fetch_add(1) >= 0 ? 1 : 0;
                             }));
    std::atomic<int32_t> failures{0};
    auto run = [&]
    {
        torvic_thread_attach(torvic_domain_get());
        for (int i = 0; i < 500; ++i)
        {
            TorvicObject* exception = nullptr;
            TorvicObject* result =
                torvic_runtime_invoke_api(TorvicMethodOf<&Caller::Pulse>(), nullptr, nullptr, &exception);
            // The exception is tested first, so a missing result is not unboxed.
            if (exception != nullptr || *static_cast<int32_t*>(torvic_object_unbox(result)) != 1)
                failures.fetch_add(1);
        }
        // The thread detaches itself while it is still running, in contrast to the attach test,
        // where the exit does it.
        torvic_thread_detach(torvic_thread_current());
    };
    std::thread first(run), second(run);
    first.join();
    second.join();
    EXPECT_EQ(failures.load(), 0);
    // Two threads with 500 calls each: the count shows that no call was lost or made twice while
    // the slot was being bound.
    EXPECT_EQ(calls.load(), 1000);
}

TEST_F(TorvicRuntime, LivenessWalkReportsEachReachableObjectOnce)
{
    auto newNode = [] { return reinterpret_cast<Node*>(torvic_object_new(TorvicClassOf<Node>())); };
    Node* root = newNode();
    Node* viaField = newNode();
    Node* viaArray = newNode();
    Node* viaValue = newNode();
    Node* viaValueArray = newNode();
    Node* fromStatic = newNode();
    Node* unreachable = newNode();
    // From root the walk can reach viaField by a reference, viaArray through children, viaValue
    // inside link, and viaValueArray through viaArray's links. That makes five nodes with root
    // itself.
    root->next = viaField;
    viaField->next = root; // a cycle
    root->children = reinterpret_cast<TorvicArrayOf<Node*>*>(torvic_array_new(TorvicClassOf<Node>(), 3));
    // Elements 0 and 2 stay empty, so the walk also has to pass over null references.
    TorvicArrayAt(root->children, 1) = viaArray;
    root->link.target = viaValue;
    viaArray->links = reinterpret_cast<TorvicArrayOf<Link>*>(torvic_array_new(TorvicClassOf<Link>(), 2));
    TorvicArrayAt(viaArray->links, 1).target = viaValueArray;
    Node::s_Root = fromStatic;
    // This edge points into the graph, not out of it. References are followed forwards, so the
    // node must not be reported.
    unreachable->next = root;

    struct Seen
    {
        std::vector<TorvicObject*> objects;
        int batches = 0;
    } seen;
    // The stop and start callbacks receive no user data, so they count in static variables, which
    // are reset for each run.
    static int stops = 0, starts = 0;
    stops = starts = 0;
    // Node is the class to report, so the arrays are walked through but do not appear in the
    // results. The 2 is the group size for the callback, which appends each group to seen by
    // copying the pointers.
    TorvicLivenessState* state = torvic_liveness_begin(
        TorvicClassOf<Node>(), 2,
        [](TorvicObject** objects, int32_t count, void* userData)
        {
            auto* s = static_cast<Seen*>(userData);
            s->objects.insert(s->objects.end(), objects, objects + count);
            ++s->batches;
        },
        &seen, [] { ++stops; }, [] { ++starts; });
    EXPECT_EQ(stops, 1);
    torvic_liveness_from_root(reinterpret_cast<TorvicObject*>(root), state);
    // Everything a walk reached is reported before it returns.
    EXPECT_EQ(seen.objects.size(), 5u);
    // The state remembers what earlier walks visited. Starting again inside the same graph
    // therefore adds nothing.
    torvic_liveness_from_root(reinterpret_cast<TorvicObject*>(viaField), state);
    EXPECT_EQ(seen.objects.size(), 5u);
    // Adds the node held by s_Root, which no other node refers to.
    torvic_liveness_from_statics(state);
    EXPECT_EQ(seen.objects.size(), 6u);
    torvic_liveness_end(state);
    EXPECT_EQ(starts, 1);
    std::vector<TorvicObject*> expected = {root, viaField, viaArray, viaValue, viaValueArray, fromStatic};
    // The order of reports is left open, so both lists are sorted before comparing. An object
    // reported twice would make the lists differ.
    std::sort(expected.begin(), expected.end());
    std::sort(seen.objects.begin(), seen.objects.end());
    EXPECT_EQ(seen.objects, expected);
    // Six objects in groups of at most two need at least three calls.
    EXPECT_GE(seen.batches, 3);
    // Releases the static root so that the node does not remain reachable after the test.
    Node::s_Root = nullptr;
}
TEST_F(TorvicRuntime, StaticConstructorsRunOnceBaseFirstAndRetryAfterFailing)
{
    TorvicClass* child = TorvicClassOf<ConfiguredChild>();
    // A class is initialised once per process. When the tests are repeated in one process there is
    // no first run left to observe, so the test is skipped.
    if (child->initState.load() == kTorvicClassInitialized)
        GTEST_SKIP() << "initialised by an earlier repetition";
    Configured::s_Order.clear();
    Configured::s_Fail = true;
    EXPECT_THROW(torvic_class_init(child), TorvicManagedException);
    // A failed attempt puts the state back, which is what allows the next torvic_class_init to try
    // again.
    EXPECT_EQ(child->initState.load(), kTorvicClassNotInitialized);
    Configured::s_Fail = false;
    torvic_class_init(child);
    torvic_class_init(child);
    torvic_class_init(TorvicClassOf<Configured>());
    // The first attempt records 1 and 2 and then throws. The retry records another 2 without
    // running the base again, and the two calls after it add nothing.
    EXPECT_EQ(Configured::s_Order, (std::vector<int>{1, 2, 2}));
    EXPECT_EQ(child->initState.load(), kTorvicClassInitialized);
}
TEST_F(TorvicRuntime, CallsWithoutABodyRaiseMissingMethod)
{
    auto* careless = reinterpret_cast<Careless*>(torvic_object_new(TorvicClassOf<Careless>()));
    // Returns the class name of the managed exception a call throws, or an empty string if it
    // returns normally. Exceptions of other types pass through.
    const auto raised = [](auto call) -> std::string
    {
        try
        {
            call();
        }
        catch (const TorvicManagedException& exception)
        {
            return exception.GetObject()->klass->name;
        }
        return "";
    };
    EXPECT_EQ(raised(
                  [&]
                  {
                      TorvicCallVirtual<&Managed::System::IDisposable::Dispose>(
                          reinterpret_cast<Managed::System::IDisposable*>(careless));
                  }),
              "MissingMethodException");
    EXPECT_EQ(raised([&] { TorvicCallVirtual<&Careless::Undeclared>(careless); }), "MissingMethodException");
    TorvicObject* exception = nullptr;
    // The same missing body reached through the invoke call: here the exception arrives in the out
    // parameter instead of being thrown into the test.
    torvic_runtime_invoke_api(TorvicMethodOf<&Managed::System::IDisposable::Dispose>(), careless, nullptr, &exception);
    ASSERT_NE(exception, nullptr);
    EXPECT_STREQ(exception->klass->name, "MissingMethodException");
}
} // namespace TorvicRuntimeTests
