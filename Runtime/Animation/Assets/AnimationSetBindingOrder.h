#pragma once
// When two clips' bindings are one slot of a set, the hash that groups them, and the order in
// which a set's slots are laid out. Main thread: script references are resolved.
#include "Runtime/Animation/GenericBinding.h"

#include <cstdint>

constexpr int32_t kTransformClassID = 4;
constexpr int32_t kAnimatorClassID = 95;
// An animator parameter curve's custom binding.
constexpr uint8_t kAnimatorParameterBinding = 8;

bool IsRotationAttribute(uint32_t attribute);
bool SameSetBinding(const GenericBinding& a, const GenericBinding& b);
uint32_t SetBindingHash(const GenericBinding& binding);

// 2 constant in every clip that has it, 3 varying; 0 not seen yet.
enum SetBindingState : int32_t
{
    kBindingUnseen = 0,
    kBindingConstant = 2,
    kBindingVarying = 3,
};
// Varying before constant, transforms before the others, then by attribute group and path (for
// transforms) or by class, kind and path (for the others).
bool SetBindingPrecedes(const GenericBinding& a, int32_t stateA, const GenericBinding& b, int32_t stateB);
