#pragma once
// Base of objects with identity (handlers, open files): copying one is a compile error.
class NonCopyable
{
  protected:
    NonCopyable() = default;
    ~NonCopyable() = default;

  public:
    NonCopyable(const NonCopyable&) = delete;
    NonCopyable& operator=(const NonCopyable&) = delete;
};
