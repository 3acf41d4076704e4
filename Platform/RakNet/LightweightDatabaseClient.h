#pragma once
// The kit's client of a table service: it asks a server for a table's rows (75), writes a row
// (76) and removes one (77) through the peer it is attached to; the server answers a query with
// the table (78), or with 79 (no such table) or 80 (wrong table password). Our wire form: strings
// as a 16-bit length and their bytes; a cell as a type byte (numeric, text, bytes; 255 empty) and
// its value, a number as a 64-bit float, text and bytes as a 32-bit length and the bytes; a table
// as its 16-bit column count, each column's name and type, a 32-bit row count and per row its
// 32-bit id and one cell per column. Integers are big-endian. Reading refuses counts and lengths
// the remaining bits cannot hold. Main thread, or whichever thread owns the peer's packets.
#include "Platform/RakNet/BitStream.h"

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace RakNet
{
class RakPeerInterface;

struct DatabaseCell
{
    enum Type : uint8_t
    {
        kNumeric = 0,
        kText = 1,
        kBytes = 2,
        kEmpty = 255,
    };

    Type type = kEmpty;
    double numeric = 0.0;
    // The text or the bytes.
    std::vector<uint8_t> bytes;

    void Set(double value);
    void SetText(std::string_view text);
    void SetBytes(const void* data, size_t size);
    void Clear();
    bool IsEmpty() const { return type == kEmpty; }
    // The number as an int32: not-a-number is 0, values beyond the range are clamped to it.
    int32_t NumericAsInt() const;
    std::string Text() const { return std::string(bytes.begin(), bytes.end()); }
    bool operator==(const DatabaseCell& other) const = default;

    void Write(BitStream& stream) const;
    bool Read(BitStream& stream);
};

struct DatabaseColumn
{
    std::string name;
    DatabaseCell::Type type = DatabaseCell::kNumeric;
};

struct DatabaseRow
{
    uint32_t rowID = 0;
    std::vector<DatabaseCell> cells;
};

struct DatabaseTable
{
    std::vector<DatabaseColumn> columns;
    std::vector<DatabaseRow> rows;

    void Write(BitStream& stream) const;
    // On failure the table is left empty.
    bool Read(BitStream& stream);
};

// One cell of a row update, by column name.
struct DatabaseCellUpdate
{
    std::string columnName;
    DatabaseCell cell;
};

using DatabaseVersion = uint8_t[3];

// The requests as a server reads them (after the id byte).
struct DatabaseQueryRequest
{
    uint8_t version[3] = {0, 0, 0};
    std::string table;
    std::string password;
    bool Read(BitStream& stream);
};

struct DatabaseUpdateRequest
{
    uint8_t version[3] = {0, 0, 0};
    std::string table;
    std::string password;
    uint8_t mode = 0;
    bool hasRowID = false;
    uint32_t rowID = 0;
    std::vector<DatabaseCellUpdate> cells;
    bool Read(BitStream& stream);
};

struct DatabaseRemoveRequest
{
    std::string table;
    std::string password;
    uint32_t rowID = 0;
    bool Read(BitStream& stream);
};

void WriteDatabaseString(BitStream& stream, std::string_view text);
bool ReadDatabaseString(BitStream& stream, std::string& text);

class LightweightDatabaseClient
{
  public:
    void Attach(RakPeerInterface* peer) { m_Peer = peer; }
    void Detach() { m_Peer = nullptr; }
    RakPeerInterface* GetPeer() const { return m_Peer; }

    // Each false when no peer is attached or the peer refuses the send. A null password is none.
    bool QueryTable(const DatabaseVersion& version, const char* table, const char* password, SystemAddress target,
                    bool broadcast);
    bool UpdateRow(const DatabaseVersion& version, const char* table, const char* password, uint8_t mode, bool hasRowID,
                   uint32_t rowID, const DatabaseCellUpdate* cells, size_t count, SystemAddress target, bool broadcast);
    bool RemoveRow(const char* table, const char* password, uint32_t rowID, SystemAddress target, bool broadcast);

  private:
    bool Send(const BitStream& stream, SystemAddress target, bool broadcast);

    RakPeerInterface* m_Peer = nullptr;
};
} // namespace RakNet
