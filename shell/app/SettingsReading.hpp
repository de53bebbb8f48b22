#pragma once

#include <array>
#include <optional>
#include <string>
#include <string_view>

#include "shell/kit/Shape.hpp"

// The settings' own enumerations, their texts in the settings file, and how a stored value reads.
namespace velmora::app {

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

// A switch whose stored text is read the way a loose Boolean reads: blanks, then an optional
// sign and zeros, then "Y", "y", "T", "t" or a digit 1–9 means true, anything else false; a
// missing key reads as `missing`.
bool readLooseBoolean(const std::optional<std::string>& stored, bool missing);

}  // namespace velmora::app
