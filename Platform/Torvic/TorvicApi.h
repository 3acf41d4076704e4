#pragma once
// The managed runtime's operations as the engine calls them. Every record pointer is owned by
// the runtime. A thread must be attached (torvic_thread_attach) before it touches managed
// objects; the thread that calls torvic_init is attached by it.
#include "Platform/Torvic/TorvicMetadata.h"
#include "Platform/Torvic/TorvicString.h"

#include <atomic>
#include <cstddef>
#include <cstdint>

struct TorvicDomain;
struct TorvicThread;

// ---- start-up ---------------------------------------------------------------------------
// Starts the collector, builds the images of every declared class and creates the single
// application domain; later calls return the same domain. Internal calls may be registered
// before it.
TorvicDomain* torvic_init(const char* rootDomainName, const char* configurationFile);
// The domain, created on first use.
TorvicDomain* torvic_domain_get();
bool torvic_is_initialized();
// Waits for the threads torvic_thread_start made, runs the finaliser of every object that still
// has one (reachable or not, as a domain unload does), then stops the runtime's own thread (the
// finaliser thread) and waits until it has ended. Whoever
// started the runtime calls it before the engine's memory manager shuts down. No finaliser runs
// after it, and the runtime does not start again; without a started runtime it does nothing.
void torvic_shutdown();

// ---- images -----------------------------------------------------------------------------
// The core library's file name.
inline constexpr const char kTorvicCorlib[] = "mscorlib.dll";
TorvicImage* torvic_get_corlib();
// By file name ("VorunEngine.CoreModule.dll"); a name without ".dll" or ".exe" is also tried
// with each of them appended. Null when no such image is loaded.
TorvicImage* torvic_image_loaded(const char* name);
// A new empty image for classes defined at run time; an existing image of that name is
// returned as it is.
TorvicImage* torvic_image_create(const char* fileName);

// ---- classes ----------------------------------------------------------------------------
// Top-level classes only; nested classes are reached through their declaring class.
TorvicClass* torvic_class_from_name(const TorvicImage* image, const char* namespaze, const char* name);
// Defines a class at run time (for classes that only need to exist, or are described by the
// caller through TorvicClassBuilder). Parent null means System.Object. The class is finished:
// fields and methods may still be added, virtual slots are inherited from the parent.
TorvicClass* torvic_class_define(TorvicImage* image, const char* namespaze, const char* name, TorvicClass* parent,
                                 uint32_t flags, TorvicClass* declaringType = nullptr);
// True for the class itself, its bases and, with checkInterfaces, every interface it implements.
bool torvic_class_is_subclass_of(const TorvicClass* klass, const TorvicClass* base, bool checkInterfaces);
// Hierarchy only, answered from the ancestor table.
bool torvic_class_has_parent(const TorvicClass* klass, const TorvicClass* base);
bool torvic_class_is_assignable_from(const TorvicClass* to, const TorvicClass* from);
bool torvic_class_implements(const TorvicClass* klass, const TorvicClass* interface);
TorvicClass* torvic_array_class_get(TorvicClass* elementClass, uint32_t rank);
// The class of an instance of a generic definition with the given arguments, created on first use.
// The generic parameters in the definition's fields, signatures and base become the arguments;
// the code is that of the declared instance with these arguments, where reference-type arguments
// may stand at its open positions, else the definition's.
TorvicClass* torvic_class_inflate(TorvicClass* genericDefinition, TorvicClass* const* arguments, size_t count);
TorvicField* torvic_class_get_field_from_name(const TorvicClass* klass, const char* name);
// One System.Type object per class, created on first request under the type-object lock.
TorvicObject* torvic_class_get_system_type(TorvicClass* klass);
// The runtime's System.Type objects as the inline class-from-type path reads them: their class
// (null until the first one is made) and the byte offset of the field that holds the class they
// stand for. Written once, before the first type object is handed out.
struct TorvicTypeObjectLayout
{
    std::atomic<TorvicClass*> klass;
    std::atomic<int32_t> classOffset;
};
extern TorvicTypeObjectLayout g_TorvicTypeObjectLayout;
// Objects of other classes (types made by managed code, other objects) take the checked path.
TorvicClass* torvic_class_from_system_type_checked(const TorvicObject* type);
// The class a runtime-made type object stands for; null for any other object, which
// torvic_class_from_system_type then checks.
inline TorvicClass* torvic_class_from_runtime_type_object(const TorvicObject* type)
{
    if (type == nullptr || type->klass != g_TorvicTypeObjectLayout.klass.load(std::memory_order_acquire))
        return nullptr;
    const int32_t offset = g_TorvicTypeObjectLayout.classOffset.load(std::memory_order_relaxed);
    return *reinterpret_cast<TorvicClass* const*>(reinterpret_cast<const unsigned char*>(type) + offset);
}
// Inline: every component query and typed internal call starts with it.
inline TorvicClass* torvic_class_from_system_type(const TorvicObject* type)
{
    if (TorvicClass* klass = torvic_class_from_runtime_type_object(type))
        return klass;
    return torvic_class_from_system_type_checked(type);
}
// Primitive element types map to the core library's classes.
TorvicClass* torvic_class_from_type(const TorvicType* type);
// Size of one element when values of the class are stored in an array; -1 when they cannot be.
int32_t torvic_class_array_element_size(const TorvicClass* klass);
bool torvic_class_has_attribute(const TorvicCustomAttributes& attributes, const TorvicClass* attributeClass);
// Runs the class's static constructor once; the thread that runs it sees the class as ready.
void torvic_class_init(TorvicClass* klass);
// A type's display name ("System.Int32", "VorunEngine.Vector3[]", "List`1"); owned by the runtime.
const char* torvic_type_get_name(const TorvicType* type);

// ---- methods ----------------------------------------------------------------------------
// The override that the object's class uses; interface methods through its interface table.
const TorvicMethod* torvic_object_get_virtual_method(const TorvicObject* object, const TorvicMethod* method);
// Calls the method. A managed exception thrown by it is caught here, stored in *exception and
// null is returned; without an exception *exception is null. A null method raises
// System.NullReferenceException, a null args for a method with parameters System.ArgumentException.
TorvicObject* torvic_runtime_invoke_api(const TorvicMethod* method, void* target, void** args,
                                        TorvicObject** exception);
// The same with the arguments given as objects: value-type parameters are unboxed first.
TorvicObject* torvic_runtime_invoke_array(const TorvicMethod* method, void* target, TorvicObject* const* args,
                                          int32_t count, TorvicObject** exception);

// ---- objects, strings, arrays -------------------------------------------------------------
// Zeroed instance, no constructor run. Null when the collector cannot allocate.
TorvicObject* torvic_object_new(TorvicClass* klass);
// A boxed copy of a value of a value-type class.
TorvicObject* torvic_value_box(TorvicClass* klass, const void* value);
inline void* torvic_object_unbox(TorvicObject* object)
{
    return reinterpret_cast<unsigned char*>(object) + kTorvicObjectHeaderSize;
}
// Elements zeroed. Null when the collector cannot allocate.
TorvicArray* torvic_array_new(TorvicClass* elementClass, uint64_t length);
TorvicArray* torvic_array_new_specific(TorvicClass* arrayClass, uint64_t length);
// Ill-formed UTF-8 becomes U+FFFD. Null text with a non-zero size gives null.
TorvicString* torvic_string_new_utf8(const char* text, size_t byteCount);
TorvicString* torvic_string_new_utf16(const char16_t* text, int32_t length);
TorvicString* torvic_string_empty();

// ---- exceptions -------------------------------------------------------------------------
// Unwinds to the nearest managed handler (inside compiled code, a TorvicManagedException). A
// System.Exception keeps the return addresses of this throw for its stack trace.
[[noreturn]] void torvic_raise_exception(TorvicObject* exception);
// A new exception object of the named class with the message (UTF-8; may be null).
TorvicObject* torvic_exception_from_name_msg(const TorvicImage* image, const char* namespaze, const char* name,
                                             const char* message);
TorvicObject* torvic_get_argument_null_exception(const char* parameterName);
TorvicObject* torvic_get_index_out_of_range_exception();
TorvicObject* torvic_get_null_reference_exception(const char* message);

// ---- stack traces -----------------------------------------------------------------------
// A managed frame: the registered method whose compiled code holds a return address, the
// address's offset into that code, and its source file and line where the debug information
// has them (file null and line 0 otherwise). File texts live as long as the process.
struct TorvicStackFrame
{
    const TorvicMethod* method;
    uint32_t nativeOffset;
    const char* file;
    int32_t line;
};
// The calling thread's native return addresses, innermost first (glibc backtrace); at most
// capacity. Cheap: nothing is resolved.
int32_t torvic_stack_capture(void** addresses, int32_t capacity);
// The managed frames among the addresses, innermost first: each is matched to the method whose
// compiled function, or whose call wrapper, holds it (symbols, files and lines through libdw);
// other code is left out, and a wrapper that called its own method's body adds no frame.
int32_t torvic_stack_resolve(void* const* addresses, int32_t count, TorvicStackFrame* frames, int32_t capacity);
// The runtime's text of managed frames, one line each, joined by "\n":
// "  at Namespace.Class:Method(Param, Param) [0x0001a] in file:line" (the offset into the
// compiled code), only "  at Namespace.Class:Method(Param, Param)" when the file is unknown;
// parameters by their simple class names.
TorvicString* torvic_stack_trace_text(const TorvicStackFrame* frames, int32_t count);

// ---- monitors ---------------------------------------------------------------------------
// Each object's re-entrant monitor lock, made on first use and kept for the life of the process.
// The object must not be null.
void torvic_monitor_enter(TorvicObject* object);
// Waits at most timeoutMilliseconds (-1: without limit; 0: not at all); true when entered.
bool torvic_monitor_try_enter(TorvicObject* object, int32_t timeoutMilliseconds);
// False, and nothing changes, when the calling thread does not hold the lock.
bool torvic_monitor_exit(TorvicObject* object);
bool torvic_monitor_is_entered(TorvicObject* object);

// ---- collector and handles ---------------------------------------------------------------
void torvic_gc_collect();
// Finalisers run on the runtime's finaliser thread; this waits until it has run every
// finaliser of objects the collections so far found dead.
void torvic_gc_wait_for_pending_finalizers();
int64_t torvic_gc_get_heap_size();
// Bytes the collector has handed out since the process started; it never goes down.
int64_t torvic_gc_get_total_bytes();
// The object's finaliser will not run (System.GC.SuppressFinalize).
void torvic_gc_suppress_finalize(TorvicObject* object);
// Strong handle: the object stays alive until the handle is freed. Objects never move, so every
// strong handle pins. 0 when the handle table is full.
uint32_t torvic_gchandle_new(TorvicObject* object, bool pinned);
// Weak handle: does not keep the object; its target reads null once the object is found
// unreachable (before its finaliser runs: resurrection is not tracked).
uint32_t torvic_gchandle_new_weakref(TorvicObject* object, bool trackResurrection);
TorvicObject* torvic_gchandle_get_target(uint32_t handle);
void torvic_gchandle_free(uint32_t handle);

// ---- reachability walk ------------------------------------------------------------------
struct TorvicLivenessState;
using TorvicLivenessReport = void (*)(TorvicObject** objects, int32_t count, void* userData);
using TorvicWorldCallback = void (*)();
// Collection stays off from Begin to End; stopWorld runs at Begin, startWorld at End (either
// may be null). Reachable objects whose class derives from the filter (all objects for a null
// filter) are reported in batches of at most maxBatch, each object once per walk; each walk
// call reports everything it reached before it returns, so the caller may act on it at once.
TorvicLivenessState* torvic_liveness_begin(TorvicClass* filter, int32_t maxBatch, TorvicLivenessReport report,
                                           void* userData, TorvicWorldCallback stopWorld,
                                           TorvicWorldCallback startWorld);
void torvic_liveness_from_root(TorvicObject* root, TorvicLivenessState* state);
// Every object reachable from a static field of any class.
void torvic_liveness_from_statics(TorvicLivenessState* state);
// Lets the world run and frees the state.
void torvic_liveness_end(TorvicLivenessState* state);

// ---- threads ----------------------------------------------------------------------------
TorvicThread* torvic_thread_current();
// Attaching twice returns the existing record.
TorvicThread* torvic_thread_attach(TorvicDomain* domain);
void torvic_thread_detach(TorvicThread* thread);
// Runs body(context) on a new thread attached to the runtime's domain. torvic_shutdown waits for
// every such thread that has not ended, so none outlives the runtime.
void torvic_thread_start(void (*body)(void*), void* context);

// ---- internal calls ---------------------------------------------------------------------
// Registers under the exact name; a later registration of the name replaces the function for the
// callers that resolve it afterwards.
void torvic_add_internal_call(const char* name, const void* function);
// Registers the function under the exact name (null removes the name) and stores what each bound
// slot's signature now resolves to in the slots it concerns; returns what the name held before
// (null for nothing). For stand-ins that must reach callers already bound, and their undoing.
const void* torvic_replace_internal_call(const char* name, const void* function);
// The exact signature first, then the text before its first '('; null when neither is registered.
const void* torvic_resolve_icall(const char* signature);
// Resolves as torvic_resolve_icall and, when found, stores the function in the caller's slot with
// store(slot, function); the slot is kept, for torvic_replace_internal_call to store into. The
// slot lives for the process.
const void* torvic_bind_icall(const char* signature, void* slot, void (*store)(void* slot, const void* function));
