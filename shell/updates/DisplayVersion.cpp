#include "shell/updates/DisplayVersion.hpp"

#include <glib.h>

namespace velmora::updates {
namespace {

bool isDigit(char c) { return c >= '0' && c <= '9'; }

// The leading run of digits of `text`, taken off it.
std::string_view takeDigits(std::string_view& text) {
  std::size_t end = 0;
  while (end < text.size() && isDigit(text[end])) ++end;
  const std::string_view digits = text.substr(0, end);
  text.remove_prefix(end);
  return digits;
}

// Takes the version number off the front of `text` and answers whether it is `build`'s: the same
// dotted parts, or fewer of them, or more that are all zero ("2.1" and "2.1.0.0" for 2.1.0).
bool takeNumberOf(std::string_view& text, std::string_view build) {
  bool first = true;
  while (first || (text.size() >= 2 && text[0] == '.' && isDigit(text[1]))) {
    if (!first) text.remove_prefix(1);
    first = false;
    const std::string_view part = takeDigits(text);
    std::string_view expected = "0";
    if (!build.empty()) {
      expected = takeDigits(build);
      if (!build.empty()) {
        if (build.front() != '.') return false;
        build.remove_prefix(1);
      }
    }
    if (part != expected) return false;
  }
  return true;
}

// A short build label: one or two words of letters, digits, ".", "-" and "+", single spaces
// between them, at most longestBuildLabel characters, with at least one letter or digit.
bool isBuildLabel(std::string_view label) {
  if (label.empty() || label.size() > longestBuildLabel || label.front() == ' ' || label.back() == ' ') return false;
  int spaces = 0;
  bool named = false;
  for (std::size_t i = 0; i < label.size(); ++i) {
    const char c = label[i];
    if (c == ' ') {
      if (label[i - 1] == ' ' || ++spaces > 1) return false;
    } else if (g_ascii_isalnum(c)) {
      named = true;
    } else if (c != '.' && c != '-' && c != '+') {
      return false;
    }
  }
  return named;
}

}  // namespace

bool isShowableVersion(std::string_view text, std::string_view buildVersion) {
  if (text.empty() || text.size() > longestShownVersion || !isDigit(text.front())) return false;
  std::string_view rest = text;
  if (!takeNumberOf(rest, buildVersion)) return false;
  if (rest.empty()) return true;
  const char separator = rest.front();
  if (separator != ' ' && separator != '-' && separator != '+') return false;
  rest.remove_prefix(1);
  if (separator == ' ' && rest.size() >= 2 && rest.front() == '(' && rest.back() == ')')
    rest = rest.substr(1, rest.size() - 2);
  return isBuildLabel(rest);
}

}  // namespace velmora::updates
