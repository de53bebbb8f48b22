/*
 * Turns the bytes of a sidebar document into spaces with pinned items, groups of favourites and
 * counts. Control runs in three stages: the JSON is parsed with a selection of members, the read
 * functions check shapes and note where members lie, and a walk from the container ids builds the
 * output tree. What is read refers back to the parsed document, so the document has to stay alive
 * until the result is built. Spaces and favourites share one walk, and an item belongs to
 * whichever of them reaches it first, so the order of the loops in parse decides the result.
 */
#include "core/import/arc/ArcReader.hpp"

#include <algorithm>
#include <bit>
#include <limits>
#include <map>
#include <unordered_map>

#include "core/import/Counts.hpp"
#include "core/import/WebAddress.hpp"
#include "core/import/json/CheckVersion.hpp"
#include "core/import/json/JsonShape.hpp"

namespace velmora_import::arc {

namespace {

namespace json = velmora_import::json;
using file::Item;
using json::Failure;
using json::Kind;
using json::Value;

// Folders and split views are opened while the depth is at most this.
constexpr std::size_t deepestOpened = 31;

// A failure is passed straight up to parse, so one member of the wrong kind ends the whole import
// instead of dropping one item.
template <class T>
using Read = std::expected<T, Failure>;

// The members the sidebar file is read for. Profile values, the favourites list, icon types and
// id lists are kept whole, since they are compared or examined whole; of every other record only
// the members read. Everything else (dates, parent ids, a tab's other state) is only checked to
// be JSON.
namespace sidebar {
using Member = json::Selection::Member;
// Each name is the position of its record in `records` below, so both lists must keep the same
// order. For example containers is 3, and records[3] sends the elements of that list on to
// container, which is 4.
enum : std::uint8_t { whole, file, root, containers, container, spaces, space, customInfo, items, item, data, tab };
constexpr Member fileMembers[] = {{"version", whole}, {"sidebar", root}};
constexpr Member rootMembers[] = {{"containers", containers}};
constexpr Member containerMembers[] = {{"spaces", spaces}, {"items", items}, {"topAppsContainerIDs", whole}};
constexpr Member spaceMembers[] = {
    {"title", whole}, {"containerIDs", whole}, {"customInfo", customInfo}, {"profile", whole}};
constexpr Member customInfoMembers[] = {{"iconType", whole}};
constexpr Member itemMembers[] = {{"id", whole}, {"title", whole}, {"childrenIds", whole}, {"data", data}};
// For "list" and "splitView" read_item asks merely whether they are present, while "tab" is opened
// for its two saved members.
constexpr Member dataMembers[] = {{"tab", tab}, {"list", whole}, {"splitView", whole}};
constexpr Member tabMembers[] = {{"savedURL", whole}, {"savedTitle", whole}};
constexpr json::Selection::Record records[] = {
    {},
    {fileMembers},
    {rootMembers},
    {{}, container},
    {containerMembers},
    {{}, space},
    {spaceMembers},
    {customInfoMembers},
    {{}, item},
    {itemMembers},
    {dataMembers},
    {tabMembers},
};
// A member that a read function picks must also be listed in the tables above, or its value is not
// kept for it.
constexpr json::Selection selection{records, file};
}  // namespace sidebar

struct ArcSpace {
  std::optional<std::string_view> title;
  // Labels and ids in turn: parse looks for a label at an even position and takes the id that
  // follows it.
  std::vector<std::string_view> containerIds;
  // Kept with whatever kind it has, because emoji_of treats an unexpected shape as no emoji and
  // not as a failure.
  std::optional<Value> iconType;
  std::optional<Value> profile;
};

// An item read and checked, kept as the places of its members in the document: a sidebar holds
// tens of thousands of items, and the walk reaches them by id in any order.
struct ArcItem {
  // Marks an absent member. It is not a place in the document, so it has to be tested before a
  // Value is made from it.
  static constexpr std::uint32_t none = std::numeric_limits<std::uint32_t>::max();
  // One bit each, so they combine. The last three are set by read_item after hasData, so an item
  // without data has none of them.
  enum Flag : std::uint8_t { hasData = 1, hasTab = 2, list = 4, splitView = 8 };

  // Set in every item that read_item returns, which lets ItemIndex use it without testing for
  // none.
  std::uint32_t id{none};
  std::uint32_t title{none};
  std::uint32_t childrenIds{none};  // an array of strings
  std::uint32_t savedUrl{none};
  std::uint32_t savedTitle{none};
  std::uint8_t flags{};

  bool has(Flag flag) const { return (flags & flag) != 0; }
};

// The text at a member's place, or nothing for a member that is absent.
std::optional<std::string_view> text_at(const json::Document& document, std::uint32_t place) {
  if (place == ArcItem::none) return std::nullopt;
  // Relies on text_place having checked that the member is a string.
  return Value(&document, place).text();
}

// Visits the ids of a checked array of strings.
template <class Visit>
void each_id(const json::Document& document, std::uint32_t ids, Visit&& visit) {
  if (ids == ArcItem::none) return;
  for (const Value id : Value(&document, ids).children()) visit(id.text());
}

struct Container {
  bool usable{};  // both "spaces" and "items" present and not null
  std::vector<ArcSpace> spaces;
  std::vector<ArcItem> items;
  // Its shape is checked in parse and just for the chosen container, so odd favourites in another
  // container don't stop the import.
  std::optional<Value> topApps;
};

// The place of a checked array of strings, or none when absent.
Read<std::uint32_t> string_list(const std::optional<Value>& member) {
  // The result has two layers: the outer one holds an error when the member has another kind, the
  // inner one is empty when there is no list.
  const auto list = json::optionalOf(Kind::array, member);
  if (!list) return std::unexpected(list.error());
  if (!*list) return ArcItem::none;
  for (const Value element : (*list)->children()) {
    if (element.kind() != Kind::string) return std::unexpected(element.shape());
  }
  // Keeping the place of the array, not its ids, keeps an item small; each_id goes through the
  // elements again when the walk needs them.
  return (*list)->index();
}

// The place of an optional text member, or none when absent.
Read<std::uint32_t> text_place(const std::optional<Value>& member) {
  const auto value = json::present(member);
  if (!value) return ArcItem::none;
  if (value->kind() != Kind::string) return std::unexpected(value->shape());
  return value->index();
}

// Like string_list, but gathers the texts themselves, because parse reaches a space's container
// ids by position.
Read<std::vector<std::string_view>> strings(const std::optional<Value>& member) {
  std::vector<std::string_view> out;
  const auto list = json::optionalOf(Kind::array, member);
  if (!list) return std::unexpected(list.error());
  if (!*list) return out;
  out.reserve((*list)->size());
  for (const Value element : (*list)->children()) {
    if (element.kind() != Kind::string) return std::unexpected(element.shape());
    out.push_back(element.text());
  }
  return out;
}

// No member is required. A title, id list or customInfo of the wrong kind is a failure, whereas
// the icon type and the profile are taken with any kind.
Read<ArcSpace> read_space(const Value& value) {
  const auto m = json::pick<4>(value, {"title", "containerIDs", "customInfo", "profile"});
  if (!m) return std::unexpected(m.error());
  const auto& [title, containers, customInfo, profile] = *m;
  ArcSpace space;
  auto t = json::optionalText(title);
  if (!t) return std::unexpected(t.error());
  space.title = *t;
  auto ids = strings(containers);
  if (!ids) return std::unexpected(ids.error());
  space.containerIds = std::move(*ids);
  auto info = json::optionalOf(Kind::object, customInfo);
  if (!info) return std::unexpected(info.error());
  if (*info) {
    const auto icon = json::pick<1>(**info, {"iconType"});
    if (!icon) return std::unexpected(icon.error());
    space.iconType = json::present((*icon)[0]);
  }
  space.profile = json::present(profile);
  return space;
}

// Reads from the outside in and returns early where "data" or "tab" is absent. The flags set by
// then tell the walk what the item is: no data, a folder or split view, or a tab.
Read<ArcItem> read_item(const Value& value) {
  const auto m = json::pick<4>(value, {"id", "title", "childrenIds", "data"});
  if (!m) return std::unexpected(m.error());
  const auto& [id, title, children, data] = *m;
  ArcItem item;
  // The id is the one required member. When it is missing there is no value to describe, so the
  // error describes the item instead.
  if (!id || id->kind() != Kind::string) return std::unexpected(id ? id->shape() : value.shape());
  item.id = id->index();
  auto t = text_place(title);
  if (!t) return std::unexpected(t.error());
  item.title = *t;
  auto ids = string_list(children);
  if (!ids) return std::unexpected(ids.error());
  item.childrenIds = *ids;
  const auto d = json::optionalOf(Kind::object, data);
  if (!d) return std::unexpected(d.error());
  // An item without data is still valid here; the walk counts it as skipped along with its
  // descendants.
  if (!*d) return item;
  item.flags |= ArcItem::hasData;
  const auto dm = json::pick<3>(**d, {"tab", "list", "splitView"});
  if (!dm) return std::unexpected(dm.error());
  const auto& [tab, list, splitView] = *dm;
  if (json::present(list)) item.flags |= ArcItem::list;
  if (json::present(splitView)) item.flags |= ArcItem::splitView;
  const auto tv = json::optionalOf(Kind::object, tab);
  if (!tv) return std::unexpected(tv.error());
  // The usual end for folders and split views, whose saved address and title stay none.
  if (!*tv) return item;
  item.flags |= ArcItem::hasTab;
  const auto tm = json::pick<2>(**tv, {"savedURL", "savedTitle"});
  if (!tm) return std::unexpected(tm.error());
  auto url = text_place((*tm)[0]);
  if (!url) return std::unexpected(url.error());
  auto savedTitle = text_place((*tm)[1]);
  if (!savedTitle) return std::unexpected(savedTitle.error());
  item.savedUrl = *url;
  item.savedTitle = *savedTitle;
  return item;
}

// Each element of "spaces" and "items" is an id, which is dropped, or the inline record.
template <class Record, class ReadOne>
Read<std::vector<Record>> inline_records(const Value& list, ReadOne&& read_one) {
  std::vector<Record> out;
  out.reserve(list.size());
  for (const Value element : list.children()) {
    // A string here is the id of the record, not the record, so the result can be shorter than the
    // list.
    if (element.kind() == Kind::string) continue;
    auto record = read_one(element);
    if (!record) return std::unexpected(record.error());
    out.push_back(std::move(*record));
  }
  return out;
}

Read<Container> read_container(const Value& value) {
  const auto m = json::pick<3>(value, {"spaces", "items", "topAppsContainerIDs"});
  if (!m) return std::unexpected(m.error());
  const auto& [spaces, items, topApps] = *m;
  Container container;
  const auto s = json::optionalOf(Kind::array, spaces);
  if (!s) return std::unexpected(s.error());
  const auto i = json::optionalOf(Kind::array, items);
  if (!i) return std::unexpected(i.error());
  // Empty lists still count as present, so a container with no spaces and no items can be the
  // chosen one.
  container.usable = s->has_value() && i->has_value();
  // Lists are read even when the container is not usable, so a malformed record in it still fails
  // the import.
  if (*s) {
    auto read = inline_records<ArcSpace>(**s, read_space);
    if (!read) return std::unexpected(read.error());
    container.spaces = std::move(*read);
  }
  if (*i) {
    auto read = inline_records<ArcItem>(**i, read_item);
    if (!read) return std::unexpected(read.error());
    container.items = std::move(*read);
  }
  container.topApps = json::present(topApps);
  return container;
}

// A missing sidebar or container list gives an empty result and no error; parse then finds no
// usable container and reports that.
Read<std::vector<Container>> read_root(const Value& root) {
  std::vector<Container> out;
  const auto top = json::pick<1>(root, {"sidebar"});
  if (!top) return std::unexpected(top.error());
  const auto sidebar = json::optionalOf(Kind::object, (*top)[0]);
  if (!sidebar) return std::unexpected(sidebar.error());
  if (!*sidebar) return out;
  const auto m = json::pick<1>(**sidebar, {"containers"});
  if (!m) return std::unexpected(m.error());
  const auto containers = json::optionalOf(Kind::array, (*m)[0]);
  if (!containers) return std::unexpected(containers.error());
  if (!*containers) return out;
  for (const Value element : (*containers)->children()) {
    auto container = read_container(element);
    if (!container) return std::unexpected(container.error());
    out.push_back(std::move(*container));
  }
  return out;
}

// A text that two profile values share exactly when they are equal: same kind and contents,
// objects member by member whatever the order (a later repeat of a name counts), a whole
// number never equal to one written with a fraction or exponent.
void canonical(const Value& value, std::string& out) {
  switch (value.kind()) {
    case Kind::null:
      out += 'n';
      break;
    case Kind::boolean:
      out += value.boolean() ? 't' : 'f';
      break;
    case Kind::whole:
      // The closing mark keeps neighbouring numbers apart: [1,23] becomes "[u1;u23;]" and [12,3]
      // becomes "[u12;u3;]", which would otherwise both read 123.
      out += 'u' + std::to_string(value.whole()) + ';';
      break;
    case Kind::negative:
      // A negative zero gets the same text as a plain 0, since the two are equal.
      if (value.negative() == 0) {
        out += "u0;";
      } else {
        out += 'i' + std::to_string(value.negative()) + ';';
      }
      break;
    case Kind::fraction: {
      // 0.0 and -0.0 are equal but differ in their bits, so both are written as 0.0 before the
      // bits are taken.
      const double d = value.fraction() == 0 ? 0.0 : value.fraction();
      // The bits give an exact text with no rounding: 1.0 becomes "d4607182418800017408;",
      // distinct from "u1;" for a whole 1.
      out += 'd' + std::to_string(std::bit_cast<std::uint64_t>(d)) + ';';
      break;
    }
    case Kind::string:
    case Kind::key:
      // The length goes first so that marks inside a text can't be taken for structure: "ab"
      // becomes "s2:ab".
      out += 's' + std::to_string(value.text().size()) + ':';
      out += value.text();
      break;
    case Kind::array:
      out += '[';
      for (const Value element : value.children()) canonical(element, out);
      out += ']';
      break;
    case Kind::object: {
      std::map<std::string_view, Value> members;
      const auto range = value.children();
      // The map sorts the names and lets a later repeat replace an earlier one. {"b":1,"a":2}
      // becomes "{s1:au2;s1:bu1;}", the same text as with its members the other way round.
      for (auto it = range.begin(); it != range.end(); ++it) members.insert_or_assign(it.memberName(), *it);
      out += '{';
      for (const auto& [name, member] : members) {
        out += 's' + std::to_string(name.size()) + ':';
        out += name;
        canonical(member, out);
      }
      out += '}';
      break;
    }
  }
}

// True just for an object whose "default" is the boolean true, whatever its other members. The
// last repeat of the name counts, as it does in canonical.
bool is_default_profile(const Value& value) {
  if (value.kind() != Kind::object) return false;
  std::optional<Value> flag;
  const auto range = value.children();
  for (auto it = range.begin(); it != range.end(); ++it) {
    if (it.memberName() == "default") flag = *it;
  }
  return flag && flag->kind() == Kind::boolean && flag->boolean();
}

// Gives equal profile values the same number. Absent, null and default profiles share 0; the
// others get 1, 2 and so on in the order they are first met.
class ProfileNumbers {
 public:
  std::uint32_t index(const std::optional<Value>& value) {
    if (!value || value->isNull() || is_default_profile(*value)) return 0;
    std::string key;
    canonical(*value, key);
    // The next number is worked out before the insertion, so the first new key gets 1. A key
    // already known keeps its number, and the value passed here is ignored.
    const auto [at, added] = known_.try_emplace(std::move(key), saturated(known_.size() + 1));
    return at->second;
  }

 private:
  std::unordered_map<std::string, std::uint32_t> known_;
};

// The items by id, the first of a repeated id winning. Open addressing in one block of small
// slots: a sidebar holds many thousands of items and every child id is looked up.
class ItemIndex {
 public:
  ItemIndex(const json::Document& document, const std::vector<ArcItem>& items) {
    // The size is a power of two, so that mask_ can stand in for a remainder, and at least twice
    // the number of items, so that empty slots remain to end a search. 8 items get 16 slots, 10
    // items get 32.
    std::size_t size = 16;
    while (size < items.size() * 2) size *= 2;
    slots_.resize(size);
    mask_ = size - 1;
    for (std::size_t i = 0; i < items.size(); ++i) {
      const std::string_view id = Value(&document, items[i].id).text();
      Slot& slot = find(id);
      // A filled slot means the id came earlier, so the later item is left out of the index and
      // the walk can't reach it.
      if (slot.item == 0)
        slot = Slot{id.data(), static_cast<std::uint32_t>(id.size()), static_cast<std::uint32_t>(i + 1)};
    }
  }

  // The index of the item with that id, or nothing.
  std::optional<std::size_t> item(std::string_view id) {
    const Slot& slot = find(id);
    if (slot.item == 0) return std::nullopt;
    return slot.item - 1;
  }

 private:
  struct Slot {
    // Points at the document's text instead of copying it, so the index can't outlive the
    // document.
    const char* id{};
    std::uint32_t length{};
    std::uint32_t item{};  // the item's index + 1; 0 for an empty slot
  };

  // Gives the slot holding the id, or the empty slot where it would go. It steps on from the
  // hashed place and wraps round at the end. Nothing is ever removed, so the first empty slot
  // proves that the id is absent.
  Slot& find(std::string_view id) {
    for (std::size_t at = std::hash<std::string_view>{}(id)&mask_;; at = (at + 1) & mask_) {
      Slot& slot = slots_[at];
      if (slot.item == 0 || std::string_view(slot.id, slot.length) == id) return slot;
    }
  }

  std::vector<Slot> slots_;
  std::size_t mask_{};
};

// Builds output items from ids. The seen marks and the skipped count last across calls, so an item
// is placed at most once over all containers, and ids that lead back to themselves can't loop.
class Walk {
 public:
  Walk(const json::Document& document, const std::vector<ArcItem>& items)
      : document_(document), items_(items), index_(document, items), seen_(items.size(), false) {}

  std::uint32_t skipped() const { return skipped_; }

  std::vector<Item> collect_container(std::string_view id) {
    std::vector<Item> out;
    // The container's own item is not put out, just its children. A root that is unknown or
    // already seen adds one to the skipped count and gives an empty list.
    const ArcItem* item = reach(id);
    if (!item) {
      addSaturating(skipped_, 1);
      return out;
    }
    collect_children(*item, 0, out);
    return out;
  }

 private:
  void collect_children(const ArcItem& item, std::size_t depth, std::vector<Item>& out) {
    each_id(document_, item.childrenIds, [&](std::string_view id) { collect_child(id, depth, out); });
  }

  // An item with a tab is treated as a tab even if it is also marked as a list or split view. Of
  // the rest, a list becomes a folder, a split view is dissolved into its parent, and anything
  // else is skipped with its descendants.
  void collect_child(std::string_view id, std::size_t depth, std::vector<Item>& out) {
    const ArcItem* reached = reach(id);
    if (!reached) {
      addSaturating(skipped_, 1);
      return;
    }
    const ArcItem& child = *reached;
    const auto title = text_at(document_, child.title);
    if (!child.has(ArcItem::hasData)) {
      addSaturating(skipped_, 1);
      skip_descendants(child.childrenIds);
    } else if (!child.has(ArcItem::hasTab)) {
      // Children of a container's root have depth 0, so folders at depths 0 to 31 are opened, 32
      // levels in all. One at depth 32 is skipped with all below it, which bounds the recursion.
      if (child.has(ArcItem::list) && depth <= deepestOpened) {
        Item::Folder folder;
        if (child.childrenIds != ArcItem::none) folder.items.reserve(Value(&document_, child.childrenIds).size());
        if (title && !title->empty()) folder.name.emplace(*title);
        collect_children(child, depth + 1, folder.items);
        out.push_back(Item{std::move(folder)});
      } else if (child.has(ArcItem::splitView) && depth <= deepestOpened) {
        // The children go into the parent's list at the split view's own position, with no folder
        // around them. The depth still grows, so nested split views use up the same limit.
        collect_children(child, depth + 1, out);
      } else {
        addSaturating(skipped_, 1);
        skip_descendants(child.childrenIds);
      }
    } else {
      const auto savedUrl = text_at(document_, child.savedUrl);
      if (savedUrl && is_web_address(*savedUrl)) {
        std::string_view shown;
        // The item's own title wins over the saved one. With neither, the tab is still kept, with
        // an empty title.
        if (title && !title->empty()) {
          shown = *title;
        } else if (const auto savedTitle = text_at(document_, child.savedTitle)) {
          shown = *savedTitle;
        }
        out.push_back(Item{Item::Tab{std::string(shown), std::string(*savedUrl)}});
      } else {
        addSaturating(skipped_, 1);
      }
      // Anything below a tab is counted as skipped, even when the tab itself was imported.
      skip_descendants(child.childrenIds);
    }
  }

  // Uses its own stack, not recursion, because a skipped branch may be of any depth. Each id met
  // counts once per mention, but its children are followed just the first time. For children A and
  // B where A also lists B, the count grows by 3: B, A, then B again.
  void skip_descendants(std::uint32_t ids) {
    std::vector<std::string_view> stack;
    each_id(document_, ids, [&](std::string_view id) { stack.push_back(id); });
    while (!stack.empty()) {
      const std::string_view id = stack.back();
      stack.pop_back();
      addSaturating(skipped_, 1);
      if (const ArcItem* item = reach(id)) {
        each_id(document_, item->childrenIds, [&](std::string_view child) { stack.push_back(child); });
      }
    }
  }

  // Marks the id seen and gives its item when the index holds it and it was not seen before.
  // Whether an id that names no item was seen changes nothing: such an id counts as skipped
  // each time it is reached either way, so only the index's own ids carry the mark.
  const ArcItem* reach(std::string_view id) {
    const auto found = index_.item(id);
    if (!found || seen_[*found]) return nullptr;
    seen_[*found] = true;
    return &items_[*found];
  }

  // References, so both the document and the items must outlive the walk.
  const json::Document& document_;
  const std::vector<ArcItem>& items_;
  ItemIndex index_;
  // One mark per position in items_; the marks of later items with a repeated id stay false.
  std::vector<bool> seen_;
  std::uint32_t skipped_{};
};

// A folder counts itself and then its contents: a folder holding a tab and a folder with one more
// tab adds 2 to each count.
void count_items(const std::vector<Item>& items, std::uint32_t& tabs, std::uint32_t& folders) {
  for (const auto& item : items) {
    if (const auto* folder = std::get_if<Item::Folder>(&item.value)) {
      addSaturating(folders, 1);
      count_items(folder->items, tabs, folders);
    } else {
      addSaturating(tabs, 1);
    }
  }
}

// Prefers "emoji_v2" and falls back to "emoji" when the first is absent, empty or not a string.
std::optional<std::string_view> emoji_of(const std::optional<Value>& iconType) {
  if (!iconType || iconType->kind() != Kind::object) return std::nullopt;
  std::optional<Value> v2;
  std::optional<Value> plain;
  const auto range = iconType->children();
  for (auto it = range.begin(); it != range.end(); ++it) {
    if (it.memberName() == "emoji_v2") v2 = *it;
    if (it.memberName() == "emoji") plain = *it;
  }
  for (const auto& candidate : {v2, plain}) {
    if (candidate && candidate->kind() == Kind::string && !candidate->text().empty()) return candidate->text();
  }
  return std::nullopt;
}

}  // namespace

// Problems come back as a message and no partial result. Skipped items are not problems: they just
// show up in the counts.
std::expected<Parsed, std::string> parse(std::string_view bytes, const json::ReadOptions& options) {
  const auto document = json::Document::parse(bytes, options.with(sidebar::selection));
  if (!document) return std::unexpected(json::error_text(document.error()));
  if (auto message = json::check_version(*document, 1)) return std::unexpected(std::move(*message));
  auto containers = read_root(document->root());
  if (!containers) return std::unexpected(json::error_text(containers.error()));

  // The first usable container supplies both spaces and favourites; any later one is ignored.
  const auto chosen = std::find_if(containers->begin(), containers->end(), [](const Container& c) { return c.usable; });
  if (chosen == containers->end()) return std::unexpected(std::string("no sidebar container"));

  // Favourite pairs: (profile value, root id).
  std::vector<std::pair<Value, std::string_view>> pairs;
  if (chosen->topApps) {
    const Value list = *chosen->topApps;
    if (list.kind() != Kind::array) return std::unexpected(std::string("favourites aren't a list"));
    // The loop below takes two elements per pass, so an odd count would make it read past the end.
    if (list.size() % 2 != 0) return std::unexpected(std::string("favourites list has an odd count"));
    const auto range = list.children();
    for (auto it = range.begin(); it != range.end();) {
      const Value profile = *it;
      ++it;
      const Value root = *it;
      ++it;
      if (root.kind() != Kind::string) return std::unexpected(std::string("a favourites root isn't an ID"));
      pairs.emplace_back(profile, root.text());
    }
  }

  // Spaces are numbered before favourites, so the numbers follow the order of the spaces. With a
  // default profile and two others they are 0, 1 and 2, and favourites of the second profile get 1
  // again.
  ProfileNumbers numbers;
  std::vector<std::uint32_t> spaceProfiles;
  for (const auto& space : chosen->spaces) spaceProfiles.push_back(numbers.index(space.profile));
  std::vector<std::uint32_t> pairProfiles;
  for (const auto& [profile, root] : pairs) pairProfiles.push_back(numbers.index(profile));

  // Pinned items are collected before favourites, so an item listed in both stays with its space
  // and counts as skipped among the favourites.
  Walk walk(*document, chosen->items);
  Parsed out;
  std::vector<file::Space> spaces;
  for (std::size_t i = 0; i < chosen->spaces.size(); ++i) {
    const ArcSpace& arc = chosen->spaces[i];
    file::Space space;
    if (arc.title && !arc.title->empty()) space.name.emplace(*arc.title);
    if (const auto emoji = emoji_of(arc.iconType)) space.emoji.emplace(*emoji);
    space.profile = spaceProfiles[i];
    // Testing k + 1 leaves out a last label with no id after it. For ["x", "A", "pinned", "B"] the
    // match comes at k = 2 and B is collected; further "pinned" pairs are ignored.
    for (std::size_t k = 0; k + 1 < arc.containerIds.size(); k += 2) {
      if (arc.containerIds[k] == "pinned") {
        space.pinned = walk.collect_container(arc.containerIds[k + 1]);
        break;
      }
    }
    spaces.push_back(std::move(space));
  }

  std::vector<file::FavoriteGroup> groups;
  // Holds positions in groups, not pointers, since the vector may move its elements as it grows.
  std::unordered_map<std::uint32_t, std::size_t> groupOf;
  for (std::size_t i = 0; i < pairs.size(); ++i) {
    auto items = walk.collect_container(pairs[i].second);
    // Pairs with the same profile number are merged into one group, their items in the order of
    // the pairs.
    const auto [at, added] = groupOf.try_emplace(pairProfiles[i], groups.size());
    if (added) {
      groups.push_back(file::FavoriteGroup{pairProfiles[i], std::move(items)});
    } else {
      auto& group = groups[at->second].items;
      group.insert(group.end(), std::make_move_iterator(items.begin()), std::make_move_iterator(items.end()));
    }
  }
  // Done after merging, because a group whose first pair gave nothing may still get items from a
  // later one.
  std::erase_if(groups, [](const file::FavoriteGroup& g) { return g.items.empty(); });
  std::stable_sort(groups.begin(), groups.end(),
                   [](const file::FavoriteGroup& a, const file::FavoriteGroup& b) { return a.profile < b.profile; });

  // The counts have to be taken before spaces and groups are moved into the file below. Folders
  // among pinned items and favourites add to one shared count.
  out.counts.spaces = saturated(spaces.size());
  for (const auto& space : spaces) count_items(space.pinned, out.counts.pinnedTabs, out.counts.folders);
  for (const auto& group : groups) count_items(group.items, out.counts.favorites, out.counts.folders);
  out.counts.skipped = walk.skipped();
  out.file = file::SidebarFile::new_("arc", std::move(spaces), std::move(groups));
  return out;
}

}  // namespace velmora_import::arc
