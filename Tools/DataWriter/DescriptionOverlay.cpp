/*
 * Merges JSON overlays onto base descriptions and resolves the "$base" names that link files.
 * ReadChain goes down to the first base recursively, takes that document over as the result, and
 * applies the overlays to it on the way back up, the requested file last. Apply picks the rule for
 * each pair of values and recurses through MergeObject and EditList, which carry the path along
 * for messages. ListIdentity finds list elements by a key member or by their whole value. Edits
 * are made in place and are not undone when a later one fails.
 */
#include "Tools/DataWriter/DescriptionOverlay.h"

#include "Tools/DataWriter/DescriptionDocument.h"

#include <rapidjson/stringbuffer.h>
#include <rapidjson/writer.h>

#include <algorithm>
#include <utility>
#include <vector>

namespace
{
using Value = rapidjson::Value;
using Allocator = rapidjson::Document::AllocatorType;

// Returns false so that a caller can report and leave in one statement. An empty path, the root's,
// adds no prefix: "l: message" against plain "message".
bool Fail(std::string& error, const std::string& path, const std::string& message)
{
    error = path.empty() ? message : path + ": " + message;
    return false;
}

std::string Quoted(const std::string& text) { return "\"" + text + "\""; }

std::string Compact(const Value& value)
{
    rapidjson::StringBuffer buffer;
    rapidjson::Writer<rapidjson::StringBuffer> writer(buffer);
    value.Accept(writer);
    return buffer.GetString();
}

std::string MemberPath(const std::string& path, const std::string& name)
{
    return path.empty() ? name : path + "." + name;
}

// The length test keeps an empty member name, which JSON allows, from counting as a directive.
bool IsDirective(const Value& name) { return name.GetStringLength() > 0 && name.GetString()[0] == '$'; }

// The first directive anywhere in value: the path of the object holding it and its name.
bool FindDirective(const Value& value, const std::string& path, std::string& holder, std::string& directive)
{
    if (value.IsObject())
    {
        for (const auto& member : value.GetObject())
        {
            if (IsDirective(member.name))
            {
                // The path is that of the object around the directive, not of the directive: for
                // {"n":{"m":{"$append":[1]}}} under "f" it is f.n.m.
                holder = path;
                directive = member.name.GetString();
                return true;
            }
            if (FindDirective(member.value, MemberPath(path, member.name.GetString()), holder, directive))
                return true;
        }
    }
    else if (value.IsArray())
    {
        for (rapidjson::SizeType i = 0; i < value.Size(); ++i)
            if (FindDirective(value[i], path + "[" + std::to_string(i) + "]", holder, directive))
                return true;
    }
    return false;
}

// A value the base does not have yet is taken as it is, so it must hold no directive.
bool CheckNoDirective(const Value& value, const std::string& path, std::string& error)
{
    std::string holder;
    std::string directive;
    if (FindDirective(value, path, holder, directive))
        return Fail(error, holder, Quoted(directive) + " has no base value to edit");
    return true;
}

// How the elements of an edited list are identified: by one member of theirs, or whole.
class ListIdentity
{
  public:
    explicit ListIdentity(const Value* key) : m_Key(key) {}

    // The identity of an element; false when it lacks the key member.
    bool Of(const Value& element, const Value*& identity) const
    {
        // Without a key the element is its own identity. The pointer refers into the list or
        // overlay it came from, so it must not be used after that element is moved or erased.
        if (m_Key == nullptr)
        {
            identity = &element;
            return true;
        }
        if (!element.IsObject() || !element.HasMember(*m_Key))
            return false;
        identity = &element[*m_Key];
        return true;
    }

    std::string Label(const Value& identity) const
    {
        // The identity is written as JSON, so strings keep their quotes: id=12, path="S", or just
        // 3 without a key.
        return m_Key == nullptr ? Compact(identity) : std::string(m_Key->GetString()) + "=" + Compact(identity);
    }

    std::string MissingKey(const char* directive) const
    {
        // Reads m_Key without a test: callers get here only after Of has failed, which needs a
        // key.
        return "an element of " + Quoted(directive) + " has no member " + Quoted(m_Key->GetString());
    }

    // Where the element of that identity is; count is 0, 1 or 2 (twice or more).
    void Find(const Value& list, const Value& identity, rapidjson::SizeType& index, int& count) const
    {
        count = 0;
        // Stops at the second match, since callers only tell none, one and several apart. index is
        // set by the first match and left alone when there is none.
        for (rapidjson::SizeType i = 0; i < list.Size() && count < 2; ++i)
        {
            const Value* each;
            // Elements without the key member match nothing and are no error here. RapidJSON
            // compares objects without regard to member order, so {"a":1,"b":2} also names
            // {"b":2,"a":1}.
            if (Of(list[i], each) && *each == identity)
            {
                if (count == 0)
                    index = i;
                ++count;
            }
        }
    }

    // The one element of that identity.
    bool FindOne(const Value& list, const Value& identity, const char* directive, const std::string& path,
                 rapidjson::SizeType& index, std::string& error) const
    {
        int count;
        Find(list, identity, index, count);
        if (count == 1)
            return true;
        return Fail(error, path,
                    Quoted(directive) + " names " + Label(identity) +
                        (count == 0 ? ", which is not in the list" : ", which the list holds more than once"));
    }

    // A new element: identified, not in the list yet, and free of directives.
    bool CheckNew(const Value& list, const Value& element, const char* directive, const std::string& path,
                  std::string& error) const
    {
        const Value* identity;
        if (!Of(element, identity))
            return Fail(error, path, MissingKey(directive));
        rapidjson::SizeType index;
        int count;
        // Looks in the list as edited so far, so an identity given twice by the same overlay is
        // refused as well, while one that "$remove" has just dropped may come back.
        Find(list, *identity, index, count);
        if (count != 0)
            return Fail(error, path,
                        Quoted(directive) + " adds " + Label(*identity) + ", which is already in the list");
        return CheckNoDirective(element, path + "[" + Label(*identity) + "]", error);
    }

  private:
    // Null when elements are identified whole, else the "$key" string inside the overlay, which
    // must outlive this object.
    const Value* m_Key;
};

// Declared ahead because MergeObject and EditList call it for nested values, and it calls them.
bool Apply(Value& base, const Value& overlay, Allocator& allocator, const std::string& path, std::string& error);

// Puts a copy of element at index, moving the later elements up by one.
void InsertElement(Value& list, rapidjson::SizeType index, const Value& element, Allocator& allocator)
{
    // Appends, then swaps the copy down to its place: 9 into [1,2,3] at 1 gives [1,2,3,9],
    // [1,2,9,3], [1,9,2,3].
    list.PushBack(Value(element, allocator), allocator);
    for (rapidjson::SizeType i = list.Size() - 1; i > index; --i)
        list[i].Swap(list[i - 1]);
}

const Value* ListDirective(const Value& edit, const char* name, const std::string& path, std::string& error)
{
    const auto found = edit.FindMember(name);
    if (found == edit.MemberEnd())
        return nullptr;
    // A directive of the wrong type still gives a non-null pointer; only the error tells, so the
    // caller must test it before reading the value as an array.
    if (!found->value.IsArray())
        Fail(error, path, Quoted(name) + " is not a list");
    return &found->value;
}

constexpr const char* kListDirectives[] = {"$key", "$remove", "$merge", "$insert", "$append"};

bool EditList(Value& list, const Value& edit, Allocator& allocator, const std::string& path, std::string& error)
{
    // All names are checked before the first edit, so a mistyped directive leaves this list
    // unchanged.
    for (const auto& member : edit.GetObject())
    {
        const std::string name = member.name.GetString();
        if (std::find(std::begin(kListDirectives), std::end(kListDirectives), name) == std::end(kListDirectives))
            return Fail(error, path, "a list is edited by directives only, not by " + Quoted(name));
    }
    const Value* key = nullptr;
    if (edit.HasMember("$key"))
    {
        key = &edit["$key"];
        if (!key->IsString())
            return Fail(error, path, "\"$key\" is not a member name");
    }
    const ListIdentity identity(key);
    // The error string serves as the flag for the four lookups below; a message left from before
    // would read as a failure.
    error.clear();
    const Value* remove = ListDirective(edit, "$remove", path, error);
    const Value* merge = ListDirective(edit, "$merge", path, error);
    const Value* insert = ListDirective(edit, "$insert", path, error);
    const Value* append = ListDirective(edit, "$append", path, error);
    if (!error.empty())
        return false;
    // By whole value an element could only be merged onto one equal to itself.
    if (merge != nullptr && key == nullptr)
        return Fail(error, path, "\"$merge\" needs \"$key\"");

    rapidjson::SizeType index;
    if (remove != nullptr)
    {
        // With a key the entries are bare identities, such as 2, not elements. Each is looked up
        // afresh because erasing shifts the later indices; naming one twice fails the second time.
        for (const Value& each : remove->GetArray())
        {
            if (!identity.FindOne(list, each, "$remove", path, index, error))
                return false;
            list.Erase(list.Begin() + index);
        }
    }
    if (merge != nullptr)
    {
        for (const Value& element : merge->GetArray())
        {
            const Value* id;
            if (!identity.Of(element, id))
                return Fail(error, path, identity.MissingKey("$merge"));
            // The element's key member is applied too, which writes an equal value over the old
            // one. id points into the overlay, so it stays valid while the list's element changes.
            if (!identity.FindOne(list, *id, "$merge", path, index, error) ||
                !Apply(list[index], element, allocator, path + "[" + identity.Label(*id) + "]", error))
                return false;
        }
    }
    if (insert != nullptr)
    {
        for (const Value& entry : insert->GetArray())
        {
            if (!entry.IsObject() || entry.MemberCount() != 2 || !entry.HasMember("after") ||
                !entry.HasMember("items") || !entry["items"].IsArray())
                return Fail(error, path, "an entry of \"$insert\" is not {\"after\": ID, \"items\": [...]}");
            // Searched after the earlier entries have been applied, so "after" may name an item
            // that one of them inserted.
            if (!identity.FindOne(list, entry["after"], "$insert", path, index, error))
                return false;
            for (const Value& item : entry["items"].GetArray())
            {
                if (!identity.CheckNew(list, item, "$insert", path, error))
                    return false;
                // index moves along with the items, which keeps their order: after an element at
                // 0, two items land at 1 and 2.
                InsertElement(list, ++index, item, allocator);
            }
        }
    }
    if (append != nullptr)
    {
        for (const Value& item : append->GetArray())
        {
            if (!identity.CheckNew(list, item, "$append", path, error))
                return false;
            list.PushBack(Value(item, allocator), allocator);
        }
    }
    return true;
}

bool MergeObject(Value& base, const Value& overlay, Allocator& allocator, const std::string& path, std::string& error)
{
    // Handled before the other members, wherever it stands in the overlay. A member both removed
    // and given is therefore new again: it goes last and takes nothing from its old value.
    const auto remove = overlay.FindMember("$remove");
    if (remove != overlay.MemberEnd())
    {
        if (!remove->value.IsArray())
            return Fail(error, path, "\"$remove\" is not a list of member names");
        for (const Value& name : remove->value.GetArray())
        {
            if (!name.IsString())
                return Fail(error, path, "\"$remove\" is not a list of member names");
            // Erasing keeps the other members in their order.
            if (!base.EraseMember(name))
                return Fail(error, path, "\"$remove\" names " + Quoted(name.GetString()) + ", which is not there");
        }
    }
    for (const auto& member : overlay.GetObject())
    {
        const std::string name = member.name.GetString();
        if (IsDirective(member.name))
        {
            // Already handled above. Other "$" names, the list directives included, are errors
            // when the base value is an object.
            if (name == "$remove")
                continue;
            return Fail(error, path, Quoted(name) + " is not a directive of an object");
        }
        // Against the constant end: two member iterators compare ambiguously in C++20.
        const auto found = base.FindMember(member.name);
        if (found != std::as_const(base).MemberEnd())
        {
            // The value changes inside its member, so the member keeps its place whatever the
            // overlay's order.
            if (!Apply(found->value, member.value, allocator, MemberPath(path, name), error))
                return false;
            continue;
        }
        if (!CheckNoDirective(member.value, MemberPath(path, name), error))
            return false;
        // Name and value are copied with the base's allocator, because the overlay's document may
        // be gone before the base is.
        base.AddMember(Value(member.name, allocator), Value(member.value, allocator), allocator);
    }
    return true;
}

bool Apply(Value& base, const Value& overlay, Allocator& allocator, const std::string& path, std::string& error)
{
    if (overlay.IsObject() && base.IsObject())
        return MergeObject(base, overlay, allocator, path, error);
    if (overlay.IsObject() && base.IsArray())
        return EditList(base, overlay, allocator, path, error);
    // From here the overlay's value is copied whole, so a directive in it would end up as data.
    // This also covers an object put onto a number, string, boolean or null.
    if (!CheckNoDirective(overlay, path, error))
        return false;
    base.CopyFrom(overlay, allocator);
    return true;
}

std::string FileLabel(const std::string& folder, const std::string& file)
{
    // For messages only: the source and the loop check work with the name without its folder.
    return folder.empty() ? file : folder + "/" + file;
}

// The file's object; `namedBy` says who named it when it is not there.
bool ParseFile(const std::string& file, const DescriptionFileSource& source, const std::string& folder,
               const std::string& namedBy, DescriptionDocument& document, std::string& error)
{
    const char* text = source(file);
    if (text == nullptr)
    {
        // An empty namedBy means the file the caller asked for; any other was named by a "$base",
        // and the message blames the file holding that.
        error = namedBy.empty() ? FileLabel(folder, file) + ": no such description"
                                : namedBy + ": \"$base\" names " + Quoted(file) + ", which is not there";
        return false;
    }
    if (!document.Parse(text, FileLabel(folder, file), error))
        return false;
    if (!document.Root().IsObject())
    {
        error = FileLabel(folder, file) + ": not a description object";
        return false;
    }
    return true;
}

bool ReadChain(const std::string& file, const DescriptionFileSource& source, const std::string& folder,
               const std::string& namedBy, std::vector<std::string>& chain, rapidjson::Document& description,
               std::string& error)
{
    const std::string label = FileLabel(folder, file);
    // chain holds the files from the requested one down to the one that named this. With v.json
    // based on a.json and a.json on v.json, the third call finds v.json in [v.json, a.json] and
    // blames a.json.
    if (std::find(chain.begin(), chain.end(), file) != chain.end())
    {
        error = namedBy + ": \"$base\" names " + Quoted(file) + ", which makes a loop of bases";
        return false;
    }
    DescriptionDocument document;
    if (!ParseFile(file, source, folder, namedBy, document, error))
        return false;
    rapidjson::Document& root = document.Root();
    const auto base = root.FindMember("$base");
    if (base == std::as_const(root).MemberEnd())
    {
        std::string holder;
        std::string directive;
        if (FindDirective(root, "", holder, directive))
        {
            // Fail's result is not needed here: it builds "PATH: message", and the file's label is
            // put in front of that.
            Fail(error, holder,
                 Quoted(directive) + " belongs in an overlay, and a file without \"$base\" is a whole description");
            error = label + ": " + error;
            return false;
        }
        // Swapping documents hands over the allocator along with the tree, so the values outlive
        // the local document.
        description.Swap(root);
        return true;
    }
    std::vector<std::string> bases;
    if (base->value.IsString())
        bases.push_back(base->value.GetString());
    else if (base->value.IsArray() && !base->value.Empty())
    {
        for (const Value& each : base->value.GetArray())
        {
            if (!each.IsString())
                break;
            bases.push_back(each.GetString());
        }
    }
    // The loop stops at the first entry that is not a string, which leaves bases shorter than the
    // list: ["base.json", 2] gives 1 against 2.
    if (bases.empty() || (base->value.IsArray() && bases.size() != base->value.Size()))
    {
        error = label + ": \"$base\" is not a file name or a list of them";
        return false;
    }
    // The names are copied by now, as erasing destroys them. "$base" has to go before this root is
    // applied, since MergeObject refuses it as an unknown directive.
    root.EraseMember(base);

    // Added before going down, so that a deeper file naming this one is caught. It is taken off on
    // success only; after a failure every caller returns at once.
    chain.push_back(file);
    if (!ReadChain(bases[0], source, folder, label, chain, description, error))
        return false;
    for (size_t i = 1; i < bases.size(); ++i)
    {
        DescriptionDocument overlay;
        if (!ParseFile(bases[i], source, folder, label, overlay, error))
            return false;
        const std::string overlayLabel = FileLabel(folder, bases[i]);
        // These overlays are not entered in the chain; since they may not name a base, they cannot
        // start a loop.
        if (overlay.Root().HasMember("$base"))
        {
            error =
                overlayLabel + ": an overlay after the first \"$base\" of " + label + " names no \"$base\" of its own";
            return false;
        }
        if (!ApplyDescriptionOverlay(description, overlay.Root(), description.GetAllocator(), "", error))
        {
            error = overlayLabel + ": " + error;
            return false;
        }
    }
    chain.pop_back();
    // Applied last, so this file's own members win over those of all its bases.
    if (!ApplyDescriptionOverlay(description, root, description.GetAllocator(), "", error))
    {
        error = label + ": " + error;
        return false;
    }
    return true;
}
} // namespace

bool ApplyDescriptionOverlay(rapidjson::Value& base, const rapidjson::Value& overlay,
                             rapidjson::Document::AllocatorType& allocator, const std::string& path, std::string& error)
{
    return Apply(base, overlay, allocator, path, error);
}

bool ReadDescriptionWithOverlays(const std::string& file, const DescriptionFileSource& source,
                                 const std::string& folder, rapidjson::Document& description, std::string& error)
{
    // The empty chain and the empty namedBy mark the start: nothing to loop back to, and no file
    // to blame when this one is missing.
    std::vector<std::string> chain;
    return ReadChain(file, source, folder, "", chain, description, error);
}
