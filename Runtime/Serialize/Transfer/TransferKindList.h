#pragma once
// The one list of the five transfer kinds, in the order of Object's TransferFields slots, each
// with the name of its script back-end (ScriptTransferBackends). KIND(Kind, backend, ...) expands
// once per kind, with the list's extra arguments; GAP expands between the type-tree builder and
// the checked reader, where Object keeps a reserved slot. A macro, not a .def file, because
// other macros expand it.
#define VORUN_TRANSFER_KINDS_WITH_GAP(KIND, GAP, ...)                                                                  \
    KIND(BinaryStreamWrite, write, __VA_ARGS__)                                                                        \
    KIND(BinaryStreamRead, read, __VA_ARGS__)                                                                          \
    KIND(ReferenceRemapTransfer, remap, __VA_ARGS__)                                                                   \
    KIND(TypeTreeBuilder, buildTypeTree, __VA_ARGS__)                                                                  \
    GAP KIND(TypeTreeCheckedRead, checkedRead, __VA_ARGS__)
#define VORUN_TRANSFER_KINDS(KIND, ...) VORUN_TRANSFER_KINDS_WITH_GAP(KIND, , __VA_ARGS__)

#define VORUN_DECLARE_TRANSFER_KIND_CLASS(Kind, ...) class Kind;
VORUN_TRANSFER_KINDS(VORUN_DECLARE_TRANSFER_KIND_CLASS)
#undef VORUN_DECLARE_TRANSFER_KIND_CLASS

#define VORUN_COUNT_TRANSFER_KIND(...) +1
constexpr int kTransferKindCount = 0 VORUN_TRANSFER_KINDS(VORUN_COUNT_TRANSFER_KIND);
#undef VORUN_COUNT_TRANSFER_KIND
static_assert(kTransferKindCount == 5, "a new transfer kind needs its slot in Object and its script back-end");
