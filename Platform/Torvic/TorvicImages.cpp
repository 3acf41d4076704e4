// Images and the building of classes from their declarations.
#include "Platform/Torvic/TorvicInternal.h"

#include <cstring>
#include <string>
#include <unordered_map>
#include <unordered_set>

namespace
{
// Pairs an image with its name lookup, which is kept out of the TorvicImage record itself.
struct ImageIndex
{
    TorvicImage* image;
    // "namespace\0name" of top-level classes.
    std::unordered_map<std::string, TorvicClass*> topLevel;
};

// State shared by the functions below. The mutex is recursive because locked functions call one
// another: torvic_init holds it while BuildDeclaredClasses calls torvic_image_create, which takes
// it again.
struct Images
{
    std::recursive_mutex mutex;
    std::vector<ImageIndex*> images;
    std::unordered_set<const TorvicClass*> described;
    bool initialized = false;
    TorvicImage* corlib = nullptr;
};

// Allocated once and never deleted, so the state remains usable while static objects are being
// destroyed at exit.
Images& GetImages()
{
    static Images* images = new Images();
    return *images;
}

// The zero byte keeps the two parts apart: "A" with "BC" and "AB" with "C" would otherwise give
// the same key. A null namespace counts as the empty one; name must not be null.
std::string ClassKey(const char* namespaze, const char* name)
{
    std::string key(namespaze == nullptr ? "" : namespaze);
    key.push_back('\0');
    key.append(name);
    return key;
}

// Takes no lock; callers hold the images' mutex. The comparison is exact, so the file ending has
// to be part of the name.
ImageIndex* FindIndex(const char* fileName)
{
    for (ImageIndex* index : GetImages().images)
        if (std::strcmp(index->image->name, fileName) == 0)
            return index;
    return nullptr;
}

ImageIndex* FindIndex(const TorvicImage* image)
{
    for (ImageIndex* index : GetImages().images)
        if (index->image == image)
            return index;
    return nullptr;
}

void EnsureDescribed(TorvicClass* klass);

// Fills in one declared class, at most once. The class is marked before any work starts, so a
// request that comes back to it while its members are being described returns at once instead of
// recursing without end.
void Describe(TorvicClass* klass)
{
    Images& images = GetImages();
    if (!images.described.insert(klass).second)
        return;
    // Every declared class has its record by now, so the instance's definition and arguments do.
    if (klass->declaration->inflateParent != nullptr)
        klass->parent = klass->declaration->inflateParent();
    // The parent has to be finished first, because TorvicBeginClass copies down its tables.
    if (klass->parent != nullptr)
        EnsureDescribed(klass->parent);
    TorvicBeginClass(klass);
    klass->declaration->describe(klass);
    TorvicEndClass(klass);
}

// Classes without a declaration, such as those made by torvic_class_define, have nothing to run
// here.
void EnsureDescribed(TorvicClass* klass)
{
    if (klass->declaration != nullptr)
        Describe(klass);
}

// Works in separate passes because declarations refer to each other: all records exist before
// parents are linked, and all parents are linked before any class is described. The caller holds
// the mutex.
void BuildDeclaredClasses()
{
    Images& images = GetImages();
    std::vector<const TorvicClassDeclaration*> declarations;
    for (const TorvicClassDeclaration* d = TorvicDeclarationList(); d != nullptr; d = d->next)
        declarations.push_back(d);
    // Registration runs in reverse; metadata order is declaration order.
    std::vector<const TorvicClassDeclaration*> ordered(declarations.rbegin(), declarations.rend());
    for (const TorvicClassDeclaration* d : ordered)
    {
        TorvicImage* image = torvic_image_create(d->assembly);
        // The parent is left null for now, since its own record may not have been made yet.
        TorvicClass* klass = TorvicNewClassRecord(image, d->namespaze, d->name, nullptr, d->flags);
        klass->declaration = d;
        klass->instanceSize = d->instanceSize;
        klass->valueType = d->valueType;
        *d->slot = klass;
        TorvicBindCoreClass(klass);
    }
    for (const TorvicClassDeclaration* d : ordered)
        (*d->slot)->parent = d->parentSlot != nullptr ? *d->parentSlot : nullptr;
    // The bare header type stands for System.Object in signatures.
    g_TorvicClass<TorvicObject> = TorvicCore().object;
    for (const TorvicClassDeclaration* d : ordered)
        Describe(*d->slot);
    // Comes after describing because TorvicAddClassToImage reads genericDefinition, which a
    // declaration's body sets. Any earlier, an instance such as Box`1 over int32_t could take its
    // definition's place in the name lookup.
    for (const TorvicClassDeclaration* d : ordered)
        TorvicAddClassToImage(*d->slot);
    images.corlib = torvic_image_loaded(kTorvicCorlib);
}
} // namespace

std::recursive_mutex& TorvicMetadataMutex() { return GetImages().mutex; }

void TorvicEnsureClassDescribed(TorvicClass* klass)
{
    std::lock_guard lock(GetImages().mutex);
    EnsureDescribed(klass);
}

void TorvicDescribeDeclaredInstances(TorvicClass* definition)
{
    std::lock_guard lock(GetImages().mutex);
    for (const TorvicClassDeclaration* d = TorvicDeclarationList(); d != nullptr; d = d->next)
    {
        // The slot is null until the class's record has been made, so such declarations are passed
        // over.
        TorvicClass* klass = *d->slot;
        if (klass != nullptr && klass != definition && klass->image == definition->image &&
            std::strcmp(d->name, definition->name) == 0 && std::strcmp(d->namespaze, definition->namespaze) == 0)
            EnsureDescribed(klass);
    }
}

// Returns the existing image when the file name is known, so all declarations for one assembly
// share one. The image keeps the full name, and the assembly name drops the ending: "Tests.dll"
// becomes "Tests".
TorvicImage* torvic_image_create(const char* fileName)
{
    Images& images = GetImages();
    std::lock_guard lock(images.mutex);
    if (ImageIndex* index = FindIndex(fileName))
        return index->image;
    TorvicImage* image = new TorvicImage();
    image->name = TorvicInternString(fileName);
    std::string assembly(fileName);
    const size_t dot = assembly.rfind('.');
    if (dot != std::string::npos && (assembly.compare(dot, 4, ".dll") == 0 || assembly.compare(dot, 4, ".exe") == 0))
        assembly.resize(dot);
    image->assemblyName = TorvicInternString(assembly.c_str());
    images.images.push_back(new ImageIndex{image, {}});
    return image;
}

void TorvicAddClassToImage(TorvicClass* klass)
{
    std::lock_guard lock(GetImages().mutex);
    ImageIndex* index = FindIndex(klass->image);
    klass->image->classes.push_back(klass);
    // Nested classes, arrays and generic instances are listed in the image but cannot be found by
    // name, so looking up "Box`1" gives the definition. If a key is already present, emplace keeps
    // the first class.
    if (klass->declaringType == nullptr && klass->rank == 0 && klass->genericDefinition == nullptr)
        index->topLevel.emplace(ClassKey(klass->namespaze, klass->name), klass);
}

// Copies the list under the lock and calls fn after releasing it, so fn may create classes without
// disturbing the loop. Classes added meanwhile are not visited.
void TorvicForEachClass(void (*fn)(TorvicClass* klass, void* userData), void* userData)
{
    std::vector<TorvicClass*> classes;
    {
        std::lock_guard lock(GetImages().mutex);
        for (ImageIndex* index : GetImages().images)
            classes.insert(classes.end(), index->image->classes.begin(), index->image->classes.end());
    }
    for (TorvicClass* klass : classes)
        fn(klass, userData);
}

std::vector<TorvicImage*> TorvicLoadedImages()
{
    std::lock_guard lock(GetImages().mutex);
    std::vector<TorvicImage*> loaded;
    for (ImageIndex* index : GetImages().images)
        loaded.push_back(index->image);
    return loaded;
}

// Tries the name as given, then, if it has no ending, with ".dll" before ".exe": "mscorlib" finds
// "mscorlib.dll". A name that already has an ending gets no second try.
TorvicImage* torvic_image_loaded(const char* name)
{
    if (name == nullptr)
        return nullptr;
    Images& images = GetImages();
    std::lock_guard lock(images.mutex);
    if (ImageIndex* index = FindIndex(name))
        return index->image;
    const size_t length = std::strlen(name);
    const bool hasEnding =
        length > 4 && (std::strcmp(name + length - 4, ".dll") == 0 || std::strcmp(name + length - 4, ".exe") == 0);
    if (hasEnding)
        return nullptr;
    for (const char* ending : {".dll", ".exe"})
        if (ImageIndex* index = FindIndex((std::string(name) + ending).c_str()))
            return index->image;
    return nullptr;
}

TorvicImage* torvic_get_corlib() { return GetImages().corlib; }

TorvicClass* torvic_class_from_name(const TorvicImage* image, const char* namespaze, const char* name)
{
    if (image == nullptr || name == nullptr)
        return nullptr;
    Images& images = GetImages();
    std::lock_guard lock(images.mutex);
    ImageIndex* index = FindIndex(image);
    if (index == nullptr)
        return nullptr;
    auto it = index->topLevel.find(ClassKey(namespaze, name));
    return it == index->topLevel.end() ? nullptr : it->second;
}

// Returns a class of that name if there is one, in which case the parent and flags passed in are
// ignored. Top-level classes are matched by namespace and name, nested ones by name within their
// declaring type.
TorvicClass* torvic_class_define(TorvicImage* image, const char* namespaze, const char* name, TorvicClass* parent,
                                 uint32_t flags, TorvicClass* declaringType)
{
    Images& images = GetImages();
    std::lock_guard lock(images.mutex);
    if (declaringType == nullptr)
    {
        if (TorvicClass* existing = torvic_class_from_name(image, namespaze, name))
            return existing;
    }
    else
    {
        for (TorvicClass* nested : declaringType->nestedTypes)
            if (std::strcmp(nested->name, name) == 0)
                return nested;
    }
    // Interfaces may stay without a parent and then get the bare header size; other classes fall
    // back to System.Object.
    if (parent == nullptr && (flags & kTorvicTypeInterface) == 0)
        parent = TorvicCore().object;
    TorvicClass* klass = TorvicNewClassRecord(image, namespaze, name, parent, flags);
    klass->instanceSize = parent != nullptr ? parent->instanceSize : static_cast<int32_t>(kTorvicObjectHeaderSize);
    klass->valueType = parent != nullptr && parent->valueType;
    TorvicBeginClass(klass);
    if (declaringType != nullptr)
    {
        klass->declaringType = declaringType;
        declaringType->nestedTypes.push_back(klass);
    }
    TorvicEndClass(klass);
    TorvicAddClassToImage(klass);
    // Marked as described because the class is already complete and has no declaration to run.
    images.described.insert(klass);
    return klass;
}

bool torvic_is_initialized() { return GetImages().initialized; }

struct TorvicDomain
{
    const char* name;
};

// Starts the runtime if nothing has done so yet; otherwise the name passed here has no effect.
TorvicDomain* torvic_domain_get() { return torvic_init("TORVIC Root Domain", nullptr); }

// The first call does the work under the lock, so a second thread waits and then receives the same
// domain. The second argument is not used, and a null name becomes an empty one.
TorvicDomain* torvic_init(const char* rootDomainName, const char*)
{
    static TorvicDomain* domain = nullptr;
    Images& images = GetImages();
    {
        std::lock_guard lock(images.mutex);
        if (domain != nullptr)
            return domain;
        TorvicCollectorInitialize();
        BuildDeclaredClasses();
        domain = new TorvicDomain{TorvicInternString(rootDomainName != nullptr ? rootDomainName : "")};
        images.initialized = true;
        torvic_thread_attach(domain);
    }
    // A runtime that is never shut down then leaves no thread allocating under the memory
    // manager's shutdown.
    TorvicWaitForFinalizerThread();
    return domain;
}
