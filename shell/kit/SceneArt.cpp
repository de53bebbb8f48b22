/*
 * Reads a small, strict subset of SVG and turns it into shapes that carry a fill for each
 * appearance. load() reads the light and the dark drawing through a bundle, a function from path
 * to text, and parse() takes the view box, path data and fill out of each. pair() then merges the
 * two, which must have the same geometry and differ only in color. Reading gives up on a whole
 * drawing at the first path it can't understand, so a caller gets complete art or none.
 * appendPath() later replays the steps into a Cairo context.
 */
#include "shell/kit/SceneArt.hpp"

#include <glib.h>

#include <cmath>
#include <cstdlib>

#include "shell/base/Log.hpp"

namespace velmora::kit::SceneArt {

namespace {

// With the folder below, a light scene is read from "pages/scene-light.svg" and a dark treeline
// from "art/treeline-dark.svg".
std::string_view stem(Kind kind) { return kind == Kind::scene ? "scene" : "treeline"; }
std::string_view folder(Kind kind) { return kind == Kind::scene ? "pages" : "art"; }

// The value of `attribute` (given with its leading space, equals sign and quote) within `text`.
std::optional<std::string_view> attributeValue(std::string_view text, std::string_view attribute) {
  // The leading space in the attribute keeps ` d="` from matching the end of ` id="`. The first
  // match wins.
  const auto start = text.find(attribute);
  if (start == std::string_view::npos) return std::nullopt;
  const auto from = start + attribute.size();
  const auto end = text.find('"', from);
  if (end == std::string_view::npos) return std::nullopt;
  return text.substr(from, end - from);
}

std::optional<std::uint32_t> parseFill(std::string_view text) {
  // Accepts six hex digits after the "#" and nothing else: short forms, color names and "none" all
  // fail.
  if (text.size() != 7 || text[0] != '#') return std::nullopt;
  std::uint32_t value = 0;
  for (char c : text.substr(1)) {
    const int digit = g_ascii_xdigit_value(c);
    if (digit < 0) return std::nullopt;
    // Each digit moves the earlier ones up by four bits, so "#1A2B3C" gives 0x1A2B3C, with red in
    // the high byte.
    value = value * 16 + static_cast<std::uint32_t>(digit);
  }
  return value;
}

// A plain decimal number: an optional sign, digits and at most one point, at least one digit.
std::optional<double> plainNumber(std::string_view token) {
  // "-3.5", ".5" and "5." pass; ".", "1.2.3" and an empty token don't.
  std::size_t at = 0;
  if (at < token.size() && (token[at] == '+' || token[at] == '-')) ++at;
  bool digits = false, point = false;
  for (; at < token.size(); ++at) {
    const char c = token[at];
    if (c >= '0' && c <= '9') {
      digits = true;
    } else if (c == '.' && !point) {
      point = true;
    } else {
      return std::nullopt;
    }
  }
  if (!digits) return std::nullopt;
  // The copy gives the parser the terminating zero that a view lacks. The GLib function reads a
  // point as the decimal mark in any locale.
  return g_ascii_strtod(std::string(token).c_str(), nullptr);
}

bool isLineBreak(gunichar c) {
  return c == 0x0A || c == 0x0B || c == 0x0C || c == 0x0D || c == 0x85 || c == 0x2028 || c == 0x2029;
}

// One letter, or a run of other characters that should be a number; plainNumber() decides later
// whether it is.
struct Token {
  bool isLetter = false;
  std::string text;
};

// Splits path data: "M10,20L-5 3" gives M, 10, 20, L, -5, 3. A sign doesn't start a new number, so
// "10-5" stays one token, which plainNumber() then refuses.
std::optional<std::vector<Token>> tokens(std::string_view text) {
  if (!g_utf8_validate(text.data(), static_cast<gssize>(text.size()), nullptr)) return std::nullopt;
  std::vector<Token> found;
  std::string number;
  const auto endNumber = [&] {
    // Adds the number gathered so far and empties the buffer; separators in a row add nothing.
    if (!number.empty()) found.push_back({false, std::exchange(number, {})});
  };
  const char* at = text.data();
  const char* end = text.data() + text.size();
  while (at < end) {
    const gunichar c = g_utf8_get_char(at);
    const char* next = g_utf8_next_char(at);
    if (g_unichar_isalpha(c)) {
      endNumber();
      found.push_back({true, std::string(at, next)});
    } else if (c == ' ' || c == ',' || isLineBreak(c)) {
      endNumber();
    } else {
      // Characters that are neither letters nor separators, a tab among them, are kept in the
      // token, so they make it fail as a number instead of vanishing.
      number.append(at, next);
    }
    at = next;
  }
  // Text can end inside a number, with no separator to finish it.
  endNumber();
  return found;
}

}  // namespace

Gdk::RGBA Shape::fill(Appearance appearance) const { return fillColor(appearance, darkFill, lightFill); }

Bundle applicationBundle() {
  return [](const std::string& path) -> std::optional<std::string> {
    const std::string full = "/org/velmora/Velmora/" + path;
    GBytes* bytes = g_resources_lookup_data(full.c_str(), G_RESOURCE_LOOKUP_FLAGS_NONE, nullptr);
    if (bytes == nullptr) return std::nullopt;
    gsize size = 0;
    const auto* data = static_cast<const char*>(g_bytes_get_data(bytes, &size));
    // The bytes are copied with their size before the reference is dropped, so the text doesn't
    // depend on the resource afterwards.
    std::string text(data, size);
    g_bytes_unref(bytes);
    return text;
  };
}

std::optional<Art> load(Kind kind, const Bundle& bundle) {
  if (auto light = readDrawing(kind, "light", bundle)) {
    if (auto dark = readDrawing(kind, "dark", bundle)) {
      // pair() has checked that the view boxes are equal, so the light one serves for both.
      if (auto shapes = pair(*light, *dark)) return Art{light->viewBox, std::move(*shapes)};
    }
  }
  log::app.error("The {} art is missing or doesn't parse", stem(kind));
  return std::nullopt;
}

std::optional<Drawing> readDrawing(Kind kind, std::string_view variant, const Bundle& bundle) {
  const std::string path =
      std::string(folder(kind)) + "/" + std::string(stem(kind)) + "-" + std::string(variant) + ".svg";
  const auto text = bundle(path);
  // A missing entry and text that isn't UTF-8 end the same way, and load() logs one error for
  // either.
  if (!text || !g_utf8_validate(text->data(), static_cast<gssize>(text->size()), nullptr)) return std::nullopt;
  return parse(*text);
}

std::optional<Drawing> parse(std::string_view text) {
  const auto box = attributeValue(text, " viewBox=\"");
  if (!box) return std::nullopt;
  const auto viewBox = parseViewBox(*box);
  if (!viewBox) return std::nullopt;
  Drawing drawing{*viewBox, {}};
  std::size_t from = 0;
  while (true) {
    // A search for elements, not an XML parser: other elements are passed over, and attributes
    // inherited from a group aren't seen.
    const auto start = text.find("<path", from);
    if (start == std::string_view::npos) break;
    const auto end = text.find('>', start);
    if (end == std::string_view::npos) return std::nullopt;
    const std::string_view element = text.substr(start, end - start);
    // The next search starts at this element's closing mark, so every round moves forward.
    from = end;
    // Each path must name its own fill; a missing one fails the drawing instead of falling back to
    // a default.
    const auto fillText = attributeValue(element, " fill=\"");
    if (!fillText) return std::nullopt;
    const auto fill = parseFill(*fillText);
    if (!fill) return std::nullopt;
    const auto data = attributeValue(element, " d=\"");
    if (!data) return std::nullopt;
    auto path = parsePath(*data);
    if (!path) return std::nullopt;
    drawing.shapes.push_back({std::move(*path), *fill});
  }
  // A file without paths counts as unreadable, so a Drawing returned from here has at least one
  // shape.
  if (drawing.shapes.empty()) return std::nullopt;
  return drawing;
}

// Reads x, y, width and height: "0 0 120,80" gives a box 120 wide and 80 high.
std::optional<Rect> parseViewBox(std::string_view text) {
  std::vector<double> numbers;
  std::size_t at = 0;
  while (at < text.size()) {
    const auto end = text.find_first_of(" ,", at);
    const auto piece = text.substr(at, end == std::string_view::npos ? std::string_view::npos : end - at);
    // Two separators in a row, as in "0, 0", leave an empty piece between them.
    if (!piece.empty()) {
      const std::string owned(piece);
      char* stop = nullptr;
      const double value = g_ascii_strtod(owned.c_str(), &stop);
      // A piece counts only if the whole of it is a finite number, so "12px" isn't added and the
      // count of four below decides.
      if (stop == owned.c_str() + owned.size() && std::isfinite(value)) numbers.push_back(value);
    }
    if (end == std::string_view::npos) break;
    at = end + 1;
  }
  if (numbers.size() != 4 || numbers[2] <= 0 || numbers[3] <= 0) return std::nullopt;
  return Rect{numbers[0], numbers[1], numbers[2], numbers[3]};
}

// Understands the absolute commands M, L, H, V and Z; lower-case and curve commands fail the whole
// path. A command holds until the next letter, so its numbers may repeat. H and V become plain
// lines: "M2 3H10V7" gives a move to (2, 3), then lines to (10, 3) and (10, 7).
std::optional<Path> parsePath(std::string_view text) {
  const auto found = tokens(text);
  if (!found) return std::nullopt;
  Path path;
  std::optional<char> command;
  double x = 0, y = 0;
  std::size_t at = 0;
  const auto number = [&]() -> std::optional<double> {
    // Stops at a letter without taking it, so a command short of numbers fails instead of reading
    // into the next one.
    if (at >= found->size() || (*found)[at].isLetter) return std::nullopt;
    return plainNumber((*found)[at++].text);
  };
  while (at < found->size()) {
    const Token& token = (*found)[at];
    if (token.isLetter) {
      ++at;
      // The size is in bytes: a letter outside ASCII takes more than one and can't be a command.
      if (token.text.size() != 1) return std::nullopt;
      command = token.text[0];
      if (*command == 'Z') {
        // Without a current point there is no subpath to close: a path of only "Z" stays empty.
        if (!path.empty()) path.push_back({PathStep::Op::close, x, y});
        // Z takes no numbers. It stays the current command, so a number straight after it reaches
        // the default case and fails.
        continue;
      }
    } else if (!command) {
      return std::nullopt;
    }
    switch (*command) {
      case 'M': {
        // The two calls run in the order written, which gives x the first number and y the second.
        const auto nx = number(), ny = number();
        if (!nx || !ny) return std::nullopt;
        x = *nx, y = *ny;
        path.push_back({PathStep::Op::move, x, y});
        // Further pairs after a move are lines: "M0 0 8 0 8 8" gives one move and two lines.
        command = 'L';
        break;
      }
      case 'L': {
        const auto nx = number(), ny = number();
        if (!nx || !ny) return std::nullopt;
        x = *nx, y = *ny;
        path.push_back({PathStep::Op::line, x, y});
        break;
      }
      case 'H': {
        const auto nx = number();
        if (!nx) return std::nullopt;
        x = *nx;
        path.push_back({PathStep::Op::line, x, y});
        break;
      }
      case 'V': {
        const auto ny = number();
        if (!ny) return std::nullopt;
        y = *ny;
        path.push_back({PathStep::Op::line, x, y});
        break;
      }
      default:
        return std::nullopt;
    }
  }
  if (path.empty()) return std::nullopt;
  return path;
}

std::optional<std::vector<Shape>> pair(const Drawing& light, const Drawing& dark) {
  // Shapes are matched by position, so both drawings need the same view box and the same number of
  // shapes.
  if (!(light.viewBox == dark.viewBox) || light.shapes.size() != dark.shapes.size() || light.shapes.empty()) {
    return std::nullopt;
  }
  std::vector<Shape> shapes;
  for (std::size_t index = 0; index < light.shapes.size(); ++index) {
    // The comparison is exact: a single point that differs between the drawings rejects the pair.
    if (!(light.shapes[index].path == dark.shapes[index].path)) return std::nullopt;
    // The dark fill comes before the light one here, the reverse of this function's parameters.
    shapes.push_back({light.shapes[index].path, dark.shapes[index].fill, light.shapes[index].fill});
  }
  return shapes;
}

Gdk::RGBA fillColor(Appearance appearance, std::uint32_t darkFill, std::uint32_t lightFill) {
  const std::uint32_t fill = appearance == Appearance::dark ? darkFill : lightFill;
  Gdk::RGBA color;
  // Each byte becomes a share of 255: 0xFF8000 gives red 1, green about 0.502 and blue 0, fully
  // opaque.
  color.set_rgba(((fill >> 16) & 0xFF) / 255.0, ((fill >> 8) & 0xFF) / 255.0, (fill & 0xFF) / 255.0, 1.0);
  return color;
}

// Adds to the context's current path and neither clears nor paints it, which is left to the
// caller. Scaling comes before the shift: x = 10 with sx = 2 and tx = 5 lands at 25.
void appendPath(cairo_t* cairo, const Path& path, double sx, double sy, double tx, double ty) {
  for (const PathStep& step : path) {
    const double x = step.x * sx + tx, y = step.y * sy + ty;
    switch (step.op) {
      case PathStep::Op::move:
        cairo_move_to(cairo, x, y);
        break;
      case PathStep::Op::line:
        // A line with no point to start from begins a subpath at its own end.
        if (cairo_has_current_point(cairo)) {
          cairo_line_to(cairo, x, y);
        } else {
          cairo_move_to(cairo, x, y);
        }
        break;
      case PathStep::Op::close:
        cairo_close_path(cairo);
        break;
    }
  }
}

}  // namespace velmora::kit::SceneArt

namespace velmora::kit {

// Takes the dark color before the light one, as fillColor() does; swapped arguments would still
// compile.
Gdk::RGBA resolvedColor(Appearance appearance, const Gdk::RGBA& dark, const Gdk::RGBA& light) {
  return appearance == Appearance::dark ? dark : light;
}

}  // namespace velmora::kit
