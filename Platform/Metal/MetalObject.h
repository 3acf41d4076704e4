#pragma once
// The reference-counted object model under the Metal stand-in. Every Metal object derives from
// MetalObject; MetalRef is the strong reference that retains and releases it, and null is nil.
// `new...` and `alloc`-style factories hand back +1 references (MetalRef::Adopt); getters hand back
// borrowed pointers. MetalAutoreleasePool is a scope: objects autoreleased inside it are released
// when the innermost pool of the thread drains. MetalMessage sends a message that does nothing to
// nil (the answer is the result type's zero), as the platform's runtime does.
#include <atomic>
#include <cstdint>
#include <type_traits>
#include <utility>

class MetalObject
{
  public:
    MetalObject();
    MetalObject(const MetalObject&) = delete;
    MetalObject& operator=(const MetalObject&) = delete;

    void retain() { m_RetainCount.fetch_add(1, std::memory_order_relaxed); }
    // Destroys the object when the last reference goes.
    void release();
    int32_t retainCount() const { return m_RetainCount.load(std::memory_order_acquire); }

    // Number of Metal objects alive in the process (tests check that teardown frees everything).
    static int64_t LiveObjectCount();

  protected:
    virtual ~MetalObject();

  private:
    std::atomic<int32_t> m_RetainCount{1};
};

template <typename T> class MetalRef
{
  public:
    MetalRef() = default;
    MetalRef(std::nullptr_t) {}
    // Retains the object.
    explicit MetalRef(T* object) : m_Object(object)
    {
        if (m_Object != nullptr)
            m_Object->retain();
    }
    MetalRef(const MetalRef& other) : MetalRef(other.m_Object) {}
    MetalRef(MetalRef&& other) noexcept : m_Object(std::exchange(other.m_Object, nullptr)) {}
    template <typename U, typename = std::enable_if_t<std::is_convertible_v<U*, T*>>>
    MetalRef(const MetalRef<U>& other) : MetalRef(static_cast<T*>(other.get()))
    {
    }
    ~MetalRef() { reset(); }

    MetalRef& operator=(const MetalRef& other)
    {
        MetalRef copy(other);
        std::swap(m_Object, copy.m_Object);
        return *this;
    }
    MetalRef& operator=(MetalRef&& other) noexcept
    {
        if (this != &other)
        {
            reset();
            m_Object = std::exchange(other.m_Object, nullptr);
        }
        return *this;
    }
    MetalRef& operator=(std::nullptr_t)
    {
        reset();
        return *this;
    }

    // Takes over a +1 reference without retaining.
    static MetalRef Adopt(T* object)
    {
        MetalRef ref;
        ref.m_Object = object;
        return ref;
    }
    // Gives up the reference without releasing (the caller owns +1).
    T* Detach() { return std::exchange(m_Object, nullptr); }

    void reset()
    {
        if (m_Object != nullptr)
            std::exchange(m_Object, nullptr)->release();
    }

    T* get() const { return m_Object; }
    T* operator->() const { return m_Object; }
    T& operator*() const { return *m_Object; }
    explicit operator bool() const { return m_Object != nullptr; }
    bool operator==(const MetalRef& other) const { return m_Object == other.m_Object; }
    bool operator==(const T* other) const { return m_Object == other; }

  private:
    T* m_Object = nullptr;
};

template <typename T, typename... Args> MetalRef<T> MetalNew(Args&&... args)
{
    return MetalRef<T>::Adopt(new T(std::forward<Args>(args)...));
}

// Sends `method` to `object`; nil answers the zero of the result type and runs nothing.
template <typename T, typename C, typename R, typename... P, typename... A>
R MetalMessage(T* object, R (C::*method)(P...), A&&... arguments)
{
    if (object == nullptr)
        return R();
    return (object->*method)(std::forward<A>(arguments)...);
}
template <typename T, typename C, typename R, typename... P, typename... A>
R MetalMessage(const MetalRef<T>& object, R (C::*method)(P...), A&&... arguments)
{
    return MetalMessage(object.get(), method, std::forward<A>(arguments)...);
}

// A scope of the thread's autorelease pool stack: objects autoreleased while it is the innermost
// pool are released once each when it ends. Pools nest; they are per thread.
class MetalAutoreleasePool
{
  public:
    MetalAutoreleasePool();
    ~MetalAutoreleasePool();
    MetalAutoreleasePool(const MetalAutoreleasePool&) = delete;
    MetalAutoreleasePool& operator=(const MetalAutoreleasePool&) = delete;

    // Objects waiting in the innermost pool of this thread (0 without a pool).
    static int32_t PendingInInnermostPool();
};
// The same pool as two calls, for callers that cannot hold a scope: each push is matched by one
// pop on the same thread.
void MetalAutoreleasePoolPush();
void MetalAutoreleasePoolPop();

// Hands one reference of the object to the innermost pool of this thread. Without a pool the
// object waits in the thread's outermost pool, drained when the thread ends.
void MetalAutoreleaseObject(MetalObject* object);
template <typename T> T* MetalAutorelease(T* object)
{
    MetalAutoreleaseObject(object);
    return object;
}
// Returns a retained-and-autoreleased copy of a strong reference's object (nil for nil).
template <typename T> T* MetalRetainAutorelease(const MetalRef<T>& ref)
{
    if (!ref)
        return nullptr;
    ref->retain();
    return MetalAutorelease(ref.get());
}
