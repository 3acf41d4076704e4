#pragma once
// Descriptions that change another one: an overlay names its base with "$base" and holds only what
// differs. The base is read and the overlay applied onto it by one rule, for the whole value tree:
//
// - An object onto an object merges member by member; a member the base lacks is added after the
//   base's last member, and "$remove": [NAME, ...] drops the named members first.
// - An object onto a list edits the list; it holds only these directives, applied in this order:
//   "$key": NAME        elements are objects identified by that member (the whole element otherwise)
//   "$remove": [ID, ...]  drops the elements of those identities
//   "$merge": [ELEMENT, ...]  merges each onto the element of the same "$key" (needs "$key")
//   "$insert": [{"after": ID, "items": [ELEMENT, ...]}, ...]  puts the items after that element
//   "$append": [ELEMENT, ...]  adds them at the end
//   Every named element must be there, once; a new one must not be there yet.
// - Any other value replaces the base's value; a list onto a list replaces it whole.
//
// "$base" is a file name, or a list of them: the first is read as the base, each further one is an
// overlay without a "$base" of its own applied in turn, then this file's own members. A file
// without "$base" is a whole description and holds no directives. Errors read "FILE: PATH: message"
// with PATH the place in the description, e.g. `scenes[path="S"].objects[id=12].fields`.
#include <rapidjson/document.h>

#include <functional>
#include <string>

// The text of a description file by its name, or nullptr when there is no such file.
using DescriptionFileSource = std::function<const char*(const std::string& file)>;

// Reads `file` through `source` with every "$base" it names applied; `folder` only puts the files'
// names in messages as "folder/file". False with the reason; `description` is then of no use.
bool ReadDescriptionWithOverlays(const std::string& file, const DescriptionFileSource& source,
                                 const std::string& folder, rapidjson::Document& description, std::string& error);

// Applies `overlay` (an object, without "$base") onto `base` by the rule above; `path` is base's
// place in messages ("" for the root). False with "PATH: message"; `base` is then partly changed.
bool ApplyDescriptionOverlay(rapidjson::Value& base, const rapidjson::Value& overlay,
                             rapidjson::Document::AllocatorType& allocator, const std::string& path,
                             std::string& error);
