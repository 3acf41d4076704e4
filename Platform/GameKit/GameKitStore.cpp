/*
 * Turns a JSON store file into GameKitStoreData and writes changes back. Read passes the file's
 * text to Parse, where rapidjson builds a document and ReadData checks and copies its members; the
 * first problem goes into the caller's reason and the result is empty. While members are read, an
 * empty reason is the mark of success, shared by nested readers. Parse also keeps the text, which
 * Save parses again so that it can replace just the achievements, and the leaderboards once
 * changed, before renaming a temporary file over the store.
 */
#include "Platform/GameKit/GameKitStore.h"

#include <rapidjson/document.h>
#include <rapidjson/error/en.h>
#include <rapidjson/stringbuffer.h>
#include <rapidjson/writer.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <sstream>
#include <unistd.h>

namespace
{
using Value = rapidjson::Value;

// Reads the members of one object, remembering the first wrong one.
class Members
{
  public:
    // Keeps references to the object and the reason, so both must outlive the reader. The reason
    // must start empty, or nothing is read. `where` goes in front of messages: "localPlayer: "
    // gives: localPlayer: "alias" is not a string.
    Members(const Value& object, std::string where, std::string* reason)
        : m_Object(object), m_Where(std::move(where)), m_Reason(reason)
    {
    }

    void Text(const char* name, std::string& out) { Read(name, out, &Value::IsString, "a string"); }
    void Bool(const char* name, bool& out) { Read(name, out, &Value::IsBool, "true or false"); }
    // IsNumber accepts integers too, so 60 in the file is read as 60.0.
    void Double(const char* name, double& out) { Read(name, out, &Value::IsNumber, "a number"); }
    // IsInt refuses fractions such as 1.5 and values beyond 32 bits, so nothing is rounded or cut
    // short.
    void Int(const char* name, int32_t& out) { Read(name, out, &Value::IsInt, "a 32-bit integer"); }
    void Int64(const char* name, int64_t& out) { Read(name, out, &Value::IsInt64, "a 64-bit integer"); }
    // Readers of nested objects share one reason, so a failure inside an inner array makes the
    // outer object fail as well.
    bool Ok() const { return m_Reason->empty(); }
    const Value& Object() const { return m_Object; }
    std::string* Reason() const { return m_Reason; }

  private:
    // The type test is passed in as a pointer to a Value method and is made before the value is
    // fetched, because rapidjson's getters require the matching type.
    template <class T> void Read(const char* name, T& out, bool (Value::*is)() const, const char* expected)
    {
        const auto member = m_Object.FindMember(name);
        // An absent member leaves `out` alone, so the record's default stands. After a first
        // failure later reads do nothing, which lets callers list their reads without checks and
        // keeps the first reason.
        if (member == m_Object.MemberEnd() || !Ok())
            return;
        if (!(member->value.*is)())
        {
            *m_Reason = m_Where + "\"" + name + "\" is not " + expected;
            return;
        }
        // The length is passed along so that text with a zero byte inside is not cut there.
        if constexpr (std::is_same_v<T, std::string>)
            out.assign(member->value.GetString(), member->value.GetStringLength());
        else
            out = member->value.template Get<T>();
    }

    const Value& m_Object;
    std::string m_Where;
    std::string* m_Reason;
};

// The array member's objects, each read by `read`; an absent member is an empty array.
template <class Record, class Read>
bool ReadArray(const Value& root, const char* name, std::vector<Record>& out, std::string* reason, Read read)
{
    // Of a member named twice, this finds the first.
    const auto member = root.FindMember(name);
    if (member == root.MemberEnd())
        return true;
    if (!member->value.IsArray())
    {
        *reason = std::string("\"") + name + "\" is not an array";
        return false;
    }
    for (rapidjson::SizeType i = 0; i < member->value.Size(); ++i)
    {
        const Value& element = member->value[i];
        // Names the element in messages, for example: players[1]: not an object.
        std::string where = name;
        where.append("[").append(std::to_string(i)).append("]: ");
        // Strings and integers are taken straight from the element and `read` goes unused; just
        // record types call it.
        if constexpr (std::is_same_v<Record, std::string>)
        {
            // The comma expression stores the reason and then returns false; the same form is used
            // throughout the readers.
            if (!element.IsString())
                return *reason = where + "not a string", false;
            out.emplace_back(element.GetString(), element.GetStringLength());
            continue;
        }
        else if constexpr (std::is_same_v<Record, int32_t>)
        {
            if (!element.IsInt())
                return *reason = where + "not a 32-bit integer", false;
            out.push_back(element.GetInt());
            continue;
        }
        else
        {
            if (!element.IsObject())
                return *reason = where + "not an object", false;
            Members members(element, where, reason);
            Record record;
            read(members, record);
            if (!members.Ok())
                return false;
            // A record is appended once all its members have passed. Elements before a bad one
            // stay in `out`, but Parse then drops the whole store.
            out.push_back(std::move(record));
        }
    }
    return true;
}

// Takes the base record, so it serves the local player as well as the entries of "players".
void ReadPlayer(Members& members, GameKitPlayerRecord& player)
{
    members.Text("alias", player.alias);
    members.Text("playerID", player.playerID);
    members.Text("photo", player.photo);
}

// Each request index once.
bool IsPermutation(const std::vector<int32_t>& order, std::string* reason)
{
    // With as many entries as indices, being in range and never repeated is enough to cover them
    // all. [2, 0, 1] passes, [0, 0] fails on the repeat and [2, 0] fails because 2 is out of
    // range. An empty order passes.
    std::vector<bool> seen(order.size(), false);
    for (const int32_t index : order)
    {
        // The range tests must come before the lookup in `seen`, which they keep within bounds.
        if (index < 0 || static_cast<size_t>(index) >= order.size() || seen[static_cast<size_t>(index)])
            return *reason = "\"imageOrder\" does not name each of 0 to " + std::to_string(order.size()) + " - 1 once",
                   false;
        seen[static_cast<size_t>(index)] = true;
    }
    return true;
}

// Members are checked in the fixed order below, so a store with several mistakes reports the first
// by this order, not by place in the file.
bool ReadData(const Value& root, GameKitStoreData& data, std::string* reason)
{
    // Valid JSON may still be an array or a plain value, and looking up members requires an
    // object.
    if (!root.IsObject())
        return *reason = "the store is not a JSON object", false;
    Members top(root, "", reason);
    top.Int("apiLevel", data.apiLevel);
    // A mistyped level leaves the default 2 in `data`, which would pass the next test, so the
    // failure has to be caught here.
    if (!top.Ok())
        return false;
    if (data.apiLevel != kGameKitStoreOldAPILevel && data.apiLevel != kGameKitStoreCurrentAPILevel)
        return *reason = "\"apiLevel\" is neither 1 nor 2", false;

    const auto local = root.FindMember("localPlayer");
    if (local != root.MemberEnd())
    {
        if (!local->value.IsObject())
            return *reason = "\"localPlayer\" is not an object", false;
        Members members(local->value, "localPlayer: ", reason);
        ReadPlayer(members, data.localPlayer);
        members.Bool("underage", data.localPlayer.underage);
        members.Bool("authenticated", data.localPlayer.authenticated);
        if (!members.Ok())
            return false;
    }
    const auto errors = root.FindMember("errors");
    if (errors != root.MemberEnd())
    {
        if (!errors->value.IsObject())
            return *reason = "\"errors\" is not an object", false;
        // Operation names are not checked against a list. Of a name given twice, the last text
        // wins.
        for (const auto& error : errors->value.GetObject())
        {
            if (!error.value.IsString())
                return *reason = std::string("errors: \"") + error.name.GetString() + "\" is not a string", false;
            data.errors[error.name.GetString()] = error.value.GetString();
        }
    }
    // The chain stops at the first failure, so its reason is not overwritten. IsPermutation has to
    // follow the read of "imageOrder", whose entries it checks.
    return ReadArray(root, "players", data.players, reason, ReadPlayer) &&
           ReadArray(root, "friends", data.friends, reason, [](Members&, std::string&) {}) &&
           ReadArray(root, "imageOrder", data.imageOrder, reason, [](Members&, int32_t&) {}) &&
           IsPermutation(data.imageOrder, reason) &&
           ReadArray(root, "achievementDescriptions", data.achievementDescriptions, reason,
                     [](Members& members, GameKitAchievementDescriptionRecord& description)
                     {
                         members.Text("identifier", description.identifier);
                         members.Text("title", description.title);
                         members.Text("achievedDescription", description.achievedDescription);
                         members.Text("unachievedDescription", description.unachievedDescription);
                         members.Int("maximumPoints", description.maximumPoints);
                         members.Bool("hidden", description.hidden);
                         members.Text("image", description.image);
                     }) &&
           ReadArray(root, "achievements", data.achievements, reason,
                     [](Members& members, GameKitAchievementRecord& achievement)
                     {
                         members.Text("identifier", achievement.identifier);
                         members.Double("percentComplete", achievement.percentComplete);
                         members.Bool("hidden", achievement.hidden);
                         members.Double("lastReportedDate", achievement.lastReportedDate);
                         members.Bool("showsCompletionBanner", achievement.showsCompletionBanner);
                     }) &&
           ReadArray(root, "leaderboards", data.leaderboards, reason,
                     [](Members& members, GameKitLeaderboardRecord& leaderboard)
                     {
                         members.Text("identifier", leaderboard.identifier);
                         members.Text("title", leaderboard.title);
                         // Without this test a "scores" member that is no array would overwrite
                         // the reason of an earlier failure. ReadArray's result can be ignored,
                         // because its failure shows in the shared reason that the outer reader
                         // checks.
                         if (members.Ok())
                             ReadArray(members.Object(), "scores", leaderboard.scores, members.Reason(),
                                       [](Members& score, GameKitScoreRecord& record)
                                       {
                                           score.Text("playerID", record.playerID);
                                           score.Int64("value", record.value);
                                           score.Double("date", record.date);
                                           score.Text("formattedValue", record.formattedValue);
                                       });
                     });
}

// Copies the text into the document's allocator, so the value does not depend on the record, and
// passes the length so that zero bytes survive.
Value TextValue(const std::string& text, rapidjson::Document::AllocatorType& allocator)
{
    return Value(text.data(), static_cast<rapidjson::SizeType>(text.size()), allocator);
}

// Every copy of a member named twice goes, so the one written is the one read back.
void ReplaceMember(rapidjson::Document& document, const char* name, Value& value)
{
    // RemoveMember takes out one match per call and returns false when none is left.
    while (document.RemoveMember(name))
    {
    }
    // StringRef keeps the pointer without copying, so `name` must outlive the document; the
    // callers pass literals. AddMember moves the value, leaving the caller's `value` null.
    document.AddMember(rapidjson::StringRef(name), value, document.GetAllocator());
}

std::string SystemError(const std::string& path, const char* what)
{
    return "'" + path + "' " + what + ": " + std::strerror(errno);
}
} // namespace

std::optional<GameKitStore> GameKitStore::Read(const std::string& path, std::string* reason)
{
    std::ifstream file(path, std::ios::binary);
    if (!file)
    {
        *reason = SystemError(path, "cannot be opened");
        return std::nullopt;
    }
    std::ostringstream text;
    // An empty file sets the failure bit on `text`, not on `file`, so it passes the next check and
    // Parse reports it as an empty document at offset 0.
    text << file.rdbuf();
    if (file.bad())
    {
        *reason = SystemError(path, "cannot be read");
        return std::nullopt;
    }
    return Parse(path, text.str(), reason);
}

std::optional<GameKitStore> GameKitStore::Parse(const std::string& path, const std::string& text, std::string* reason)
{
    // Text left from an earlier call would count as a failure in the member readers.
    reason->clear();
    rapidjson::Document document;
    document.Parse(text.data(), text.size());
    if (document.HasParseError())
    {
        *reason = "offset " + std::to_string(document.GetErrorOffset()) + ": " +
                  rapidjson::GetParseError_En(document.GetParseError());
        return std::nullopt;
    }
    GameKitStore store;
    if (!ReadData(document, store.m_Data, reason))
        return std::nullopt;
    store.m_Path = path;
    // Kept only once it has parsed, which is why Save can parse it again without checking for
    // errors.
    store.m_Text = text;
    // The baseline that Save compares with to tell whether the leaderboards have changed.
    store.m_SavedLeaderboards = store.m_Data.leaderboards;
    return store;
}

std::string GameKitStore::Folder() const
{
    // "/stores/a.json" gives "/stores", a bare "store.json" gives ".", and "/a.json" keeps its
    // slash and gives "/" instead of an empty string.
    const size_t slash = m_Path.rfind('/');
    return slash == std::string::npos ? std::string(".") : m_Path.substr(0, slash == 0 ? 1 : slash);
}

// The pointer leads into this store's own map, so it must not be used after the entry or the store
// is gone.
const std::string* GameKitStore::ErrorFor(const std::string& operation) const
{
    const auto error = m_Data.errors.find(operation);
    return error != m_Data.errors.end() ? &error->second : nullptr;
}

bool GameKitStore::Save(std::string* reason)
{
    // Starting from the kept text rather than from m_Data is what preserves members that the
    // records do not model.
    rapidjson::Document document;
    document.Parse(m_Text.data(), m_Text.size());
    auto& allocator = document.GetAllocator();
    // The array is rebuilt whole from the records, so each achievement is written with all five
    // fields, even those the file had left out.
    Value achievements(rapidjson::kArrayType);
    for (const GameKitAchievementRecord& record : m_Data.achievements)
    {
        Value achievement(rapidjson::kObjectType);
        achievement.AddMember("identifier", TextValue(record.identifier, allocator), allocator);
        achievement.AddMember("percentComplete", record.percentComplete, allocator);
        achievement.AddMember("hidden", record.hidden, allocator);
        achievement.AddMember("lastReportedDate", record.lastReportedDate, allocator);
        achievement.AddMember("showsCompletionBanner", record.showsCompletionBanner, allocator);
        achievements.PushBack(achievement, allocator);
    }
    ReplaceMember(document, "achievements", achievements);
    // Unchanged leaderboards keep the form they had in the file, such as an entry with just an
    // identifier, instead of gaining a title and scores.
    if (m_Data.leaderboards != m_SavedLeaderboards)
    {
        Value leaderboards(rapidjson::kArrayType);
        for (const GameKitLeaderboardRecord& record : m_Data.leaderboards)
        {
            Value scores(rapidjson::kArrayType);
            for (const GameKitScoreRecord& stored : record.scores)
            {
                Value score(rapidjson::kObjectType);
                score.AddMember("playerID", TextValue(stored.playerID, allocator), allocator);
                score.AddMember("value", stored.value, allocator);
                score.AddMember("date", stored.date, allocator);
                score.AddMember("formattedValue", TextValue(stored.formattedValue, allocator), allocator);
                scores.PushBack(score, allocator);
            }
            Value leaderboard(rapidjson::kObjectType);
            leaderboard.AddMember("identifier", TextValue(record.identifier, allocator), allocator);
            leaderboard.AddMember("title", TextValue(record.title, allocator), allocator);
            leaderboard.AddMember("scores", scores, allocator);
            leaderboards.PushBack(leaderboard, allocator);
        }
        ReplaceMember(document, "leaderboards", leaderboards);
    }
    rapidjson::StringBuffer buffer;
    rapidjson::Writer<rapidjson::StringBuffer> writer(buffer);
    document.Accept(writer);
    const std::string text(buffer.GetString(), buffer.GetSize());

    // The temporary file sits beside the store so that the rename stays within one file system,
    // where it replaces the old file in one step. mkstemp fills in the six X characters in place.
    std::string temporary = m_Path + ".XXXXXX";
    const int fd = ::mkstemp(temporary.data());
    if (fd < 0)
        return *reason = SystemError(m_Path, "cannot be written"), false;
    bool written = true;
    // One write may take only part of the text: if 60 of 100 bytes go out, the next call starts at
    // byte 60 with 40 left.
    for (size_t done = 0; written && done < text.size();)
    {
        const ssize_t n = ::write(fd, text.data() + done, text.size() - done);
        // An interrupted call is tried again with `done` unchanged. A result of 0 counts as
        // failure, so the loop cannot spin without progress.
        written = n > 0 || (n < 0 && errno == EINTR);
        done += n > 0 ? static_cast<size_t>(n) : 0;
    }
    // Closed whether or not the writing worked, and its result matters because some write errors
    // appear only at close.
    const bool closed = ::close(fd) == 0;
    // The rename is tried only after a full write and a good close, so a partial file never
    // replaces the store. The reason is built before the unlink, which could change errno.
    if (!written || !closed || std::rename(temporary.c_str(), m_Path.c_str()) != 0)
    {
        *reason = SystemError(m_Path, "cannot be written");
        ::unlink(temporary.c_str());
        return false;
    }
    // Updated only after the rename. After a failure the next Save starts again from the last good
    // text and still sees changed leaderboards as changed.
    m_Text = text;
    m_SavedLeaderboards = m_Data.leaderboards;
    return true;
}
