/*
 * Exercises type lookup, member lookup, invocation, attributes, activation and assemblies through
 * small managed classes registered here under CorlibReflectionTests.dll. The classes pair up cases
 * that must differ, such as a private and a protected method or a base and an override, and give
 * recognisable texts or numbers that show which member was reached. Larger groups of cases are
 * tables, in which a managed exception is reduced to its class name so that results and failures
 * compare as text. Each test or its fixture initialises the runtime before it asks for a class or
 * creates an object.
 */
#include "Platform/Torvic/ClassLibrary/Corlib.h"
#include "Platform/Torvic/ClassLibrary/CorlibAppDomain.h"
#include "Platform/Torvic/ClassLibrary/CorlibTestSupport.h"
#include "Platform/Torvic/TorvicInternal.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <cstring>
#include <ostream>
#include <string>
#include <vector>

namespace Managed::ReflectionTests
{
using namespace Managed::System;

TorvicString* ManagedText(const char* text) { return torvic_string_new_utf8(text, std::strlen(text)); }

// Its methods differ in access, overloading, being static and raising, and each text result names
// the method that ran, so a test can tell from the outcome which one was chosen.
struct Caller : Object
{
    TorvicString* Ping() { return ManagedText("ping"); }
    TorvicString* Echo(TorvicString* text) { return text; }
    TorvicString* EchoNumber(int32_t value) { return ManagedText(std::to_string(value).c_str()); }
    TorvicString* Hidden() { return ManagedText("hidden"); }
    TorvicString* Secret() { return ManagedText("secret"); }
    TorvicString* Describe() { return ManagedText("caller"); }
    // Needs no return statement, because TorvicThrow does not come back.
    TorvicString* Fail() { TorvicThrow(TorvicClassOf<InvalidOperationException>(), "failed inside"); }
    static TorvicString* Make() { return ManagedText("static"); }
};

// Overrides Describe and inherits the rest, so lookups through it show which of a base's methods
// are visible.
struct DerivedCaller : Caller
{
    // In C++ this merely hides the base's function; it is the registration as Virtual that makes
    // it an override for the runtime.
    TorvicString* Describe() { return ManagedText("derived"); }
    // Looked up but not called: the test reads the attributes of its three parameters.
    void Place(TorvicString* name, int32_t count, bool wrap) {}
};

// The number tells one attachment from another, so a list of values shows both which attributes
// were found and in what order.
struct Marker : Attribute
{
    int32_t value;
};

// Adds nothing to Marker; it shows that asking for a class also finds attributes of derived
// classes, but not the other way round.
struct SubMarker : Marker
{
};

TORVIC_CLASS("CorlibReflectionTests.dll", Marker, Attribute, "ReflectionTests", "Marker", kTorvicTypePublic)
{
    Field("value", &Marker::value);
}

TORVIC_CLASS("CorlibReflectionTests.dll", SubMarker, Marker, "ReflectionTests", "SubMarker", kTorvicTypePublic) {}

TORVIC_CLASS("CorlibReflectionTests.dll", Caller, Object, "ReflectionTests", "Caller", kTorvicTypePublic)
{
    Method<&Caller::Ping>("Ping");
    // Two C++ functions share the managed name "Take", so the argument has to select the overload.
    // The string version comes first, which is why a lookup by name alone returns that one.
    Method<&Caller::Echo>("Take");
    Method<&Caller::EchoNumber>("Take");
    // Protected, and in the next line private: seen through DerivedCaller, the first is found and
    // the second is not.
    Method<&Caller::Hidden>("Hidden", kTorvicMethodFamily);
    Method<&Caller::Secret>("Secret", kTorvicMethodPrivate);
    // The value 10 marks the base's method; the override in DerivedCaller carries 20.
    Virtual<&Caller::Describe>("Describe").Attribute<Marker>([](Marker* marker) { marker->value = 10; });
    Method<&Caller::Fail>("Fail");
    Method<&Caller::Make>("Make", kTorvicMethodPublic | kTorvicMethodStatic);
    Attribute<Marker>([](Marker* marker) { marker->value = 1; });
}

TORVIC_CLASS("CorlibReflectionTests.dll", DerivedCaller, Caller, "ReflectionTests", "DerivedCaller", kTorvicTypePublic)
{
    Virtual<&DerivedCaller::Describe>("Describe").Attribute<SubMarker>([](SubMarker* marker) { marker->value = 20; });
    {
        // Attributes are attached to parameter 2, then 1, then 2 again, and none to parameter 0.
        // The expected lists {}, {31} and {32, 33} thus show that they are kept by position, and
        // in order of registration within one position.
        TorvicMemberAttributes place = Method<&DerivedCaller::Place>("Place");
        place.Parameter(2).Attribute<Marker>([](Marker* marker) { marker->value = 32; });
        place.Parameter(1).Attribute<Marker>([](Marker* marker) { marker->value = 31; });
        place.Parameter(2).Attribute<SubMarker>([](SubMarker* marker) { marker->value = 33; });
    }
    // Sits beside the two markers, so a lookup for one attribute class must leave the other out.
    Attribute<ObsoleteAttribute>(ObsoleteAttribute::Notice{"Use Caller instead.", true});
    // A SubMarker registered before a plain Marker: asking for Marker must give 2 and then 3.
    Attribute<SubMarker>([](SubMarker* marker) { marker->value = 2; });
    Attribute<Marker>([](Marker* marker) { marker->value = 3; });
}
// The constructor writes 7, so reading 7 after CreateInstance shows that it ran.
struct Built : Object
{
    int32_t value;
    void Construct() { value = 7; }
};

// Its one constructor takes an argument, so creation without arguments must raise.
struct NeedsArgument : Object
{
    int32_t value;
    void Construct(int32_t given) { value = given; }
};

TORVIC_CLASS("CorlibReflectionTests.dll", Built, Object, "ReflectionTests", "Built", kTorvicTypePublic)
{
    Field("value", &Built::value);
    Constructor<&Built::Construct>();
}

TORVIC_CLASS("CorlibReflectionTests.dll", NeedsArgument, Object, "ReflectionTests", "NeedsArgument", kTorvicTypePublic)
{
    Field("value", &NeedsArgument::value);
    Constructor<&NeedsArgument::Construct>();
}
} // namespace Managed::ReflectionTests

namespace CorlibReflectionTests
{
using namespace Managed::System;
using namespace Managed::ReflectionTests;
using Reflection::BindingFlags;

// Invoke a method, public or non-public, instance: what the engine's call by name uses.
constexpr auto kInvokeInstanceMethod = static_cast<BindingFlags>(308);

// Turns a managed string into text for comparison, with "null" for a null reference. The object
// must be a string, as the cast is not checked. Each UTF-16 unit is narrowed to one char, which is
// exact for ASCII, the kind of text used here.
std::string Utf8(const Object* text)
{
    if (text == nullptr)
        return "null";
    const auto* string = reinterpret_cast<const TorvicString*>(text);
    std::string utf8;
    for (int32_t i = 0; i < string->length; ++i)
        utf8 += static_cast<char>(string->chars[i]);
    return utf8;
}

// One row of the InvokeMember table: the type asked, the target, the method's name, flags and
// arguments, and the outcome as text. The type and the target's class are separate, so a row can
// ask the base type while the target is of the derived one.
struct InvokeCase
{
    const char* description;
    // The type whose InvokeMember is called, and the target's class.
    bool onDerivedType;
    bool derivedTarget;
    // When set, no object is created and derivedTarget has no effect.
    bool nullTarget;
    const char* name;
    BindingFlags flags;
    // No argument array when empty; otherwise the arguments "text" (a string) or "7" (a boxed int).
    std::vector<const char*> arguments;
    // The method's result, or the class name of the exception raised.
    const char* expected;
};

// GoogleTest finds this function by argument-dependent lookup and shows the description instead of
// the row's raw bytes.
void PrintTo(const InvokeCase& c, std::ostream* os) { *os << c.description; }

class TypeInvokeMember : public testing::TestWithParam<InvokeCase>
{
  protected:
    void SetUp() override { torvic_init("TORVIC Root Domain", nullptr); }
};

// Builds the target and arguments of a row, makes the call, and compares either the returned text
// or the raised class with the expected string.
TEST_P(TypeInvokeMember, FindsTheMethodTheFlagsAndArgumentsSelect)
{
    const InvokeCase& c = GetParam();
    TorvicClass* typeClass = c.onDerivedType ? TorvicClassOf<DerivedCaller>() : TorvicClassOf<Caller>();
    auto* type = reinterpret_cast<Type*>(torvic_class_get_system_type(typeClass));
    Object* target = nullptr;
    if (!c.nullTarget)
        target = reinterpret_cast<Object*>(
            torvic_object_new(c.derivedTarget ? TorvicClassOf<DerivedCaller>() : TorvicClassOf<Caller>()));
    TorvicArrayOf<Object*>* args = nullptr;
    if (!c.arguments.empty())
    {
        // The arguments are created here and not in the table, because the rows are built before
        // SetUp has initialised the runtime.
        TorvicArray* array = torvic_array_new(TorvicClassOf<Object>(), c.arguments.size());
        for (size_t i = 0; i < c.arguments.size(); ++i)
        {
            // The text "7" becomes a boxed int, other texts become strings. Boxing copies the
            // number, so the local may go out of scope afterwards.
            int32_t seven = 7;
            reinterpret_cast<Object**>(array->elements)[i] =
                std::strcmp(c.arguments[i], "7") == 0
                    ? reinterpret_cast<Object*>(torvic_value_box(TorvicClassOf<int32_t>(), &seven))
                    : reinterpret_cast<Object*>(ManagedText(c.arguments[i]));
        }
        args = reinterpret_cast<TorvicArrayOf<Object*>*>(array);
    }
    std::string outcome;
    try
    {
        outcome = Utf8(type->InvokeMember(ManagedText(c.name), c.flags, nullptr, target, args));
    }
    catch (const TorvicManagedException& exception)
    {
        // The class name has no namespace, so the rows name exceptions in their short form.
        outcome = exception.GetObject()->klass->name;
    }
    EXPECT_EQ(outcome, c.expected);
}

// 256 is InvokeMethod, 8 Static and 16 Public: 280 in all.
const BindingFlags kPublicStatic = static_cast<BindingFlags>(256 | 8 | 16);
// Leaves out 256, InvokeMethod, so InvokeMember must refuse it before it looks for a method, even
// though "Ping" exists.
const BindingFlags kGetFieldFlags = static_cast<BindingFlags>(1024 | 4 | 16);

// The three booleans in a row are the type asked (derived or not), the target's class (derived or
// not) and whether the target is null. "Describe" asked on Caller with a derived target must give
// "derived", which shows that the target and not the type picks the override.
INSTANTIATE_TEST_SUITE_P(
    Cases, TypeInvokeMember,
    testing::Values(
        InvokeCase{"no argument list", false, false, false, "Ping", kInvokeInstanceMethod, {}, "ping"},
        InvokeCase{"string argument", false, false, false, "Take", kInvokeInstanceMethod, {"text"}, "text"},
        InvokeCase{"boxed int argument", false, false, false, "Take", kInvokeInstanceMethod, {"7"}, "7"},
        InvokeCase{"argument count mismatch",
                   false,
                   false,
                   false,
                   "Ping",
                   kInvokeInstanceMethod,
                   {"text"},
                   "MissingMethodException"},
        InvokeCase{"non-public method", false, false, false, "Secret", kInvokeInstanceMethod, {}, "secret"},
        InvokeCase{"protected method of a base", true, true, false, "Hidden", kInvokeInstanceMethod, {}, "hidden"},
        InvokeCase{"private method of a base",
                   true,
                   true,
                   false,
                   "Secret",
                   kInvokeInstanceMethod,
                   {},
                   "MissingMethodException"},
        InvokeCase{"virtual call dispatches on the target",
                   false,
                   true,
                   false,
                   "Describe",
                   kInvokeInstanceMethod,
                   {},
                   "derived"},
        InvokeCase{"unknown name", false, false, false, "Pong", kInvokeInstanceMethod, {}, "MissingMethodException"},
        InvokeCase{"static method not admitted by instance flags",
                   false,
                   false,
                   false,
                   "Make",
                   kInvokeInstanceMethod,
                   {},
                   "MissingMethodException"},
        InvokeCase{"static method without a target", false, false, true, "Make", kPublicStatic, {}, "static"},
        InvokeCase{"instance method without a target",
                   false,
                   false,
                   true,
                   "Ping",
                   kInvokeInstanceMethod,
                   {},
                   "NullReferenceException"},
        InvokeCase{"the method's own exception",
                   false,
                   false,
                   false,
                   "Fail",
                   kInvokeInstanceMethod,
                   {},
                   "InvalidOperationException"},
        InvokeCase{
            "not a method invocation", false, false, false, "Ping", kGetFieldFlags, {}, "NotSupportedException"}),
    [](const testing::TestParamInfo<InvokeCase>& info)
    {
        // Test names may hold just letters, digits and underscores, so other characters are
        // replaced: "no argument list" becomes "no_argument_list". Descriptions must therefore
        // still differ after the replacement.
        std::string name;
        // The cast matters because isalnum is undefined for negative char values.
        for (const char* c = info.param.description; *c != '\0'; ++c)
            name += std::isalnum(static_cast<unsigned char>(*c)) ? *c : '_';
        return name;
    });
} // namespace CorlibReflectionTests

namespace CorlibReflectionTests
{
// A class has one Type object, so tests can compare the results of this function by pointer.
Type* TypeOf(TorvicClass* klass) { return reinterpret_cast<Type*>(torvic_class_get_system_type(klass)); }

// Keeps the array's order, which the tests check. The elements must be Marker or a class derived
// from it, as the cast is not checked.
std::vector<int32_t> MarkerValues(TorvicArrayOf<Object*>* attributes)
{
    std::vector<int32_t> values;
    for (int32_t i = 0; i < TorvicArrayLength(attributes); ++i)
        values.push_back(reinterpret_cast<Marker*>(TorvicArrayAt(attributes, i))->value);
    return values;
}

class TypeReflection : public testing::Test
{
  protected:
    void SetUp() override { torvic_init("TORVIC Root Domain", nullptr); }
};

// DerivedCaller carries three attributes on the class, and the lookup must return the single
// ObsoleteAttribute with the text and error flag of its registration.
TEST_F(TypeReflection, AnObsoleteAttributeCarriesItsNoticeAndWhetherUseIsAnError)
{
    TorvicArrayOf<Object*>* found =
        TypeOf(TorvicClassOf<DerivedCaller>())->GetCustomAttributes(TypeOf(TorvicClassOf<ObsoleteAttribute>()), false);
    ASSERT_EQ(TorvicArrayLength(found), 1);
    auto* obsolete = reinterpret_cast<ObsoleteAttribute*>(TorvicArrayAt(found, 0));
    EXPECT_EQ(TorvicStringToUtf8(obsolete->get_Message()), "Use Caller instead.");
    EXPECT_TRUE(obsolete->get_IsError());
}

// Covers the filter by class, the order with and without bases, copies, and a null attribute type.
TEST_F(TypeReflection, CustomAttributesOfOneClassOrWithItsBases)
{
    Type* derived = TypeOf(TorvicClassOf<DerivedCaller>());
    Type* marker = TypeOf(TorvicClassOf<Marker>());

    TorvicArrayOf<Object*>* own = derived->GetCustomAttributes(marker, false);
    // The array itself must be a one-dimensional array of Marker, the class asked for, and not of
    // Object or Attribute.
    EXPECT_EQ(reinterpret_cast<TorvicObject*>(own)->klass, torvic_array_class_get(TorvicClassOf<Marker>(), 1));
    // 2 is a SubMarker, found because it derives from Marker. With the bases included, Caller's 1
    // follows the type's own values.
    EXPECT_EQ(MarkerValues(own), (std::vector<int32_t>{2, 3}));
    EXPECT_EQ(MarkerValues(derived->GetCustomAttributes(marker, true)), (std::vector<int32_t>{2, 3, 1}));
    // The plain Marker with value 3 must be left out when the derived class is asked for.
    EXPECT_EQ(MarkerValues(derived->GetCustomAttributes(TypeOf(TorvicClassOf<SubMarker>()), false)),
              std::vector<int32_t>{2});
    // A type without attributes gives an empty array, whose length can be read without a null
    // check.
    EXPECT_EQ(TorvicArrayLength(TypeOf(TorvicClassOf<Object>())->GetCustomAttributes(marker, true)), 0);

    // Each lookup hands out new instances.
    reinterpret_cast<Marker*>(TorvicArrayAt(own, 0))->value = 99;
    // The 99 written above went into a copy, so the metadata still gives 2.
    EXPECT_EQ(MarkerValues(derived->GetCustomAttributes(marker, false)), (std::vector<int32_t>{2, 3}));

    std::string raised;
    try
    {
        derived->GetCustomAttributes(nullptr, false);
    }
    catch (const TorvicManagedException& exception)
    {
        raised = exception.GetObject()->klass->name;
    }
    EXPECT_EQ(raised, "ArgumentNullException");
}

// Compares Type objects by pointer; Object, at the end of the chain, must give null.
TEST_F(TypeReflection, BaseTypeEndsAtObject)
{
    EXPECT_EQ(TypeOf(TorvicClassOf<DerivedCaller>())->get_BaseType(), TypeOf(TorvicClassOf<Caller>()));
    EXPECT_EQ(TypeOf(TorvicClassOf<Caller>())->get_BaseType(), TypeOf(TorvicClassOf<Object>()));
    EXPECT_EQ(TypeOf(TorvicClassOf<Object>())->get_BaseType(), nullptr);
}
} // namespace CorlibReflectionTests

namespace Managed::ReflectionTests
{
// Overloads declared object-first, so that an exact match must win over an earlier assignable one.
struct Acceptor : Object
{
    // The bodies are empty because these methods are looked up and not called.
    void AcceptObject(Object*) {}
    void AcceptString(TorvicString*) {}
    // Must be refused for an Int32 type even though that is the type it refers to.
    void AcceptByRef(int32_t&) {}
};

TORVIC_CLASS("CorlibReflectionTests.dll", Acceptor, Object, "ReflectionTests", "Acceptor", kTorvicTypePublic)
{
    // The order matters: for String, the Object overload is met first and fits by assignment, so a
    // search that stopped at the first fit would return the wrong one.
    Method<&Acceptor::AcceptObject>("Accept");
    Method<&Acceptor::AcceptString>("Accept");
    Method<&Acceptor::AcceptByRef>("Ref");
}
} // namespace Managed::ReflectionTests

namespace CorlibReflectionTests
{
// Instance, public and non-public: the flags stored event calls look methods up with.
constexpr auto kInstanceMethods = static_cast<BindingFlags>(52);
// 4 + 16, Instance and Public; the 52 above adds 32, NonPublic.
constexpr auto kPublicInstanceMethods = static_cast<BindingFlags>(20);

// "Declaring.Name(Parameter,...)" of a found method, "null" when none is found, or the class name
// of the exception raised.
std::string DescribeLookup(TorvicClass* typeClass, const char* name, BindingFlags flags,
                           const std::vector<TorvicClass*>& parameters)
{
    // The list is made even when there are no parameters, as GetMethod takes an empty list for a
    // parameterless method and raises for a null one.
    auto* types = reinterpret_cast<TorvicArrayOf<Type*>*>(torvic_array_new(TorvicClassOf<Type>(), parameters.size()));
    // A null class is passed on as a null entry, so that a row can test how GetMethod treats it.
    for (size_t i = 0; i < parameters.size(); ++i)
        TorvicArrayAt(types, static_cast<int32_t>(i)) = parameters[i] != nullptr ? TypeOf(parameters[i]) : nullptr;
    try
    {
        Reflection::MethodInfo* info =
            TypeOf(typeClass)->GetMethod(name != nullptr ? ManagedText(name) : nullptr, flags, nullptr, types, nullptr);
        if (info == nullptr)
            return "null";
        // Uses the class that declares the method, so the text shows whether it came from the type
        // asked or from a base: "Caller.Hidden()" is the answer for DerivedCaller.
        std::string text =
            std::string(info->_method->klass->name) + "." + Utf8(reinterpret_cast<Object*>(info->get_Name())) + "(";
        for (size_t i = 0; i < info->_method->parameters.size(); ++i)
            text += std::string(i != 0 ? "," : "") + torvic_class_from_type(info->_method->parameters[i])->name;
        return text + ")";
    }
    catch (const TorvicManagedException& exception)
    {
        return exception.GetObject()->klass->name;
    }
}

// One row of the GetMethod table. Classes are given as functions and not as pointers, because the
// rows are built before SetUp has initialised the runtime; the test calls them afterwards.
struct LookupCase
{
    const char* description;
    TorvicClass* (*typeClass)();
    // Null stands for a null name argument, which must raise.
    const char* name;
    BindingFlags flags;
    std::vector<TorvicClass* (*)()> parameters;
    const char* expected;
};

void PrintTo(const LookupCase& c, std::ostream* os) { *os << c.description; }

TorvicClass* CallerClass() { return TorvicClassOf<Caller>(); }
TorvicClass* DerivedClass() { return TorvicClassOf<DerivedCaller>(); }
TorvicClass* AcceptorClass() { return TorvicClassOf<Acceptor>(); }
TorvicClass* StringClass() { return TorvicClassOf<TorvicString>(); }
TorvicClass* IntClass() { return TorvicClassOf<int32_t>(); }
TorvicClass* FloatClass() { return TorvicClassOf<float>(); }
// Gives the null entry for the row that tests a null parameter type.
TorvicClass* NoClass() { return nullptr; }

class TypeGetMethod : public testing::TestWithParam<LookupCase>
{
  protected:
    void SetUp() override { torvic_init("TORVIC Root Domain", nullptr); }
};

TEST_P(TypeGetMethod, FindsTheMethodTheFlagsAndParameterTypesSelect)
{
    const LookupCase& c = GetParam();
    std::vector<TorvicClass*> parameters;
    // The runtime is initialised by now, so the functions can give the actual classes.
    for (TorvicClass* (*parameter)() : c.parameters)
        parameters.push_back(parameter());
    EXPECT_EQ(DescribeLookup(c.typeClass(), c.name, c.flags, parameters), c.expected);
}

// The two "Accept" rows belong together: Int32 fits the Object parameter alone, while String fits
// both overloads and must get the exact one. The "Secret" rows show one private method found on
// its own class, hidden from the derived type, and refused without NonPublic.
INSTANTIATE_TEST_SUITE_P(
    Cases, TypeGetMethod,
    testing::Values(
        LookupCase{"overload by string", CallerClass, "Take", kInstanceMethods, {StringClass}, "Caller.Take(String)"},
        LookupCase{"overload by int", CallerClass, "Take", kInstanceMethods, {IntClass}, "Caller.Take(Int32)"},
        LookupCase{"no overload takes a float", CallerClass, "Take", kInstanceMethods, {FloatClass}, "null"},
        LookupCase{"no parameters", CallerClass, "Ping", kInstanceMethods, {}, "Caller.Ping()"},
        LookupCase{"parameter count differs", CallerClass, "Ping", kInstanceMethods, {StringClass}, "null"},
        LookupCase{"own private method", CallerClass, "Secret", kInstanceMethods, {}, "Caller.Secret()"},
        LookupCase{"private method of a base is not seen", DerivedClass, "Secret", kInstanceMethods, {}, "null"},
        LookupCase{"protected method of a base", DerivedClass, "Hidden", kInstanceMethods, {}, "Caller.Hidden()"},
        LookupCase{"most derived override", DerivedClass, "Describe", kInstanceMethods, {}, "DerivedCaller.Describe()"},
        LookupCase{"static method not admitted", CallerClass, "Make", kInstanceMethods, {}, "null"},
        LookupCase{"non-public not admitted", CallerClass, "Secret", kPublicInstanceMethods, {}, "null"},
        LookupCase{"int accepted by an object parameter",
                   AcceptorClass,
                   "Accept",
                   kInstanceMethods,
                   {IntClass},
                   "Acceptor.Accept(Object)"},
        LookupCase{"exact match beats an earlier assignable one",
                   AcceptorClass,
                   "Accept",
                   kInstanceMethods,
                   {StringClass},
                   "Acceptor.Accept(String)"},
        LookupCase{"by-reference parameter never fits", AcceptorClass, "Ref", kInstanceMethods, {IntClass}, "null"},
        LookupCase{"unknown name", CallerClass, "Pong", kInstanceMethods, {}, "null"},
        LookupCase{"null name", CallerClass, nullptr, kInstanceMethods, {}, "ArgumentNullException"},
        LookupCase{"null parameter type", CallerClass, "Take", kInstanceMethods, {NoClass}, "ArgumentNullException"}),
    [](const testing::TestParamInfo<LookupCase>& info)
    {
        // Replaces spaces and punctuation by underscores, as in the InvokeMember table, so
        // descriptions must differ in their letters and digits or in length.
        std::string name;
        for (const char* c = info.param.description; *c != '\0'; ++c)
            name += std::isalnum(static_cast<unsigned char>(*c)) ? *c : '_';
        return name;
    });

// Stands apart from the table because DescribeLookup builds a list for each row and so cannot pass
// a null one.
TEST(TypeGetMethod, NullTypeListRaises)
{
    torvic_init("TORVIC Root Domain", nullptr);
    EXPECT_THROW(TypeOf(CallerClass())->GetMethod(ManagedText("Ping"), kInstanceMethods, nullptr, nullptr, nullptr),
                 TorvicManagedException);
}

// A lookup makes a new record, so records have to be compared through Equals and GetHashCode and
// not by address.
TEST(MethodInfo, RecordsOfOneMethodAreEqualAndOthersAreNot)
{
    torvic_init("TORVIC Root Domain", nullptr);
    auto* none = reinterpret_cast<TorvicArrayOf<Type*>*>(torvic_array_new(TorvicClassOf<Type>(), 0));
    Reflection::MethodInfo* ping =
        TypeOf(CallerClass())->GetMethod(ManagedText("Ping"), kInstanceMethods, nullptr, none, nullptr);
    // Looked up through the derived type, yet Ping is declared by Caller, so this record describes
    // the same method as the first.
    Reflection::MethodInfo* again =
        TypeOf(DerivedClass())->GetMethod(ManagedText("Ping"), kInstanceMethods, nullptr, none, nullptr);
    Reflection::MethodInfo* secret =
        TypeOf(CallerClass())->GetMethod(ManagedText("Secret"), kInstanceMethods, nullptr, none, nullptr);
    ASSERT_NE(ping, nullptr);
    ASSERT_NE(again, nullptr);
    ASSERT_NE(secret, nullptr);
    // Two distinct objects, which the next checks still expect to be equal and to share a hash.
    // The calls go through Object's virtual methods, as a managed collection's would.
    EXPECT_NE(ping, again);
    EXPECT_TRUE(TorvicCallVirtual<&Object::Equals>(static_cast<Object*>(ping), static_cast<Object*>(again)));
    EXPECT_EQ(TorvicCallVirtual<&Object::GetHashCode>(static_cast<Object*>(ping)),
              TorvicCallVirtual<&Object::GetHashCode>(static_cast<Object*>(again)));
    EXPECT_FALSE(TorvicCallVirtual<&Object::Equals>(static_cast<Object*>(ping), static_cast<Object*>(secret)));
    EXPECT_FALSE(TorvicCallVirtual<&Object::Equals>(static_cast<Object*>(ping), nullptr));
    // An object of another class must be refused before it is read as a MethodInfo.
    EXPECT_FALSE(
        TorvicCallVirtual<&Object::Equals>(static_cast<Object*>(ping), reinterpret_cast<Object*>(ManagedText("Ping"))));
}

// The false rows cover the near misses: an enum, which is stored as an integer, and a struct,
// besides String, Object and an ordinary class.
TEST(TypeIsPrimitive, HoldsForThePrimitiveValueTypesOnly)
{
    torvic_init("TORVIC Root Domain", nullptr);
    // Made after torvic_init, since filling in the rows already asks for the classes.
    const struct
    {
        TorvicClass* klass;
        bool primitive;
    } cases[] = {
        {TorvicClassOf<bool>(), true},    {TorvicClassOf<char16_t>(), true},
        {TorvicClassOf<int32_t>(), true}, {TorvicClassOf<uint64_t>(), true},
        {TorvicClassOf<float>(), true},   {TorvicClassOf<double>(), true},
        {TorvicClassOf<IntPtr>(), true},  {TorvicClassOf<TorvicString>(), false},
        {TorvicClassOf<Object>(), false}, {TorvicClassOf<BindingFlags>(), false},
        {TorvicClassOf<Caller>(), false}, {TorvicClassOf<Reflection::ParameterModifier>(), false},
    };
    for (size_t i = 0; i < std::size(cases); ++i)
    {
        // Checked first because the next line reads the class's name; the index identifies a row
        // whose class is null.
        ASSERT_NE(cases[i].klass, nullptr) << i;
        EXPECT_EQ(TypeOf(cases[i].klass)->get_IsPrimitive(), cases[i].primitive) << cases[i].klass->name;
    }
}
} // namespace CorlibReflectionTests

namespace CorlibReflectionTests
{
// A name that finds nothing gives null, while a null name raises.
TEST(TypeGetType, FindsTheClassAnAssemblyQualifiedNameNames)
{
    torvic_init("TORVIC Root Domain", nullptr);
    // A bare name finds System.String but not the test class, which needs its assembly. Spaces
    // around the parts, a ".dll" ending and the version details are all accepted, and "+"
    // separates a nested class from its outer one. An empty assembly part, an unknown assembly and
    // a generic argument list give null.
    const struct
    {
        const char* name;
        TorvicClass* expected;
    } cases[] = {
        {"System.String", TorvicClassOf<TorvicString>()},
        {"System.String, mscorlib", TorvicClassOf<TorvicString>()},
        {"ReflectionTests.Caller, CorlibReflectionTests", CallerClass()},
        {"ReflectionTests.Caller, CorlibReflectionTests, Version=0.0.0.0, Culture=neutral, PublicKeyToken=null",
         CallerClass()},
        {"  ReflectionTests.Caller ,  CorlibReflectionTests.dll ", CallerClass()},
        {"System.Collections.Hashtable+bucket, mscorlib", TorvicClassOf<Collections::HashtableBucket>()},
        {"System.Collections.Hashtable+missing, mscorlib", nullptr},
        {"ReflectionTests.Caller", nullptr},
        {"ReflectionTests.Missing, CorlibReflectionTests", nullptr},
        {"ReflectionTests.Caller, NoSuchAssembly", nullptr},
        {"System.String, ", nullptr},
        {"", nullptr},
        {"System.Collections.Generic.List`1[[System.Int32]]", nullptr},
    };
    for (const auto& c : cases)
    {
        Type* type = Type::GetType(ManagedText(c.name));
        // The class is compared, with null standing for a type that was not found.
        EXPECT_EQ(type != nullptr ? type->_impl : nullptr, c.expected) << c.name;
    }
    EXPECT_THROW(Type::GetType(nullptr), TorvicManagedException);
}

// The name a type reports must lead back to the same class, for library and test classes and for
// the nested HashtableBucket.
TEST(TypeGetType, ReadsBackTheAssemblyQualifiedName)
{
    torvic_init("TORVIC Root Domain", nullptr);
    for (TorvicClass* klass :
         {CallerClass(), DerivedClass(), TorvicClassOf<TorvicString>(), TorvicClassOf<Collections::HashtableBucket>()})
    {
        TorvicString* name = TypeOf(klass)->get_AssemblyQualifiedName();
        Type* type = Type::GetType(name);
        EXPECT_EQ(type != nullptr ? type->_impl : nullptr, klass) << Utf8(reinterpret_cast<Object*>(name));
    }
    EXPECT_EQ(Utf8(reinterpret_cast<Object*>(TypeOf(CallerClass())->get_AssemblyQualifiedName())),
              "ReflectionTests.Caller, CorlibReflectionTests, Version=0.0.0.0, Culture=neutral, PublicKeyToken=null");
}

// Covers lookup by name alone, then the attributes of the method found, with and without those of
// the method it overrides.
TEST_F(TypeReflection, MethodsByNameAndTheirCustomAttributes)
{
    // Instance, public or not (52): the most derived class first, a base's private methods unseen.
    constexpr auto kInstanceAny = static_cast<BindingFlags>(52);
    Type* derived = TypeOf(TorvicClassOf<DerivedCaller>());
    Reflection::MethodInfo* describe = derived->GetMethodByName(ManagedText("Describe"), kInstanceAny);
    ASSERT_NE(describe, nullptr);
    // The override must be found before the base's method of the same name.
    EXPECT_EQ(describe->get_DeclaringType(), derived);
    // Null through the derived type, but found in the next line through Caller, which declares it.
    EXPECT_EQ(derived->GetMethodByName(ManagedText("Secret"), kInstanceAny), nullptr);
    EXPECT_NE(TypeOf(TorvicClassOf<Caller>())->GetMethodByName(ManagedText("Secret"), kInstanceAny), nullptr);
    EXPECT_EQ(derived->GetMethodByName(ManagedText("Make"), kInstanceAny), nullptr) << "static";
    EXPECT_EQ(derived->GetMethodByName(ManagedText("Missing"), kInstanceAny), nullptr);

    EXPECT_EQ(MarkerValues(describe->GetCustomAttributes(false)), std::vector<int32_t>{20});
    // The override's 20 comes first and the base's 10 after it; without inherit just the 20 is
    // returned.
    EXPECT_EQ(MarkerValues(describe->GetCustomAttributes(true)), (std::vector<int32_t>{20, 10}));
    // Ping is not virtual and has no attributes, so asking with inherit must still give an empty
    // array.
    EXPECT_EQ(TorvicArrayLength(derived->GetMethodByName(ManagedText("Ping"), kInstanceAny)->GetCustomAttributes(true)),
              0);
}

// Each parameter must report its own attributes and not those of its neighbours.
TEST_F(TypeReflection, ParametersCarryTheirOwnAttributes)
{
    constexpr auto kInstanceAny = static_cast<BindingFlags>(52);
    Reflection::MethodInfo* place =
        TypeOf(TorvicClassOf<DerivedCaller>())->GetMethodByName(ManagedText("Place"), kInstanceAny);
    ASSERT_NE(place, nullptr);
    TorvicArrayOf<Reflection::ParameterInfo*>* parameters = place->GetParameters();
    ASSERT_EQ(TorvicArrayLength(parameters), 3);
    // By position: name has none, count has 31, and wrap has 32 and 33 in the order they were
    // registered.
    const std::vector<int32_t> expected[] = {{}, {31}, {32, 33}};
    for (int32_t i = 0; i < 3; ++i)
        EXPECT_EQ(MarkerValues(TorvicArrayAt(parameters, i)->GetCustomAttributes(true)), expected[i]) << i;
    // A method whose parameters carry nothing.
    Reflection::MethodInfo* take = TypeOf(TorvicClassOf<Caller>())->GetMethodByName(ManagedText("Take"), kInstanceAny);
    ASSERT_NE(take, nullptr);
    // No attribute was registered for this method's parameter, which must give an empty array.
    EXPECT_EQ(TorvicArrayLength(TorvicArrayAt(take->GetParameters(), 0)->GetCustomAttributes(false)), 0);
}

// Tells the two outcomes apart: a class with a parameterless constructor is built by it, and one
// that needs an argument raises.
TEST_F(TypeReflection, ActivatorRunsTheParameterlessConstructor)
{
    auto* built = reinterpret_cast<Built*>(Activator::CreateInstance(TypeOf(TorvicClassOf<Built>())));
    ASSERT_NE(built, nullptr);
    EXPECT_EQ(built->value, 7);
    EXPECT_EQ(CorlibRaisedClassName([] { Activator::CreateInstance(TypeOf(TorvicClassOf<NeedsArgument>())); }),
              "MissingMethodException");
    EXPECT_EQ(CorlibRaisedClassName([] { Activator::CreateInstance(nullptr); }), "ArgumentNullException");
}
} // namespace CorlibReflectionTests

namespace Managed::ReflectionTests
{
// Public and private statics, one filled by the static constructor, an instance field, and
// properties of each kind.
struct Holder : Object
{
    int32_t count;
    // A reference field, read back as the object itself, unlike the int fields, which are boxed.
    static inline Object* s_Shared = nullptr;
    // Private, so it is found when the flags include NonPublic and missed when they do not.
    static inline int32_t s_Hidden = 5;
    // Starts at 0 and gets 9 from the static constructor, so reading 9 shows that the class was
    // initialised before the field was read.
    static inline int32_t s_Ready = 0;

    static void Initialise() { s_Ready = 9; }
    TorvicString* get_Title() { return ManagedText("title"); }
    // A static getter, so the property can be read without a target.
    static int32_t get_Total() { return 12; }
    // A getter that is not public; GetProperty must not find it.
    TorvicString* get_Secret() { return ManagedText("secret"); }
};

// Declares nothing, so a member found through it comes from Holder.
struct DerivedHolder : Holder
{
};

// A value type's method reads the unboxed value.
struct Span
{
    // The struct holds its two fields and no object header, which is why its methods need the
    // address inside the box.
    int32_t from;
    int32_t to;
    // For {3, 10} this is 7. Given the box itself in place of the value, it would read the
    // header's bytes as from and to.
    int32_t Length() { return to - from; }
};

// Registered with ValueType as its base, so the runtime boxes it and passes the unboxed address to
// Length.
TORVIC_CLASS("CorlibReflectionTests.dll", Span, ValueType, "ReflectionTests", "Span",
             kTorvicTypePublic | kTorvicTypeSealed)
{
    Field("from", &Span::from);
    Field("to", &Span::to);
    Method<&Span::Length>("Length");
}

TORVIC_CLASS("CorlibReflectionTests.dll", Holder, Object, "ReflectionTests", "Holder", kTorvicTypePublic)
{
    Field("count", &Holder::count);
    // Registers the address of the C++ variable, so what the test assigns to Holder::s_Shared is
    // what reflection reads.
    StaticField("s_Shared", &Holder::s_Shared);
    StaticField("s_Hidden", &Holder::s_Hidden, kTorvicFieldPrivate);
    StaticField("s_Ready", &Holder::s_Ready);
    // Runs when the class is initialised, which FieldInfo::GetValue asks for before it reads a
    // static field.
    StaticConstructor<&Holder::Initialise>();
    // There is no separate registration for a property: a getter named "get_" plus the name is
    // what GetProperty looks for.
    Method<&Holder::get_Title>("get_Title", kTorvicMethodPublic | kTorvicMethodSpecialName);
    Method<&Holder::get_Total>("get_Total", kTorvicMethodPublic | kTorvicMethodStatic | kTorvicMethodSpecialName);
    Method<&Holder::get_Secret>("get_Secret", kTorvicMethodPrivate | kTorvicMethodSpecialName);
}

TORVIC_CLASS("CorlibReflectionTests.dll", DerivedHolder, Holder, "ReflectionTests", "DerivedHolder", kTorvicTypePublic)
{
}
} // namespace Managed::ReflectionTests

namespace CorlibReflectionTests
{
// Static is 8, Public 16, NonPublic 32 and Instance 4, so the three sets are 24, 56 and 20.
constexpr auto kPublicStaticFields = static_cast<BindingFlags>(8 | 16);
constexpr auto kStaticFields = static_cast<BindingFlags>(8 | 16 | 32);
constexpr auto kPublicInstanceFields = static_cast<BindingFlags>(4 | 16);

// An empty list gives an array of length 0, which is a different input from passing no array; both
// are tested.
TorvicArrayOf<Object*>* Arguments(std::vector<Object*> values)
{
    TorvicArray* array = torvic_array_new(TorvicClassOf<Object>(), values.size());
    for (size_t i = 0; i < values.size(); ++i)
        reinterpret_cast<Object**>(array->elements)[i] = values[i];
    return reinterpret_cast<TorvicArrayOf<Object*>*>(array);
}

Object* BoxedInt(int32_t value)
{
    return reinterpret_cast<Object*>(torvic_value_box(TorvicClassOf<int32_t>(), &value));
}

// The text a reflected call gave, or the class of what it raised with that of its inner exception.
template <class F> std::string Outcome(F call)
{
    try
    {
        // The call must return a string or null, as Utf8 reads the result as one.
        return Utf8(call());
    }
    catch (const TorvicManagedException& e)
    {
        auto* raised = reinterpret_cast<Exception*>(e.GetObject());
        std::string text = raised->klass->name;
        // The inner class appears in brackets, so a wrapped exception,
        // "TargetInvocationException(InvalidOperationException)", reads differently from the same
        // exception raised directly.
        if (raised->get_InnerException() != nullptr)
            text += std::string("(") + raised->get_InnerException()->klass->name + ")";
        return text;
    }
}

// Checks the list of assemblies against the loaded images, then looks up classes within the test
// assembly.
TEST(AppDomainAssemblies, ListTheLoadedImagesWithTheirFullNamesAndFindTheirClasses)
{
    torvic_init("TORVIC Root Domain", nullptr);
    TorvicArrayOf<Reflection::Assembly*>* assemblies = AppDomain::get_CurrentDomain()->GetAssemblies();
    Reflection::Assembly* tests = nullptr;
    std::vector<std::string> names;
    for (int32_t i = 0; i < TorvicArrayLength(assemblies); ++i)
    {
        Reflection::Assembly* assembly = TorvicArrayAt(assemblies, i);
        names.push_back(Utf8(reinterpret_cast<Object*>(assembly->get_FullName())));
        // The test assembly is recognised by its image and not by its name, so that the name can
        // be checked separately below.
        if (assembly->_image == torvic_image_loaded("CorlibReflectionTests.dll"))
            tests = assembly;
    }
    // There must be one record for each loaded image.
    EXPECT_EQ(names.size(), TorvicLoadedImages().size());
    EXPECT_NE(std::find(names.begin(), names.end(), "mscorlib, Version=0.0.0.0, Culture=neutral, PublicKeyToken=null"),
              names.end());
    ASSERT_NE(tests, nullptr);
    EXPECT_EQ(Utf8(reinterpret_cast<Object*>(tests->get_FullName())),
              "CorlibReflectionTests, Version=0.0.0.0, Culture=neutral, PublicKeyToken=null");

    // An assembly finds just its own classes, by their plain full name: System.String belongs to
    // another assembly, and a name with an assembly part is not accepted here, though
    // Type::GetType takes it.
    const struct
    {
        const char* name;
        TorvicClass* expected;
    } cases[] = {
        {"ReflectionTests.Caller", CallerClass()},
        {"ReflectionTests.Missing", nullptr},
        {"System.String", nullptr},
        {"ReflectionTests.Caller, CorlibReflectionTests", nullptr},
        {"", nullptr},
    };
    for (const auto& c : cases)
    {
        Type* type = tests->GetType(ManagedText(c.name));
        EXPECT_EQ(type != nullptr ? type->_impl : nullptr, c.expected) << c.name;
    }
    EXPECT_EQ(CorlibRaisedClassName([&] { tests->GetType(nullptr); }), "ArgumentNullException");

    Reflection::Assembly* again = TorvicArrayAt(AppDomain::get_CurrentDomain()->GetAssemblies(), 0);
    EXPECT_NE(again, TorvicArrayAt(assemblies, 0)) << "a new array of new records";
    // Both records describe the first image, so they are equal although they are separate objects.
    EXPECT_TRUE(TorvicCallVirtual<&Object::Equals>(static_cast<Object*>(again),
                                                   static_cast<Object*>(TorvicArrayAt(assemblies, 0))));
    // Relies on the test assembly not being the first in the list.
    EXPECT_FALSE(TorvicCallVirtual<&Object::Equals>(static_cast<Object*>(again), static_cast<Object*>(tests)));
}

// Unlike the InvokeMember cases, a wrong target, count or argument here has its own exception
// class, and the method's exception arrives wrapped.
TEST(MethodInfoInvoke, CallsOnTheTargetAndRaisesAsTheClassLibraryDoes)
{
    torvic_init("TORVIC Root Domain", nullptr);
    // 4 + 8 + 16 + 32 = 60 admits static and instance methods of any access, so a single lookup
    // serves all rows.
    constexpr auto kAny = static_cast<BindingFlags>(4 | 8 | 16 | 32);
    // Looks up by name alone, so "Take" is the string overload, declared first. That is why the
    // boxed 7 is refused below although an int overload exists.
    const auto method = [](const char* name)
    {
        Reflection::MethodInfo* info = TypeOf(CallerClass())->GetMethodByName(ManagedText(name), kAny);
        EXPECT_NE(info, nullptr) << name;
        return info;
    };
    auto* caller = reinterpret_cast<Object*>(torvic_object_new(CallerClass()));
    auto* derived = reinterpret_cast<Object*>(torvic_object_new(DerivedClass()));
    // Not a Caller: instance methods must refuse it as a target, while the static one ignores it.
    auto* other = reinterpret_cast<Object*>(torvic_object_new(TorvicClassOf<Holder>()));
    // The arrays and targets in the rows are created on the spot, which is possible because the
    // runtime is already initialised.
    const struct
    {
        const char* what;
        const char* method;
        Object* target;
        TorvicArrayOf<Object*>* arguments;
        const char* expected;
    } cases[] = {
        {"no arguments", "Ping", caller, nullptr, "ping"},
        {"an empty argument array", "Ping", caller, Arguments({}), "ping"},
        {"a text argument", "Take", caller, Arguments({reinterpret_cast<Object*>(ManagedText("echo"))}), "echo"},
        {"a virtual method on a derived target", "Describe", derived, nullptr, "derived"},
        {"a static method ignores the target", "Make", other, nullptr, "static"},
        {"no target", "Ping", nullptr, nullptr, "TargetException"},
        {"a target of another class", "Ping", other, nullptr, "TargetException"},
        {"too many arguments", "Ping", caller, Arguments({nullptr}), "TargetParameterCountException"},
        {"an argument its parameter does not take", "Take", caller, Arguments({BoxedInt(7)}), "ArgumentException"},
        {"the method's exception wrapped", "Fail", caller, nullptr,
         "TargetInvocationException(InvalidOperationException)"},
    };
    // The lookup runs inside the lambda, so an exception raised by it would be reported as the
    // row's outcome too.
    for (const auto& c : cases)
        EXPECT_EQ(Outcome([&] { return method(c.method)->Invoke(c.target, c.arguments); }), c.expected) << c.what;

    // Both reflected calls hand a value type's method the value inside the box.
    Span span{3, 10};
    // The box holds a copy of the span, with 3 and 10.
    auto* boxed = reinterpret_cast<Object*>(torvic_value_box(TorvicClassOf<Span>(), &span));
    Type* spanType = TypeOf(TorvicClassOf<Span>());
    Object* invoked = spanType->GetMethodByName(ManagedText("Length"), kAny)->Invoke(boxed, nullptr);
    Object* member = spanType->InvokeMember(ManagedText("Length"), kInvokeInstanceMethod, nullptr, boxed, nullptr);
    // The two ways of calling must agree: 10 - 3 = 7. The result is itself a boxed int, so it is
    // unboxed to be compared.
    for (Object* length : {invoked, member})
    {
        ASSERT_NE(length, nullptr);
        EXPECT_EQ(*static_cast<int32_t*>(torvic_object_unbox(length)), 7);
    }
}

// Goes through properties first, then which fields can be found, then the values read from them.
TEST(TypeMembers, PropertiesAreTheirPublicGettersAndFieldsReadAsTheFlagsAdmit)
{
    torvic_init("TORVIC Root Domain", nullptr);
    Type* holder = TypeOf(TorvicClassOf<Holder>());
    Type* derived = TypeOf(TorvicClassOf<DerivedHolder>());
    // An object of the derived class, so that Holder's getter and field are also read on a target
    // whose class is not the declaring one.
    auto* instance = reinterpret_cast<Holder*>(torvic_object_new(TorvicClassOf<DerivedHolder>()));
    instance->count = 4;

    Reflection::PropertyInfo* title = derived->GetProperty(ManagedText("Title"));
    ASSERT_NE(title, nullptr) << "a base's public property";
    EXPECT_EQ(Utf8(reinterpret_cast<Object*>(title->get_Name())), "Title");
    EXPECT_EQ(Utf8(title->GetValue(instance, nullptr)), "title");
    // The getter is an instance method, so the check for a missing target is the one
    // MethodInfo::Invoke makes.
    EXPECT_EQ(Outcome([&] { return title->GetValue(nullptr, nullptr); }), "TargetException");
    Reflection::PropertyInfo* total = holder->GetProperty(ManagedText("Total"));
    ASSERT_NE(total, nullptr);
    // Neither a target nor an index is needed for a static getter; the int it returns arrives
    // boxed.
    EXPECT_EQ(*static_cast<int32_t*>(torvic_object_unbox(total->GetValue(nullptr, nullptr))), 12);
    EXPECT_EQ(holder->GetProperty(ManagedText("Secret")), nullptr) << "not public";
    EXPECT_EQ(holder->GetProperty(ManagedText("Missing")), nullptr);
    EXPECT_EQ(CorlibRaisedClassName([&] { holder->GetProperty(nullptr); }), "ArgumentNullException");

    // Lookups: the type, the name, the flags; whether a field is found.
    const struct
    {
        Type* type;
        const char* name;
        BindingFlags flags;
        bool found;
    } lookups[] = {
        {holder, "s_Shared", kPublicStaticFields, true},   {holder, "s_Hidden", kPublicStaticFields, false},
        {holder, "s_Hidden", kStaticFields, true},         {holder, "count", kPublicStaticFields, false},
        {holder, "count", kPublicInstanceFields, true},    {derived, "count", kPublicInstanceFields, true},
        {derived, "s_Shared", kPublicStaticFields, false}, {holder, "missing", kStaticFields, false},
    };
    // Three pairs differ in one respect: "s_Hidden" with and without NonPublic, "count" with
    // static and with instance flags, and "s_Shared" on its own type and on the derived one, where
    // a base's static field is not seen.
    for (const auto& lookup : lookups)
        EXPECT_EQ(lookup.type->GetField(ManagedText(lookup.name), lookup.flags) != nullptr, lookup.found)
            << lookup.name << " on " << lookup.type->_impl->name;
    EXPECT_EQ(CorlibRaisedClassName([&] { holder->GetField(nullptr, kStaticFields); }), "ArgumentNullException");

    Reflection::FieldInfo* shared = holder->GetField(ManagedText("s_Shared"), kPublicStaticFields);
    EXPECT_EQ(Utf8(reinterpret_cast<Object*>(shared->get_Name())), "s_Shared");
    // The variable is static and outlives the test, so it is set to a known value here and cleared
    // again after the checks.
    Holder::s_Shared = nullptr;
    EXPECT_EQ(shared->GetValue(nullptr), nullptr);
    Holder::s_Shared = reinterpret_cast<Object*>(ManagedText("kept"));
    // The instance is passed although the field is static, and must be ignored.
    EXPECT_EQ(Utf8(shared->GetValue(instance)), "kept");
    Holder::s_Shared = nullptr;
    Object* ready = holder->GetField(ManagedText("s_Ready"), kPublicStaticFields)->GetValue(nullptr);
    EXPECT_EQ(*static_cast<int32_t*>(torvic_object_unbox(ready)), 9) << "the static constructor runs first";

    // Found through the derived type but declared by Holder, so the read has to accept an object
    // of the derived class.
    Reflection::FieldInfo* count = derived->GetField(ManagedText("count"), kPublicInstanceFields);
    Object* read = count->GetValue(instance);
    ASSERT_NE(read, nullptr);
    // The box has the field's own type, and holds the 4 written at the start.
    EXPECT_EQ(read->klass, TorvicClassOf<int32_t>());
    EXPECT_EQ(*static_cast<int32_t*>(torvic_object_unbox(read)), 4);
    EXPECT_EQ(Outcome([&] { return count->GetValue(nullptr); }), "TargetException");
    // A string is not a Holder. This is ArgumentException, whereas a missing target is
    // TargetException.
    EXPECT_EQ(Outcome([&] { return count->GetValue(reinterpret_cast<Object*>(ManagedText("no holder"))); }),
              "ArgumentException");

    // An enum's value is a constant without static storage, so this reads the literal kept in the
    // metadata.
    Object* constant =
        TypeOf(TorvicClassOf<BindingFlags>())->GetField(ManagedText("Static"), kPublicStaticFields)->GetValue(nullptr);
    ASSERT_NE(constant, nullptr);
    // Boxed as the enum and not as a plain int, though its bytes can be read as the int 8.
    EXPECT_EQ(constant->klass, TorvicClassOf<BindingFlags>());
    EXPECT_EQ(*static_cast<int32_t*>(torvic_object_unbox(constant)), 8);
}
} // namespace CorlibReflectionTests
