// Overlays applied onto base descriptions: the merge rule's results in member and element order, the
// messages of bad overlays, and "$base" chains read through a file source.
#include "Tools/DataWriter/DescriptionOverlay.h"

#include <gtest/gtest.h>
#include <rapidjson/stringbuffer.h>
#include <rapidjson/writer.h>

#include <map>

namespace
{
// Writes members in their stored order and without blanks. Comparing this text checks the order as
// well, which RapidJSON's own comparison of objects would ignore.
std::string Compact(const rapidjson::Value& value)
{
    rapidjson::StringBuffer buffer;
    rapidjson::Writer<rapidjson::StringBuffer> writer(buffer);
    value.Accept(writer);
    return buffer.GetString();
}

// The base after the overlay, compact, or "error: " and the message.
std::string Applied(const std::string& baseJson, const std::string& overlayJson)
{
    rapidjson::Document base;
    rapidjson::Document overlay;
    base.Parse(baseJson.c_str());
    overlay.Parse(overlayJson.c_str());
    // EXPECT rather than ASSERT, which gtest allows only in functions returning void. The JSON
    // text is printed, so a typing error in a table shows up as such and not as a wrong merge.
    EXPECT_FALSE(base.HasParseError()) << baseJson;
    EXPECT_FALSE(overlay.HasParseError()) << overlayJson;
    std::string error;
    // The allocator must be the base's own, since the values copied from the overlay become part
    // of the base.
    if (!ApplyDescriptionOverlay(base, overlay, base.GetAllocator(), "", error))
        return "error: " + error;
    return Compact(base);
}

// One row of the two overlay tables. expected is compared with what Applied returns, so it holds
// either compact JSON or "error: " with the full message.
struct OverlayCase
{
    // Printed when the row fails, to tell the rows of a table apart.
    const char* name;
    const char* base;
    const char* overlay;
    const char* expected;
};

TEST(DescriptionOverlay, TheMergeRuleKeepsTheBasesOrder)
{
    // In the first row the overlay gives d, b, a, yet the result runs a, b, c, d: known members
    // stay in place and only d is new. The last row writes "$append" first and "$remove" last; it
    // works because "a" is removed before it is appended, which would otherwise be refused as
    // already in the list. The inserted items 10 and 11 show that several items after one element
    // are not reversed.
    const OverlayCase cases[] = {
        {"members replaced in place, new ones after the last", R"({"a":1,"b":{"x":1,"y":2},"c":3})",
         R"({"d":4,"b":{"x":5,"z":6},"a":"one"})", R"({"a":"one","b":{"x":5,"y":2,"z":6},"c":3,"d":4})"},
        {"a removed member leaves the others in order; removed and given again goes last",
         R"({"a":1,"b":2,"c":3,"d":4})", R"({"$remove":["b","a"],"a":7})", R"({"c":3,"d":4,"a":7})"},
        {"a list onto a list and a value onto an object replace them", R"({"l":[1,2,3],"o":{"x":1},"s":"t"})",
         R"({"l":[4],"o":null,"s":{"k":[]}})", R"({"l":[4],"o":null,"s":{"k":[]}})"},
        {"elements merged by their key, nested edits inside", R"({"l":[{"id":1,"f":{"n":[1,2]}},{"id":2,"f":{}}]})",
         R"({"l":{"$key":"id","$merge":[{"id":2,"f":{"m":true}},{"id":1,"f":{"n":{"$append":[3]}}}]}})",
         R"({"l":[{"id":1,"f":{"n":[1,2,3]}},{"id":2,"f":{"m":true}}]})"},
        {"items inserted after an element keep their order, appended ones go last",
         R"({"l":[{"id":1},{"id":2},{"id":3}]})",
         R"({"l":{"$key":"id","$insert":[{"after":1,"items":[{"id":10},{"id":11}]},{"after":3,"items":[{"id":30}]}],)"
         R"("$append":[{"id":4}]}})",
         R"({"l":[{"id":1},{"id":10},{"id":11},{"id":2},{"id":3},{"id":30},{"id":4}]})"},
        {"without a key elements are named by their whole value", R"({"l":[{"ref":1},{"ref":2},{"ref":3}]})",
         R"({"l":{"$remove":[{"ref":2}],"$insert":[{"after":{"ref":1},"items":[{"ref":9}]}],"$append":[{"ref":2}]}})",
         R"({"l":[{"ref":1},{"ref":9},{"ref":3},{"ref":2}]})"},
        {"one edit removes, then merges, then inserts, then appends", R"({"l":[{"k":"a","v":1},{"k":"b","v":2}]})",
         R"({"l":{"$key":"k","$append":[{"k":"a","v":0}],"$insert":[{"after":"b","items":[{"k":"c"}]}],)"
         R"("$merge":[{"k":"b","v":3}],"$remove":["a"]}})",
         R"({"l":[{"k":"b","v":3},{"k":"c"},{"k":"a","v":0}]})"},
    };
    // EXPECT_EQ lets the loop go on, so one run reports all failing rows.
    for (const OverlayCase& each : cases)
        EXPECT_EQ(Applied(each.base, each.overlay), each.expected) << each.name;
}

// Compares whole messages, path included, so a change of wording in the overlay code has to be
// made here too.
TEST(DescriptionOverlay, BadOverlaysNameTheKey)
{
    // Each list serves a purpose: "l" holds id 2 twice for the "more than once" message and id 1
    // once for edits that find their element, while "v" has plain values, named whole. Applied
    // parses the text anew for each row, so no row sees another's partial edits.
    const char* base = R"({"f":{"a":1},"l":[{"id":1},{"id":2},{"id":2}],"v":[1,2]})";
    // The expected paths follow the edit: "l" for a fault in the list's own directives, f.n.m for
    // a directive deep inside a new member. An element appended without a key is shown whole, as
    // in v[{"x":{"$remove":[]}}].x. The last row merges through two keyed lists and gets
    // s[path="A"].o[id=5].f, each step labelled by its own key.
    const OverlayCase cases[] = {
        {"merge onto a missing element", base, R"({"l":{"$key":"id","$merge":[{"id":9}]}})",
         R"(error: l: "$merge" names id=9, which is not in the list)"},
        {"an element the base holds twice", base, R"({"l":{"$key":"id","$remove":[2]}})",
         R"(error: l: "$remove" names id=2, which the list holds more than once)"},
        {"insert after a missing value", base, R"({"v":{"$insert":[{"after":3,"items":[4]}]}})",
         R"(error: v: "$insert" names 3, which is not in the list)"},
        {"an element added twice", base, R"({"l":{"$key":"id","$append":[{"id":1}]}})",
         R"(error: l: "$append" adds id=1, which is already in the list)"},
        {"an added element without its key", base, R"({"l":{"$key":"id","$insert":[{"after":1,"items":[{"n":1}]}]}})",
         R"(error: l: an element of "$insert" has no member "id")"},
        {"merge without a key", base, R"({"v":{"$merge":[1]}})", R"(error: v: "$merge" needs "$key")"},
        {"a merged element without its key", base, R"({"l":{"$key":"id","$merge":[{"n":1}]}})",
         R"(error: l: an element of "$merge" has no member "id")"},
        {"a list edit holding a plain member", base, R"({"l":{"$key":"id","id":1}})",
         R"(error: l: a list is edited by directives only, not by "id")"},
        {"an unknown list directive", base, R"({"v":{"$prepend":[0]}})",
         R"(error: v: a list is edited by directives only, not by "$prepend")"},
        {"a directive that is not a list", base, R"({"v":{"$append":3}})", R"(error: v: "$append" is not a list)"},
        {"a key that is not a name", base, R"({"l":{"$key":1}})", R"(error: l: "$key" is not a member name)"},
        {"a malformed insert entry", base, R"({"v":{"$insert":[{"after":1,"item":[4]}]}})",
         R"(error: v: an entry of "$insert" is not {"after": ID, "items": [...]})"},
        {"an unknown object directive", base, R"({"f":{"$rename":{"a":"b"}}})",
         R"(error: f: "$rename" is not a directive of an object)"},
        {"removing a missing member", base, R"({"f":{"$remove":["b"]}})",
         R"(error: f: "$remove" names "b", which is not there)"},
        {"removing by something else than names", base, R"({"f":{"$remove":"a"}})",
         R"(error: f: "$remove" is not a list of member names)"},
        {"a directive inside a new member", base, R"({"f":{"n":{"m":{"$append":[1]}}}})",
         R"(error: f.n.m: "$append" has no base value to edit)"},
        {"a directive inside a replacing value", base, R"({"f":{"a":{"$key":"id"}}})",
         R"(error: f.a: "$key" has no base value to edit)"},
        {"a directive inside an added element", base, R"({"v":{"$append":[{"x":{"$remove":[]}}]}})",
         R"(error: v[{"x":{"$remove":[]}}].x: "$remove" has no base value to edit)"},
        {"the path of an element named by its key", R"({"s":[{"path":"A","o":[{"id":5,"f":{}}]}]})",
         R"({"s":{"$key":"path","$merge":[{"path":"A","o":{"$key":"id","$merge":[{"id":5,"f":{"$drop":1}}]}}]}})",
         R"(error: s[path="A"].o[id=5].f: "$drop" is not a directive of an object)"},
    };
    for (const OverlayCase& each : cases)
        EXPECT_EQ(Applied(each.base, each.overlay), each.expected) << each.name;
}

// One set of description files by name, and the result of reading "v.json" from it.
struct ChainCase
{
    const char* name;
    // File name to JSON text, with names as "$base" gives them, without the folder.
    std::map<std::string, std::string> files;
    const char* expected;
};

TEST(DescriptionOverlay, BaseChainsReadThroughTheSource)
{
    const std::string whole = R"({"m":[{"class":"Q","f":{"a":1}}],"n":1})";
    // Has directives but no "$base", so it is good as a later entry of a "$base" list and an error
    // as the first one; the rows below use it both ways.
    const std::string hdr = R"({"m":{"$key":"class","$merge":[{"class":"Q","f":{"hdr":true}}]}})";
    // In the row with a list of bases, hdr.json first adds "hdr" behind "a" in the element of
    // class Q, then v.json's own n turns 1 into 5. The error rows show which file is blamed: the
    // one whose "$base" names a missing or looping file, but the base itself when it does not
    // parse or is not an object. The parse error reads 3:1 because the stray brace follows two
    // newlines.
    const ChainCase cases[] = {
        {"a whole description", {{"v.json", whole}}, R"({"m":[{"class":"Q","f":{"a":1}}],"n":1})"},
        {"an overlay of an overlay",
         {{"base.json", whole},
          {"mid.json", R"({"$base":"base.json","n":2})"},
          {"v.json", R"({"$base":"mid.json","o":3})"}},
         R"({"m":[{"class":"Q","f":{"a":1}}],"n":2,"o":3})"},
        {"a list of bases: overlays applied in turn, then the file's own members",
         {{"base.json", whole}, {"hdr.json", hdr}, {"v.json", R"({"$base":["base.json","hdr.json"],"n":5})"}},
         R"({"m":[{"class":"Q","f":{"a":1,"hdr":true}}],"n":5})"},
        {"a base that is not there",
         {{"v.json", R"({"$base":"x.json"})"}},
         R"(error: S/v.json: "$base" names "x.json", which is not there)"},
        {"a listed overlay that is not there",
         {{"base.json", whole}, {"v.json", R"({"$base":["base.json","x.json"]})"}},
         R"(error: S/v.json: "$base" names "x.json", which is not there)"},
        {"a file that is not there", {}, "error: S/v.json: no such description"},
        {"a chain that loops",
         {{"a.json", R"({"$base":"v.json"})"}, {"v.json", R"({"$base":"a.json"})"}},
         R"(error: S/a.json: "$base" names "v.json", which makes a loop of bases)"},
        {"a base that is not a name",
         {{"v.json", R"({"$base":["base.json",2]})"}},
         R"(error: S/v.json: "$base" is not a file name or a list of them)"},
        {"an empty list of bases",
         {{"v.json", R"({"$base":[]})"}},
         R"(error: S/v.json: "$base" is not a file name or a list of them)"},
        {"a listed overlay with a base of its own",
         {{"base.json", whole},
          {"o.json", R"({"$base":"base.json"})"},
          {"v.json", R"({"$base":["base.json","o.json"]})"}},
         R"(error: S/o.json: an overlay after the first "$base" of S/v.json names no "$base" of its own)"},
        {"a whole description holding a directive",
         {{"hdr.json", hdr}, {"v.json", R"({"$base":"hdr.json"})"}},
         R"(error: S/hdr.json: m: "$key" belongs in an overlay, and a file without "$base" is a whole description)"},
        {"a base that does not parse",
         {{"base.json", "{\n  \"n\": 1,\n}"}, {"v.json", R"({"$base":"base.json"})"}},
         "error: S/base.json:3:1: Missing a name for object member."},
        {"a base that is not an object",
         {{"base.json", "[1]"}, {"v.json", R"({"$base":"base.json"})"}},
         "error: S/base.json: not a description object"},
        {"a bad overlay names its own file and the key",
         {{"base.json", whole}, {"v.json", R"({"$base":"base.json","m":{"$key":"class","$merge":[{"class":"R"}]}})"}},
         R"(error: S/v.json: m: "$merge" names class="R", which is not in the list)"},
        {"a bad listed overlay names its file",
         {{"base.json", R"({"m":[]})"}, {"hdr.json", hdr}, {"v.json", R"({"$base":["base.json","hdr.json"]})"}},
         R"(error: S/hdr.json: m: "$merge" names class="Q", which is not in the list)"},
    };
    for (const ChainCase& each : cases)
    {
        // The lambda refers to the row, and the pointers it returns point into the row's strings.
        // Both stay valid because the row is const and outlives the read.
        const DescriptionFileSource source = [&each](const std::string& file) -> const char*
        {
            const auto found = each.files.find(file);
            // Null means there is no such file; an empty string would be a file that fails to
            // parse.
            return found == each.files.end() ? nullptr : found->second.c_str();
        };
        // A fresh document and error for every row, so nothing carries over from a failed read.
        rapidjson::Document description;
        std::string error;
        // "S" shows up in messages only, as in "S/v.json"; the source above is asked for plain
        // "v.json". After a failure the description is not looked at, only the error.
        const std::string result = ReadDescriptionWithOverlays("v.json", source, "S", description, error)
                                       ? Compact(description)
                                       : "error: " + error;
        EXPECT_EQ(result, each.expected) << each.name;
    }
}
} // namespace
