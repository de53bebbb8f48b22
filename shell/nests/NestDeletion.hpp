#pragma once

#include <cstddef>
#include <string>
#include <vector>

#include "shell/storage/Nest.hpp"

namespace velmora::nests {

// Whether deleting the Nest takes website logins with it, by the store's own rule: a separate
// group goes with its last Nest, that is when no other Nest uses it or keeps it. This holds for
// the group the Nest uses and for the one it keeps alike.
bool deletionTakesLogins(const Nest& nest, const std::vector<Nest>& list);

// The texts of a confirmation question.
struct Question {
  std::string message;
  std::string informative;
  std::string confirm;
  friend bool operator==(const Question&, const Question&) = default;
};

// Asked before a Nest is deleted: how many of its tabs close and whether its logins go.
Question deleteNestQuestion(const std::string& name, std::size_t tabCount, bool takesLogins);
// Asked before the logins a Nest kept from its separate days are deleted.
Question deleteKeptLoginsQuestion(const std::string& name);

}  // namespace velmora::nests
