#pragma once
// Stored form of gradients: "key0".."key7" ("ColorRGBA"), "ctime0".."ctime7" and
// "atime0".."atime7" ("UInt16"), "m_Mode" ("int"), "m_NumColorKeys" and "m_NumAlphaKeys"
// ("UInt8"), then alignment. The counts are stored after m_Mode although they precede it in
// memory.
#include "Runtime/Math/Gradient.h"
#include "Runtime/Serialize/MathTransfer.h"

template <> struct SerializeTraits<Gradient>
{
    static const char* GetTypeString() { return CommonStringTable::Name("Gradient"); }
    template <typename TransferFunction> static void Transfer(Gradient& gradient, TransferFunction& transfer)
    {
        static const char* const kKeyNames[Gradient::kMaxKeys] = {"key0", "key1", "key2", "key3",
                                                                  "key4", "key5", "key6", "key7"};
        static const char* const kColorTimeNames[Gradient::kMaxKeys] = {"ctime0", "ctime1", "ctime2", "ctime3",
                                                                        "ctime4", "ctime5", "ctime6", "ctime7"};
        static const char* const kAlphaTimeNames[Gradient::kMaxKeys] = {"atime0", "atime1", "atime2", "atime3",
                                                                        "atime4", "atime5", "atime6", "atime7"};
        for (int i = 0; i < Gradient::kMaxKeys; ++i)
            transfer.Transfer(kKeyNames[i], gradient.m_Keys[i]);
        for (int i = 0; i < Gradient::kMaxKeys; ++i)
            transfer.Transfer(kColorTimeNames[i], gradient.m_ColorTimes[i]);
        for (int i = 0; i < Gradient::kMaxKeys; ++i)
            transfer.Transfer(kAlphaTimeNames[i], gradient.m_AlphaTimes[i]);
        transfer.Transfer("m_Mode", gradient.m_Mode);
        transfer.Transfer("m_NumColorKeys", gradient.m_NumColorKeys);
        transfer.Transfer("m_NumAlphaKeys", gradient.m_NumAlphaKeys);
        transfer.Align();
    }
};
