#pragma once
// Test-only: a module's field set out of range, then passed through every transfer kind that
// reads or visits it.
#include "Runtime/Serialize/Transfer/InMemoryTransfer.h"
#include "Runtime/Serialize/Transfer/ReferenceRemapTransfer.h"

#include <gtest/gtest.h>

// Owner holds the module as `module` under its own node. set puts a field out of range; check
// holds for the clamped value after a reference remap, after a write (which clamps once the
// field is out, so the stream holds the raw value), and after the binary and the checked read
// of that stream.
template <typename Owner, typename Module>
void ExpectEveryTransferClamps(const char* name, void (*set)(Module&), bool (*check)(const Module&))
{
    Owner remapped;
    set(remapped.module);
    ReferenceRemapTransfer remap(0, false);
    remap.Transfer("Base", remapped);
    EXPECT_TRUE(check(remapped.module)) << name << " remap";

    Owner written;
    set(written.module);
    const InMemoryTransfer::Bytes bytes = InMemoryTransfer::WriteStream(written);
    EXPECT_TRUE(check(written.module)) << name << " write";
    const TypeTree tree = InMemoryTransfer::BuildTree(written);
    Owner binary, checked;
    InMemoryTransfer::ReadStream(bytes, binary);
    InMemoryTransfer::ReadChecked(tree, bytes, checked);
    EXPECT_TRUE(check(binary.module)) << name << " binary";
    EXPECT_TRUE(check(checked.module)) << name << " checked";
}

// The curve clamps also run when only the type tree is built from the module.
template <typename Owner, typename Module>
void ExpectTypeTreeBuildClamps(const char* name, void (*set)(Module&), bool (*check)(const Module&))
{
    Owner built;
    set(built.module);
    InMemoryTransfer::BuildTree(built);
    EXPECT_TRUE(check(built.module)) << name << " type tree";
}
