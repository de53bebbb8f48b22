#include "core/import/arc/ArcReader.hpp"

#include <algorithm>
#include <bit>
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

template <class T>
using Read = std::expected<T, Failure>;

struct ArcSpace {
  std::optional<std::string_view> title;
  std::vector<std::string_view> containerIds;
  std::optional<Value> iconType;
  std::optional<Value> profile;
};

// Ids of an item's children: a checked array of strings, read in place.
struct Ids {
  std::optional<Value> list;
  template <class Visit>
  void each(Visit&& visit) const {
    if (!list) return;
    for (const Value id : list->children()) visit(id.text());
  }
};

struct ArcItem {
  std::string_view id;
  std::optional<std::string_view> title;
  Ids childrenIds;
  bool hasData{};
  bool hasTab{};
  bool list{};
  bool splitView{};
  std::optional<std::string_view> savedUrl;
  std::optional<std::string_view> savedTitle;
};

struct Container {
  bool usable{};  // both "spaces" and "items" present and not null
  std::vector<ArcSpace> spaces;
  std::vector<ArcItem> items;
  std::optional<Value> topApps;
};

Read<Ids> string_list(const std::optional<Value>& member) {
  const auto list = json::optionalOf(Kind::array, member);
  if (!list) return std::unexpected(list.error());
  if (*list) {
    for (const Value element : (*list)->children()) {
      if (element.kind() != Kind::string) return std::unexpected(element.shape());
    }
  }
  return Ids{*list};
}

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

Read<ArcItem> read_item(const Value& value) {
  const auto m = json::pick<4>(value, {"id", "title", "childrenIds", "data"});
  if (!m) return std::unexpected(m.error());
  const auto& [id, title, children, data] = *m;
  ArcItem item;
  if (!id || id->kind() != Kind::string) return std::unexpected(id ? id->shape() : value.shape());
  item.id = id->text();
  auto t = json::optionalText(title);
  if (!t) return std::unexpected(t.error());
  item.title = *t;
  auto ids = string_list(children);
  if (!ids) return std::unexpected(ids.error());
  item.childrenIds = *ids;
  const auto d = json::optionalOf(Kind::object, data);
  if (!d) return std::unexpected(d.error());
  if (!*d) return item;
  item.hasData = true;
  const auto dm = json::pick<3>(**d, {"tab", "list", "splitView"});
  if (!dm) return std::unexpected(dm.error());
  const auto& [tab, list, splitView] = *dm;
  item.list = json::present(list).has_value();
  item.splitView = json::present(splitView).has_value();
  const auto tv = json::optionalOf(Kind::object, tab);
  if (!tv) return std::unexpected(tv.error());
  if (!*tv) return item;
  item.hasTab = true;
  const auto tm = json::pick<2>(**tv, {"savedURL", "savedTitle"});
  if (!tm) return std::unexpected(tm.error());
  auto url = json::optionalText((*tm)[0]);
  if (!url) return std::unexpected(url.error());
  auto savedTitle = json::optionalText((*tm)[1]);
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
  container.usable = s->has_value() && i->has_value();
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
      out += 'u' + std::to_string(value.whole()) + ';';
      break;
    case Kind::negative:
      if (value.negative() == 0) {
        out += "u0;";
      } else {
        out += 'i' + std::to_string(value.negative()) + ';';
      }
      break;
    case Kind::fraction: {
      const double d = value.fraction() == 0 ? 0.0 : value.fraction();
      out += 'd' + std::to_string(std::bit_cast<std::uint64_t>(d)) + ';';
      break;
    }
    case Kind::string:
    case Kind::key:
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

bool is_default_profile(const Value& value) {
  if (value.kind() != Kind::object) return false;
  std::optional<Value> flag;
  const auto range = value.children();
  for (auto it = range.begin(); it != range.end(); ++it) {
    if (it.memberName() == "default") flag = *it;
  }
  return flag && flag->kind() == Kind::boolean && flag->boolean();
}

class ProfileNumbers {
 public:
  std::uint32_t index(const std::optional<Value>& value) {
    if (!value || value->isNull() || is_default_profile(*value)) return 0;
    std::string key;
    canonical(*value, key);
    const auto [at, added] = known_.try_emplace(std::move(key), saturated(known_.size() + 1));
    return at->second;
  }

 private:
  std::unordered_map<std::string, std::uint32_t> known_;
};

// The items by id, the first of a repeated id winning, each with a mark for "seen". Open
// addressing in one block: a sidebar holds many thousands of items and every child id is looked up.
class ItemIndex {
 public:
  struct Entry {
    std::string_view id;
    const ArcItem* item{};
    std::size_t hash{};
    bool seen{};
  };

  explicit ItemIndex(const std::vector<ArcItem>& items) {
    std::size_t size = 16;
    while (size < items.size() * 2) size *= 2;
    slots_.resize(size);
    mask_ = size - 1;
    for (const auto& item : items) {
      const std::size_t hash = std::hash<std::string_view>{}(item.id);
      Entry& slot = find(item.id, hash);
      if (!slot.item) slot = Entry{item.id, &item, hash, false};
    }
  }

  // The entry of the id, or an empty one (no item) when the index does not hold it.
  Entry& find(std::string_view id) { return find(id, std::hash<std::string_view>{}(id)); }

 private:
  Entry& find(std::string_view id, std::size_t hash) {
    for (std::size_t at = hash & mask_;; at = (at + 1) & mask_) {
      Entry& slot = slots_[at];
      if (!slot.item || (slot.hash == hash && slot.id == id)) return slot;
    }
  }

  std::vector<Entry> slots_;
  std::size_t mask_{};
};

class Walk {
 public:
  explicit Walk(const std::vector<ArcItem>& items) : index_(items) {}

  std::uint32_t skipped() const { return skipped_; }

  std::vector<Item> collect_container(std::string_view id) {
    std::vector<Item> out;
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
    item.childrenIds.each([&](std::string_view id) { collect_child(id, depth, out); });
  }

  void collect_child(std::string_view id, std::size_t depth, std::vector<Item>& out) {
    const ArcItem* reached = reach(id);
    if (!reached) {
      addSaturating(skipped_, 1);
      return;
    }
    const ArcItem& child = *reached;
    if (!child.hasData) {
      addSaturating(skipped_, 1);
      skip_descendants(child.childrenIds);
    } else if (!child.hasTab) {
      if (child.list && depth <= deepestOpened) {
        Item::Folder folder;
        if (child.childrenIds.list) folder.items.reserve(child.childrenIds.list->size());
        if (child.title && !child.title->empty()) folder.name.emplace(*child.title);
        collect_children(child, depth + 1, folder.items);
        out.push_back(Item{std::move(folder)});
      } else if (child.splitView && depth <= deepestOpened) {
        collect_children(child, depth + 1, out);
      } else {
        addSaturating(skipped_, 1);
        skip_descendants(child.childrenIds);
      }
    } else {
      if (child.savedUrl && is_web_address(*child.savedUrl)) {
        std::string_view title;
        if (child.title && !child.title->empty()) {
          title = *child.title;
        } else if (child.savedTitle) {
          title = *child.savedTitle;
        }
        out.push_back(Item{Item::Tab{std::string(title), std::string(*child.savedUrl)}});
      } else {
        addSaturating(skipped_, 1);
      }
      skip_descendants(child.childrenIds);
    }
  }

  void skip_descendants(const Ids& ids) {
    std::vector<std::string_view> stack;
    ids.each([&](std::string_view id) { stack.push_back(id); });
    while (!stack.empty()) {
      const std::string_view id = stack.back();
      stack.pop_back();
      addSaturating(skipped_, 1);
      if (const ArcItem* item = reach(id)) {
        item->childrenIds.each([&](std::string_view child) { stack.push_back(child); });
      }
    }
  }

  // Marks the id seen and gives its item when the index holds it and it was not seen before.
  // Whether an id that names no item was seen changes nothing: such an id counts as skipped
  // each time it is reached either way, so only the index's own ids carry the mark.
  const ArcItem* reach(std::string_view id) {
    ItemIndex::Entry& found = index_.find(id);
    if (!found.item || found.seen) return nullptr;
    found.seen = true;
    return found.item;
  }

  ItemIndex index_;
  std::uint32_t skipped_{};
};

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

std::expected<Parsed, std::string> parse(std::string_view bytes) {
  const auto document = json::Document::parse(bytes);
  if (!document) return std::unexpected(json::error_text(document.error()));
  if (auto message = json::check_version(*document, 1)) return std::unexpected(std::move(*message));
  auto containers = read_root(document->root());
  if (!containers) return std::unexpected(json::error_text(containers.error()));

  const auto chosen = std::find_if(containers->begin(), containers->end(), [](const Container& c) { return c.usable; });
  if (chosen == containers->end()) return std::unexpected(std::string("no sidebar container"));

  // Favourite pairs: (profile value, root id).
  std::vector<std::pair<Value, std::string_view>> pairs;
  if (chosen->topApps) {
    const Value list = *chosen->topApps;
    if (list.kind() != Kind::array) return std::unexpected(std::string("favourites aren't a list"));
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

  ProfileNumbers numbers;
  std::vector<std::uint32_t> spaceProfiles;
  for (const auto& space : chosen->spaces) spaceProfiles.push_back(numbers.index(space.profile));
  std::vector<std::uint32_t> pairProfiles;
  for (const auto& [profile, root] : pairs) pairProfiles.push_back(numbers.index(profile));

  Walk walk(chosen->items);
  Parsed out;
  std::vector<file::Space> spaces;
  for (std::size_t i = 0; i < chosen->spaces.size(); ++i) {
    const ArcSpace& arc = chosen->spaces[i];
    file::Space space;
    if (arc.title && !arc.title->empty()) space.name.emplace(*arc.title);
    if (const auto emoji = emoji_of(arc.iconType)) space.emoji.emplace(*emoji);
    space.profile = spaceProfiles[i];
    for (std::size_t k = 0; k + 1 < arc.containerIds.size(); k += 2) {
      if (arc.containerIds[k] == "pinned") {
        space.pinned = walk.collect_container(arc.containerIds[k + 1]);
        break;
      }
    }
    spaces.push_back(std::move(space));
  }

  std::vector<file::FavoriteGroup> groups;
  std::unordered_map<std::uint32_t, std::size_t> groupOf;
  for (std::size_t i = 0; i < pairs.size(); ++i) {
    auto items = walk.collect_container(pairs[i].second);
    const auto [at, added] = groupOf.try_emplace(pairProfiles[i], groups.size());
    if (added) {
      groups.push_back(file::FavoriteGroup{pairProfiles[i], std::move(items)});
    } else {
      auto& group = groups[at->second].items;
      group.insert(group.end(), std::make_move_iterator(items.begin()), std::make_move_iterator(items.end()));
    }
  }
  std::erase_if(groups, [](const file::FavoriteGroup& g) { return g.items.empty(); });
  std::stable_sort(groups.begin(), groups.end(),
                   [](const file::FavoriteGroup& a, const file::FavoriteGroup& b) { return a.profile < b.profile; });

  out.counts.spaces = saturated(spaces.size());
  for (const auto& space : spaces) count_items(space.pinned, out.counts.pinnedTabs, out.counts.folders);
  for (const auto& group : groups) count_items(group.items, out.counts.favorites, out.counts.folders);
  out.counts.skipped = walk.skipped();
  out.file = file::SidebarFile::new_("arc", std::move(spaces), std::move(groups));
  return out;
}

}  // namespace velmora_import::arc
