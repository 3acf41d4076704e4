/*
 * Links class declarations into a list as they are constructed, newest first, and hands out its
 * head for walking through next. The list holds the declarations' own addresses, so each must
 * outlive its use.
 */
#include "Platform/Torvic/TorvicInternal.h"

namespace
{
// Constant-initialised, so declarations in any file may register during static initialisation.
constinit const TorvicClassDeclaration* g_Declarations = nullptr;
} // namespace

// The parent slot is dropped when it is the void placeholder, meaning no parent slot was given, or
// when inflateParent supplies the parent instead.
TorvicClassDeclaration::TorvicClassDeclaration(const char* assembly_, const char* namespaze_, const char* name_,
                                               uint32_t flags_, TorvicClass** slot_, TorvicClass** parentSlot_,
                                               int32_t instanceSize_, bool valueType_, void (*describe_)(TorvicClass*),
                                               TorvicClass* (*inflateParent_)())
    : assembly(assembly_), namespaze(namespaze_), name(name_), flags(flags_), slot(slot_),
      parentSlot(parentSlot_ == &g_TorvicClass<void> || inflateParent_ != nullptr ? nullptr : parentSlot_),
      inflateParent(inflateParent_), instanceSize(instanceSize_), valueType(valueType_), describe(describe_),
      next(g_Declarations)
{
    g_Declarations = this;
}

const TorvicClassDeclaration* TorvicDeclarationList() { return g_Declarations; }
