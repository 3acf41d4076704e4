/*
 * Tests calling, combining, comparing, creating and asynchronously running delegates, using small
 * managed classes registered here. Listener and Tally supply the methods to bind, Callback and
 * Handler the delegate types. Several of the bound methods write to one shared CallLog, from which
 * the tests read which parts ran and in what order. The asynchronous tests also pass events and
 * results between threads through static slots, which have to be filled before the call begins.
 */
#include "Platform/Torvic/ClassLibrary/CorlibDelegates.h"
#include "Platform/Torvic/ClassLibrary/CorlibGenerics.h"
#include "Platform/Torvic/ClassLibrary/CorlibThread.h"

#include <gtest/gtest.h>

#include <cctype>
#include <cstring>
#include <functional>
#include <ostream>
#include <string>
#include <vector>

namespace Managed::DelegateTests
{
using namespace Managed::System;

// One log for the whole process, written by worker threads too and without a lock. The
// asynchronous tests read it after EndInvoke has returned, when that call's entries are complete.
std::vector<std::string>& CallLog()
{
    static std::vector<std::string> log;
    return log;
}

// The two fields make the target visible: with name "first" and offset 10, Add(5, "go") logs
// "first:go" and returns 15.
struct Listener : Object
{
    int32_t offset;
    TorvicString* name;

    int32_t Add(int32_t value, TorvicString* label)
    {
        CallLog().push_back(Utf8(name) + ":" + Utf8(label));
        return offset + value;
    }
    // Logs before it throws, so a test can tell a part that ran and failed from one that was not
    // reached.
    int32_t Fail(int32_t, TorvicString*)
    {
        CallLog().push_back("fail");
        TorvicThrow(TorvicClassOf<InvalidOperationException>(), "listener failed");
    }
    // Writes nothing to the log, so tests that call it expect no entries.
    static int32_t Twice(int32_t value, TorvicString*) { return 2 * value; }
    // Differs from the delegate's signature only in taking Object where a string is passed, which
    // still fits.
    int32_t Loose(int32_t value, Object*) { return value + 1; }
    // The float parameter alone keeps this from fitting an Invoke that passes an int.
    int32_t Narrow(float, TorvicString*) { return 0; }
    // The parameters fit; the string result in place of an int is what makes binding fail.
    TorvicString* Label(int32_t, TorvicString* label) { return label; }
    // The managed id of the thread it runs on.
    static int32_t ThreadId(int32_t, TorvicString*)
    {
        return Threading::Thread::get_CurrentThread()->get_ManagedThreadId();
    }
    // Returns its value once the gate is open.
    static int32_t Held(int32_t value, TorvicString*)
    {
        // Blocks the worker until the test sets the event. The event has to be stored in Gate
        // before the call begins, as the pointer starts out null.
        Gate()->WaitOne();
        return value;
    }
    // Returns the pointer by reference so that a test can put a fresh, unset event in place.
    static Threading::ManualResetEvent*& Gate()
    {
        static Threading::ManualResetEvent* gate = nullptr;
        return gate;
    }

    // Casts each character to one byte, which keeps the plain ASCII texts of these tests intact; a
    // null string gives an empty one.
    static std::string Utf8(TorvicString* text)
    {
        std::string utf8;
        for (int32_t i = 0; text != nullptr && i < text->length; ++i)
            utf8 += static_cast<char>(text->chars[i]);
        return utf8;
    }
};

// Holds a single int32_t, which lets the tests box one from the address of a plain integer.
struct Tally
{
    int32_t count;
    // Changes the value in place, so a second call shows whether the first ran on the boxed value
    // or on a copy.
    int32_t Bump(int32_t step, TorvicString*) { return count += step; }
};

// A delegate type over (int, string) -> int, as the compiler would emit it.
struct Callback : MulticastDelegate
{
};
// The same signature with the Invoke a compiler emits, which delegate creation checks against.
struct Handler : MulticastDelegate
{
    // Non-static and named Invoke, so creation finds it and checks (int, string) -> int; calling
    // it goes through the same untyped path as the other tests.
    int32_t Invoke(int32_t value, TorvicString* label) { return TorvicInvokeDelegate<int32_t>(this, value, label); }
};

TORVIC_CLASS("CorlibDelegateTests.dll", Listener, Object, "DelegateTests", "Listener", kTorvicTypePublic)
{
    Field("offset", &Listener::offset);
    Field("name", &Listener::name);
    Method<&Listener::Add>("Add");
    Method<&Listener::Fail>("Fail");
    Method<&Listener::Twice>("Twice");
    Method<&Listener::Loose>("Loose");
    Method<&Listener::Narrow>("Narrow");
    Method<&Listener::Label>("Label");
    Method<&Listener::ThreadId>("ThreadId");
    Method<&Listener::Held>("Held");
}

// An asynchronous call's completion as its callback saw it.
struct Completion : Object
{
    // Done is static and bound without a target, so what it sees is left in static slots for the
    // test to read.
    static IAsyncResult*& Seen()
    {
        static IAsyncResult* seen = nullptr;
        return seen;
    }
    static bool& SeenCompleted()
    {
        static bool completed = false;
        return completed;
    }
    static Threading::ManualResetEvent*& Called()
    {
        static Threading::ManualResetEvent* called = nullptr;
        return called;
    }
    // The event is set last: the test waits for it and then reads the other two slots, which must
    // be written by then.
    static void Done(IAsyncResult* result)
    {
        Seen() = result;
        // Called through the virtual slot because the object behind the interface pointer is of
        // another class, whose own get_IsCompleted has to run.
        SeenCompleted() = TorvicCallVirtual<&IAsyncResult::get_IsCompleted>(result);
        Called()->Set();
    }
};
TORVIC_CLASS("CorlibDelegateTests.dll", Completion, Object, "DelegateTests", "Completion", kTorvicTypePublic)
{
    Method<&Completion::Done>("Done");
}
TORVIC_CLASS("CorlibDelegateTests.dll", Tally, ValueType, "DelegateTests", "Tally",
             kTorvicTypePublic | kTorvicTypeSealed)
{
    Field("count", &Tally::count);
    Method<&Tally::Bump>("Bump");
}
// Registers no Invoke, so CreateDelegate cannot bind this type. The tests build its objects field
// by field with Bind instead.
TORVIC_CLASS("CorlibDelegateTests.dll", Callback, MulticastDelegate, "DelegateTests", "Callback",
             kTorvicTypePublic | kTorvicTypeSealed)
{
}
TORVIC_CLASS("CorlibDelegateTests.dll", Handler, MulticastDelegate, "DelegateTests", "Handler",
             kTorvicTypePublic | kTorvicTypeSealed)
{
    // Registered without the static flag, since the search for Invoke passes over static methods.
    Method<&Handler::Invoke>("Invoke", kTorvicMethodPublic | kTorvicMethodVirtual);
}
} // namespace Managed::DelegateTests

namespace CorlibDelegatesTests
{
using namespace Managed::System;
using namespace Managed::DelegateTests;

class CorlibDelegates : public ::testing::Test
{
  protected:
    // The log is static and outlives a test, so it is emptied before each one.
    void SetUp() override
    {
        torvic_init("TORVIC Root Domain", nullptr);
        CallLog().clear();
    }

    static TorvicString* Text(const char* text) { return torvic_string_new_utf8(text, std::strlen(text)); }
    static Listener* NewListener(const char* name, int32_t offset)
    {
        auto* listener = reinterpret_cast<Listener*>(torvic_object_new(TorvicClassOf<Listener>()));
        listener->name = Text(name);
        listener->offset = offset;
        return listener;
    }
    // Fills the fields directly and skips CreateDelegate's checks, so a test can also build what
    // creation refuses, such as an instance method with no target. `method_ptr` is not set here;
    // the calls in these tests go through the method's invoker.
    template <auto F> static Callback* Bind(TorvicObject* target)
    {
        auto* callback = reinterpret_cast<Callback*>(torvic_object_new(TorvicClassOf<Callback>()));
        callback->method = TorvicMethodOf<F>();
        callback->m_target = static_cast<Object*>(target);
        return callback;
    }
    // Builds the array by hand, so even one part yields a combined delegate with an array of
    // length one, where Delegate::Combine hands back a lone part itself. The list must not be
    // empty, as its last element is read.
    static Callback* Combine(std::vector<Callback*> parts)
    {
        TorvicArray* array = torvic_array_new(TorvicClassOf<Delegate>(), parts.size());
        for (size_t i = 0; i < parts.size(); ++i)
            reinterpret_cast<Delegate**>(array->elements)[i] = parts[i];
        // Add only serves to get an object made; the next line puts the last part's method in its
        // place.
        Callback* combined = Bind<&Listener::Add>(parts.back()->m_target);
        combined->method = parts.back()->method;
        combined->delegates = reinterpret_cast<TorvicArrayOf<Delegate*>*>(array);
        return combined;
    }
    // The class name of the managed exception the call raised, or "".
    template <class F> static std::string Raised(F call)
    {
        // Only managed exceptions are turned into a name. Any other C++ exception leaves this
        // function and fails the test.
        try
        {
            call();
        }
        catch (const TorvicManagedException& exception)
        {
            return exception.GetObject()->klass->name;
        }
        return "";
    }
};

TEST_F(CorlibDelegates, ASingleDelegateRunsItsMethodOnItsTargetAndReturnsTheResult)
{
    Callback* onTarget = Bind<&Listener::Add>(NewListener("first", 10));
    EXPECT_EQ(TorvicInvokeDelegate<int32_t>(onTarget, 5, Text("go")), 15);
    EXPECT_EQ(CallLog(), std::vector<std::string>{"first:go"});

    // A static method ignores the target.
    EXPECT_EQ(TorvicInvokeDelegate<int32_t>(Bind<&Listener::Twice>(nullptr), 21, Text("")), 42);

    // A method of a value type runs on the boxed value the delegate holds.
    int32_t start = 3;
    // Boxing copies the integer's bytes as a Tally, whose only field is that integer, so the count
    // starts at 3.
    TorvicObject* box = torvic_value_box(TorvicClassOf<Tally>(), &start);
    Callback* onValue = Bind<&Tally::Bump>(box);
    TorvicInvokeDelegate(onValue, 4, Text(""));
    // 3 + 4 from the call before, + 4 from this one: 11 shows that both calls worked on the same
    // box.
    EXPECT_EQ(TorvicInvokeDelegate<int32_t>(onValue, 4, Text("")), 11);
    EXPECT_EQ(static_cast<Tally*>(torvic_object_unbox(box))->count, 11);
}

TEST_F(CorlibDelegates, ACombinedDelegateRunsItsPartsInOrderAndReturnsTheLastResult)
{
    // The offsets differ so that the result names its part: 100 gives 101 from the first, 102 from
    // the second and 103 from the last.
    Callback* combined = Combine({Bind<&Listener::Add>(NewListener("a", 1)), Bind<&Listener::Add>(NewListener("b", 2)),
                                  Bind<&Listener::Add>(NewListener("c", 3))});
    EXPECT_EQ(TorvicInvokeDelegate<int32_t>(combined, 100, Text("x")), 103);
    EXPECT_EQ(CallLog(), (std::vector<std::string>{"a:x", "b:x", "c:x"}));
}

TEST_F(CorlibDelegates, AThrowingPartPropagatesAndStopsTheLaterParts)
{
    // Both Add parts share one listener, so a walk that went on after the failure would show as a
    // second "a:x" in the log.
    Listener* listener = NewListener("a", 0);
    Callback* combined =
        Combine({Bind<&Listener::Add>(listener), Bind<&Listener::Fail>(listener), Bind<&Listener::Add>(listener)});
    EXPECT_EQ(Raised([&] { TorvicInvokeDelegate<int32_t>(combined, 1, Text("x")); }), "InvalidOperationException");
    EXPECT_EQ(CallLog(), (std::vector<std::string>{"a:x", "fail"}));
}

TEST_F(CorlibDelegates, MisusedDelegatesRaiseTheManagedExceptions)
{
    Callback* withoutMethod = Bind<&Listener::Add>(NewListener("a", 0));
    withoutMethod->method = nullptr;
    // A combination of one part whose entry is then cleared: the outer delegate is still complete,
    // so the exception has to come from the null entry met in the walk.
    Callback* nullInCombination = Combine({Bind<&Listener::Add>(NewListener("a", 0))});
    reinterpret_cast<Delegate**>(reinterpret_cast<TorvicArray*>(nullInCombination->delegates)->elements)[0] = nullptr;
    const struct
    {
        const char* what;
        Callback* callback;
        const char* exception;
    } cases[] = {
        {"null delegate", nullptr, "NullReferenceException"},
        {"instance method without a target", Bind<&Listener::Add>(nullptr), "NullReferenceException"},
        {"no method", withoutMethod, "MissingMethodException"},
        {"null part", nullInCombination, "NullReferenceException"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(Raised([&] { TorvicInvokeDelegate<int32_t>(c.callback, 1, Text("x")); }), c.exception) << c.what;

    // Add takes two arguments and gets one. The count is checked before the method runs, which the
    // empty log below confirms.
    EXPECT_EQ(Raised([&] { TorvicInvokeDelegate<int32_t>(Bind<&Listener::Add>(NewListener("a", 0)), 1); }),
              "ArgumentException");
    EXPECT_TRUE(CallLog().empty());
}

TEST_F(CorlibDelegates, CombiningAndRemovingKeepTheOrderAndTakeTheLastMatchingRun)
{
    Listener* a = NewListener("a", 0);
    Listener* b = NewListener("b", 0);
    Callback* first = Bind<&Listener::Add>(a);
    Callback* second = Bind<&Listener::Add>(b);
    // Clears the log first, so each expectation sees only its own calls; a null delegate gives an
    // empty string.
    auto run = [](Delegate* delegate)
    {
        CallLog().clear();
        if (delegate != nullptr)
            TorvicInvokeDelegate<int32_t>(delegate, 1, Text("x"));
        std::string calls;
        for (const std::string& call : CallLog())
            calls += call + " ";
        return calls;
    };
    // Combining a combination gives one flat list of three parts, not a pair with another pair
    // inside.
    Delegate* twice = Delegate::Combine(Delegate::Combine(first, second), first);
    EXPECT_EQ(run(twice), "a:x b:x a:x ");
    EXPECT_EQ(TorvicArrayLength(twice->GetInvocationList()), 3);
    EXPECT_EQ(TorvicArrayLength(first->GetInvocationList()), 1);
    // Equal by method and target: a new binding of the same pair removes the last copy.
    EXPECT_EQ(run(Delegate::Remove(twice, Bind<&Listener::Add>(a))), "a:x b:x ");
    // The removed parts (b, a) match the list a, b, a at position 1, so the first a is left.
    EXPECT_EQ(run(Delegate::Remove(twice, Delegate::Combine(second, first))), "a:x ");
    // The inner call drops the last a and leaves a, b; removing exactly that run leaves no parts,
    // and the result is null.
    EXPECT_EQ(Delegate::Remove(Delegate::Remove(twice, first), Delegate::Combine(first, second)), nullptr);
    EXPECT_EQ(Delegate::Remove(twice, Bind<&Listener::Fail>(a)), twice) << "absent: unchanged";
    EXPECT_EQ(Delegate::Remove(first, first), nullptr);
    EXPECT_EQ(Delegate::Remove(Delegate::Combine(first, second), second), first) << "one part left: itself";
    EXPECT_EQ(Delegate::Combine(nullptr, first), first);
    EXPECT_EQ(Delegate::Combine(first, nullptr), first);
    EXPECT_EQ(Delegate::Remove(nullptr, first), nullptr);

    // An instance of the base class itself. Combine wants identical classes, so being related is
    // not enough.
    auto* other = reinterpret_cast<Delegate*>(torvic_object_new(TorvicClassOf<Delegate>()));
    other->method = first->method;
    EXPECT_EQ(Raised([&] { Delegate::Combine(first, other); }), "ArgumentException");
}

TEST_F(CorlibDelegates, DelegatesAreEqualByClassMethodTargetAndPartsAndKeyDictionariesSo)
{
    Listener* a = NewListener("a", 0);
    Listener* b = NewListener("b", 0);
    Callback* addOnA = Bind<&Listener::Add>(a);
    // Has the same method and target as `addOnA`, so only the class comparison can tell the two
    // apart.
    auto* handlerOnA = reinterpret_cast<Delegate*>(torvic_object_new(TorvicClassOf<Handler>()));
    handlerOnA->method = addOnA->method;
    handlerOnA->m_target = a;
    Delegate* pair = Delegate::Combine(addOnA, Bind<&Listener::Add>(b));
    const struct
    {
        const char* what;
        Delegate* other;
        bool equal;
    } cases[] = {
        {"a new binding of the same method and target", Bind<&Listener::Add>(a), true},
        {"another target", Bind<&Listener::Add>(b), false},
        {"another method", Bind<&Listener::Fail>(a), false},
        {"another delegate class", handlerOnA, false},
        {"a combination ending in the same part", pair, false},
        {"null", nullptr, false},
    };
    for (const auto& c : cases)
    {
        EXPECT_EQ(addOnA->Equals(c.other), c.equal) << c.what;
        // Hashes are compared only for equal delegates. Unequal ones may share a hash, as Add
        // bound to a and to b does.
        if (c.equal)
        {
            EXPECT_EQ(addOnA->GetHashCode(), c.other->GetHashCode()) << c.what;
        }
    }
    // The parts are compared pairwise in order, so a, b equals a fresh a, b but not b, a.
    EXPECT_TRUE(pair->Equals(Delegate::Combine(Bind<&Listener::Add>(a), Bind<&Listener::Add>(b))));
    EXPECT_FALSE(pair->Equals(Delegate::Combine(Bind<&Listener::Add>(b), Bind<&Listener::Add>(a))));

    // Through the virtual slot, as a dictionary keyed by handlers compares them.
    using Collections::Generic::Dictionary;
    auto* index = Dictionary<Delegate*, int32_t>::New();
    index->Add(addOnA, 1);
    EXPECT_TRUE(index->ContainsKey(Bind<&Listener::Add>(a)));
    EXPECT_FALSE(index->ContainsKey(Bind<&Listener::Add>(b)));
    // A different object but an equal key, so the dictionary refuses it as a duplicate.
    EXPECT_EQ(Raised([&] { index->Add(Bind<&Listener::Add>(a), 2); }), "ArgumentException");
}
} // namespace CorlibDelegatesTests

namespace CorlibDelegatesTests
{
// The class and method are held as functions, not as pointers, because the test values are built
// before SetUp has initialised the runtime; calling them inside the test delays the lookup until
// then.
struct CreateCase
{
    const char* description;
    TorvicClass* (*delegateClass)();
    const TorvicMethod* (*method)();
    // 0: no target, 1: a Listener, 2: an object of another class.
    int target;
    // The delegate's result for (5, "go"), "null" when none was made, or the exception raised.
    const char* expected;
};

// GoogleTest finds this by name and prints the description in place of the struct's raw bytes.
void PrintTo(const CreateCase& c, std::ostream* os) { *os << c.description; }

TorvicClass* HandlerClass() { return TorvicClassOf<Handler>(); }
TorvicClass* CallbackClass() { return TorvicClassOf<Callback>(); }
TorvicClass* ListenerClass() { return TorvicClassOf<Listener>(); }
template <auto F> const TorvicMethod* MethodOf() { return TorvicMethodOf<F>(); }

class DelegateCreation : public ::testing::TestWithParam<CreateCase>
{
  protected:
    void SetUp() override { torvic_init("TORVIC Root Domain", nullptr); }
};

TEST_P(DelegateCreation, BindsOnlyAFittingMethodAndTarget)
{
    const CreateCase& c = GetParam();
    auto* listener = reinterpret_cast<Listener*>(torvic_object_new(TorvicClassOf<Listener>()));
    listener->offset = 10;
    // Indexed by the case's `target`, so the order of the entries has to match the numbers
    // explained in CreateCase.
    Object* targets[] = {nullptr, listener, reinterpret_cast<Object*>(torvic_object_new(TorvicClassOf<Object>()))};
    auto* type = reinterpret_cast<Type*>(torvic_class_get_system_type(c.delegateClass()));
    Reflection::MethodInfo* method = Reflection::MethodInfo::New(c.method());
    // Each case runs with both flag values: a mismatch gives null with false and ArgumentException
    // with true, while the other outcomes must not depend on the flag.
    for (bool throwOnBindFailure : {false, true})
    {
        std::string outcome;
        try
        {
            Delegate* created = Delegate::CreateDelegate(type, targets[c.target], method, throwOnBindFailure);
            outcome = created == nullptr
                          ? "null"
                          : std::to_string(TorvicInvokeDelegate<int32_t>(created, 5, torvic_string_new_utf8("go", 2)));
        }
        catch (const TorvicManagedException& exception)
        {
            outcome = exception.GetObject()->klass->name;
        }
        // Only rows expecting "null" switch with the flag. The row for a class that is no delegate
        // expects ArgumentException both times, as that check comes before the flag is looked at.
        const bool mismatch = std::string(c.expected) == "null";
        EXPECT_EQ(outcome, mismatch && throwOnBindFailure ? "ArgumentException" : c.expected)
            << "throwOnBindFailure " << throwOnBindFailure;
    }
}

// With the value 5 and the listener's offset 10, Add gives 15, Twice 10 and Loose 6. Each "null"
// row breaks a single condition of binding: the target, a parameter, the result or the missing
// Invoke.
INSTANTIATE_TEST_SUITE_P(
    Cases, DelegateCreation,
    testing::Values(CreateCase{"instance method on its target", HandlerClass, MethodOf<&Listener::Add>, 1, "15"},
                    CreateCase{"static method without a target", HandlerClass, MethodOf<&Listener::Twice>, 0, "10"},
                    CreateCase{"object parameter takes a string", HandlerClass, MethodOf<&Listener::Loose>, 1, "6"},
                    CreateCase{"static method with a target", HandlerClass, MethodOf<&Listener::Twice>, 1, "null"},
                    CreateCase{"instance method without a target", HandlerClass, MethodOf<&Listener::Add>, 0, "null"},
                    CreateCase{"target of another class", HandlerClass, MethodOf<&Listener::Add>, 2, "null"},
                    CreateCase{"value parameter of another type", HandlerClass, MethodOf<&Listener::Narrow>, 1, "null"},
                    CreateCase{"result of another type", HandlerClass, MethodOf<&Listener::Label>, 1, "null"},
                    CreateCase{"delegate class without Invoke", CallbackClass, MethodOf<&Listener::Add>, 1, "null"},
                    CreateCase{"not a delegate class", ListenerClass, MethodOf<&Listener::Add>, 1,
                               "ArgumentException"}),
    [](const testing::TestParamInfo<CreateCase>& info)
    {
        // GoogleTest accepts only letters, digits and underscores in these names, so other
        // characters become underscores. Descriptions must still differ after that, since names
        // may not repeat.
        std::string name;
        for (const char* c = info.param.description; *c != '\0'; ++c)
            name += std::isalnum(static_cast<unsigned char>(*c)) ? *c : '_';
        return name;
    });

TEST_F(CorlibDelegates, StaticCreationRaisesOnAMismatchAndNullArguments)
{
    auto* type = reinterpret_cast<Type*>(torvic_class_get_system_type(TorvicClassOf<Handler>()));
    Delegate* twice = Delegate::CreateDelegate(type, Reflection::MethodInfo::New(TorvicMethodOf<&Listener::Twice>()));
    EXPECT_EQ(TorvicInvokeDelegate<int32_t>(twice, 21, Text("")), 42);
    // Add is an instance method and this form supplies no target, so binding fails, and it raises
    // because this form has no way to ask for null.
    EXPECT_EQ(
        Raised([&] { Delegate::CreateDelegate(type, Reflection::MethodInfo::New(TorvicMethodOf<&Listener::Add>())); }),
        "ArgumentException");
    EXPECT_EQ(Raised([&] { Delegate::CreateDelegate(type, nullptr); }), "ArgumentNullException");
    EXPECT_EQ(
        Raised([&]
               { Delegate::CreateDelegate(nullptr, Reflection::MethodInfo::New(TorvicMethodOf<&Listener::Twice>())); }),
        "ArgumentNullException");
}

// The event starts unset, so a wait on it blocks until some thread calls Set.
Threading::ManualResetEvent* NewEvent()
{
    auto* event =
        reinterpret_cast<Threading::ManualResetEvent*>(torvic_object_new(TorvicClassOf<Threading::ManualResetEvent>()));
    event->Construct(false);
    return event;
}

bool IsCompleted(IAsyncResult* result) { return TorvicCallVirtual<&IAsyncResult::get_IsCompleted>(result); }

// BeginInvoke boxes the arguments and runs the call on a worker thread; EndInvoke waits and hands
// back the last part's result, on a value-type target too.
TEST_F(CorlibDelegates, AnAsynchronousCallRunsOnAWorkerAndItsEndReturnsTheResult)
{
    int32_t start = 3;
    TorvicObject* box = torvic_value_box(TorvicClassOf<Tally>(), &start);
    // All cases pass 5: 10 + 5 is 15, 2 * 5 is 10, the combination returns its last part's 2 + 5,
    // and the boxed 3 grows to 8.
    const struct
    {
        const char* what;
        Callback* callback;
        int32_t expected;
        std::vector<std::string> calls;
    } cases[] = {
        {"on a target", Bind<&Listener::Add>(NewListener("first", 10)), 15, {"first:go"}},
        {"static", Bind<&Listener::Twice>(nullptr), 10, {}},
        {"combined",
         Combine({Bind<&Listener::Add>(NewListener("a", 1)), Bind<&Listener::Add>(NewListener("b", 2))}),
         7,
         {"a:go", "b:go"}},
        {"on a boxed value", Bind<&Tally::Bump>(box), 8, {}},
    };
    for (const auto& c : cases)
    {
        CallLog().clear();
        // A new string for each case, compared by pointer below, so the state has to come back as
        // the same object.
        Object* state = reinterpret_cast<Object*>(Text(c.what));
        IAsyncResult* result = TorvicBeginInvokeDelegate(c.callback, nullptr, state, 5, Text("go"));
        ASSERT_NE(result, nullptr) << c.what;
        EXPECT_EQ(TorvicCallVirtual<&IAsyncResult::get_AsyncState>(result), state) << c.what;
        // Has to come before the checks that follow: it waits for the worker, and only then are
        // the log and the completed flag settled.
        EXPECT_EQ(TorvicEndInvokeDelegate<int32_t>(c.callback, result), c.expected) << c.what;
        EXPECT_TRUE(IsCompleted(result)) << c.what;
        EXPECT_EQ(CallLog(), c.calls) << c.what;
    }
    EXPECT_EQ(static_cast<Tally*>(torvic_object_unbox(box))->count, 8);

    // The bound method returns the id of the thread it runs on, so an id equal to the test's own
    // would mean that the call had run inline.
    Callback* where = Bind<&Listener::ThreadId>(nullptr);
    const int32_t worker =
        TorvicEndInvokeDelegate<int32_t>(where, TorvicBeginInvokeDelegate(where, nullptr, nullptr, 0, Text("")));
    EXPECT_GT(worker, 0);
    EXPECT_NE(worker, Threading::Thread::get_CurrentThread()->get_ManagedThreadId());
}

// The call is pending while its method runs; then the wait handle is set, the end returns at once
// and the callback gets the completed result on the worker.
TEST_F(CorlibDelegates, AnAsynchronousCallCompletesWhenItsMethodReturnsAndThenCallsBack)
{
    // Both events must exist before the call begins, because the worker uses Gate inside Held and
    // Called inside the callback.
    Listener::Gate() = NewEvent();
    Completion::Called() = NewEvent();
    Completion::Seen() = nullptr;
    auto* done = reinterpret_cast<AsyncCallback*>(torvic_object_new(TorvicClassOf<AsyncCallback>()));
    done->method = TorvicMethodOf<&Completion::Done>();
    Callback* held = Bind<&Listener::Held>(nullptr);
    IAsyncResult* result = TorvicBeginInvokeDelegate(held, done, nullptr, 42, Text(""));
    // Not a matter of timing: Held cannot return before the gate is set on the next line.
    EXPECT_FALSE(IsCompleted(result));
    Listener::Gate()->Set();
    TorvicCallVirtual<&IAsyncResult::get_AsyncWaitHandle>(result)->WaitOne();
    EXPECT_TRUE(IsCompleted(result));
    EXPECT_EQ(TorvicEndInvokeDelegate<int32_t>(held, result), 42);
    // The callback runs once the call has finished, so the end returning does not prove that the
    // callback has run. Waiting here makes the slots below ready to read.
    Completion::Called()->WaitOne();
    EXPECT_EQ(Completion::Seen(), result);
    EXPECT_TRUE(Completion::SeenCompleted());
}

// The call's exception reaches the caller of EndInvoke; misuse raises the managed exceptions.
TEST_F(CorlibDelegates, EndInvokeRethrowsTheCallsExceptionAndRefusesMisuse)
{
    Listener* listener = NewListener("a", 0);
    Callback* failing =
        Combine({Bind<&Listener::Add>(listener), Bind<&Listener::Fail>(listener), Bind<&Listener::Add>(listener)});
    IAsyncResult* failed = TorvicBeginInvokeDelegate(failing, nullptr, nullptr, 1, Text("x"));
    std::string message;
    try
    {
        TorvicEndInvokeDelegate<int32_t>(failing, failed);
    }
    catch (const TorvicManagedException& e)
    {
        // Class and message are both compared, so an exception of the same class raised for
        // another reason would not pass.
        message = std::string(e.GetObject()->klass->name) + ": " +
                  Listener::Utf8(reinterpret_cast<Exception*>(e.GetObject())->_message);
    }
    EXPECT_EQ(message, "InvalidOperationException: listener failed");
    EXPECT_EQ(CallLog(), (std::vector<std::string>{"a:x", "fail"}));

    Callback* add = Bind<&Listener::Add>(listener);
    // Same method and target as `add`, so Equals holds between them. That its end is refused shows
    // that the call belongs to the delegate object that began it.
    Callback* other = Bind<&Listener::Add>(listener);
    IAsyncResult* ended = TorvicBeginInvokeDelegate(add, nullptr, nullptr, 1, Text("y"));
    TorvicEndInvokeDelegate<int32_t>(add, ended);
    // Stays open through the misuse cases, one of which tries to end it with the wrong delegate.
    IAsyncResult* pending = TorvicBeginInvokeDelegate(add, nullptr, nullptr, 1, Text("z"));
    const struct
    {
        const char* what;
        // Wraps each call in one common type, as lambdas with different bodies could not share an
        // array otherwise.
        std::function<void()> call;
        const char* exception;
    } cases[] = {
        {"begin on null", [] { TorvicBeginInvokeDelegate(nullptr, nullptr, nullptr, 1, Text("")); },
         "NullReferenceException"},
        {"end of null", [&] { TorvicEndInvokeDelegate<int32_t>(add, nullptr); }, "ArgumentNullException"},
        {"end of another delegate's call", [&] { TorvicEndInvokeDelegate<int32_t>(other, pending); },
         "ArgumentException"},
        {"end of an object that is no call",
         [&] { TorvicEndInvokeDelegate<int32_t>(add, reinterpret_cast<IAsyncResult*>(listener)); },
         "ArgumentException"},
        {"second end", [&] { TorvicEndInvokeDelegate<int32_t>(add, ended); }, "InvalidOperationException"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(Raised(c.call), c.exception) << c.what;
    // The refused attempt must not have used up the call, so its rightful delegate still gets 0 +
    // 1.
    EXPECT_EQ(TorvicEndInvokeDelegate<int32_t>(add, pending), 1);
}
} // namespace CorlibDelegatesTests
