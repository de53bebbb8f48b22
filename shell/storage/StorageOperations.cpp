/*
 * Turns the shell's storage requests into core::Store calls and the store's results back into
 * shell types. A request packs its arguments into a closure that owns them, with dates already
 * turned into milliseconds since 1970, and hands it on with a priority or a text for the failure.
 * Where the caller gets the failure as it is, `ask` is enough; loads that answer something else on
 * failure await `answer` here and look at the error first; `write` serves the requests that answer
 * nothing. Inside the closures `fromStore` yields a StorageAnswer, which `mapAnswer` or a
 * converter reshapes. No closure captures `this`; the two that need the store's state capture
 * `slot_`.
 */
#include <algorithm>
#include <chrono>

#include "shell/interface/store/Store.hpp"
#include "shell/storage/Storage.hpp"
#include "shell/storage/StoreResult.hpp"

// The storage protocols' operations: each store call with its class, its conversion and what it
// answers when the store is closed or fails.
namespace velmora {

namespace vi = velmora_interface;

namespace {

// Shared by commandBarHistory and siteHistory, so changing it changes the limit passed to the
// store for both.
constexpr std::uint32_t commandBarLimit = 4;

// Only `separate` asks for a new login store; whatever else the choice holds falls through to
// shared logins. addNest needs this record, while setNestLogins hands the store a plain bool for
// the same choice.
vi::NestLogins loginsFor(NestLoginsChoice choice) {
  if (choice == NestLoginsChoice::separate) return vi::NestLogins{vi::NestLogins::NewSeparate{}};
  return vi::NestLogins{vi::NestLogins::Shared{}};
}

// A Nest record answered by an operation that must give back that Nest.
StorageAnswer<Nest> nestFrom(StorageAnswer<vi::NestRecord> record) {
  if (!record) return std::unexpected(record.error());
  auto nest = Nest::fromRecord(*record);
  // The store succeeded but its record doesn't convert to a Nest. There is nothing to leave out
  // here, as with a list, so the caller gets an `unexpected` failure.
  if (!nest) return std::unexpected(StorageFailure::unexpected());
  return std::move(*nest);
}

// Identifiers that are not UUIDs are left out; the others keep their order.
StorageAnswer<std::vector<Uuid>> uuidsFrom(StorageAnswer<std::vector<std::string>> ids) {
  // A failure passes through untouched, so an empty list means that the store answered no
  // identifiers or none that parse, not that the call failed.
  if (!ids) return std::unexpected(ids.error());
  std::vector<Uuid> out;
  // An upper bound, as unparsable identifiers are skipped: with three identifiers of which one
  // doesn't parse, there is room for three and two are answered.
  out.reserve(ids->size());
  for (const auto& id : *ids) {
    if (auto uuid = Uuid::parse(id)) out.push_back(*uuid);
  }
  return out;
}

}  // namespace

// Nests

base::Task<std::optional<NestsLoad>> Storage::firstNest(std::string name, StorageDate now) {
  // The body holds its own copy of `slot_` beside the arguments, because it needs the slot's state
  // as well as the store once it runs.
  StoreBody<NestsLoad> body = [slot = slot_, name = std::move(name),
                               ms = millisecondsSince1970(now)](core::Store& store) {
    return mapAnswer(fromStore(store.firstNest(name, ms)), [&slot](std::vector<vi::NestRecord> records) {
      NestsLoad load;
      for (const auto& record : records) {
        // A record that doesn't convert is dropped and the rest still load, so one bad record
        // doesn't cost the user the whole list. The operations that answer a Nest they just made
        // or changed are stricter and fail instead.
        if (auto nest = Nest::fromRecord(record)) load.nests.push_back(std::move(*nest));
      }
      // Read inside the body, after the store call has answered, so the flag describes the same
      // store that the Nests came from.
      load.inMemory = slot->inMemory();
      return load;
    });
  };
  auto call = answer<NestsLoad>(StoragePriority::unspecified, std::move(body));
  StorageAnswer<NestsLoad> got = co_await call;
  if (!got) {
    // A closed store isn't told apart here: it is logged and answered as nullopt like any other
    // failure, while pinnedTabs and siteZooms check for it first.
    logLoadFailure("the Nests didn't load", got.error());
    co_return std::nullopt;
  }
  co_return std::move(*got);
}

base::Task<StorageAnswer<Nest>> Storage::addNest(std::string name, NestLoginsChoice logins, StorageDate now) {
  return ask<Nest>(StoragePriority::unspecified,
                   [name = std::move(name), logins, ms = millisecondsSince1970(now)](core::Store& store) {
                     return nestFrom(fromStore(store.addNest(name, loginsFor(logins), ms)));
                   });
}

// `replacing` goes to the store as it is, in the same call as the new Nests, so the replacement
// isn't a separate request that another one could come between.
base::Task<StorageAnswer<std::vector<Nest>>> Storage::importNests(std::vector<vi::ImportNestRecord> nests,
                                                                  std::optional<std::string> replacing,
                                                                  StorageDate now) {
  return ask<std::vector<Nest>>(
      StoragePriority::unspecified,
      [nests = std::move(nests), replacing = std::move(replacing),
       ms = millisecondsSince1970(now)](core::Store& store) -> StorageAnswer<std::vector<Nest>> {
        auto records = fromStore(store.importNests(nests, replacing, ms));
        if (!records) return std::unexpected(records.error());
        std::vector<Nest> made;
        for (const auto& record : *records) {
          auto nest = Nest::fromRecord(record);
          // One unconvertible record fails the whole answer, and the Nests converted before it are
          // dropped: if the second of three is bad, the caller gets a failure and not one Nest.
          // The store call has already succeeded by then, so this failure doesn't mean that the
          // import was refused.
          if (!nest) return std::unexpected(StorageFailure::unexpected());
          made.push_back(std::move(*nest));
        }
        return made;
      });
}

base::Task<StorageAnswer<void>> Storage::renameNest(std::string id, std::string name) {
  return ask<void>(StoragePriority::unspecified, [id = std::move(id), name = std::move(name)](core::Store& store) {
    return fromStore(store.renameNest(id, name));
  });
}

base::Task<StorageAnswer<Nest>> Storage::setNestLogins(std::string id, NestLoginsChoice logins, StorageDate now) {
  return ask<Nest>(StoragePriority::unspecified,
                   [id = std::move(id), logins, ms = millisecondsSince1970(now)](core::Store& store) {
                     return nestFrom(fromStore(store.setNestLogins(id, logins == NestLoginsChoice::separate, ms)));
                   });
}

// Goes through uuidsFrom, so a group whose identifier doesn't parse is missing from the answer.
// The mending of a damaged database skips such groups in the same way when it collects the ones
// still named.
base::Task<StorageAnswer<std::vector<Uuid>>> Storage::loginGroupIds() {
  return ask<std::vector<Uuid>>(StoragePriority::unspecified,
                                [](core::Store& store) { return uuidsFrom(fromStore(store.loginGroupIds())); });
}

base::Task<StorageAnswer<std::vector<Uuid>>> Storage::deleteNest(std::string id) {
  return ask<std::vector<Uuid>>(StoragePriority::unspecified, [id = std::move(id)](core::Store& store) {
    return uuidsFrom(fromStore(store.deleteNest(id)));
  });
}

base::Task<StorageAnswer<std::vector<Uuid>>> Storage::forgetKeptLogins(std::string id) {
  return ask<std::vector<Uuid>>(StoragePriority::unspecified, [id = std::move(id)](core::Store& store) {
    return uuidsFrom(fromStore(store.forgetKeptLogins(id)));
  });
}

// Pinned tabs

base::Task<std::optional<PinnedTabsLoad>> Storage::pinnedTabs() {
  StoreBody<PinnedTabsLoad> body = [slot = slot_](core::Store& store) {
    return mapAnswer(fromStore(store.pinnedTabs()), [&slot](std::vector<vi::PinnedTabRecord> tabs) {
      // `failed` keeps its default of false, so an empty list from here really means that there
      // are no pinned tabs.
      return PinnedTabsLoad{std::move(tabs), slot->inMemory()};
    });
  };
  auto call = answer<PinnedTabsLoad>(StoragePriority::userInitiated, std::move(body));
  StorageAnswer<PinnedTabsLoad> got = co_await call;
  if (!got) {
    // A closed store answers nullopt with no log line from here; only a failure on an open store
    // goes on to the fallback below.
    if (got.error().isClosed()) co_return std::nullopt;
    logLoadFailure("the pinned tabs didn't load", got.error());
    // No tabs, with `inMemory` and `failed` both set. Callers must look at `failed` before they
    // save, as the empty list stands for one that couldn't be read.
    co_return PinnedTabsLoad{{}, true, true};
  }
  co_return std::move(*got);
}

// Nothing here checks whether the list came from a failed load; the caller has to keep that rule,
// using PinnedTabsLoad's `failed`.
base::Task<StorageAnswer<void>> Storage::savePinnedTabs(std::vector<vi::PinnedTabRecord> list) {
  return ask<void>(StoragePriority::unspecified,
                   [list = std::move(list)](core::Store& store) { return fromStore(store.savePinnedTabs(list)); });
}

// Session

base::Task<StorageAnswer<std::vector<vi::SessionWindowRecord>>> Storage::session() {
  auto asked = ask<std::vector<vi::SessionWindowRecord>>(StoragePriority::userInitiated,
                                                         [](core::Store& store) { return fromStore(store.session()); });
  StorageAnswer<std::vector<vi::SessionWindowRecord>> got = co_await std::move(asked);
  // A failed read answers its failure rather than an empty session: the keeper must not write an
  // empty session over windows it merely could not read.
  if (!got) logLoadFailure("the session didn't load", got.error());
  // The failure is answered as well as logged, unlike in the other loads, which replace it with
  // nullopt or a fallback value.
  co_return got;
}

base::Task<StorageAnswer<void>> Storage::saveSession(std::vector<vi::SessionWindowSave> windows,
                                                     SessionUrgency urgency) {
  // Only an urgent save gets the priority that the loads for waiting users have; the others run
  // with the writes' usual one.
  auto priority = urgency == SessionUrgency::urgent ? StoragePriority::userInitiated : StoragePriority::unspecified;
  return ask<void>(
      priority, [windows = std::move(windows)](core::Store& store) { return fromStore(store.saveSession(windows)); });
}

base::Task<StorageAnswer<void>> Storage::clearSession() {
  return ask<void>(StoragePriority::unspecified, [](core::Store& store) { return fromStore(store.clearSession()); });
}

// Site zoom

base::Task<std::optional<SiteZooms>> Storage::siteZooms() {
  StoreBody<SiteZooms> body = [](core::Store& store) {
    return mapAnswer(fromStore(store.siteZooms()), [](std::vector<vi::SiteZoomRecord> records) {
      SiteZooms zooms;
      // The first record for a site wins, since try_emplace leaves an existing entry alone:
      // records of 1.1 and then 1.5 for one site give 1.1, which is 110 %.
      for (const auto& record : records) zooms.try_emplace(record.site, record.level);
      return zooms;
    });
  };
  auto call = answer<SiteZooms>(StoragePriority::userInitiated, std::move(body));
  StorageAnswer<SiteZooms> got = co_await call;
  if (!got) {
    if (got.error().isClosed()) co_return std::nullopt;
    logLoadFailure("zoom levels didn't load", got.error());
    // An open store that fails to read gives an empty map, so pages fall back to having no saved
    // zoom. Only nullopt tells the caller that the store is closed.
    co_return SiteZooms{};
  }
  co_return std::move(*got);
}

void Storage::setSiteZoom(std::string site, double level, StorageDate now) {
  write("a zoom level wasn't saved", ClosedWrite::silent,
        [site = std::move(site), level, ms = millisecondsSince1970(now)](core::Store& store) {
          return fromStore(store.setSiteZoom(site, level, ms));
        });
}

void Storage::removeSiteZoom(std::string site) {
  write("a zoom level wasn't removed", ClosedWrite::silent,
        [site = std::move(site)](core::Store& store) { return fromStore(store.removeSiteZoom(site)); });
}

// Permissions

base::Task<StorageAnswer<RememberedAnswers>> Storage::rememberedPermissions(std::string site) {
  return ask<RememberedAnswers>(StoragePriority::userInitiated, [site = std::move(site)](core::Store& store) {
    return mapAnswer(fromStore(store.rememberedPermissions(site)), [](std::vector<vi::RememberedPermission> records) {
      RememberedAnswers answers;
      // As with the zoom levels, the first record of a kind wins and a later one for the same kind
      // is ignored.
      for (const auto& record : records) answers.try_emplace(record.kind, record.answer);
      return answers;
    });
  });
}

// All the kinds go to the store in one call with one answer and one time. A closed store is
// treated as `logged` here, where the zoom and history writes pass `silent`.
void Storage::rememberPermission(std::string site, std::vector<vi::PermissionKind> kinds, vi::PermissionAnswer answer,
                                 StorageDate now) {
  write("a permission wasn't saved", ClosedWrite::logged,
        [site = std::move(site), kinds = std::move(kinds), answer, ms = millisecondsSince1970(now)](
            core::Store& store) { return fromStore(store.rememberPermission(site, kinds, answer, ms)); });
}

base::Task<StorageAnswer<std::vector<vi::SavedPermission>>> Storage::savedPermissions() {
  return ask<std::vector<vi::SavedPermission>>(StoragePriority::userInitiated,
                                               [](core::Store& store) { return fromStore(store.savedPermissions()); });
}

base::Task<StorageAnswer<void>> Storage::forgetPermission(std::string site, vi::PermissionKind kind) {
  // Queued when awaited, in the queue's order among the writes.
  auto call = answer<void>(StoragePriority::unspecified, [site = std::move(site), kind](core::Store& store) {
    // The store's value is dropped, so success says only that the call went through, not whether
    // there was an answer to forget.
    return fromStoreIgnoringValue(store.forgetPermission(site, kind));
  });
  StorageAnswer<void> forgotten = co_await call;
  // Logged here because this call uses `answer` and not `write`, which takes its failure text up
  // front. A closed store is logged too, as the error's kind isn't checked.
  if (!forgotten) log::storage.error("storage: a permission wasn't forgotten: {}", forgotten.error().text());
  co_return forgotten;
}

// History

base::Task<StorageAnswer<storage::HistoryPage>> Storage::historyPage(std::string words,
                                                                     std::vector<StorageDate> dayStarts,
                                                                     StorageDate fromDay, StorageDate oldest) {
  // Converted one for one and in the caller's order before the request is made, so the body owns
  // plain numbers.
  std::vector<std::int64_t> starts;
  starts.reserve(dayStarts.size());
  for (StorageDate start : dayStarts) starts.push_back(millisecondsSince1970(start));
  return ask<storage::HistoryPage>(
      StoragePriority::userInitiated,
      [words = std::move(words), starts = std::move(starts), from = millisecondsSince1970(fromDay),
       cutoff = millisecondsSince1970(oldest)](core::Store& store) {
        return mapAnswer(fromStore(store.historyPage(words, starts, from, cutoff)),
                         [](const vi::HistoryPageRecord& record) { return storage::HistoryPage::fromRecord(record); });
      });
}

base::Task<StorageAnswer<std::vector<vi::RecentPage>>> Storage::recentPages() {
  return ask<std::vector<vi::RecentPage>>(StoragePriority::unspecified,
                                          [](core::Store& store) { return fromStore(store.recentPages()); });
}

base::Task<StorageAnswer<void>> Storage::removeHistoryItem(std::string url) {
  return ask<void>(StoragePriority::unspecified, [url = std::move(url)](core::Store& store) {
    return fromStoreIgnoringValue(store.removeHistoryItem(url));
  });
}

base::Task<StorageAnswer<std::uint64_t>> Storage::clearHistory(std::optional<StorageDate> from) {
  // Without a date every visit qualifies: the smallest time there is.
  std::int64_t fromMs = from ? millisecondsSince1970(*from) : std::numeric_limits<std::int64_t>::min();
  return ask<std::uint64_t>(StoragePriority::unspecified,
                            [fromMs](core::Store& store) { return fromStore(store.clearHistory(fromMs)); });
}

// Takes the opposite end of the history from clearHistory: this cut-off is the time before which
// visits go, while clearHistory's is the time from which they go.
base::Task<StorageAnswer<std::uint64_t>> Storage::pruneHistory(StorageDate before) {
  return ask<std::uint64_t>(StoragePriority::unspecified, [ms = millisecondsSince1970(before)](core::Store& store) {
    return fromStore(store.pruneHistory(ms));
  });
}

void Storage::recordVisit(std::string url, StorageDate visited, std::optional<std::string> nestId) {
  write("a visit wasn't recorded", ClosedWrite::silent,
        [url = std::move(url), ms = millisecondsSince1970(visited), nestId = std::move(nestId)](core::Store& store) {
          return fromStore(store.recordVisit(url, ms, nestId));
        });
}

void Storage::setTitle(std::string url, std::string title) {
  write("a title wasn't saved", ClosedWrite::silent,
        [url = std::move(url), title = std::move(title)](core::Store& store) {
          return fromStore(store.setTitle(url, title));
        });
}

// Command bar

void Storage::prepareHistorySearch() {
  write("history search wasn't prepared", ClosedWrite::silent, [](core::Store& store) {
    // Taken inside the body, so the time covers the store's work and not the wait for the body's
    // turn. The steady clock keeps it right when the system time is changed.
    const auto start = std::chrono::steady_clock::now();
    auto prepared = fromStore(store.prepareHistorySearch());
    if (prepared) {
      // The cast cuts off the fraction, so 1.9 ms is logged as 1, whereas the opening's log line
      // rounds and would show 2.
      const auto ms = std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - start);
      log::storage.debug("storage: history ready for searching in {} ms", ms.count());
    }
    // The failure is handed back without a log line here, as `write` was given the text for it.
    return prepared;
  });
}

base::Task<std::optional<std::vector<storage::CommandBarPage>>> Storage::commandBarHistory(
    std::string words, std::vector<std::string> leaveOut) {
  return commandBarRead("the command bar's history search",
                        [words = std::move(words), leaveOut = std::move(leaveOut)](core::Store& store) {
                          return fromStore(store.commandBarHistory(words, leaveOut, commandBarLimit));
                        });
}

base::Task<std::optional<std::vector<storage::CommandBarPage>>> Storage::siteHistory(std::string url) {
  return commandBarRead("the command bar's site history", [url = std::move(url)](core::Store& store) {
    return fromStore(store.siteHistory(url, commandBarLimit));
  });
}

// Connections

base::Task<StorageAnswer<std::int64_t>> Storage::connectionStarted(std::string kind, std::string host,
                                                                   StorageDate started) {
  return ask<std::int64_t>(StoragePriority::userInitiated,
                           [kind = std::move(kind), host = std::move(host), ms = millisecondsSince1970(started)](
                               core::Store& store) { return fromStore(store.connectionStarted(kind, host, ms)); });
}

// Byte counts that aren't known stay unset on their way to the store and don't become 0, which
// would read as a connection that carried nothing.
void Storage::connectionEnded(std::int64_t id, vi::ConnectionOutcome outcome, std::optional<std::int64_t> sent,
                              std::optional<std::int64_t> received, StorageDate ended) {
  write("a connection's end wasn't saved", ClosedWrite::logged,
        [id, outcome = std::move(outcome), sent, received, ms = millisecondsSince1970(ended)](core::Store& store) {
          return fromStoreIgnoringValue(store.connectionEnded(id, outcome, sent, received, ms));
        });
}

base::Task<StorageAnswer<vi::ConnectionList>> Storage::connections(StorageDate since) {
  return ask<vi::ConnectionList>(
      StoragePriority::userInitiated,
      [ms = millisecondsSince1970(since)](core::Store& store) { return fromStore(store.connections(ms)); });
}

}  // namespace velmora
