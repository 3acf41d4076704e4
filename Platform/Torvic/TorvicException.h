#pragma once
// How a managed exception travels through compiled code: a C++ exception of this type holds
// the exception object through a strong handle (the C++ exception's own memory is not scanned
// by the collector). Compiled code catches it where the managed code has a handler; the
// runtime's invoke catches it at the native-to-managed boundary.
#include "Platform/Torvic/TorvicApi.h"

class TorvicManagedException
{
  public:
    explicit TorvicManagedException(TorvicObject* exception);
    TorvicManagedException(const TorvicManagedException& other);
    TorvicManagedException& operator=(const TorvicManagedException&) = delete;
    ~TorvicManagedException();

    TorvicObject* GetObject() const { return torvic_gchandle_get_target(m_Handle); }
    // Whether a managed handler for the class (or a base of it) catches this exception.
    bool IsInstanceOf(const TorvicClass* klass) const;

  private:
    uint32_t m_Handle;
};
