#pragma once
// Test-only: fixtures for the block textures (2D arrays, volumes, cube-map arrays).
#include "Runtime/Graphics/Texture/DataBlockTexture.h"
#include "Runtime/Graphics/Texture/TextureTestSupport.h"
#include "Runtime/Serialize/Transfer/TypeTree.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <initializer_list>
#include <string>

class DataBlockTextureTest : public TextureTest
{
  protected:
    // Writes the texture, saves it as the seeds "<seed>-stream" and "<seed>-checked", and reads it
    // back with the stream reader and with the type-tree checked reader: each read texture has the
    // written one's sizes, mips and bytes, and is handed to `check`. Returns the written bytes.
    template <typename T, typename Check>
    InMemoryTransfer::Bytes ExpectStoredRoundTrips(T& texture, const std::string& seed, uint8_t seedKind, Check check)
    {
        const InMemoryTransfer::Bytes bytes = InMemoryTransfer::WriteStreamOf(ObjectRoot{texture});
        WriteTextureSeed(seed + "-stream", seedKind, bytes);
        WriteTextureSeed(seed + "-checked", uint8_t(seedKind | 1), bytes);
        TypeTree tree;
        BuildTypeTreeForObject(texture, tree, 0);
        for (const bool checked : {false, true})
        {
            SCOPED_TRACE(checked ? "checked read" : "stream read");
            T& read = Make<T>();
            if (checked)
                InMemoryTransfer::ReadCheckedOf(tree, bytes, ObjectRoot{read});
            else
                InMemoryTransfer::ReadStreamOf(bytes, ObjectRoot{read});
            ExpectSameBlock(read, texture);
            check(read);
        }
        return bytes;
    }
    static void ExpectSameBlock(const DataBlockTexture& read, const DataBlockTexture& written)
    {
        ASSERT_NE(read.GetData(), nullptr);
        EXPECT_EQ(read.GetDataWidth(), written.GetDataWidth());
        EXPECT_EQ(read.GetDataHeight(), written.GetDataHeight());
        EXPECT_EQ(read.GetImageCount(), written.GetImageCount());
        EXPECT_EQ(read.GetMipCount(), written.GetMipCount());
        ASSERT_EQ(read.GetDataSize(), written.GetDataSize());
        EXPECT_TRUE(std::equal(read.GetData(), read.GetData() + read.GetDataSize(), written.GetData()));
    }
    template <typename T>
    InMemoryTransfer::Bytes ExpectStoredRoundTrips(T& texture, const std::string& seed, uint8_t seedKind)
    {
        return ExpectStoredRoundTrips(texture, seed, seedKind, [](T&) {});
    }

    // `apply` calls the device's `operation` once, with arguments that hold each of `parts`.
    template <typename Apply>
    void ExpectOneUpload(const char* operation, std::initializer_list<const char*> parts, Apply apply)
    {
        m_Device->ClearCalls();
        apply();
        const auto uploads = Calls(operation);
        ASSERT_EQ(uploads.size(), 1u);
        for (const char* part : parts)
            EXPECT_NE(uploads[0].arguments.find(part), std::string::npos) << uploads[0].arguments;
    }
};

// Array textures on a device with their capability bits and a slice limit, both restored after.
class ArrayTextureTest : public DataBlockTextureTest
{
  protected:
    ArrayTextureTest(uint32_t capabilityBits, int32_t maxSlices)
    {
        GraphicsCaps& caps = GetGraphicsCaps();
        m_SavedBits = caps.shaderCapabilityBits;
        m_SavedSlices = caps.maxTextureArraySlices;
        caps.shaderCapabilityBits |= capabilityBits;
        caps.maxTextureArraySlices = maxSlices;
    }
    ~ArrayTextureTest() override
    {
        GetGraphicsCaps().shaderCapabilityBits = m_SavedBits;
        GetGraphicsCaps().maxTextureArraySlices = m_SavedSlices;
    }

  private:
    uint32_t m_SavedBits = 0;
    int32_t m_SavedSlices = 0;
};
