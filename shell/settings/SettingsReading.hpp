#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "interface/types/AddressRecords.hpp"
#include "interface/types/HistoryRecords.hpp"
#include "shell/kit/Shape.hpp"

// The settings' own enumerations, their texts in the settings file, and how a stored value reads:
// each key has exactly one of these parses, so a value edited by hand means the same thing to every
// part of the program.
namespace velmora::settings {

enum class Theme : unsigned char { system, light, dark };
enum class WhenVelmoraOpens : unsigned char { lastTabs, newWindow };
enum class Pane : unsigned char { general, appearance, memory, privacy, shortcuts, advanced };

inline constexpr std::array<Theme, 3> allThemes{Theme::system, Theme::light, Theme::dark};
inline constexpr std::array<WhenVelmoraOpens, 2> allWhenVelmoraOpens{WhenVelmoraOpens::lastTabs,
                                                                     WhenVelmoraOpens::newWindow};
// In the order of the settings window.
inline constexpr std::array<Pane, 6> allPanes{Pane::general, Pane::appearance, Pane::memory,
                                              Pane::privacy, Pane::shortcuts,  Pane::advanced};

std::string_view rawValue(Theme theme);
std::string_view rawValue(WhenVelmoraOpens choice);
std::string_view rawValue(Pane pane);

// The case whose raw value is exactly the text, or none.
std::optional<Theme> themeFromRaw(std::string_view raw);
std::optional<WhenVelmoraOpens> whenVelmoraOpensFromRaw(std::string_view raw);
std::optional<Pane> paneFromRaw(std::string_view raw);

// Reading a stored text (none when the key is missing): anything but a raw value reads as the
// first case (`system`, `rounded`, `lastTabs`, `general`).
Theme readTheme(const std::optional<std::string>& stored);
kit::Shape readShape(const std::optional<std::string>& stored);
WhenVelmoraOpens readWhenVelmoraOpens(const std::optional<std::string>& stored);
Pane readPane(const std::optional<std::string>& stored);
// The core's choices by their ids; an unknown id reads as the core's default.
velmora_interface::SearchEngine readSearchEngine(const std::optional<std::string>& stored);
velmora_interface::KeepHistory readKeepHistory(const std::optional<std::string>& stored);

// A switch whose stored text is read the way a loose Boolean reads: blanks, then an optional
// sign and zeros, then "Y", "y", "T", "t" or a digit 1–9 means true, anything else false; a
// missing key reads as `missing`.
bool readLooseBoolean(const std::optional<std::string>& stored, bool missing);
// A switch that counts only a stored Boolean as the key file writes one (true, false, 1 or 0);
// anything else, like a missing key, reads as `otherwise`.
bool readStrictBoolean(const std::optional<std::string>& stored, bool otherwise);
// A whole decimal number that fits 64 bits; anything else reads as none.
std::optional<std::int64_t> readInteger(const std::optional<std::string>& stored);
// A stored switch read loosely; none when the key is missing.
std::optional<bool> readOptionalBoolean(const std::optional<std::string>& stored);

// The size a window had when it last closed, and whether it was maximized then; its text is
// "688 560", or "688 560 maximized". Sizes are whole positive numbers up to 100000; any other text
// reads as none.
struct KeptWindowFrame {
  int width = 0;
  int height = 0;
  bool maximized = false;
  friend bool operator==(const KeptWindowFrame&, const KeptWindowFrame&) = default;
};
std::optional<KeptWindowFrame> readKeptWindowFrame(const std::optional<std::string>& stored);
std::string keptWindowFrameText(const KeptWindowFrame& frame);

// The texts values are stored as.
std::string booleanText(bool value);
std::string searchEngineText(velmora_interface::SearchEngine engine);
std::string keepHistoryText(velmora_interface::KeepHistory keep);

}  // namespace velmora::settings
