// The four forms of the handler list, and the instances for a leading bool argument.
#include "Managed/Quillo/QLR_EventList.h"

#include "Managed/Quillo/QuilloAssembly.h"

namespace Managed::Quillo
{
namespace
{
using T0 = TorvicGenericParameter<0>*;
using T1 = TorvicGenericParameter<1>*;
using T2 = TorvicGenericParameter<2>*;
using OneArgument = QLR_EventListOf<T0>;
using TwoArguments = QLR_EventListOf<T0, T1>;
using ThreeArguments = QLR_EventListOf<T0, T1, T2>;
using OfBool = QLR_EventListOf<bool>;
using OfBoolAndReference = QLR_EventListOf<bool, T0>;
} // namespace

// Shared by the registrations below, so the forms cannot drift apart. The form comes from the
// builder's Self, and with it the number and types of the arguments of Raise.
template <class Builder> void DescribeEventList(Builder& b)
{
    using L = typename Builder::Self;
    b.Field("handlers", &L::handlers, kTorvicFieldPrivate | kTorvicFieldInitOnly);
    b.Field("handlerIndex", &L::handlerIndex, kTorvicFieldPrivate | kTorvicFieldInitOnly);
    b.template Constructor<&L::Construct>();
    b.template Method<&L::Subscribe>("Subscribe");
    b.template Method<&L::Unsubscribe>("Unsubscribe");
    b.template Method<&L::Raise>("Raise");
}

TORVIC_CLASS(kQuilloAssembly, QLR_EventList, System::Object, "Quillo", "QLR_EventList", kQuilloClass)
{
    DescribeEventList(*this);
}
TORVIC_CLASS(kQuilloAssembly, OneArgument, System::Object, "Quillo", "QLR_EventList`1", kQuilloClass)
{
    // Marks the open definition, from which Class() inflates the list for actual argument types.
    SetGenericDefinition();
    DescribeEventList(*this);
}
TORVIC_CLASS(kQuilloAssembly, OfBool, System::Object, "Quillo", "QLR_EventList`1", kQuilloClass)
{
    // The definition's Raise takes a pointer, while a bool is passed by value. This instance
    // therefore describes its own compiled methods and is tied to the definition by its argument.
    GenericInstance<OneArgument, bool>();
    DescribeEventList(*this);
}
TORVIC_CLASS(kQuilloAssembly, TwoArguments, System::Object, "Quillo", "QLR_EventList`2", kQuilloClass)
{
    SetGenericDefinition();
    DescribeEventList(*this);
}
TORVIC_CLASS(kQuilloAssembly, OfBoolAndReference, System::Object, "Quillo", "QLR_EventList`2", kQuilloClass)
{
    // Only the first argument is fixed; T0 holds the place of a reference type. The hub's lists of
    // a flag with an object or a material have this shape.
    GenericInstance<TwoArguments, bool, T0>();
    DescribeEventList(*this);
}
TORVIC_CLASS(kQuilloAssembly, ThreeArguments, System::Object, "Quillo", "QLR_EventList`3", kQuilloClass)
{
    SetGenericDefinition();
    DescribeEventList(*this);
}
} // namespace Managed::Quillo
