// Combining and removing delegates: a combined delegate lists its single parts in `delegates`
// and takes the method and target of its last part.
#include "Platform/Torvic/ClassLibrary/Corlib.h"
#include "Platform/Torvic/ClassLibrary/CorlibGenerics.h"

#include <vector>

namespace Managed::System
{
namespace
{
// Flattens a delegate into its single parts: null gives an empty list, a single delegate a list of
// itself, a combined one the entries of its array in order. The public methods below work on these
// lists, so they need no separate path for combined delegates.
std::vector<Delegate*> PartsOf(Delegate* delegate)
{
    std::vector<Delegate*> parts;
    if (delegate == nullptr)
        return parts;
    // `delegates` belongs to MulticastDelegate, so the class is checked before the cast; a plain
    // Delegate counts as one part.
    const bool combinable = torvic_class_has_parent(delegate->klass, TorvicClassOf<MulticastDelegate>());
    TorvicArrayOf<Delegate*>* combined = combinable ? static_cast<MulticastDelegate*>(delegate)->delegates : nullptr;
    if (combined == nullptr)
    {
        parts.push_back(delegate);
        return parts;
    }
    const int32_t count = TorvicArrayLength(combined);
    for (int32_t i = 0; i < count; ++i)
        parts.push_back(TorvicArrayAt(combined, i));
    return parts;
}

// Compares the target by pointer, so two separate bindings of one method to one object match,
// while two objects with the same contents do not.
bool SamePart(const Delegate* a, const Delegate* b) { return a->method == b->method && a->m_target == b->m_target; }

// Allocates only for two or more parts. An empty list becomes null and a single part is returned
// as itself, not wrapped.
Delegate* FromParts(TorvicClass* klass, const std::vector<Delegate*>& parts)
{
    if (parts.empty())
        return nullptr;
    if (parts.size() == 1)
        return parts[0];
    auto* combined = reinterpret_cast<MulticastDelegate*>(torvic_object_new(klass));
    if (combined == nullptr)
        TorvicThrow(TorvicClassOf<OutOfMemoryException>(), nullptr);
    auto* array = Collections::Generic::TorvicNewArrayOf<Delegate*>(static_cast<int32_t>(parts.size()));
    for (size_t i = 0; i < parts.size(); ++i)
        TorvicArrayAt(array, static_cast<int64_t>(i)) = parts[i];
    combined->method = parts.back()->method;
    combined->method_ptr = parts.back()->method_ptr;
    combined->m_target = parts.back()->m_target;
    combined->delegates = array;
    return combined;
}
} // namespace

Delegate* Delegate::Combine(Delegate* a, Delegate* b)
{
    if (a == nullptr)
        return b;
    if (b == nullptr)
        return a;
    if (a->klass != b->klass)
        TorvicThrow(TorvicClassOf<ArgumentException>(), "Delegates must be of the same type.");
    // Both lists are copied into a new delegate, so `a` and `b` stay as they were and the result
    // is flat: (A, B) with C gives A, B, C.
    std::vector<Delegate*> parts = PartsOf(a);
    for (Delegate* part : PartsOf(b))
        parts.push_back(part);
    return FromParts(a->klass, parts);
}

Delegate* Delegate::Remove(Delegate* source, Delegate* value)
{
    if (source == nullptr || value == nullptr)
        return source;
    std::vector<Delegate*> parts = PartsOf(source);
    const std::vector<Delegate*> removed = PartsOf(value);
    // Keeps the unsigned subtraction in the loop's start value from wrapping.
    if (removed.size() > parts.size())
        return source;
    // Tries the last possible position first. With 3 parts and 2 to remove, `start` begins at 2
    // and the body sees 1, then 0; the test comes before the decrement, so the body never sees a
    // wrapped value.
    for (size_t start = parts.size() - removed.size() + 1; start-- > 0;)
    {
        bool match = true;
        for (size_t i = 0; i < removed.size() && match; ++i)
            match = SamePart(parts[start + i], removed[i]);
        if (!match)
            continue;
        parts.erase(parts.begin() + static_cast<std::ptrdiff_t>(start),
                    parts.begin() + static_cast<std::ptrdiff_t>(start + removed.size()));
        return FromParts(source->klass, parts);
    }
    return source;
}

TorvicArrayOf<Delegate*>* Delegate::GetInvocationList()
{
    const std::vector<Delegate*> parts = PartsOf(this);
    auto* list = Collections::Generic::TorvicNewArrayOf<Delegate*>(static_cast<int32_t>(parts.size()));
    for (size_t i = 0; i < parts.size(); ++i)
        TorvicArrayAt(list, static_cast<int64_t>(i)) = parts[i];
    return list;
}

bool Delegate::Equals(Object* other)
{
    if (other == nullptr || other->klass != klass)
        return false;
    const std::vector<Delegate*> mine = PartsOf(this);
    const std::vector<Delegate*> theirs = PartsOf(static_cast<Delegate*>(other));
    if (mine.size() != theirs.size())
        return false;
    for (size_t i = 0; i < mine.size(); ++i)
        if (!SamePart(mine[i], theirs[i]))
            return false;
    return true;
}

// A combined delegate carries its last part's method, so equal delegates share it.
int32_t Delegate::GetHashCode()
{
    // Folds the address's high bits into the low ones. The target plays no part, so one method
    // bound to two objects gives the same hash and Equals has to tell them apart.
    const uintptr_t address = reinterpret_cast<uintptr_t>(method);
    return static_cast<int32_t>((address >> 3) ^ (address >> 35));
}
} // namespace Managed::System
