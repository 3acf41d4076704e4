/*
 * Exercises the asynchronous file reader through its free functions, with real files in a
 * temporary directory. The fixture runs a manager for the length of each of its tests; a test
 * writes a file, describes a read in an AsyncReadCommand, and passes it on for a blocking read or
 * queues it and waits. The command carries the result back in its status, and the bytes land in a
 * buffer the test owns, so command, path string and buffer have to outlive the read. The last two
 * tests do without the fixture, since they need the manager to be absent or to go away while
 * commands are queued.
 */
#include "Runtime/Files/AsyncRead/AsyncReadManager.h"

#include "Runtime/Files/FilesTestHelpers.h"
#include "Runtime/TestSupport/LogCapture.h"

#include <gtest/gtest.h>
#include <memory>
#include <string>

namespace
{
// The manager is created after m_Directory and destroyed before it, because constructor bodies run
// after member construction and destructor bodies before member destruction. The directory
// therefore outlasts the reader.
class AsyncReadManagerTest : public testing::Test
{
  protected:
    AsyncReadManagerTest() { CreateAsyncReadManager(); }
    ~AsyncReadManagerTest() override { DestroyAsyncReadManager(); }

    std::string MakeFile(const std::string& name, const std::string& contents)
    {
        const std::string path = m_Directory / name;
        EXPECT_TRUE(WriteTestFile(path, contents));
        return path;
    }

    // A synchronous read of the whole range into `out`; answers the status.
    static int32_t Read(const std::string& path, uint64_t offset, uint64_t size, std::string& out)
    {
        // Zero filling makes bytes that the read did not deliver recognisable: a short read leaves
        // '\0' in its tail.
        out.assign(size, '\0');
        AsyncReadCommand command;
        command.path = path.c_str();
        command.buffer = out.data();
        command.offset = offset;
        command.size = size;
        AsyncReadSyncRead(command);
        return command.status;
    }

    ScopedTemporaryDirectory m_Directory;
};

TEST_F(AsyncReadManagerTest, ReadsRangesAndReportsShortOrMissingReads)
{
    const std::string path = MakeFile("data", "0123456789");
    struct Case
    {
        uint64_t offset, size;
        int32_t status;
        const char* bytes;
    };
    // The file has 10 bytes. Offset 8 with size 4 would end at 12, so two bytes arrive and the
    // command still counts as failed.
    const Case cases[] = {
        {2, 4, AsyncReadCommand::kStatusDone, "2345"},
        {0, 0, AsyncReadCommand::kStatusDone, ""},
        {8, 4, AsyncReadCommand::kStatusFailed, "89\0\0"},
    };
    for (const Case& c : cases)
    {
        std::string out;
        EXPECT_EQ(Read(path, c.offset, c.size, out), c.status) << c.offset;
        // The explicit length keeps embedded zeros in the comparison; built from the pointer
        // alone, the string for the last case would stop after "89".
        EXPECT_EQ(out, std::string(c.bytes, c.size)) << c.offset;
    }

    LogCapture log;
    const std::string missing = m_Directory / "missing";
    std::string out;
    // Two attempts must give two messages: a file that could not be opened is tried and reported
    // again.
    for (int attempt = 0; attempt < 2; ++attempt)
        EXPECT_EQ(Read(missing, 0, 1, out), AsyncReadCommand::kStatusFailed);
    EXPECT_EQ(log.CountMessage(("Could not open file " + missing + " for read").c_str()), 2u);
}

TEST_F(AsyncReadManagerTest, RequestsCompleteInOrderAndWakeWaiters)
{
    const std::string path = MakeFile("data", "abcdefgh");
    char buffers[4][2] = {};
    AsyncReadCommand commands[4];
    for (int i = 0; i < 4; ++i)
    {
        commands[i].path = path.c_str();
        commands[i].buffer = buffers[i];
        // Offsets 0, 2, 4 and 6 split the file into "ab", "cd", "ef" and "gh", so buffers[3] must
        // hold "gh".
        commands[i].offset = static_cast<uint64_t>(i * 2);
        commands[i].size = 2;
    }
    // Set before the command is queued, so the reader cannot have started on it yet.
    commands[2].cancelled = 1;
    for (AsyncReadCommand& command : commands)
        AsyncReadRequest(command);
    // The cancelled command is waited for too; the loop would hang if cancelling left it without a
    // final status.
    for (AsyncReadCommand& command : commands)
        AsyncReadWaitDone(command);
    EXPECT_EQ(commands[0].status, AsyncReadCommand::kStatusDone);
    EXPECT_EQ(std::string(buffers[0], 2), "ab");
    EXPECT_EQ(std::string(buffers[3], 2), "gh");
    // Cancelled: failed, nothing read.
    EXPECT_EQ(commands[2].status, AsyncReadCommand::kStatusFailed);
    EXPECT_EQ(buffers[2][0], '\0');
    // Already complete: returns without waiting.
    AsyncReadWaitDone(commands[0]);
    EXPECT_FALSE(commands[0].waiting);
}

// An owner that sees the status change may free the command at once; the reader thread must
// not touch it after publishing the status (the thread-sanitizer build checks this).
TEST_F(AsyncReadManagerTest, AnOwnerMayFreeACommandAsSoonAsItsStatusChanges)
{
    const std::string path = MakeFile("data", "abcdefgh");
    // Repeating gives the race between publishing the status and freeing the command 50 chances to
    // show.
    for (int i = 0; i < 50; ++i)
    {
        char buffer[4] = {};
        auto command = std::make_unique<AsyncReadCommand>();
        command->path = path.c_str();
        command->buffer = buffer;
        command->size = 4;
        AsyncReadRequest(*command);
        // Polls instead of calling AsyncReadWaitDone, so the owner learns of completion from the
        // status alone and frees the command at the earliest moment.
        while (command->status.load() == AsyncReadCommand::kStatusInProgress)
        {
        }
        EXPECT_EQ(command->status.load(), AsyncReadCommand::kStatusDone);
        command.reset();
    }
}

TEST_F(AsyncReadManagerTest, KeepsTheTenMostRecentlyUsedFilesOpen)
{
    std::string paths[11];
    // Each file has its own second byte, "xa" to "xk", so a read through the wrong descriptor
    // would be noticed.
    for (int i = 0; i < 11; ++i)
        paths[i] = MakeFile("f" + std::to_string(i), std::string("x") + static_cast<char>('a' + i));
    std::string out;
    // Reading eleven files in order makes paths[0] the least recently used, the one to be closed
    // when the eleventh is opened.
    for (const std::string& path : paths)
        ASSERT_EQ(Read(path, 0, 2, out), AsyncReadCommand::kStatusDone);
    // Opened descriptors keep reading unlinked files; closed ones cannot reopen them.
    for (const std::string& path : paths)
        ASSERT_EQ(unlink(path.c_str()), 0);
    for (int i = 1; i < 11; ++i)
    {
        EXPECT_EQ(Read(paths[i], 0, 2, out), AsyncReadCommand::kStatusDone) << i;
        EXPECT_EQ(out, std::string("x") + static_cast<char>('a' + i));
    }
    LogCapture log;
    // This file was pushed out, and its name is gone, so opening it again has to fail.
    EXPECT_EQ(Read(paths[0], 0, 2, out), AsyncReadCommand::kStatusFailed);

    // Closing by path drops the descriptor: the unlinked file cannot be read again.
    AsyncReadCloseFile(paths[5].c_str());
    EXPECT_EQ(Read(paths[5], 0, 2, out), AsyncReadCommand::kStatusFailed);
    // Closing one path leaves the others open.
    EXPECT_EQ(Read(paths[6], 0, 2, out), AsyncReadCommand::kStatusDone);
}

TEST(AsyncReadManagerShutdown, CommandsWithoutAManagerFailAtOnce)
{
    char buffer[1];
    AsyncReadCommand command;
    command.path = "/nonexistent";
    command.buffer = buffer;
    command.size = 1;
    AsyncReadRequest(command);
    AsyncReadWaitDone(command);
    EXPECT_EQ(command.status, AsyncReadCommand::kStatusFailed);
    // Reset so that the next check cannot pass on the status left by the queued attempt.
    command.status = AsyncReadCommand::kStatusNotRequested;
    AsyncReadSyncRead(command);
    EXPECT_EQ(command.status, AsyncReadCommand::kStatusFailed);
    AsyncReadCloseFile("/nonexistent");
}

TEST(AsyncReadManagerShutdown, CompletesEveryQueuedCommand)
{
    // Whether the worker or the shutdown completes them, no command stays in progress, so no
    // waiter can be left waiting.
    ScopedTemporaryDirectory directory;
    const std::string path = directory / "data";
    // Checked before the manager exists, so an early return from the test leaves no manager
    // behind.
    ASSERT_TRUE(WriteTestFile(path, "abcd"));
    CreateAsyncReadManager();
    // Shared by the 64 commands, which read the same four bytes; the contents are not checked.
    char buffer[4] = {};
    AsyncReadCommand commands[64];
    for (AsyncReadCommand& command : commands)
    {
        command.path = path.c_str();
        command.buffer = buffer;
        command.size = 4;
        AsyncReadRequest(command);
    }
    // Called straight after queuing, when commands may still be pending. The commands live on the
    // stack beyond this call, so they can be inspected afterwards.
    DestroyAsyncReadManager();
    for (AsyncReadCommand& command : commands)
    {
        // Done and failed are both accepted, as timing decides how far the worker got.
        EXPECT_NE(command.status, AsyncReadCommand::kStatusInProgress);
        EXPECT_FALSE(command.waiting.load());
    }
}
} // namespace
