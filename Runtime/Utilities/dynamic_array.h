#pragma once
// The container lives with the allocator, whose own structures are built on it; code above the
// allocator keeps including it from here.
#include "Runtime/Allocator/dynamic_array.h"
