#include "Platform/Foundation/URLLoading/CFStreamBoundPair.h"

#include <gtest/gtest.h>

#include <thread>

using namespace std::chrono_literals;

TEST(CFStreamBoundPair, WritesWhatFitsAndReadsItBack)
{
    CFStreamPair pair = CFStreamCreateBoundPair(4);
    const uint8_t bytes[] = {1, 2, 3, 4, 5, 6};
    EXPECT_EQ(pair.writeStream->Write(bytes, 6), -1) << "not open";
    pair.writeStream->Open();
    EXPECT_EQ(pair.writeStream->Write(bytes, 6), 4);
    EXPECT_EQ(pair.writeStream->Write(bytes, 1), 0);
    uint8_t out[8] = {};
    EXPECT_EQ(pair.readStream->Read(out, 3, 0ms), 3);
    EXPECT_EQ(out[2], 3);
    EXPECT_EQ(pair.writeStream->Write(bytes + 4, 2), 2);
    EXPECT_EQ(pair.readStream->Read(out, 8, 0ms), 3);
    EXPECT_EQ(out[0], 4);
    EXPECT_EQ(out[2], 6);
    EXPECT_EQ(pair.readStream->Read(out, 8, 0ms), -1) << "nothing there yet";
    pair.writeStream->Close();
    EXPECT_EQ(pair.readStream->Read(out, 8, 0ms), 0);
    EXPECT_EQ(pair.writeStream->Write(bytes, 1), -1);
}

TEST(CFStreamBoundPair, ClosingTheReadEndFailsWritesAndWakesTheReader)
{
    CFStreamPair pair = CFStreamCreateBoundPair(1024);
    pair.writeStream->Open();
    uint8_t out[4];
    std::thread reader([&] { EXPECT_EQ(pair.readStream->Read(out, 4, -1ms), -1); });
    pair.readStream->Close();
    reader.join();
    const uint8_t byte = 7;
    EXPECT_EQ(pair.writeStream->Write(&byte, 1), -1);
}
