/*
 * Decides whether deleting a Nest also takes website logins, and words the two confirmation
 * questions. The deletion question receives that decision as a flag and mentions lost logins only
 * when it is set.
 */
#include "shell/nests/NestDeletion.hpp"

#include <algorithm>

namespace velmora::nests {

namespace {

bool usedOrKeptByAnother(const Uuid& group, const Nest& nest, const std::vector<Nest>& list) {
  return std::ranges::any_of(list, [&](const Nest& other) {
    // The Nest being deleted is skipped, since its own claim on the group would otherwise count as
    // another's.
    if (other.id == nest.id) return false;
    return other.group.separateId() == group || other.keptGroup == group;
  });
}

}  // namespace

bool deletionTakesLogins(const Nest& nest, const std::vector<Nest>& list) {
  // If Nest A uses group G and Nest B keeps G, deleting A leaves G alone; without B the answer is
  // true.
  if (const auto& used = nest.group.separateId(); used && !usedOrKeptByAnother(*used, nest, list)) return true;
  if (nest.keptGroup && !usedOrKeptByAnother(*nest.keptGroup, nest, list)) return true;
  return false;
}

Question deleteNestQuestion(const std::string& name, std::size_t tabCount, bool takesLogins) {
  std::vector<std::string> sentences;
  if (tabCount == 1) sentences.emplace_back("Its tab closes in every window.");
  if (tabCount >= 2) sentences.push_back("Its " + std::to_string(tabCount) + " tabs close in every window.");
  if (takesLogins) sentences.emplace_back("Its logins, cookies and site data are deleted from this computer.");
  // With no tabs and no logins to lose, this text stays empty.
  std::string informative;
  for (const std::string& sentence : sentences) {
    if (!informative.empty()) informative += ' ';
    informative += sentence;
  }
  return Question{"Delete the Nest \u201C" + name + "\u201D?", informative, "Delete Nest"};
}

Question deleteKeptLoginsQuestion(const std::string& name) {
  return Question{"Delete " + name + "'s separate logins?",
                  "Its logins, cookies and site data from while it was separate are deleted from this computer.",
                  "Delete data"};
}

}  // namespace velmora::nests
