#pragma once

#include <fmt/core.h>

#include <cstdint>
#include <string_view>
#include <utility>

// The program's log lines: GLib structured logging under the domain "Velmora", one logger per
// category (the field VELMORA_CATEGORY). The format is always a literal checked at compile time;
// user text only ever arrives as an argument, and user data is wrapped in `log::secret` so that
// it prints "<private>" unless VELMORA_LOG_PRIVATE=1.
namespace velmora::log {

inline constexpr std::string_view domain = "Velmora";

enum class Category : std::uint8_t {
  app,
  storage,
  memory,
  tabs,
  contentRules,
  nests,
  downloads,
  history,
  permissions,
  pages,
  settings,
  network,
  updates,
  sessions,
  setup,
  links,
  siteData,
};
inline constexpr int categoryCount = 17;

// The category's name as log tools show it ("content-rules", "site-data", …).
std::string_view categoryName(Category category);

// "notice" is the platform's default level. Errors are written as GLib warnings and faults as
// criticals, so that no line ever aborts the process.
enum class Level : std::uint8_t { debug, info, notice, error, fault };

// Whether a line of this level would be recorded; arguments are formatted only then.
bool enabled(Level level);

// Writes one finished line.
void write(Category category, Level level, std::string_view message);

// Whether private arguments are shown: VELMORA_LOG_PRIVATE=1 at the first line, or as a test set it.
bool privateShown();
void showPrivate(bool shown);

// A private argument: user data such as addresses, site names and paths.
template <class T>
struct Secret {
  const T& value;
};
template <class T>
Secret<T> secret(const T& value) {
  return Secret<T>{value};
}

// One category's logger. The loggers are constants, so using one from any thread is safe.
class Logger {
 public:
  constexpr explicit Logger(Category category) : category_(category) {}

  Category category() const { return category_; }

  template <class... Args>
  void debug(fmt::format_string<Args...> format, Args&&... args) const {
    line(Level::debug, format, std::forward<Args>(args)...);
  }
  template <class... Args>
  void info(fmt::format_string<Args...> format, Args&&... args) const {
    line(Level::info, format, std::forward<Args>(args)...);
  }
  template <class... Args>
  void notice(fmt::format_string<Args...> format, Args&&... args) const {
    line(Level::notice, format, std::forward<Args>(args)...);
  }
  template <class... Args>
  void error(fmt::format_string<Args...> format, Args&&... args) const {
    line(Level::error, format, std::forward<Args>(args)...);
  }
  template <class... Args>
  void fault(fmt::format_string<Args...> format, Args&&... args) const {
    line(Level::fault, format, std::forward<Args>(args)...);
  }

  template <class... Args>
  void line(Level level, fmt::format_string<Args...> format, Args&&... args) const {
    if (!enabled(level)) return;
    write(category_, level, fmt::format(format, std::forward<Args>(args)...));
  }

 private:
  Category category_;
};

inline constexpr Logger app{Category::app};
inline constexpr Logger storage{Category::storage};
inline constexpr Logger memory{Category::memory};
inline constexpr Logger tabs{Category::tabs};
inline constexpr Logger contentRules{Category::contentRules};
inline constexpr Logger nests{Category::nests};
inline constexpr Logger downloads{Category::downloads};
inline constexpr Logger history{Category::history};
inline constexpr Logger permissions{Category::permissions};
inline constexpr Logger pages{Category::pages};
inline constexpr Logger settings{Category::settings};
inline constexpr Logger network{Category::network};
inline constexpr Logger updates{Category::updates};
inline constexpr Logger sessions{Category::sessions};
inline constexpr Logger setup{Category::setup};
inline constexpr Logger links{Category::links};
inline constexpr Logger siteData{Category::siteData};

}  // namespace velmora::log

template <class T>
struct fmt::formatter<velmora::log::Secret<T>> {
  constexpr auto parse(fmt::format_parse_context& ctx) { return ctx.begin(); }
  template <class Context>
  auto format(const velmora::log::Secret<T>& secret, Context& ctx) const {
    if (!velmora::log::privateShown()) return fmt::format_to(ctx.out(), "<private>");
    return fmt::format_to(ctx.out(), "{}", secret.value);
  }
};
