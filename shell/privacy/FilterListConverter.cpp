/*
 * Converts filter lines into rules of the engine's content-blocker JSON. convert_filter_list
 * splits the text and hands each line to convert_filter_line, which sets aside comments, non-ASCII
 * lines and unsupported forms, then sends lines with "##" to convert_hiding and the rest to
 * convert_network. Both build a trigger, which says where the rule applies, and an action; a part
 * they have no form for gives a FilterSkip instead of a rule. The list converter counts the skips
 * and joins the rules by kind. No state is kept from one line to the next.
 */
#include "shell/privacy/FilterListConverter.hpp"

#include <algorithm>
#include <array>
#include <optional>
#include <set>
#include <vector>

namespace velmora::privacy {
namespace {

using nlohmann::json;

bool is_ascii(std::string_view text) {
  return std::all_of(text.begin(), text.end(), [](char c) { return static_cast<unsigned char>(c) < 0x80; });
}

// Changes only A to Z, so the result does not depend on the locale.
std::string lower(std::string_view text) {
  std::string out(text);
  std::transform(out.begin(), out.end(), out.begin(),
                 [](char c) { return c >= 'A' && c <= 'Z' ? char(c - 'A' + 'a') : c; });
  return out;
}

// Only the back loses "\r", which a CRLF file leaves on each line after the split at "\n".
std::string_view trim(std::string_view text) {
  while (!text.empty() && (text.front() == ' ' || text.front() == '\t')) text.remove_prefix(1);
  while (!text.empty() && (text.back() == ' ' || text.back() == '\t' || text.back() == '\r')) text.remove_suffix(1);
  return text;
}

// Keeps empty parts and returns at least one: "a||b" split at '|' gives "a", "" and "b", and an
// empty text gives one empty part. Callers skip the empty ones themselves. The parts are views
// into text and must not outlive it.
std::vector<std::string_view> split(std::string_view text, char separator) {
  std::vector<std::string_view> parts;
  while (true) {
    auto at = text.find(separator);
    parts.push_back(text.substr(0, at));
    if (at == std::string_view::npos) return parts;
    text.remove_prefix(at + 1);
  }
}

// Every resource type the engine knows, in the names of its rule format.
constexpr std::array<std::string_view, 10> kAllTypes{"document", "image", "style-sheet", "script", "font",
                                                     "raw",      "media", "popup",       "ping",   "websocket"};

// The option must already be in lower case. The result points at a string literal, so
// convert_network can keep it in its sets after the option's own text is gone.
std::optional<std::string_view> engine_type(std::string_view option) {
  static constexpr std::array<std::pair<std::string_view, std::string_view>, 16> kTypes{{
      {"script", "script"},
      {"image", "image"},
      {"stylesheet", "style-sheet"},
      {"css", "style-sheet"},
      {"font", "font"},
      {"media", "media"},
      {"object", "media"},
      {"xmlhttprequest", "raw"},
      {"xhr", "raw"},
      {"other", "raw"},
      {"popup", "popup"},
      {"ping", "ping"},
      {"websocket", "websocket"},
      {"subdocument", "document"},
      {"frame", "document"},
      {"document", "document"},
  }};
  for (const auto& [name, type] : kTypes) {
    if (name == option) return type;
  }
  return std::nullopt;
}

// A domain of a domain list, as the engine wants it: lower case, matching its subdomains too.
// Wildcard top-level domains ("example.*") and anything that is not a host name have no form.
std::optional<std::string> engine_domain(std::string_view domain) {
  if (domain.empty()) return std::nullopt;
  for (char c : domain) {
    bool letter = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9');
    if (!letter && c != '.' && c != '-') return std::nullopt;
  }
  return "*" + lower(domain);
}

// Fills if-domain / unless-domain from a domain list; false when the list cannot be expressed (a
// wildcard domain, or included and excluded domains together, which one trigger cannot hold).
bool add_domains(json& trigger, std::string_view list, char separator) {
  json included = json::array();
  json excluded = json::array();
  for (auto part : split(list, separator)) {
    part = trim(part);
    if (part.empty()) continue;
    bool negated = part.front() == '~';
    if (negated) part.remove_prefix(1);
    auto domain = engine_domain(part);
    // One bad domain fails the whole list, because leaving it out would change where the rule
    // applies.
    if (!domain) return false;
    (negated ? excluded : included).push_back(*domain);
  }
  if (!included.empty() && !excluded.empty()) return false;
  // A list without domains sets neither key and still succeeds. That is how "##.ad", with nothing
  // before the "##", hides on every site.
  if (!included.empty()) trigger["if-domain"] = included;
  if (!excluded.empty()) trigger["unless-domain"] = excluded;
  return true;
}

// The url-filter regular expression for a filter's pattern, in the subset the engine understands.
std::string url_filter(std::string_view pattern) {
  std::string out;
  if (pattern.starts_with("||")) {
    out = "^[^:]+://+([^:/]+\\.)?";
    pattern.remove_prefix(2);
  } else if (pattern.starts_with("|")) {
    out = "^";
    pattern.remove_prefix(1);
  }
  // The end anchor comes off before the loop, which would otherwise escape it as a literal "|":
  // ".swf|" becomes "\.swf$".
  bool anchored_end = false;
  if (pattern.ends_with("|")) {
    anchored_end = true;
    pattern.remove_suffix(1);
  }
  // Leading and trailing wildcards match anything anyway.
  while (out.empty() && pattern.starts_with("*")) pattern.remove_prefix(1);
  while (!anchored_end && pattern.ends_with("*")) pattern.remove_suffix(1);
  for (char c : pattern) {
    switch (c) {
      case '*':
        out += ".*";
        break;
      case '^':
        // A separator: any character but a letter, a digit or one of "_-.%".
        out += "[^-.%_a-zA-Z0-9]";
        break;
      // These characters have a meaning in regular expressions and must stand for themselves:
      // "a.js?v" becomes "a\.js\?v".
      case '.':
      case '+':
      case '?':
      case '$':
      case '{':
      case '}':
      case '(':
      case ')':
      case '[':
      case ']':
      case '\\':
      case '|':
        out += '\\';
        out += c;
        break;
      default:
        out += c;
    }
  }
  if (anchored_end) out += '$';
  // The result is empty for "*" or for a filter of options alone, such as "$script,domain=a.com".
  // The trigger still needs a url-filter, so it matches every address and the other keys narrow
  // it.
  return out.empty() ? ".*" : out;
}

std::expected<ConvertedRule, FilterSkip> convert_network(std::string_view line) {
  bool exception = line.starts_with("@@");
  if (exception) line.remove_prefix(2);
  std::string_view pattern = line;
  std::string_view options;
  // Splitting at the last "$" keeps an earlier one in the pattern: "a$b$script" gives "a$b" and
  // "script". An unknown option after it skips the whole line below.
  if (auto at = line.rfind('$'); at != std::string_view::npos) {
    pattern = line.substr(0, at);
    options = line.substr(at + 1);
  }
  // Regular expression filters use a syntax wider than the engine's.
  if (pattern.size() > 1 && pattern.front() == '/' && pattern.back() == '/')
    return std::unexpected(FilterSkip::unsupportedSyntax);

  json trigger = json::object();
  std::set<std::string_view> types;
  std::set<std::string_view> excludedTypes;
  bool whole_site = false;
  for (auto option : split(options, ',')) {
    option = trim(option);
    if (option.empty()) continue;
    std::string name = lower(option);
    if (name == "third-party" || name == "3p" || name == "~first-party" || name == "~1p") {
      trigger["load-type"] = json::array({"third-party"});
    } else if (name == "~third-party" || name == "first-party" || name == "1p" || name == "~3p") {
      trigger["load-type"] = json::array({"first-party"});
    } else if (name == "match-case") {
      trigger["url-filter-is-case-sensitive"] = true;
    } else if (name.starts_with("domain=")) {
      // The value is cut from option, which has the same length as name; engine_domain lowers the
      // case itself.
      if (!add_domains(trigger, option.substr(7), '|')) return std::unexpected(FilterSkip::unsupportedOption);
    } else if (name == "collapse" || name == "~collapse") {
      // Only about how a blocked element is drawn.
    } else if (name == "document" && exception) {
      // Only "@@" lines get here. A blocking line with "document" matches no later branch and is
      // skipped, while "subdocument" and "frame" are ordinary types that map to the engine's
      // "document".
      whole_site = true;
    } else if (auto type = engine_type(name); type && name != "document") {
      types.insert(*type);
    } else if (name.starts_with("~") && engine_type(std::string_view(name).substr(1))) {
      excludedTypes.insert(*engine_type(std::string_view(name).substr(1)));
    } else {
      return std::unexpected(FilterSkip::unsupportedOption);
    }
  }
  if (!types.empty() && !excludedTypes.empty()) return std::unexpected(FilterSkip::unsupportedOption);
  // The trigger names the types it covers, so an exclusion becomes the list of the others:
  // "~image" gives the eight types besides "image" and "document". "document" is left out so that
  // excluding one type does not draw in page loads.
  if (!excludedTypes.empty()) {
    for (auto type : kAllTypes) {
      if (!excludedTypes.contains(type) && type != "document") types.insert(type);
    }
  }
  // Without type options the key is left out, and the rule is not limited by type.
  if (!types.empty()) {
    trigger["resource-type"] = json::array();
    for (auto type : kAllTypes) {
      if (types.contains(type)) trigger["resource-type"].push_back(type);
    }
  }
  if (whole_site) {
    // An exception for every load of the pages of a site: the pattern names the site.
    std::string_view site = pattern;
    if (site.starts_with("||")) site.remove_prefix(2);
    while (!site.empty() && (site.back() == '^' || site.back() == '/' || site.back() == '|')) site.remove_suffix(1);
    // "@@||shop.example^$document" leaves "shop.example" here and gives the if-domain
    // "*shop.example". A site with a path fails because of its "/". A filter that also has domains
    // is refused, since the site would overwrite them or clash with them.
    auto domain = engine_domain(site);
    if (!domain || trigger.contains("if-domain") || trigger.contains("unless-domain"))
      return std::unexpected(FilterSkip::unsupportedOption);
    trigger["if-domain"] = json::array({*domain});
    trigger["url-filter"] = ".*";
  } else {
    trigger["url-filter"] = url_filter(pattern);
  }
  json rule = {{"trigger", trigger}, {"action", {{"type", exception ? "ignore-previous-rules" : "block"}}}};
  return ConvertedRule{exception ? RuleKind::exception : RuleKind::block, std::move(rule)};
}

// True when the selector uses only standard CSS; the extended pseudo-classes of the filter syntax
// (":has-text", ":xpath", ":-abp-…" and others) are not CSS and would make the whole list fail.
bool plain_css(std::string_view selector) {
  static constexpr std::array<std::string_view, 14> kPseudo{
      "not(",       "is(",          "where(",        "has(",         "first-child", "last-child", "only-child",
      "nth-child(", "nth-of-type(", "first-of-type", "last-of-type", "empty",       "link",       "nth-last-child("};
  // A colon inside a string or an attribute selector is plain text, so a[href^="https:"] passes.
  // The backslash step below keeps an escaped quote from ending the string.
  char quote = 0;
  int brackets = 0;
  for (std::size_t i = 0; i < selector.size(); ++i) {
    char c = selector[i];
    if (quote) {
      if (c == '\\')
        ++i;
      else if (c == quote)
        quote = 0;
    } else if (c == '"' || c == '\'') {
      quote = c;
    } else if (c == '[') {
      ++brackets;
    } else if (c == ']') {
      --brackets;
    } else if (c == ':' && brackets == 0) {
      auto rest = selector.substr(i + 1);
      if (rest.starts_with(":")) return false;
      // The "(" in the names tells ":has(" from ":has-text(". The loop carries on inside the
      // parentheses, so ":not(:xpath(x))" is refused at its inner colon.
      bool known = std::any_of(kPseudo.begin(), kPseudo.end(), [&](std::string_view p) { return rest.starts_with(p); });
      if (!known) return false;
    }
  }
  return quote == 0 && brackets == 0;
}

std::expected<ConvertedRule, FilterSkip> convert_hiding(std::string_view domains, std::string_view selector) {
  selector = trim(selector);
  if (selector.empty() || !plain_css(selector)) return std::unexpected(FilterSkip::unsupportedSyntax);
  // Hiding is limited by the page's domain and not by an address, so the url-filter matches
  // everything.
  json trigger = {{"url-filter", ".*"}};
  if (!add_domains(trigger, domains, ',')) return std::unexpected(FilterSkip::unsupportedOption);
  json rule = {{"trigger", trigger}, {"action", {{"type", "css-display-none"}, {"selector", std::string(selector)}}}};
  return ConvertedRule{RuleKind::hide, std::move(rule)};
}

}  // namespace

std::expected<ConvertedRule, FilterSkip> convert_filter_line(std::string_view line) {
  line = trim(line);
  // Comes before the ASCII test, so that a comment with accented letters is not counted as
  // refused.
  if (line.empty() || line.starts_with("!") || line.starts_with("[")) return std::unexpected(FilterSkip::comment);
  if (!is_ascii(line)) return std::unexpected(FilterSkip::notAscii);
  // HTML filters, scriptlets, snippets, style injection and hiding exceptions.
  for (std::string_view marker : {"$$", "$@$", "#@#", "#?#", "#@?#", "#$#", "#@$#", "#%#", "##+js(", "##^"}) {
    // Must run before the search for "##", because "##+js(" and "##^" contain it and would be
    // taken for selectors.
    if (line.find(marker) != std::string_view::npos) return std::unexpected(FilterSkip::unsupportedSyntax);
  }
  if (auto at = line.find("##"); at != std::string_view::npos)
    return convert_hiding(line.substr(0, at), line.substr(at + 2));
  return convert_network(line);
}

FilterConversion convert_filter_list(std::string_view text) {
  FilterConversion result;
  // The kinds are gathered apart because "ignore-previous-rules" works only on rules earlier in
  // the array: an "@@" line at the top of the list must still land after the blocking and hiding
  // rules.
  json blocks = json::array();
  json hides = json::array();
  json exceptions = json::array();
  // A line break at the end of the text gives one last empty line, which is skipped as a comment
  // and not counted.
  for (auto line : split(text, '\n')) {
    auto converted = convert_filter_line(line);
    if (!converted) {
      switch (converted.error()) {
        case FilterSkip::comment:
          break;
        case FilterSkip::unsupportedOption:
          ++result.skippedOptions;
          break;
        case FilterSkip::unsupportedSyntax:
          ++result.skippedSyntax;
          break;
        case FilterSkip::notAscii:
          ++result.refusedNotAscii;
          break;
      }
      continue;
    }
    switch (converted->kind) {
      case RuleKind::block:
        blocks.push_back(std::move(converted->rule));
        break;
      case RuleKind::hide:
        hides.push_back(std::move(converted->rule));
        break;
      case RuleKind::exception:
        exceptions.push_back(std::move(converted->rule));
        break;
    }
  }
  // The sizes are read before the moves below, after which blocks no longer holds its rules.
  result.blockRules = blocks.size();
  result.hideRules = hides.size();
  result.exceptionRules = exceptions.size();
  json all = std::move(blocks);
  for (auto& rule : hides) all.push_back(std::move(rule));
  for (auto& rule : exceptions) all.push_back(std::move(rule));
  // -1 writes everything on one line, and true escapes any non-ASCII character. A list without
  // usable filters gives "[]".
  result.json = all.dump(-1, ' ', true);
  return result;
}

}  // namespace velmora::privacy
