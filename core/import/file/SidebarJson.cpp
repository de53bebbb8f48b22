/*
 * Writes a sidebar record as indented JSON and reads it back under strict checks. Writing builds
 * the whole tree in memory, with folders and their item lists calling each other, and dumps it at
 * the end. Reading checks the format and version first, then goes down from the file to spaces and
 * favourite groups and on to items, each level using the same small readers for text, numbers and
 * lists. One bad value anywhere refuses the whole file, so no partial record is returned, and a
 * version above the current one is reported separately from other failures.
 */
#include "core/import/file/SidebarJson.hpp"

#include <limits>
#include <nlohmann/json.hpp>

#include "core/import/json/JsonShape.hpp"

namespace velmora_import::file {

namespace {

using nlohmann::ordered_json;
namespace json = velmora_import::json;
using json::Kind;
using json::Value;

// ---- Writing

ordered_json items_json(const std::vector<Item>& items);

// The "type" word is what item() later uses to choose the variant, so both must know the same
// words. A folder without a name gets no "name" member, which reads back as no name, whereas an
// empty name is written and stays empty.
ordered_json item_json(const Item& item) {
  ordered_json out = ordered_json::object();
  if (const auto* tab = std::get_if<Item::Tab>(&item.value)) {
    out["type"] = "tab";
    out["title"] = tab->title;
    out["url"] = tab->url;
  } else {
    const auto& folder = std::get<Item::Folder>(item.value);
    out["type"] = "folder";
    if (folder.name) out["name"] = *folder.name;
    out["items"] = items_json(folder.items);
  }
  return out;
}

ordered_json items_json(const std::vector<Item>& items) {
  ordered_json out = ordered_json::array();
  for (const auto& item : items) out.push_back(item_json(item));
  return out;
}

// ---- Reading. Any failure refuses the whole file, so the reader's own place is not kept.

struct Refused {};
// The failure carries no detail, as from_json turns it into NotASidebarFile wherever it arose.
template <class T>
using Read = std::expected<T, Refused>;

Read<std::string> text(const Value& value) {
  if (value.kind() != Kind::string) return std::unexpected(Refused{});
  return std::string(value.text());
}

// Absent or null: nothing.
Read<std::optional<std::string>> optional_text(const std::optional<Value>& value) {
  if (!value || value->isNull()) return std::optional<std::string>();
  auto read = text(*value);
  if (!read) return std::unexpected(read.error());
  return std::optional<std::string>(std::move(*read));
}

// An absent number counts as 0, but a null one is refused, unlike in optional_text. The range is
// tested before the cast, so 4294967296 is refused and not cut down to 0.
Read<std::uint32_t> u32(const std::optional<Value>& value) {
  if (!value) return 0u;
  if (value->kind() != Kind::whole || value->whole() > std::numeric_limits<std::uint32_t>::max()) {
    return std::unexpected(Refused{});
  }
  return static_cast<std::uint32_t>(value->whole());
}

// An absent list is an empty one; any other kind than an array, null included, is refused. The
// first element that fails ends the reading, and the elements already read are dropped.
template <class T, class ReadOne>
Read<std::vector<T>> list(const std::optional<Value>& value, ReadOne&& read_one) {
  std::vector<T> out;
  if (!value) return out;
  if (value->kind() != Kind::array) return std::unexpected(Refused{});
  out.reserve(value->size());
  for (const Value element : value->children()) {
    auto one = read_one(element);
    if (!one) return std::unexpected(one.error());
    out.push_back(std::move(*one));
  }
  return out;
}

// Replaces the JSON reader's own failure with Refused, so callers can pass errors on in one type.
// An absent member is an empty optional, and whether it is required is decided by the caller.
template <std::size_t N>
Read<std::array<std::optional<Value>, N>> members(const Value& object, const std::array<std::string_view, N>& names) {
  auto found = json::pick<N>(object, names);
  if (!found) return std::unexpected(Refused{});
  return *found;
}

Read<Item> item(const Value& value) {
  // "type" may stand anywhere; the members of the other variant are passed over like any other.
  const auto kind = members<1>(value, {"type"});
  if (!kind) return std::unexpected(kind.error());
  if (!(*kind)[0]) return std::unexpected(Refused{});
  const auto word = text(*(*kind)[0]);
  if (!word) return std::unexpected(word.error());
  if (*word == "tab") {
    const auto m = members<2>(value, {"title", "url"});
    if (!m) return std::unexpected(m.error());
    const auto& [title, url] = *m;
    Item::Tab tab;
    // A tab may lack its title, which then stays empty, but not its address. The address is only
    // checked to be text.
    if (title) {
      auto t = text(*title);
      if (!t) return std::unexpected(t.error());
      tab.title = std::move(*t);
    }
    if (!url) return std::unexpected(Refused{});
    auto u = text(*url);
    if (!u) return std::unexpected(u.error());
    tab.url = std::move(*u);
    return Item{std::move(tab)};
  }
  if (*word == "folder") {
    const auto m = members<2>(value, {"name", "items"});
    if (!m) return std::unexpected(m.error());
    const auto& [name, items] = *m;
    Item::Folder folder;
    auto n = optional_text(name);
    if (!n) return std::unexpected(n.error());
    folder.name = std::move(*n);
    // Passes this same function as the element reader, so the recursion goes as deep as the
    // folders nest.
    auto inner = list<Item>(items, item);
    if (!inner) return std::unexpected(inner.error());
    folder.items = std::move(*inner);
    return Item{std::move(folder)};
  }
  return std::unexpected(Refused{});
}

Read<Space> space(const Value& value) {
  const auto m = members<4>(value, {"name", "emoji", "profile", "pinned"});
  if (!m) return std::unexpected(m.error());
  const auto& [name, emoji, profile, pinned] = *m;
  Space out;
  auto n = optional_text(name);
  auto e = optional_text(emoji);
  auto p = u32(profile);
  // All three are read before the test, as they share one failure and their order does not matter.
  if (!n || !e || !p) return std::unexpected(Refused{});
  auto items = list<Item>(pinned, item);
  if (!items) return std::unexpected(items.error());
  return Space{std::move(*n), std::move(*e), *p, std::move(*items)};
}

Read<FavoriteGroup> group(const Value& value) {
  const auto m = members<2>(value, {"profile", "items"});
  if (!m) return std::unexpected(m.error());
  const auto& [profile, items] = *m;
  auto p = u32(profile);
  if (!p) return std::unexpected(p.error());
  auto inner = list<Item>(items, item);
  if (!inner) return std::unexpected(inner.error());
  return FavoriteGroup{*p, std::move(*inner)};
}

// Only "source" is required here; absent spaces or favourites give empty lists. The format and
// version members were checked by from_json, so the record gets the constant format and the
// version passed in.
Read<SidebarFile> whole_file(const Value& root, std::uint32_t version) {
  const auto m = members<5>(root, {"format", "version", "source", "spaces", "favorites"});
  if (!m) return std::unexpected(m.error());
  const auto& [format, declared, source, spaces, favorites] = *m;
  if (!source) return std::unexpected(Refused{});
  auto s = text(*source);
  if (!s) return std::unexpected(s.error());
  auto sp = list<Space>(spaces, space);
  if (!sp) return std::unexpected(sp.error());
  auto fa = list<FavoriteGroup>(favorites, group);
  if (!fa) return std::unexpected(fa.error());
  (void)format;
  (void)declared;
  return SidebarFile{sidebarFormat, version, std::move(*s), std::move(*sp), std::move(*fa)};
}

}  // namespace

std::expected<std::string, FileError> to_json(const SidebarFile& file) {
  // An ordered object keeps members in the order they are assigned, so the order of these lines is
  // the order in the written text.
  ordered_json out = ordered_json::object();
  out["format"] = file.format;
  out["version"] = file.version;
  out["source"] = file.source;
  ordered_json spaces = ordered_json::array();
  for (const auto& s : file.spaces) {
    ordered_json one = ordered_json::object();
    if (s.name) one["name"] = *s.name;
    if (s.emoji) one["emoji"] = *s.emoji;
    one["profile"] = s.profile;
    one["pinned"] = items_json(s.pinned);
    spaces.push_back(std::move(one));
  }
  out["spaces"] = std::move(spaces);
  ordered_json groups = ordered_json::array();
  for (const auto& g : file.favorites) {
    ordered_json one = ordered_json::object();
    one["profile"] = g.profile;
    one["items"] = items_json(g.items);
    groups.push_back(std::move(one));
  }
  out["favorites"] = std::move(groups);
  try {
    // The strict handler throws on text that is not valid UTF-8, for example in a title; the catch
    // turns this into NotWritten, so no altered text is written.
    return out.dump(2, ' ', false, ordered_json::error_handler_t::strict);
  } catch (const ordered_json::exception&) {
    return std::unexpected(FileError{FileError::NotWritten{}});
  }
}

std::expected<SidebarFile, FileError> from_json(std::string_view bytes) {
  const FileError refused{FileError::NotASidebarFile{}};
  const auto document = json::Document::parse(bytes);
  if (!document) return std::unexpected(refused);
  const Value root = document->root();

  const auto header = json::pick<2>(root, {"format", "version"});
  if (!header) return std::unexpected(refused);
  const auto& [format, version] = *header;
  // Both members must be present and of the right kind before their values are read in the tests
  // below.
  if (!format || format->kind() != Kind::string || !version || version->kind() != Kind::whole) {
    return std::unexpected(refused);
  }
  if (format->text() != sidebarFormat || version->whole() == 0) return std::unexpected(refused);
  // Tested before whole_file, so a newer file whose other members have changed shape is still
  // reported as newer. With the current version 1, a 0 is refused, 1 is read, and 2 gives
  // NewerVersion holding 2.
  if (version->whole() > sidebarVersion) return std::unexpected(FileError{FileError::NewerVersion{version->whole()}});

  auto file = whole_file(root, sidebarVersion);
  if (!file) return std::unexpected(refused);
  return std::move(*file);
}

}  // namespace velmora_import::file
