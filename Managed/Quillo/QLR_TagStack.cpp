/*
 * Describes the tag stack to the managed runtime, once as a generic definition and once for each
 * item type in use. Each registration hands its builder to DescribeTagStack, so the member list
 * exists once and the instances can't drift apart. A stack with a new value type as item needs a
 * registration of its own here.
 */
#include "Managed/Quillo/QLR_TagStack.h"

#include "Managed/Quillo/QLR_ColorGradient.h"
#include "Managed/Quillo/QuilloAssembly.h"

#include <type_traits>

namespace Managed::Quillo
{
namespace
{
using TagStackDefinition = QLR_TagStack<TorvicGenericParameter<0>*>;

// The members of the definition (reference-type items) and of each value-type instance.
template <class Builder> void DescribeTagStack(Builder& b)
{
    using S = typename Builder::Self;
    // The definition, whose item is a pointer to the generic parameter, declares itself generic.
    // Another type names that definition and its own item type, taken from defaultItem: for
    // QLR_TagStack<float> that is float.
    if constexpr (std::is_same_v<S, TagStackDefinition>)
        b.SetGenericDefinition();
    else
        b.template GenericInstance<TagStackDefinition, std::remove_cvref_t<decltype(S::defaultItem)>>();
    // S is the type being described, so the same line yields a differently typed array for each
    // instance.
    b.Field("items", &S::items);
    b.Field("index", &S::index);
    b.Field("capacity", &S::capacity);
    b.Field("defaultItem", &S::defaultItem, kTorvicFieldPrivate);
    b.template Constructor<&S::Construct>();
    b.template Method<&S::Clear>("Clear");
    b.template Method<&S::SetDefault>("SetDefault");
    b.template Method<&S::Add>("Add");
    b.template Method<&S::Remove>("Remove");
    b.template Method<&S::Push>("Push");
    b.template Method<&S::Pop>("Pop");
    b.template Method<&S::CurrentItem>("CurrentItem");
    b.template Method<&S::PreviousItem>("PreviousItem");
}
} // namespace

// Stands for stacks of reference-type items; the managed name ends in `1 because the type has one
// generic parameter.
TORVIC_CLASS(kQuilloAssembly, TagStackDefinition, System::ValueType, "Quillo", "QLR_TagStack`1", kQuilloValueType)
{
    DescribeTagStack(*this);
}
TORVIC_CLASS(kQuilloAssembly, QLR_TagStack<int32_t>, System::ValueType, "Quillo", "QLR_TagStack`1", kQuilloValueType)
{
    DescribeTagStack(*this);
}
TORVIC_CLASS(kQuilloAssembly, QLR_TagStack<float>, System::ValueType, "Quillo", "QLR_TagStack`1", kQuilloValueType)
{
    DescribeTagStack(*this);
}
TORVIC_CLASS(kQuilloAssembly, QLR_TagStack<VorunEngine::Color32>, System::ValueType, "Quillo", "QLR_TagStack`1",
             kQuilloValueType)
{
    DescribeTagStack(*this);
}
TORVIC_CLASS(kQuilloAssembly, QLR_TagStack<MaterialReference>, System::ValueType, "Quillo", "QLR_TagStack`1",
             kQuilloValueType)
{
    DescribeTagStack(*this);
}
// The texts' gradient stacks are fields of this type: it needs a class of its own to be named.
TORVIC_CLASS(kQuilloAssembly, QLR_TagStack<QLR_ColorGradient*>, System::ValueType, "Quillo", "QLR_TagStack`1",
             kQuilloValueType)
{
    DescribeTagStack(*this);
}
} // namespace Managed::Quillo
