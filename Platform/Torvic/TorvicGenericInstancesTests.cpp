/*
 * Declares small generic classes to the runtime in several forms (open definitions, instances
 * declared over int32_t, classes derived from instances) and checks what torvic_class_inflate
 * makes of them. Each Set stores its arguments and writes a mark to g_CodeThatRan, so a test can
 * invoke a method through its runtime record and tell which C++ instantiation executed. The
 * Describe methods return different numbers to show which override was reached. The fixture starts
 * the runtime before each test, and its helpers inflate classes, find members by name and invoke
 * them. The order of the TORVIC_CLASS declarations matters for the Crate types.
 */
#include "Platform/Torvic/ClassLibrary/CorlibGenerics.h"

#include <gtest/gtest.h>

#include <cstring>
#include <type_traits>

namespace Managed::TorvicGenericTests
{
using namespace Managed::System;
using T0 = TorvicGenericParameter<0>*;
using T1 = TorvicGenericParameter<1>*;

// Which compiled code ran: 1 the code shared by reference types, 2 an instance's own.
inline int32_t g_CodeThatRan = 0;
// The answer is fixed at compile time for each instantiation: T0 is a pointer to a generic
// parameter and gives 1, while int32_t gives 2. A method that stores it therefore names the C++
// body that ran, not the runtime class it was called on.
template <class T> constexpr int32_t CodeOf()
{
    return TorvicIsGenericParameter<std::remove_pointer_t<T>>::value ? 1 : 2;
}

// Compiled here as Box<T0>, the body shared by reference arguments, and as Box<int32_t>, which has
// its own layout and code.
template <class T> struct Box : Object
{
    T m_Value;

    void Set(T value)
    {
        m_Value = value;
        g_CodeThatRan = CodeOf<T>();
    }
    T Get() { return m_Value; }
    // Box returns 1, LabelledBox 2 and StringBox 3, so the result alone tells which override ran.
    // The C++ methods are not marked virtual; the override is found through the Virtual
    // registrations in the class records.
    int32_t Describe(T) { return 1; }
    Box* Self() { return this; }
};

template <class T> struct LabelledBox : Box<T>
{
    int32_t Describe(T) { return 2; }
};

// The mark follows the second argument alone: Pair<T0, T1> records 1 and Pair<T0, int32_t> records
// 2, whatever stands in the first position.
template <class A, class B> struct Pair : Object
{
    A m_First;
    B m_Second;

    void Set(A first, B second)
    {
        m_First = first;
        m_Second = second;
        g_CodeThatRan = CodeOf<B>();
    }
};
using PairOverInt = Pair<T0, int32_t>;
using PairDefinition = Pair<T0, T1>;

// Shared by the definition and the int32_t instance so that both register the same member names in
// the same order. Builder::Self is the C++ type being declared, so each registration takes the
// addresses of its own instantiation.
template <class Builder> void DescribeBox(Builder& b)
{
    using L = typename Builder::Self;
    b.Field("m_Value", &L::m_Value);
    b.template Method<&L::Set>("Set");
    b.template Method<&L::Get>("Get");
    b.template Virtual<&L::Describe>("Describe");
    b.template Method<&L::Self>("Self");
}

template <class Builder> void DescribePair(Builder& b)
{
    using L = typename Builder::Self;
    b.Field("m_First", &L::m_First);
    b.Field("m_Second", &L::m_Second);
    b.template Method<&L::Set>("Set");
}

TORVIC_CLASS("Tests.dll", Box<T0>, Object, "Torvic.Tests", "Box`1", kTorvicTypePublic)
{
    SetGenericDefinition();
    DescribeBox(*this);
}
// Repeats the definition's assembly, namespace and name on purpose:
// TorvicDescribeDeclaredInstances matches declared instances to their definition by these three.
TORVIC_CLASS("Tests.dll", Box<int32_t>, Object, "Torvic.Tests", "Box`1", kTorvicTypePublic)
{
    GenericInstance<Box<T0>, int32_t>();
    DescribeBox(*this);
}
// Registers just the override; Set, Get and Self stay registered on Box<T0>, the parent.
TORVIC_CLASS("Tests.dll", LabelledBox<T0>, Box<T0>, "Torvic.Tests", "LabelledBox`1", kTorvicTypePublic)
{
    SetGenericDefinition();
    Virtual<&LabelledBox<T0>::Describe>("Describe");
}
// A class naming an instance through its typed template.
struct Shelf : Object
{
    Collections::Generic::List<TorvicString*>* m_Labels;
    // The body is empty because the test reads only the parameter's type from the method record.
    void Store(Collections::Generic::List<Box<T0>*>*) {}
};
TORVIC_CLASS("Tests.dll", Shelf, Object, "Torvic.Tests", "Shelf", kTorvicTypePublic)
{
    Field("m_Labels", &Shelf::m_Labels);
    Method<&Shelf::Store>("Store");
}

// A plain class over the instance of a definition for a reference type: its layout shares the
// definition's, its base is the instance.
struct StringBox : Box<T0>
{
    int32_t m_Reads;
    int32_t Describe(TorvicString*) { return 3; }
};
using StringBoxBase = TorvicInstanceBase<Box<T0>, TorvicString*>;
// StringBoxBase takes the parent's place in the declaration, so the runtime parent is Box`1 over
// the string class although the C++ base is Box<T0>.
TORVIC_CLASS("Tests.dll", StringBox, StringBoxBase, "Torvic.Tests", "StringBox", kTorvicTypePublic)
{
    Field("m_Reads", &StringBox::m_Reads);
    Virtual<&StringBox::Describe>("Describe");
}

TORVIC_CLASS("Tests.dll", PairDefinition, Object, "Torvic.Tests", "Pair`2", kTorvicTypePublic)
{
    SetGenericDefinition();
    DescribePair(*this);
}
TORVIC_CLASS("Tests.dll", PairOverInt, Object, "Torvic.Tests", "Pair`2", kTorvicTypePublic)
{
    // T0 leaves the first position open and int32_t closes the second, so this instance can itself
    // be inflated with one more argument.
    GenericInstance<PairDefinition, T0, int32_t>();
    DescribePair(*this);
}

// A plain class over an instance that closes one position and leaves the other open: its base is
// the definition's instance over the string and the closed argument.
struct NamedCount : PairOverInt
{
};
using NamedCountBase = TorvicInstanceBase<PairOverInt, TorvicString*>;
// A single argument is enough here, since PairOverInt has one open position left: the string fills
// it and the result is the pair over string and int32_t.
TORVIC_CLASS("Tests.dll", NamedCount, NamedCountBase, "Torvic.Tests", "NamedCount", kTorvicTypePublic) {}

// A typed template whose declared instance is described after a class whose field names it.
template <class T> struct Crate : Object
{
    T m_Item;

    // Goes through the open definition even for Crate<int32_t>, so inflation has to find the
    // declared instance instead of making a second class for the same arguments.
    static TorvicClass* Class()
    {
        TorvicClass* argument = TorvicClassOf<T>();
        return torvic_class_inflate(TorvicClassOf<Crate<T0>>(), &argument, 1);
    }
};
struct CrateHolder : Object
{
    Crate<int32_t>* m_Crate;
};
TORVIC_CLASS("Tests.dll", Crate<T0>, Object, "Torvic.Tests", "Crate`1", kTorvicTypePublic)
{
    SetGenericDefinition();
    Field("m_Item", &Crate<T0>::m_Item);
}
// Must stay ahead of the Crate<int32_t> declaration. Classes are described in declaration order,
// so the type of m_Crate is needed while that instance is still undescribed, which is the case the
// Crate test covers.
TORVIC_CLASS("Tests.dll", CrateHolder, Object, "Torvic.Tests", "CrateHolder", kTorvicTypePublic)
{
    Field("m_Crate", &CrateHolder::m_Crate);
}
TORVIC_CLASS("Tests.dll", Crate<int32_t>, Object, "Torvic.Tests", "Crate`1", kTorvicTypePublic)
{
    GenericInstance<Crate<T0>, int32_t>();
    Field("m_Item", &Crate<int32_t>::m_Item);
}
} // namespace Managed::TorvicGenericTests

namespace TorvicGenericInstancesTests
{
using namespace Managed::TorvicGenericTests;

class TorvicGenerics : public ::testing::Test
{
  protected:
    // The first call builds the classes and later calls return the same domain, so records,
    // including inflated ones, carry over from one test to the next within a process.
    void SetUp() override { ASSERT_NE(torvic_init("TORVIC Root Domain", "unused_application_configuration"), nullptr); }

    // Arguments go in position order and their number becomes the argument count. At least one is
    // needed, because the array cannot be empty.
    template <class... A> static TorvicClass* Inflate(TorvicClass* definition, A*... arguments)
    {
        TorvicClass* list[] = {arguments...};
        return torvic_class_inflate(definition, list, sizeof...(A));
    }
    // Looks only in the class's own methods list and returns the first match, or null when there
    // is none. It does not walk to the parent itself, so tests that want an inherited method ask
    // the base class.
    static const TorvicMethod* MethodNamed(const TorvicClass* klass, const char* name)
    {
        for (const TorvicMethod* method : klass->methods)
            if (std::strcmp(method->name, name) == 0)
                return method;
        return nullptr;
    }
    static const TorvicField* FieldNamed(const TorvicClass* klass, const char* name)
    {
        for (const TorvicField* field : klass->fields)
            if (std::strcmp(field->name, name) == 0)
                return field;
        return nullptr;
    }
    // Finds the method on the target's exact class, so the name must be in that class's list. A
    // thrown exception fails the test but does not stop it, and the result is still returned.
    static TorvicObject* Call(TorvicObject* target, const char* name, void** args)
    {
        TorvicObject* exception = nullptr;
        TorvicObject* result = torvic_runtime_invoke_api(MethodNamed(target->klass, name), target, args, &exception);
        EXPECT_EQ(exception, nullptr) << name;
        return result;
    }
    static TorvicClass* String() { return TorvicClassOf<TorvicString>(); }
    static TorvicClass* Int() { return TorvicClassOf<int32_t>(); }
};

TEST_F(TorvicGenerics, ReferenceArgumentsTakeTheParametersPlaceAndShareTheDefinitionsCode)
{
    TorvicClass* definition = TorvicClassOf<Box<T0>>();
    TorvicClass* ofString = Inflate(definition, String());
    ASSERT_NE(ofString, nullptr);
    // Equal arguments must give the same record, since classes are compared by pointer throughout.
    EXPECT_EQ(Inflate(definition, String()), ofString);
    // Putting the definition's own parameter in its place changes nothing, so the definition
    // itself comes back.
    EXPECT_EQ(Inflate(definition, torvic_class_from_type(TorvicGenericParameterType(0))), definition);
    EXPECT_EQ(ofString->genericDefinition, definition);

    EXPECT_EQ(torvic_class_from_type(FieldNamed(ofString, "m_Value")->type), String());
    EXPECT_EQ(torvic_class_from_type(MethodNamed(ofString, "Set")->parameters[0]), String());
    EXPECT_EQ(torvic_class_from_type(MethodNamed(ofString, "Get")->returnType), String());
    // Self is declared as returning Box<T0>*, so a mention of the definition inside its own
    // signature must become the instance too.
    EXPECT_EQ(torvic_class_from_type(MethodNamed(ofString, "Self")->returnType), ofString);
    // The definition keeps its parameter.
    EXPECT_EQ(MethodNamed(definition, "Set")->parameters[0]->elementType, kTorvicTypeVar);

    TorvicObject* box = torvic_object_new(ofString);
    TorvicString* text = torvic_string_new_utf8("held", 4);
    // A reference argument is passed as the object pointer itself; a value argument, as in the
    // next test, is passed as the address of the value.
    void* args[] = {text};
    // Cleared before the call so that a mark left by an earlier test cannot satisfy the check.
    g_CodeThatRan = 0;
    Call(box, "Set", args);
    EXPECT_EQ(g_CodeThatRan, 1);
    EXPECT_EQ(Call(box, "Get", nullptr), reinterpret_cast<TorvicObject*>(text));
}

TEST_F(TorvicGenerics, DeclaredInstanceRunsItsOwnCodeForItsValueArguments)
{
    TorvicClass* ofInt = Inflate(TorvicClassOf<Box<T0>>(), Int());
    // Inflating over int32_t must find the class declared for Box<int32_t>, which is what makes
    // Set record 2 below.
    EXPECT_EQ(ofInt, TorvicClassOf<Box<int32_t>>());
    EXPECT_EQ(ofInt->genericDefinition, TorvicClassOf<Box<T0>>());
    EXPECT_EQ(torvic_class_from_type(MethodNamed(ofInt, "Set")->parameters[0]), Int());

    TorvicObject* box = torvic_object_new(ofInt);
    int32_t value = 7;
    void* args[] = {&value};
    g_CodeThatRan = 0;
    Call(box, "Set", args);
    EXPECT_EQ(g_CodeThatRan, 2);
    // The int32_t result comes back boxed, so it is unboxed before being compared with the 7
    // stored by Set.
    EXPECT_EQ(*static_cast<int32_t*>(torvic_object_unbox(Call(box, "Get", nullptr))), 7);
}

TEST_F(TorvicGenerics, DerivedInstanceStandsOnItsBasesInstanceAndKeepsItsOverride)
{
    TorvicClass* labelled = Inflate(TorvicClassOf<LabelledBox<T0>>(), String());
    TorvicClass* base = Inflate(TorvicClassOf<Box<T0>>(), String());
    ASSERT_EQ(labelled->parent, base);
    EXPECT_TRUE(torvic_class_has_parent(labelled, base));

    const TorvicMethod* baseDescribe = MethodNamed(base, "Describe");
    TorvicObject* box = torvic_object_new(labelled);
    // Starts from the base's method and must land on the override belonging to the inflated
    // derived class, not on the one of the open LabelledBox`1.
    const TorvicMethod* called = torvic_object_get_virtual_method(box, baseDescribe);
    ASSERT_NE(called, nullptr);
    EXPECT_EQ(called->klass, labelled);
    // Compiled code calls through the definition's record.
    EXPECT_EQ(torvic_object_get_virtual_method(box, MethodNamed(TorvicClassOf<Box<T0>>(), "Describe")), called);
    EXPECT_EQ(torvic_class_from_type(called->parameters[0]), String());
    TorvicString* text = torvic_string_new_utf8("x", 1);
    void* args[] = {text};
    TorvicObject* exception = nullptr;
    TorvicObject* result = torvic_runtime_invoke_api(called, box, args, &exception);
    EXPECT_EQ(*static_cast<int32_t*>(torvic_object_unbox(result)), 2);
}

TEST_F(TorvicGenerics, DeclaredClassDerivesFromAnInstanceAndOverridesItsSlot)
{
    TorvicClass* definition = TorvicClassOf<Box<T0>>();
    TorvicClass* base = Inflate(definition, String());
    TorvicClass* klass = TorvicClassOf<StringBox>();
    ASSERT_EQ(klass->parent, base);
    EXPECT_TRUE(torvic_class_has_parent(klass, base));
    // The open definition is not an ancestor, even though StringBox derives from Box<T0> in C++:
    // the chain runs through the instance over string.
    EXPECT_FALSE(torvic_class_has_parent(klass, definition));

    TorvicObject* box = torvic_object_new(klass);
    const TorvicMethod* describe = torvic_object_get_virtual_method(box, MethodNamed(base, "Describe"));
    ASSERT_NE(describe, nullptr);
    EXPECT_EQ(describe->klass, klass);
    // Compiled code calls through the definition's record.
    EXPECT_EQ(torvic_object_get_virtual_method(box, MethodNamed(definition, "Describe")), describe);

    // The inherited members take the argument and run the definition's code.
    const TorvicMethod* set = MethodNamed(base, "Set");
    EXPECT_EQ(torvic_class_from_type(set->parameters[0]), String());
    TorvicString* text = torvic_string_new_utf8("kept", 4);
    void* args[] = {text};
    TorvicObject* exception = nullptr;
    g_CodeThatRan = 0;
    torvic_runtime_invoke_api(set, box, args, &exception);
    EXPECT_EQ(exception, nullptr);
    EXPECT_EQ(g_CodeThatRan, 1);
    // Reading the field through the C++ type checks that the runtime's object layout agrees with
    // the compiled one.
    EXPECT_EQ(reinterpret_cast<StringBox*>(box)->m_Value, reinterpret_cast<T0>(text));
}

TEST_F(TorvicGenerics, DeclaredClassDerivesFromAPartlyClosedInstanceAndItsValueArgumentsArrive)
{
    TorvicClass* base = Inflate(TorvicClassOf<PairDefinition>(), String(), Int());
    ASSERT_NE(base, nullptr);
    // Closing both positions at once and closing the one left open in PairOverInt are two routes
    // to the same class.
    EXPECT_EQ(Inflate(TorvicClassOf<PairOverInt>(), String()), base);
    TorvicClass* klass = TorvicClassOf<NamedCount>();
    ASSERT_EQ(klass->parent, base);

    const TorvicMethod* set = MethodNamed(base, "Set");
    ASSERT_NE(set, nullptr);
    EXPECT_EQ(torvic_class_from_type(set->parameters[1]), Int());
    TorvicObject* object = torvic_object_new(klass);
    TorvicString* text = torvic_string_new_utf8("count", 5);
    int32_t number = 41;
    void* args[] = {text, &number};
    TorvicObject* exception = nullptr;
    g_CodeThatRan = 0;
    torvic_runtime_invoke_api(set, object, args, &exception);
    EXPECT_EQ(exception, nullptr);
    // The 2 shows that the body compiled for an int32_t second argument ran, so 41 was passed on
    // as a value and m_Second holds it.
    EXPECT_EQ(g_CodeThatRan, 2);
    EXPECT_EQ(reinterpret_cast<NamedCount*>(object)->m_First, reinterpret_cast<T0>(text));
    EXPECT_EQ(reinterpret_cast<NamedCount*>(object)->m_Second, 41);
}

TEST_F(TorvicGenerics, TypedTemplatesNameTheirInflatedClass)
{
    using Collections::Generic::List;
    TorvicClass* shelf = TorvicClassOf<Shelf>();
    EXPECT_EQ(torvic_class_from_type(FieldNamed(shelf, "m_Labels")->type), List<TorvicString*>::Class());
    TorvicClass* stored = torvic_class_from_type(MethodNamed(shelf, "Store")->parameters[0]);
    ASSERT_NE(stored, nullptr);
    EXPECT_EQ(stored->genericDefinition, TorvicClassOf<Collections::Generic::List_1>());
    ASSERT_EQ(stored->genericArguments.size(), 1u);
    // Box<T0>* in a class that is not generic names the definition itself, so the list's argument
    // is Box`1 and not an instance of it.
    EXPECT_EQ(stored->genericArguments[0], TorvicClassOf<Box<T0>>());
}

TEST_F(TorvicGenerics, AFieldNamingADeclaredInstanceDescribedLaterGetsThatInstance)
{
    TorvicClass* named = torvic_class_from_type(FieldNamed(TorvicClassOf<CrateHolder>(), "m_Crate")->type);
    EXPECT_EQ(named, TorvicClassOf<Crate<int32_t>>()) << "one class for one closed type";
    EXPECT_EQ(Crate<int32_t>::Class(), TorvicClassOf<Crate<int32_t>>());
}

TEST_F(TorvicGenerics, InstanceWithAnOpenPositionServesEveryReferenceThere)
{
    TorvicClass* definition = TorvicClassOf<PairDefinition>();
    struct Case
    {
        TorvicClass* second;
        int32_t code;
    };
    // The second argument picks the body: int32_t matches the declared PairOverInt and records 2,
    // while a string falls to the shared code and records 1.
    for (const Case& c : {Case{Int(), 2}, Case{String(), 1}})
    {
        TorvicClass* pair = Inflate(definition, String(), c.second);
        ASSERT_NE(pair, nullptr);
        // PairOverInt still has its first position open, so the pair closed over string is a
        // separate class even when it runs PairOverInt's code.
        EXPECT_NE(pair, TorvicClassOf<PairOverInt>());
        const TorvicMethod* set = MethodNamed(pair, "Set");
        EXPECT_EQ(torvic_class_from_type(set->parameters[0]), String());
        EXPECT_EQ(torvic_class_from_type(set->parameters[1]), c.second);

        TorvicObject* object = torvic_object_new(pair);
        TorvicString* text = torvic_string_new_utf8("first", 5);
        int32_t number = 3;
        void* args[] = {text, c.second == Int() ? static_cast<void*>(&number) : static_cast<void*>(text)};
        g_CodeThatRan = 0;
        Call(object, "Set", args);
        EXPECT_EQ(g_CodeThatRan, c.code);
    }
}
} // namespace TorvicGenericInstancesTests
