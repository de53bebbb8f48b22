#pragma once

#include <optional>
#include <string>
#include <vector>

#include "interface/types/ImportRecords.hpp"
#include "shell/base/Task.hpp"
#include "shell/storage/Nest.hpp"

namespace velmora::setup {

// What the setup needs of the application's Nests.
class SetupNests {
 public:
  virtual ~SetupNests() = default;
  // Nests can be made now (the store is open and writable). Observable.
  virtual bool isEditable() const = 0;
  // False when the store lives in memory.
  virtual bool remembersShownNest() const = 0;
  virtual std::vector<Nest> list() const = 0;
  // The names of every Nest but `id` (all of them without one).
  virtual std::vector<std::string> otherNames(const std::optional<std::string>& id) const = 0;
  // Makes all the Nests in one store operation, the first taking the place of `replacing` when
  // given; answers the Nests made in the records' order, or nothing when none were made.
  virtual base::Task<std::optional<std::vector<Nest>>> importNests(
      std::vector<velmora_interface::ImportNestRecord> records, std::optional<std::string> replacing) = 0;
};

}  // namespace velmora::setup
