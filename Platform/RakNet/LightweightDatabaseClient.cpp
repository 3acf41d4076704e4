/*
 * Serialises table cells, whole tables and the three kinds of request, and sends the requests
 * through the attached peer. A request is built in a local stream, beginning with its message id,
 * and handed to one common send. The Read methods of the request types take the same fields in the
 * same order, starting after that id, so each writer and its reader have to change together.
 * Counts and lengths from the wire are bounded before memory is set aside for them.
 */
#include "Platform/RakNet/LightweightDatabaseClient.h"

#include "Platform/RakNet/MessageIdentifiers.h"
#include "Platform/RakNet/RakPeerInterface.h"
#include "Runtime/Math/Truncation/SaturatingTruncate.h"

#include <bit>
#include <cstring>
#include <limits>

namespace RakNet
{
namespace
{
// A cell's least: its type byte. A row's: its id.
constexpr size_t kMinimumCellBits = 8;
// An empty name still costs its 16-bit length, and the type byte follows.
constexpr size_t kMinimumColumnBits = 16 + 8;
constexpr size_t kMinimumRowBits = 32;

// A length of that type, then as many bytes; a length beyond the bits left fails and leaves the
// stream where it was.
template <typename Length, typename Bytes> bool ReadSized(BitStream& stream, Bytes& bytes)
{
    Length length = 0;
    const size_t start = stream.GetReadOffset();
    // Dividing the bits left avoids multiplying a length from the wire. A claim of 0xFFFFFFFF
    // bytes is refused here, before the resize would try to allocate them.
    if (!stream.Read(length) || length > stream.GetNumberOfUnreadBits() / 8)
    {
        stream.SetReadOffset(start);
        return false;
    }
    bytes.resize(length);
    return length == 0 || stream.ReadBytes(bytes.data(), length);
}

// The parameter is a reference to the array, so its size is three bytes and not that of a pointer.
// No length precedes them.
void WriteVersion(BitStream& stream, const DatabaseVersion& version)
{
    stream.WriteBytes(version, sizeof(DatabaseVersion));
}

// The start shared by query and update requests; a remove request carries no version and reads its
// own fields.
bool ReadHead(BitStream& stream, uint8_t (&version)[3], std::string& table, std::string& password)
{
    return stream.ReadBytes(version, sizeof(version)) && ReadDatabaseString(stream, table) &&
           ReadDatabaseString(stream, password);
}
} // namespace

// Text beyond 65535 bytes is cut, and the cut length is the one written, so prefix and bytes
// agree: 70000 bytes go out as the first 65535.
void WriteDatabaseString(BitStream& stream, std::string_view text)
{
    const size_t length =
        text.size() < std::numeric_limits<uint16_t>::max() ? text.size() : std::numeric_limits<uint16_t>::max();
    stream.Write(static_cast<uint16_t>(length));
    stream.WriteBytes(text.data(), length);
}

bool ReadDatabaseString(BitStream& stream, std::string& text) { return ReadSized<uint16_t>(stream, text); }

// The setters reset the field they do not use because equality compares type, number and bytes
// together; a leftover would make two like cells differ.
void DatabaseCell::Set(double value)
{
    type = kNumeric;
    numeric = value;
    bytes.clear();
}

void DatabaseCell::SetText(std::string_view text)
{
    type = kText;
    numeric = 0.0;
    bytes.assign(text.begin(), text.end());
}

void DatabaseCell::SetBytes(const void* data, size_t size)
{
    type = kBytes;
    numeric = 0.0;
    const auto* begin = static_cast<const uint8_t*>(data);
    bytes.assign(begin, begin + size);
}

int32_t DatabaseCell::NumericAsInt() const { return SaturatingTruncate<int32_t>(numeric); }

void DatabaseCell::Clear()
{
    type = kEmpty;
    numeric = 0.0;
    bytes.clear();
}

// An empty cell is its type byte alone, a number takes 9 bytes, and the text "Arena" takes 1 + 4 +
// 5 = 10.
void DatabaseCell::Write(BitStream& stream) const
{
    stream.Write(static_cast<uint8_t>(type));
    if (type == kNumeric)
        stream.Write(std::bit_cast<uint64_t>(numeric));
    else if (type == kText || type == kBytes)
    {
        stream.Write(static_cast<uint32_t>(bytes.size()));
        stream.WriteBytes(bytes.data(), bytes.size());
    }
}

bool DatabaseCell::Read(BitStream& stream)
{
    const size_t start = stream.GetReadOffset();
    uint8_t kind = 0;
    if (!stream.Read(kind))
        return false;
    // Filled on the side, so a failure leaves this cell unchanged while the stream goes back to
    // where the cell began.
    DatabaseCell cell;
    bool ok = true;
    switch (kind)
    {
    case kNumeric:
    {
        uint64_t bits = 0;
        ok = stream.Read(bits);
        cell.Set(std::bit_cast<double>(bits));
        break;
    }
    case kText:
    case kBytes:
        cell.type = static_cast<Type>(kind);
        ok = ReadSized<uint32_t>(stream, cell.bytes);
        break;
    case kEmpty: break;
    // Without a known type the size of the value is unknown too, so nothing after it could be
    // read.
    default: ok = false;
    }
    if (!ok)
    {
        stream.SetReadOffset(start);
        return false;
    }
    *this = std::move(cell);
    return true;
}

void DatabaseTable::Write(BitStream& stream) const
{
    stream.Write(static_cast<uint16_t>(columns.size()));
    for (const DatabaseColumn& column : columns)
    {
        WriteDatabaseString(stream, column.name);
        stream.Write(static_cast<uint8_t>(column.type));
    }
    stream.Write(static_cast<uint32_t>(rows.size()));
    for (const DatabaseRow& row : rows)
    {
        stream.Write(row.rowID);
        // Runs over the columns, not the row's own cells, because the reader expects exactly one
        // cell per column. In a table of three columns a row with one cell gains two empty ones,
        // and a fourth cell would be left out.
        for (size_t i = 0; i < columns.size(); ++i)
        {
            if (i < row.cells.size())
                row.cells[i].Write(stream);
            else
                DatabaseCell().Write(stream);
        }
    }
}

bool DatabaseTable::Read(BitStream& stream)
{
    // Cleared before the first read and filled again at the very end, so each early return leaves
    // the table empty. Unlike a cell, a failed table does not move the stream back.
    columns.clear();
    rows.clear();
    uint16_t columnCount = 0;
    if (!stream.Read(columnCount) || columnCount > stream.GetNumberOfUnreadBits() / kMinimumColumnBits)
        return false;
    DatabaseTable table;
    table.columns.resize(columnCount);
    for (DatabaseColumn& column : table.columns)
    {
        uint8_t type = 0;
        if (!ReadDatabaseString(stream, column.name) || !stream.Read(type))
            return false;
        column.type = static_cast<DatabaseCell::Type>(type);
    }
    uint32_t rowCount = 0;
    // The least a row can take: with three columns 32 + 3 * 8 = 56 bits, so 1000 bits left allow
    // at most 17 rows. The row id keeps the divisor above zero when there are no columns.
    const size_t rowBits = kMinimumRowBits + size_t{columnCount} * kMinimumCellBits;
    if (!stream.Read(rowCount) || rowCount > stream.GetNumberOfUnreadBits() / rowBits)
        return false;
    table.rows.resize(rowCount);
    for (DatabaseRow& row : table.rows)
    {
        if (!stream.Read(row.rowID))
            return false;
        row.cells.resize(columnCount);
        for (DatabaseCell& cell : row.cells)
            if (!cell.Read(stream))
                return false;
    }
    *this = std::move(table);
    return true;
}

bool DatabaseQueryRequest::Read(BitStream& stream) { return ReadHead(stream, version, table, password); }

bool DatabaseUpdateRequest::Read(BitStream& stream)
{
    uint8_t count = 0;
    // The row id is on the wire just when the flag before it is set; otherwise the member keeps
    // the value it had. Fields are filled in place, so after a failure the request may be partly
    // read.
    if (!ReadHead(stream, version, table, password) || !stream.Read(mode) || !stream.Read(hasRowID) ||
        (hasRowID && !stream.Read(rowID)) || !stream.Read(count))
        return false;
    // The count is a single byte, so at most 255 entries are created before their data is checked.
    cells.resize(count);
    for (DatabaseCellUpdate& update : cells)
        if (!ReadDatabaseString(stream, update.columnName) || !update.cell.Read(stream))
            return false;
    return true;
}

bool DatabaseRemoveRequest::Read(BitStream& stream)
{
    return ReadDatabaseString(stream, table) && ReadDatabaseString(stream, password) && stream.Read(rowID);
}

bool LightweightDatabaseClient::QueryTable(const DatabaseVersion& version, const char* table, const char* password,
                                           SystemAddress target, bool broadcast)
{
    BitStream stream;
    stream.Write(uint8_t{ID_DATABASE_QUERY_REQUEST});
    WriteVersion(stream, version);
    WriteDatabaseString(stream, table ? table : "");
    WriteDatabaseString(stream, password ? password : "");
    return Send(stream, target, broadcast);
}

bool LightweightDatabaseClient::UpdateRow(const DatabaseVersion& version, const char* table, const char* password,
                                          uint8_t mode, bool hasRowID, uint32_t rowID, const DatabaseCellUpdate* cells,
                                          size_t count, SystemAddress target, bool broadcast)
{
    // The count travels as one byte; 256 would arrive as 0, so a larger update is refused whole.
    if (count > std::numeric_limits<uint8_t>::max())
        return false;
    BitStream stream;
    stream.Write(uint8_t{ID_DATABASE_UPDATE_ROW});
    WriteVersion(stream, version);
    WriteDatabaseString(stream, table ? table : "");
    WriteDatabaseString(stream, password ? password : "");
    stream.Write(mode);
    // The flag is a single bit, so the fields after it do not start on byte boundaries and can be
    // read just by following the bits in order.
    stream.Write(hasRowID);
    if (hasRowID)
        stream.Write(rowID);
    stream.Write(static_cast<uint8_t>(count));
    for (size_t i = 0; i < count; ++i)
    {
        WriteDatabaseString(stream, cells[i].columnName);
        cells[i].cell.Write(stream);
    }
    return Send(stream, target, broadcast);
}

bool LightweightDatabaseClient::RemoveRow(const char* table, const char* password, uint32_t rowID, SystemAddress target,
                                          bool broadcast)
{
    BitStream stream;
    stream.Write(uint8_t{ID_DATABASE_REMOVE_ROW});
    WriteDatabaseString(stream, table ? table : "");
    WriteDatabaseString(stream, password ? password : "");
    stream.Write(rowID);
    return Send(stream, target, broadcast);
}

// All requests share ordering channel 0 and are sent reliably, so those to one server arrive in
// the order they were made. The peer is borrowed, not owned, and has to stay alive while attached.
bool LightweightDatabaseClient::Send(const BitStream& stream, SystemAddress target, bool broadcast)
{
    return m_Peer != nullptr && m_Peer->Send(&stream, HIGH_PRIORITY, RELIABLE_ORDERED, 0, target, broadcast);
}
} // namespace RakNet
