#include "Runtime/Serialize/Transfer/ScriptTransfer.h"

#include "Runtime/Scripting/GCHandle/ScriptingTypes.h"
#include "Runtime/Serialize/Transfer/InMemoryTransfer.h"

#include <gtest/gtest.h>

namespace
{
// A script object's native part; the managed part is one int the test back-ends move.
struct ScriptHolder
{
    int32_t native = 0;
    int32_t managed = 0;
    static const char* GetTypeString() { return "MonoBehaviour"; }
    // The test back-ends know the "managed object" is this int.
    ScriptingObjectPtr ManagedPart() { return reinterpret_cast<ScriptingObjectPtr>(&managed); }
    template <typename T> void Transfer(T& transfer)
    {
        transfer.Transfer("native", native);
        if constexpr (std::is_same_v<T, TypeTreeCheckedRead>)
            TransferScriptingObject("Player", transfer, ManagedPart(), nullptr, nullptr);
        else
            TransferScriptingObject(transfer, ManagedPart(), nullptr, nullptr);
    }
};

template <typename Kind>
void MoveManaged(Kind& transfer, ScriptingObjectPtr instance, ScriptingClassPtr, const MonoScriptCache*)
{
    transfer.Transfer("m_Speed", *reinterpret_cast<int32_t*>(instance));
}
const char* g_CheckedClassName = nullptr;
void ReadManagedChecked(const char* className, TypeTreeCheckedRead& transfer, ScriptingObjectPtr instance,
                        ScriptingClassPtr, const MonoScriptCache*)
{
    g_CheckedClassName = className;
    transfer.Transfer("m_Speed", *reinterpret_cast<int32_t*>(instance));
}
} // namespace

TEST(ScriptTransfer, WithoutBackendsScriptObjectsHaveNoManagedFields)
{
    SetScriptTransferBackendProvider(ScriptTransferBackends{});
    CreateScriptTransferBackends();
    ScriptHolder holder{4, 9};
    EXPECT_EQ(InMemoryTransfer::WriteStream(holder).size(), 4u);
    EXPECT_EQ(InMemoryTransfer::BuildTree(holder).GetNodeCount(), 2u);
}

TEST(ScriptTransfer, InstalledBackendsTransferTheManagedFields)
{
    ScriptTransferBackends backends;
    backends.write = &MoveManaged<BinaryStreamWrite>;
    backends.read = &MoveManaged<BinaryStreamRead>;
    backends.buildTypeTree = &MoveManaged<TypeTreeBuilder>;
    backends.checkedRead = &ReadManagedChecked;
    SetScriptTransferBackendProvider(backends);
    // Nothing changes until the script manager's load sequence creates them.
    ScriptHolder holder{4, 9};
    EXPECT_EQ(InMemoryTransfer::WriteStream(holder).size(), 4u);
    CreateScriptTransferBackends();

    const InMemoryTransfer::Bytes bytes = InMemoryTransfer::WriteStream(holder);
    EXPECT_EQ(bytes.size(), 8u);
    const TypeTree tree = InMemoryTransfer::BuildTree(holder);
    ASSERT_EQ(tree.GetNodeCount(), 3u);
    EXPECT_STREQ(tree.Root().LastChild().GetName(), "m_Speed");
    ScriptHolder streamed, checked;
    InMemoryTransfer::ReadStream(bytes, streamed);
    EXPECT_EQ(streamed.managed, 9);
    InMemoryTransfer::ReadChecked(tree, bytes, checked);
    EXPECT_EQ(checked.managed, 9);
    EXPECT_STREQ(g_CheckedClassName, "Player");

    SetScriptTransferBackendProvider(ScriptTransferBackends{});
    CreateScriptTransferBackends();
}
