#include "shell/commandbar/TypedText.hpp"

#include "shell/interface/CoreOperations.hpp"
#include "shell/storage/CommandBarPage.hpp"

namespace velmora::commandbar {

namespace vi = velmora_interface;

TypedText TypedText::classify(std::string_view text, vi::SearchEngine engine) {
  const vi::CommandText answer = core::commandText(text, engine);
  if (const auto* address = std::get_if<vi::CommandText::Address>(&answer.value)) {
    if (CommandBarPage::isAddress(address->url)) return TypedText{Address{address->url}};
  } else if (const auto* search = std::get_if<vi::CommandText::Search>(&answer.value)) {
    if (CommandBarPage::isAddress(search->url)) return TypedText{Search{search->url}};
  }
  return TypedText{};
}

}  // namespace velmora::commandbar
