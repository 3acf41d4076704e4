/*
 * Collects the older names of serialized fields by walking runtime class metadata, and looks them
 * up by record type and current field name. AddScriptClass climbs from the script to its behaviour
 * base, and AddFields reads the attributes of each level and descends into the classes its fields
 * hold. Both fill m_Names, which Find reads, so a class must be added before its names can be
 * found.
 */
#include "Tools/DataWriter/FormerFieldNames.h"

#include "Platform/Torvic/TorvicMetadata.h"
#include "Platform/Torvic/TorvicString.h"

#include <cstring>

namespace
{
// Copies the 16-bit characters below 0x80 and puts '?' for others, so a character stored as a
// surrogate pair gives two. Null gives an empty string.
std::string Utf8Ascii(const TorvicString* text)
{
    std::string out;
    if (text == nullptr)
        return out;
    for (int32_t i = 0; i < text->length; ++i)
        out += text->chars[i] < 0x80 ? static_cast<char>(text->chars[i]) : '?';
    return out;
}

bool IsFormerNameAttribute(const TorvicClass* klass)
{
    return std::strcmp(klass->name, "FormerlySerializedAsAttribute") == 0 &&
           std::strcmp(klass->namespaze, "VorunEngine.Serialization") == 0;
}

// The classes whose fields are stored as records inside the field: the field's class, an array's
// element class and a list's element class.
void HeldClasses(TorvicClass* klass, std::vector<TorvicClass*>& out)
{
    if (klass == nullptr)
        return;
    // An array counts as its element class; the recursion also unwraps arrays of arrays.
    if (klass->rank > 0)
        return HeldClasses(klass->elementClass, out);
    for (TorvicClass* argument : klass->genericArguments)
        HeldClasses(argument, out);
    // A generic instance is represented by its arguments alone, and core library classes are left
    // out. A list of Item therefore yields just Item, and an int field yields nothing.
    if (klass->genericDefinition == nullptr && std::strcmp(klass->image->name, torvic_get_corlib()->name) != 0)
        out.push_back(klass);
}
} // namespace

void FormerFieldNames::AddScriptClass(TorvicClass* script, TorvicClass* behaviourBase)
{
    std::set<const TorvicClass*> visited;
    for (const TorvicClass* klass = script; klass != nullptr && klass != behaviourBase; klass = klass->parent)
        AddFields(klass, "MonoBehaviour", visited);
}

// Files the names found on klass under recordType, which can be the name of a class derived from
// it, then recurses into the held records.
void FormerFieldNames::AddFields(const TorvicClass* klass, const std::string& recordType,
                                 std::set<const TorvicClass*>& visited)
{
    for (const TorvicField* field : klass->fields)
    {
        if (field->offset < 0)
            continue;
        for (const TorvicCustomAttribute& attribute : field->attributes)
        {
            if (!IsFormerNameAttribute(attribute.klass) || attribute.instance == nullptr)
                continue;
            const TorvicField* oldName = torvic_class_get_field_from_name(attribute.klass, "m_oldName");
            if (oldName == nullptr)
                continue;
            // The attribute is a managed object: the string reference is read straight from its
            // memory at the field's offset.
            const auto* text = *reinterpret_cast<TorvicString* const*>(
                reinterpret_cast<const unsigned char*>(attribute.instance) + oldName->offset);
            m_Names[{recordType, field->name}].push_back(Utf8Ascii(text));
        }
        std::vector<TorvicClass*> held;
        HeldClasses(torvic_class_from_type(field->type), held);
        for (TorvicClass* record : held)
        {
            // The set is shared by the whole walk and ends the recursion for a class that holds
            // itself, such as a node with a list of nodes.
            if (!visited.insert(record).second)
                continue;
            // Inherited fields are filed under the record's own name, because a lookup knows the
            // record's type and not the base that declares the field. The root class, which has no
            // parent, is not read.
            for (const TorvicClass* level = record; level != nullptr && level->parent != nullptr; level = level->parent)
                AddFields(level, record->name, visited);
        }
    }
}

const std::vector<std::string>* FormerFieldNames::Find(const char* recordType, const char* fieldName) const
{
    const auto found = m_Names.find({recordType, fieldName});
    return found != m_Names.end() ? &found->second : nullptr;
}
