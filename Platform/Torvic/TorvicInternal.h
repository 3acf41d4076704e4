#pragma once
// Runtime-private helpers shared by the runtime's source files.
#include "Platform/Torvic/TorvicClassBuilder.h"

#include <mutex>
#include <string>
#include <vector>

// Guards the creation of metadata (images, classes defined at run time, array classes, generic
// instances); lookups of finished records take no lock where a record caches its answer.
std::recursive_mutex& TorvicMetadataMutex();
void TorvicEnsureClassDescribed(TorvicClass* klass);
// Describes the declared classes of the definition's image that carry its namespace and name:
// its declared instances register themselves so, and are found before an instance is inflated.
void TorvicDescribeDeclaredInstances(TorvicClass* definition);

// Every class declared with TORVIC_CLASS, most recent first.
const TorvicClassDeclaration* TorvicDeclarationList();

// A class record with its names, image and parent set; described later (or at once for classes
// defined at run time).
TorvicClass* TorvicNewClassRecord(TorvicImage* image, const char* namespaze, const char* name, TorvicClass* parent,
                                  uint32_t flags);
// Inherits the parent's tables; run before a class's own members are added.
void TorvicBeginClass(TorvicClass* klass);
// Maps interface methods to their implementations and derives the finaliser flag.
void TorvicEndClass(TorvicClass* klass);
void TorvicAddClassToImage(TorvicClass* klass);

// Allocation on the collector; the object is zeroed and its class set.
TorvicObject* TorvicAllocate(TorvicClass* klass, size_t size);
// An object the collector scans but never frees (type objects, attribute instances).
TorvicObject* TorvicAllocateUncollectable(TorvicClass* klass);
void TorvicCollectorInitialize();
// Returns once the finaliser thread that initialisation started has attached to the domain: from
// then on it touches the engine's memory only to run finalisers. Called without the images' lock,
// which the thread's attach takes.
void TorvicWaitForFinalizerThread();
// UTF-8 of a managed string (lone surrogates become U+FFFD); "" for null.
std::string TorvicStringToUtf8(const TorvicString* string);
// A copy of text that lives as long as the process.
const char* TorvicInternString(const char* text);

// Calls fn for every class of every image.
void TorvicForEachClass(void (*fn)(TorvicClass* klass, void* userData), void* userData);
// The images in the order they were made (the loaded assemblies).
std::vector<TorvicImage*> TorvicLoadedImages();

// The invoker of methods without a body: raises System.MissingMethodException.
TorvicObject* TorvicInvokeAbstract(const TorvicMethod* method, void* target, void** args);

// The core library's classes the runtime itself works with, found by namespace and name among
// the classes declared for "mscorlib.dll": torvic_init binds each declared class record as soon
// as it exists, before any class is described. Null until then.
struct TorvicCoreClasses
{
    TorvicClass* object;
    TorvicClass* string;
    TorvicClass* type;
    TorvicClass* valueType;
    TorvicClass* enumBase;
    TorvicClass* array;
    TorvicClass* exception;
    TorvicClass* intPtr;
    TorvicClass* voidType;
};
const TorvicCoreClasses& TorvicCore();
// Keeps the class if it is one of the core classes or primitives; other classes are ignored.
void TorvicBindCoreClass(TorvicClass* klass);
// Primitive classes, System.String and System.Object by element-type code (null when the code
// has none).
TorvicClass* TorvicPrimitiveClass(TorvicElementType code);
// Byte offset of an instance field of a core class that the runtime reads or writes itself
// (System.Type's "_impl", System.Exception's "_message"); the field must exist.
int32_t TorvicCoreFieldOffset(TorvicClass* klass, const char* name);
// The field at a byte offset of an object (header included).
template <class T> T& TorvicFieldAt(const TorvicObject* object, int32_t offset)
{
    return *reinterpret_cast<T*>(reinterpret_cast<unsigned char*>(const_cast<TorvicObject*>(object)) + offset);
}
