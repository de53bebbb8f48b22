// One small storage operation through the gateway's queue and back to the main context, against
// the same operation called on the store directly. The difference is the gateway's own cost.
#include <benchmark/benchmark.h>

#include "shell/base/Task.hpp"
#include "shell/storage/Storage.hpp"
#include "shell/storage/StorageOpening.hpp"

namespace {

using velmora::Storage;
using velmora::StorageAnswer;
using velmora::StoragePriority;

using velmora::StoreBody;

// Opens a gateway over an in-memory store and waits for a first answer, so that the queued opening
// is done before any timing starts.
std::unique_ptr<Storage> openInMemory() {
  velmora::StorageOpeningPlan plan{velmora::StorageLocation::memory, {}, {}, {}, ""};
  auto storage = velmora::StorageOpening::open(plan, nullptr);
  velmora::base::runUntilDone(storage->loginGroupIds());
  return storage;
}

// The coroutine holds only a reference to the gateway, which must outlive the task; the callers
// drive it to its end with runUntilDone while they still own the gateway.
velmora::base::Task<StorageAnswer<int>> roundTrip(Storage& storage, bool callStore) {
  // The flag is captured by value because the body runs later, on the storage queue.
  StoreBody<int> body = [callStore](velmora::core::Store& store) -> StorageAnswer<int> {
    if (callStore) {
      auto zooms = store.siteZooms();
      if (!zooms) return std::unexpected(velmora::StorageFailure::unexpected());
      // Only the count travels back, so the cost of handing over the rows is not part of the
      // figure.
      return static_cast<int>(zooms->size());
    }
    return 0;
  };
  auto call = storage.answer<int>(StoragePriority::userInitiated, std::move(body));
  co_return co_await call;
}

// With a body that does nothing, the figure is the trip alone.
void BM_GatewayRoundTripEmptyBody(benchmark::State& state) {
  auto storage = openInMemory();
  for (auto _ : state) {
    auto answer = velmora::base::runUntilDone(roundTrip(*storage, false));
    benchmark::DoNotOptimize(answer);
  }
}
BENCHMARK(BM_GatewayRoundTripEmptyBody)->Unit(benchmark::kMicrosecond);

// Makes the same store call as BM_StoreSiteZoomsDirect, but through the queue, so the two can be
// subtracted.
void BM_GatewayRoundTripSiteZooms(benchmark::State& state) {
  auto storage = openInMemory();
  for (auto _ : state) {
    auto answer = velmora::base::runUntilDone(roundTrip(*storage, true));
    benchmark::DoNotOptimize(answer);
  }
}
BENCHMARK(BM_GatewayRoundTripSiteZooms)->Unit(benchmark::kMicrosecond);

void BM_StoreSiteZoomsDirect(benchmark::State& state) {
  auto store = velmora::core::Store::openInMemory(0);
  if (!store) {
    // Leaves after reporting, as the loop below dereferences the store.
    state.SkipWithError("the store did not open");
    return;
  }
  for (auto _ : state) {
    auto zooms = (*store)->siteZooms();
    benchmark::DoNotOptimize(zooms);
  }
}
BENCHMARK(BM_StoreSiteZoomsDirect)->Unit(benchmark::kMicrosecond);

}  // namespace
