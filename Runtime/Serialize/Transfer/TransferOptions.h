#pragma once
// Option bits every transfer kind carries (the options word of a transfer) and the meta flags
// that transfer code gives its fields (stored in type-tree nodes).
#include <cstdint>

enum TransferOptions : uint32_t
{
    // Object references are file-local (file index, local id) pairs that are converted.
    kTransferOptionFileData = 0x1,
    // The type-tree builder leaves fields with kTransferMetaIgnoreInIndex out of the index count.
    kTransferOptionIndexSkipsIgnored = 0x20,
    // Script serialization callbacks (OnBeforeSerialize, OnAfterDeserialize) are not invoked.
    kTransferOptionSkipSerializationCallbacks = 0x80,
    // Set by every read of a serialized file.
    kTransferOptionSerializedFileRead = 0x100,
    // Stored data is big-endian.
    kTransferOptionSwapEndian = 0x200,
    // A serialized file builds the current layout to compare it with a stored one.
    kTransferOptionCompareLayout = 0x2000,
    // The links between a game object and its components are left out.
    kTransferOptionOmitComponentLinks = 0x4000,
    // The read runs on a loading thread on behalf of the persistent manager.
    kTransferOptionThreaded = 0x800000,
    // The file is a built-in resource file.
    kTransferOptionBuiltinResourceFile = 0x1000000,
    // The in-memory read of object cloning.
    kTransferOptionCloneRead = 0x10000000,
};

enum TransferMetaFlag : uint32_t
{
    kTransferMetaNone = 0,
    kTransferMetaHideInEditor = 0x1,
    kTransferMetaNotEditable = 0x10,
    // A strong object reference: followed when the referenced objects are collected.
    kTransferMetaStrongReference = 0x40,
    kTransferMetaIgnoreInIndex = 0x1000,
    // The data that follows this field starts at the next multiple of 4.
    kTransferMetaAlignAfter = 0x4000,
    // Aligned data somewhere inside: the field's size is not the sum of its children's sizes.
    kTransferMetaContainsAlignedData = 0x8000,
    // A small math value (vector, quaternion) whose float children are stored back to back.
    kTransferMetaCompactLayout = 0x200000,
    // The two fields of an object reference.
    kTransferMetaObjectReferenceField = 0x800001,
};
