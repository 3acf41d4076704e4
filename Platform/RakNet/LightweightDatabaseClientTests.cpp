/*
 * Round-trips a sample table through a stream, feeds the reader cut and forged input, and sends
 * real requests between two peers on the local host. The sample table serves the tests that need
 * valid data, while the forged cases are written as raw bytes. The last test connects first, sends
 * its three requests in a row and then reads them on the server in the same order.
 */
#include "Platform/RakNet/LightweightDatabaseClient.h"

#include "Platform/RakNet/MessageIdentifiers.h"
#include "Platform/RakNet/RakPeerInterface.h"

#include <gtest/gtest.h>

#include <limits>
#include <string>
#include <vector>

namespace
{
using namespace RakNet;

// Covers the cell kinds: text, number and bytes in the first row, and nothing but empty cells in
// the second.
DatabaseTable SampleTable()
{
    DatabaseTable table;
    table.columns = {
        {"Game name", DatabaseCell::kText}, {"Port", DatabaseCell::kNumeric}, {"IP address", DatabaseCell::kBytes}};
    DatabaseRow row;
    row.rowID = 7;
    row.cells.resize(3);
    row.cells[0].SetText("Arena");
    row.cells[1].Set(25000.0);
    const char address[16] = "10.0.0.2";
    // The whole array goes in, with the zeros that pad the address to 16 bytes, which is the size
    // checked after reading.
    row.cells[2].SetBytes(address, sizeof(address));
    table.rows.push_back(row);
    DatabaseRow empty;
    empty.rowID = 9;
    empty.cells.resize(3);
    table.rows.push_back(empty);
    return table;
}

TEST(LightweightDatabaseTest, ATableReadsBackAsWrittenAndEveryCutIsRefused)
{
    BitStream stream;
    SampleTable().Write(stream);
    DatabaseTable read;
    ASSERT_TRUE(read.Read(stream));
    ASSERT_EQ(read.columns.size(), 3u);
    EXPECT_EQ(read.columns[2].name, "IP address");
    ASSERT_EQ(read.rows.size(), 2u);
    EXPECT_EQ(read.rows[0].rowID, 7u);
    EXPECT_EQ(read.rows[0].cells[0].Text(), "Arena");
    EXPECT_EQ(read.rows[0].cells[1].numeric, 25000.0);
    EXPECT_EQ(read.rows[0].cells[2].bytes.size(), 16u);
    EXPECT_TRUE(read.rows[1].cells[0].IsEmpty());
    // The sample has whole-byte fields alone, so no padding is left over and the count can be
    // exactly zero.
    EXPECT_EQ(stream.GetNumberOfUnreadBits(), 0u);

    // Every shorter prefix fails and leaves the table empty.
    for (size_t size = 0; size < stream.GetNumberOfBytesUsed(); ++size)
    {
        BitStream cut(stream.GetData(), size);
        // Starts out filled, so finding it empty afterwards proves that the failed read cleared
        // it.
        DatabaseTable partial = SampleTable();
        EXPECT_FALSE(partial.Read(cut)) << size;
        EXPECT_TRUE(partial.columns.empty() && partial.rows.empty()) << size;
    }
}

TEST(LightweightDatabaseTest, APeersNumberReadsAsAnIntForEveryValue)
{
    // Fractions are dropped towards zero, so -7.9 gives -7; the infinities and numbers beyond 32
    // bits stop at the nearest limit.
    const struct
    {
        double sent;
        int32_t read;
    } cases[] = {
        {std::numeric_limits<double>::quiet_NaN(), 0},
        {std::numeric_limits<double>::infinity(), INT32_MAX},
        {-std::numeric_limits<double>::infinity(), INT32_MIN},
        {1e300, INT32_MAX},
        {-3e9, INT32_MIN},
        {-7.9, -7},
        {25000.5, 25000},
    };
    for (const auto& c : cases)
    {
        DatabaseTable table = SampleTable();
        table.rows[0].cells[1].Set(c.sent);
        BitStream stream;
        // The number crosses the wire first, which also shows that not-a-number and the infinities
        // do not make a table unreadable.
        table.Write(stream);
        DatabaseTable read;
        ASSERT_TRUE(read.Read(stream)) << c.sent;
        EXPECT_EQ(read.rows[0].cells[1].NumericAsInt(), c.read) << c.sent;
    }
}

TEST(LightweightDatabaseTest, CountsAndLengthsBeyondTheBitsLeftAreRefused)
{
    struct Case
    {
        const char* name;
        std::vector<uint8_t> bytes;
    };
    // The first claims 65535 columns with no bits left. The second has no columns, so its rows are
    // weighed by their 32-bit ids alone. The last is sound up to its cell, whose type 7 is none of
    // the known ones.
    const Case cases[] = {
        {"a column count", {0xFF, 0xFF}},
        {"a row count", {0x00, 0x00, 0x7F, 0xFF, 0xFF, 0xFF}},
        // One text column, one row whose cell claims 4 GB.
        {"a cell length",
         {0x00, 0x01, 0x00, 0x01, 'a', 0x01, 0x00, 0x00, 0x00, 0x01, 0x00, 0x00, 0x00, 0x01, 0x01, 0xFF, 0xFF, 0xFF,
          0xFF}},
        {"a cell type", {0x00, 0x01, 0x00, 0x01, 'a', 0x01, 0x00, 0x00, 0x00, 0x01, 0x00, 0x00, 0x00, 0x01, 0x07}},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        BitStream stream(c.bytes.data(), c.bytes.size());
        DatabaseTable table;
        EXPECT_FALSE(table.Read(stream));
        EXPECT_TRUE(table.rows.empty());
    }
}

TEST(LightweightDatabaseTest, RequestsReachTheServerThroughTheAttachedPeer)
{
    RakPeerInterface server;
    RakPeerInterface client;
    ASSERT_TRUE(server.Startup(2, 0));
    server.SetMaximumIncomingConnections(2);
    ASSERT_TRUE(client.Startup(1, 0));
    // The port is taken from the running server, so the test does not depend on a fixed one being
    // free.
    const SystemAddress serverAddress = server.GetInternalID();
    ASSERT_TRUE(client.Connect("127.0.0.1", serverAddress.port, nullptr, 0));
    // Receives until a packet with the wanted id turns up and throws away the others, such as
    // connection notices. It gives up when a single wait runs out.
    auto next = [](RakPeerInterface& peer, uint8_t id, std::vector<uint8_t>& bytes)
    {
        while (peer.WaitForPacket(10000))
        {
            Packet* packet = peer.Receive();
            const bool match = packet->data[0] == id;
            // The bytes are copied out because the packet goes back to the peer on the next line,
            // matched or not.
            if (match)
                bytes.assign(packet->data, packet->data + packet->length);
            peer.DeallocatePacket(packet);
            if (match)
                return true;
        }
        return false;
    };
    std::vector<uint8_t> bytes;
    // The requests need an established connection, so the test waits for the acceptance first.
    ASSERT_TRUE(next(client, ID_CONNECTION_REQUEST_ACCEPTED, bytes));

    LightweightDatabaseClient database;
    const DatabaseVersion version = {2, 0, 0};
    EXPECT_FALSE(database.QueryTable(version, "Arena", nullptr, serverAddress, false)) << "no peer attached";
    database.Attach(&client);
    DatabaseCellUpdate cells[2];
    cells[0].columnName = "Game name";
    cells[0].cell.SetText("Duel");
    cells[1].columnName = "Port";
    cells[1].cell.Set(25001.0);
    ASSERT_TRUE(database.UpdateRow(version, "Arena", nullptr, 1, true, 42, cells, 2, serverAddress, false));
    ASSERT_TRUE(database.QueryTable(version, "Arena", "secret", serverAddress, false));
    ASSERT_TRUE(database.RemoveRow("Arena", nullptr, 42, serverAddress, false));

    // The packets have to be fetched in the order they were sent: asking for the query first would
    // discard the update on the way.
    ASSERT_TRUE(next(server, ID_DATABASE_UPDATE_ROW, bytes));
    // Skips the message id, since the request types start reading at the field after it.
    BitStream update(bytes.data() + 1, bytes.size() - 1);
    DatabaseUpdateRequest row;
    ASSERT_TRUE(row.Read(update));
    EXPECT_EQ(row.version[0], 2);
    EXPECT_EQ(row.table, "Arena");
    EXPECT_EQ(row.mode, 1);
    EXPECT_TRUE(row.hasRowID);
    EXPECT_EQ(row.rowID, 42u);
    ASSERT_EQ(row.cells.size(), 2u);
    // The cells come after the one-bit row id flag, so reading them correctly also shows that text
    // and numbers survive an unaligned position.
    EXPECT_EQ(row.cells[0].cell.Text(), "Duel");
    EXPECT_EQ(row.cells[1].cell.numeric, 25001.0);

    ASSERT_TRUE(next(server, ID_DATABASE_QUERY_REQUEST, bytes));
    BitStream query(bytes.data() + 1, bytes.size() - 1);
    DatabaseQueryRequest asked;
    ASSERT_TRUE(asked.Read(query));
    EXPECT_EQ(asked.table, "Arena");
    EXPECT_EQ(asked.password, "secret");

    ASSERT_TRUE(next(server, ID_DATABASE_REMOVE_ROW, bytes));
    BitStream remove(bytes.data() + 1, bytes.size() - 1);
    DatabaseRemoveRequest removed;
    ASSERT_TRUE(removed.Read(remove));
    EXPECT_EQ(removed.rowID, 42u);
    client.Shutdown(0);
    server.Shutdown(0);
}
} // namespace
