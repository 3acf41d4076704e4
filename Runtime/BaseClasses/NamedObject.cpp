/*
 * Gives an object a stored name that is transferred as a field and rewritten only when it changes.
 */
#include "Runtime/BaseClasses/NamedObject.h"

#include "Runtime/Serialize/Transfer/TransferKinds.h"

#include <cstring>

IMPLEMENT_OBJECT_CLASS(NamedObject, EditorExtension, "Core", 130, kClassAbstract)

template <typename Transfer> void TransferNamedObjectLayout(NamedObject& object, Transfer& transfer)
{
    transfer.Transfer("m_Name", object.m_Name, kTransferMetaHideInEditor | kTransferMetaAlignAfter);
}

IMPLEMENT_TRANSFER_FIELDS(NamedObject, EditorExtension, TransferNamedObjectLayout)

void NamedObject::SetName(const char* name)
{
    const size_t length = std::strlen(name);
    // Equal lengths are required before memcmp, which keeps the comparison inside both strings:
    // "Rock" and "Rocket" already differ at 4 against 6. Passing the result of GetName back in
    // also ends here.
    if (length == m_Name.size() && std::memcmp(m_Name.c_str(), name, length) == 0)
        return;
    m_Name.assign(name, length);
}
