/*
 * Turns Chrome's two kinds of JSON file into the neutral sidebar record. The profile list is read
 * first and put into import order; each profile's bookmark files are then parsed one at a time
 * into a bar, bars can be joined, and the last step makes one space per profile. Readers below the
 * public functions hand back a structured failure, which the public ones turn into text. A
 * malformed node or member fails the whole parse, while a well-formed node that cannot be imported
 * is only counted as skipped. Views taken from a parsed document are used only while that document
 * is alive, and what outlives it is copied into strings.
 */
#include "core/import/chrome/ChromeReader.hpp"

#include <algorithm>
#include <map>

#include "core/import/Counts.hpp"
#include "core/import/WebAddress.hpp"
#include "core/import/json/CheckVersion.hpp"
#include "core/import/json/JsonShape.hpp"
#include "core/rules/text/Text.hpp"

namespace velmora_import::chrome {

namespace {

namespace json = velmora_import::json;
using json::Failure;
using json::Kind;
using json::Value;

// Folders below the bar are opened down to this many levels.
constexpr std::size_t maxFolderDepth = 32;

// The members a bookmark file is read for: its version and the nodes under "roots", whose
// other members (dates, ids, meta data) and other roots are only checked to be JSON.
namespace bookmarks {
using Member = json::Selection::Member;
// Each value is the position of its record in the array below, so the two orders must change
// together. The children record leads back to node, which applies the same member list at every
// folder level.
enum : std::uint8_t { whole, file, roots, node, children };
constexpr Member fileMembers[] = {{"version", whole}, {"roots", roots}};
constexpr Member rootsMembers[] = {{"bookmark_bar", node}};
// The same four names are picked in read_node; a member newly read there has to be listed here as
// well.
constexpr Member nodeMembers[] = {{"type", whole}, {"name", whole}, {"url", whole}, {"children", children}};
constexpr json::Selection::Record records[] = {
    {}, {fileMembers}, {rootsMembers}, {nodeMembers}, {{}, node},
};
constexpr json::Selection selection{records, file};
}  // namespace bookmarks

// A bookmark node with its listed members read and checked.
struct NodeView {
  // The texts are views, not copies; bar_items copies what it keeps.
  std::optional<std::string_view> type;
  std::optional<std::string_view> name;
  std::optional<std::string_view> url;
  std::optional<Value> children;
};

// The members are checked in the order type, name, url, children, and the first failure is
// returned. Whether the type is known or the address usable is left to bar_items.
std::expected<NodeView, Failure> read_node(const Value& value) {
  const auto m = json::pick<4>(value, {"type", "name", "url", "children"});
  if (!m) return std::unexpected(m.error());
  const auto& [type, name, url, children] = *m;
  NodeView node;
  for (auto [member, out] : {std::pair{&type, &node.type}, {&name, &node.name}, {&url, &node.url}}) {
    auto read = json::optionalText(*member);
    if (!read) return std::unexpected(read.error());
    *out = *read;
  }
  auto list = json::optionalOf(Kind::array, children);
  if (!list) return std::unexpected(list.error());
  node.children = *list;
  return node;
}

// Checks every node below the given children and, when asked, counts each one as skipped. An
// explicit stack: a passed-over subtree may be as deep as the reader allows.
std::expected<void, Failure> pass_over(const std::optional<Value>& children, bool count, std::uint32_t& skipped) {
  if (!children) return {};
  std::vector<Value> stack;
  for (const Value child : children->children()) stack.push_back(child);
  while (!stack.empty()) {
    const Value value = stack.back();
    stack.pop_back();
    const auto node = read_node(value);
    if (!node) return std::unexpected(node.error());
    if (count) addSaturating(skipped, 1);
    if (node->children) {
      for (const Value child : node->children->children()) stack.push_back(child);
    }
  }
  return {};
}

// Calls itself once per opened folder, keeping the file's order of items. The bar's own children
// are read at depth 0, so folders found at depths 0 to 31 are opened; one found at depth 32 is
// skipped along with its whole subtree. This also bounds the recursion, while pass_over handles
// what lies deeper.
std::expected<std::vector<file::Item>, Failure> bar_items(const NodeView& parent, std::size_t depth,
                                                          std::uint32_t& skipped) {
  std::vector<file::Item> items;
  if (!parent.children) return items;
  for (const Value element : parent.children->children()) {
    const auto child = read_node(element);
    if (!child) return std::unexpected(child.error());
    // A bookmark without an address, or with one is_web_address refuses, ends in the last branch
    // and is counted, as is a node with a missing or unknown type.
    if (child->type == "url" && child->url && is_web_address(*child->url)) {
      items.push_back(file::Item{file::Item::Tab{std::string(child->name.value_or("")), std::string(*child->url)}});
      // A tab's own children are neither imported nor counted, but must still be well formed.
      if (auto checked = pass_over(child->children, false, skipped); !checked) return std::unexpected(checked.error());
    } else if (child->type == "folder" && depth < maxFolderDepth) {
      auto inner = bar_items(*child, depth + 1, skipped);
      if (!inner) return std::unexpected(inner.error());
      // A missing folder name stays missing, unlike a tab's title, which becomes empty text.
      std::optional<std::string> name;
      if (child->name) name.emplace(*child->name);
      items.push_back(file::Item{file::Item::Folder{std::move(name), std::move(*inner)}});
    } else {
      addSaturating(skipped, 1);
      if (auto counted = pass_over(child->children, true, skipped); !counted) {
        return std::unexpected(counted.error());
      }
    }
  }
  return items;
}

struct CacheEntry {
  std::optional<std::string_view> name;
  bool usingDefaultName{};
};

// A missing flag leaves usingDefaultName false, so the name then counts as chosen by the user.
std::expected<CacheEntry, Failure> read_cache_entry(const Value& value) {
  const auto m = json::pick<2>(value, {"name", "is_using_default_name"});
  if (!m) return std::unexpected(m.error());
  const auto& [name, usingDefault] = *m;
  CacheEntry entry;
  auto text = json::optionalText(name);
  if (!text) return std::unexpected(text.error());
  entry.name = *text;
  if (const auto flag = json::present(usingDefault)) {
    if (flag->kind() != Kind::boolean) return std::unexpected(flag->shape());
    entry.usingDefaultName = flag->boolean();
  }
  return entry;
}

struct Section {
  std::map<std::string_view, CacheEntry> cache;  // ascending byte order; a later repeat counts
  std::vector<std::string_view> order;
  bool hasCache{};
};

// A missing "profile" object gives an empty section, not a failure. The keys and names are views
// into the document, which the caller has to keep alive as long as the section.
std::expected<Section, Failure> read_local_state(const Value& root) {
  Section section;
  const auto top = json::pick<1>(root, {"profile"});
  if (!top) return std::unexpected(top.error());
  const auto profile = json::optionalOf(Kind::object, (*top)[0]);
  if (!profile) return std::unexpected(profile.error());
  if (!*profile) return section;
  const auto m = json::pick<2>(**profile, {"info_cache", "profiles_order"});
  if (!m) return std::unexpected(m.error());
  const auto cache = json::optionalOf(Kind::object, (*m)[0]);
  if (!cache) return std::unexpected(cache.error());
  const auto order = json::optionalOf(Kind::array, (*m)[1]);
  if (!order) return std::unexpected(order.error());
  if (*cache) {
    section.hasCache = true;
    const auto members = (*cache)->children();
    for (auto it = members.begin(); it != members.end(); ++it) {
      // Read before it is stored, so a malformed entry fails even when a later repeat of its key
      // would replace it.
      auto entry = read_cache_entry(*it);
      if (!entry) return std::unexpected(entry.error());
      section.cache.insert_or_assign(it.memberName(), *entry);
    }
  }
  if (*order) {
    for (const Value key : (*order)->children()) {
      if (key.kind() != Kind::string) return std::unexpected(key.shape());
      section.order.push_back(key.text());
    }
  }
  return section;
}

}  // namespace

std::optional<ProfileFolder> ProfileFolder::from_key(std::string_view key) {
  if (key == "Default") return ProfileFolder{Default{}};
  constexpr std::string_view prefix = "Profile ";
  if (!key.starts_with(prefix)) return std::nullopt;
  const std::string_view digits = key.substr(prefix.size());
  // Refusing a leading zero leaves one spelling per folder, so two different keys cannot give the
  // same one: "Profile 7" is accepted, "Profile 07" is not. At most two digits keep the number
  // below 100, and the range test then refuses 21 to 99.
  if (digits.empty() || digits.size() > 2 || digits[0] == '0') return std::nullopt;
  unsigned number = 0;
  for (char c : digits) {
    if (c < '0' || c > '9') return std::nullopt;
    number = number * 10 + static_cast<unsigned>(c - '0');
  }
  if (number < 1 || number > 20) return std::nullopt;
  return ProfileFolder{Profile{static_cast<std::uint8_t>(number)}};
}

std::string ProfileFolder::name() const {
  if (const auto* profile = std::get_if<Profile>(&value)) return "Profile " + std::to_string(profile->number);
  return "Default";
}

// Callable only on an rvalue, since this bar's items are moved out; the object should not be used
// for its items afterwards.
ChromeBar ChromeBar::then(ChromeBar next) && {
  ChromeBar out{std::move(items), skipped};
  out.items.insert(out.items.end(), std::make_move_iterator(next.items.begin()),
                   std::make_move_iterator(next.items.end()));
  addSaturating(out.skipped, next.skipped);
  return out;
}

// Entries are first sorted by lower-case name, then by folder, and after that the folders listed
// in "profiles_order" are taken to the front in the listed order. With the sorted folders Profile
// 2, Default, Profile 1 and an order naming only Profile 1, the result is Profile 1, Profile 2,
// Default.
std::expected<Profiles, std::string> profiles(std::string_view localState) {
  const auto document = json::Document::parse(localState);
  if (!document) return std::unexpected(json::error_text(document.error()));
  const auto section = read_local_state(document->root());
  if (!section) return std::unexpected(json::error_text(section.error()));

  Profiles out;
  if (!section->hasCache) return out;
  std::vector<Found> found;
  for (const auto& [key, entry] : section->cache) {
    const auto folder = ProfileFolder::from_key(key);
    if (!folder) {
      addSaturating(out.ignored, 1);
      continue;
    }
    std::string trimmed = velmora_core::text::trimWhiteSpace(entry.name.value_or(""));
    // Made before trimmed is moved from below. A default name still decides the sorting, although
    // it is not passed on as the profile's name.
    std::string sortKey = velmora_core::text::toLower(trimmed);
    std::optional<std::string> name;
    if (!trimmed.empty() && !entry.usingDefaultName) name = std::move(trimmed);
    found.push_back(Found{std::move(sortKey), std::move(name), *folder});
  }
  std::stable_sort(found.begin(), found.end(), [](const Found& a, const Found& b) {
    if (a.sortKey != b.sortKey) return a.sortKey < b.sortKey;
    return a.folder < b.folder;
  });

  std::vector<bool> moved(found.size(), false);
  for (const std::string_view key : section->order) {
    const auto folder = ProfileFolder::from_key(key);
    if (!folder) continue;
    for (std::size_t i = 0; i < found.size(); ++i) {
      // The moved flag lets a folder repeated in the order be taken once. A listed folder that is
      // not in the cache matches nothing and adds nothing.
      if (moved[i] || found[i].folder != *folder) continue;
      moved[i] = true;
      out.list.push_back(ChromeProfile{found[i].name, found[i].folder});
      break;
    }
  }
  for (std::size_t i = 0; i < found.size(); ++i) {
    if (!moved[i]) out.list.push_back(ChromeProfile{std::move(found[i].name), found[i].folder});
  }
  return out;
}

std::expected<ChromeBar, std::string> bookmark_bar(std::string_view bytes, const json::ReadOptions& options) {
  const auto document = json::Document::parse(bytes, options.with(bookmarks::selection));
  if (!document) return std::unexpected(json::error_text(document.error()));
  // Tested before the roots are looked at, so an unsuitable version is reported as such and not as
  // a missing bar.
  if (auto message = json::check_version(*document, 1)) return std::unexpected(std::move(*message));

  const auto top = json::pick<1>(document->root(), {"roots"});
  if (!top) return std::unexpected(json::error_text(top.error()));
  const auto roots = json::optionalOf(Kind::object, (*top)[0]);
  if (!roots) return std::unexpected(json::error_text(roots.error()));
  if (!*roots) return std::unexpected(std::string("no bookmark_bar"));
  const auto m = json::pick<1>(**roots, {"bookmark_bar"});
  if (!m) return std::unexpected(json::error_text(m.error()));
  const auto barValue = json::present((*m)[0]);
  if (!barValue) return std::unexpected(std::string("no bookmark_bar"));
  const auto bar = read_node(*barValue);
  if (!bar) return std::unexpected(json::error_text(bar.error()));

  ChromeBar out;
  // The bar node itself gives no item and its type is not tested; only its children are imported.
  // Without children the result is an empty bar.
  auto items = bar_items(*bar, 0, out.skipped);
  if (!items) return std::unexpected(json::error_text(items.error()));
  out.items = std::move(*items);
  return out;
}

file::SidebarFile sidebar(std::vector<ReadProfile> found) {
  std::vector<file::Space> spaces;
  spaces.reserve(found.size());
  std::uint32_t next = 1;
  for (auto& [profile, bar] : found) {
    std::uint32_t number = 0;
    // Default gets 0 and the others count up from 1 in import order, whatever their folder number:
    // Profile 3, Default, Profile 1 become 1, 0, 2.
    if (std::holds_alternative<ProfileFolder::Profile>(profile.folder.value)) number = next++;
    spaces.push_back(file::Space{std::move(profile.name), std::nullopt, number, std::move(bar.items)});
  }
  return file::SidebarFile::new_("chrome", std::move(spaces), {});
}

}  // namespace velmora_import::chrome
