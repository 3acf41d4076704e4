/*
 * Gives the serializer a way to move sampler settings through any transfer. Each pass declares
 * version 2 and then uses the shared field list, except a checked read of version 1 data, which is
 * converted on the spot.
 */
#pragma once
// The stored form of the sampler settings, version 2 (version 1 stored one "m_WrapMode" for all
// three axes). Shared by every texture class's transfer.
#include "Runtime/Graphics/TextureSettings/GLTextureSettings.h"
#include "Runtime/Serialize/Transfer/TransferKinds.h"

#include <type_traits>

template <typename TransferFunction> void TransferGLTextureSettings(GLTextureSettings& s, TransferFunction& transfer)
{
    transfer.Transfer("m_FilterMode", s.m_FilterMode);
    transfer.Transfer("m_Aniso", s.m_Aniso);
    transfer.Transfer("m_MipBias", s.m_MipBias);
    transfer.Transfer("m_WrapU", s.m_WrapU);
    transfer.Transfer("m_WrapV", s.m_WrapV);
    transfer.Transfer("m_WrapW", s.m_WrapW);
}

template <> struct SerializeTraits<GLTextureSettings>
{
    static const char* GetTypeString() { return "GLTextureSettings"; }
    template <typename TransferFunction> static void Transfer(GLTextureSettings& value, TransferFunction& transfer)
    {
        transfer.SetVersion(2);
        if constexpr (std::is_same_v<TransferFunction, TypeTreeCheckedRead>)
        {
            // Older data has no per-axis fields, so the single stored mode is spread over all
            // three: a stored 1 gives U, V and W the value 1. The return keeps the version 2 names
            // from being looked up in that data.
            if (transfer.StoredVersionAtMost(1))
            {
                transfer.Transfer("m_FilterMode", value.m_FilterMode);
                transfer.Transfer("m_Aniso", value.m_Aniso);
                transfer.Transfer("m_MipBias", value.m_MipBias);
                int32_t wrap = value.m_WrapU;
                transfer.Transfer("m_WrapMode", wrap);
                value.m_WrapU = value.m_WrapV = value.m_WrapW = wrap;
                return;
            }
        }
        TransferGLTextureSettings(value, transfer);
    }
};
