#pragma once

#include "shell/requests/AlertSheet.hpp"

namespace velmora::requests {

// The question before a page made by a form is loaded again: the first button sends the form again.
inline AlertSheet::Texts resendQuestion() {
  return {"Send the form again?",
          "This page came from a form. Loading it again sends what you entered again, which could repeat "
          "something such as a payment or a message.",
          {"Send again", "Cancel"}};
}

}  // namespace velmora::requests
