#include "Runtime/BaseClasses/ClassRegistration.h"

TypeRegistrationRecord ClassRegistration::MakeRecord(RuntimeType* destination, const RuntimeType* base,
                                                     RuntimeType::Factory factory, const char* className,
                                                     const char* classNamespace, const char* module,
                                                     PersistentTypeID id, int32_t size, uint32_t flags)
{
    TypeRegistrationRecord record;
    record.destination = destination;
    record.type.base = base;
    record.type.factory = factory;
    record.type.className = className;
    record.type.classNamespace = classNamespace;
    record.type.module = module;
    record.type.persistentTypeID = id;
    record.type.size = size;
    record.type.isAbstract = (flags & kClassAbstract) != 0;
    record.type.isSealed = (flags & kClassSealed) != 0;
    return record;
}
