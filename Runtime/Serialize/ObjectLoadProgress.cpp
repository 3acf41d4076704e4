#include "Runtime/Serialize/ObjectLoadProgress.h"

#include <algorithm>

void ObjectLoadProgress::Step()
{
    current = std::min(current + 1.0f, total);
    if (output != nullptr)
        *output = total == 0.0f ? 1.0f : current * maximum / total;
}

void ObjectLoadProgress::ObjectRead(Object& object) const
{
    for (const ObjectLoadCallback& callback : callbacks)
        callback.function(object, callback.userData);
}
