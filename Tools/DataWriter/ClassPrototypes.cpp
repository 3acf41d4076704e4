#include "Tools/DataWriter/ClassPrototypes.h"

#include "Runtime/BaseClasses/Object.h"
#include "Runtime/BaseClasses/ObjectTransfer.h"
#include "Tools/DataWriter/SerializedFileWriter.h"

const ClassPrototype* ClassPrototypes::Find(const std::string& className, std::string& error)
{
    const RuntimeType* type = RuntimeType::FindTypeByName(className.c_str());
    if (type == nullptr)
    {
        error = "no such class \"" + className + "\"";
        return nullptr;
    }
    return Find(*type, error);
}

const ClassPrototype* ClassPrototypes::Find(const RuntimeType& type, std::string& error)
{
    const auto found = m_Prototypes.find(&type);
    if (found != m_Prototypes.end())
        return found->second.get();
    if (type.isAbstract || type.factory == nullptr)
    {
        error = std::string(type.className) + " is abstract";
        return nullptr;
    }
    Object* object = Object::Produce(nullptr, &type, kInstanceIDNone, kMemBaseObject, kCreateObjectDefault);
    if (object == nullptr)
    {
        error = std::string(type.className) + " cannot be created";
        return nullptr;
    }
    object->Reset();
    auto prototype = std::make_unique<ClassPrototype>();
    prototype->type = &type;
    BuildTypeTreeForObject(*object, prototype->tree, 0);
    if (const auto stored = m_StoredVersions.find(type.className); stored != m_StoredVersions.end())
        prototype->tree.Node(prototype->tree.Root()).m_Version = stored->second;
    const TransferTest::Bytes bytes = SerializedFileWriter::WriteObjectData(*object);
    prototype->defaults.assign(bytes.begin(), bytes.end());
    DestroySingleObject(object);
    return m_Prototypes.emplace(&type, std::move(prototype)).first->second.get();
}
