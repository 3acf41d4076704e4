#pragma once
// A stored "pair" of a "first" string and a "second" "PPtr<Object>", the element of maps from
// names to objects.
#include "Runtime/Serialize/Transfer/InstanceID.h"
#include "Runtime/Serialize/Transfer/SerializeTraits.h"
#include "Runtime/Utilities/EngineString.h"

struct StringPPtrPair
{
    EngineString first;
    InstanceID second = kInstanceIDNone;

    static const char* GetTypeString() { return "pair"; }
    template <typename TransferFunction> void Transfer(TransferFunction& transfer)
    {
        transfer.Transfer("first", first);
        transfer.TransferObjectReference("second", CommonStringTable::Name("PPtr<Object>"), second);
    }
};
