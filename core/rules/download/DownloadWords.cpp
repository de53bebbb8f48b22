/*
 * Words the sizes, status lines, quit question and overall progress of downloads. Sizes and
 * percentages are worked out in whole numbers, with 128-bit intermediates so that multiplying
 * 64-bit byte counts can't overflow. download_line relies on download_size for its figures, while
 * downloads_summary adds up the running downloads itself.
 */
#include "core/rules/download/DownloadWords.hpp"

#include <fmt/format.h>

#include <algorithm>

#include "core/rules/text/Text.hpp"

namespace velmora_core::download {

namespace vi = velmora_interface;

namespace {

// GCC's 128-bit integer is an extension; __extension__ keeps -Wpedantic quiet about it.
__extension__ typedef unsigned __int128 Wide;

struct Unit {
  std::string_view name;
  std::uint64_t divisor;
  int decimals;
};

// Must run from smallest to largest, because download_size climbs by index. The last number is the
// most decimals shown, as trailing zeros are dropped.
constexpr Unit units[] = {
    {"KB", 1'000ULL, 0},
    {"MB", 1'000'000ULL, 1},
    {"GB", 1'000'000'000ULL, 2},
    {"TB", 1'000'000'000'000ULL, 2},
    {"PB", 1'000'000'000'000'000ULL, 2},
    {"EB", 1'000'000'000'000'000'000ULL, 2},
};
constexpr std::size_t unitCount = std::size(units);

std::uint64_t powerOfTen(int exponent) {
  std::uint64_t value = 1;
  for (int i = 0; i < exponent; ++i) value *= 10;
  return value;
}

}  // namespace

std::string download_size(std::uint64_t bytes) {
  if (bytes == 0) return "Zero bytes";
  if (bytes == 1) return "1 byte";
  if (bytes < 1000) return fmt::format("{} bytes", bytes);

  std::size_t unit = 0;
  while (unit + 1 < unitCount && bytes >= units[unit + 1].divisor) ++unit;
  std::uint64_t scale = 0;
  Wide rounded = 0;
  while (true) {
    scale = powerOfTen(units[unit].decimals);
    const Wide divisor = units[unit].divisor;
    // Rounds to the nearest step by adding half a divisor, with both sides doubled to stay whole:
    // 1,050,000,000 bytes at scale 100 give 105, shown as "1.05 GB".
    rounded = (Wide{2} * bytes * scale + divisor) / (Wide{2} * divisor);
    // Rounding can itself reach 1000, and then the next unit takes over: 999,500 bytes round to
    // 1000 KB and so come out as "1 MB".
    if (rounded < Wide{1000} * scale || unit + 1 == unitCount) break;
    ++unit;
  }

  const auto whole = static_cast<std::uint64_t>(rounded / scale);
  const auto fraction = static_cast<std::uint64_t>(rounded % scale);
  if (fraction == 0) return fmt::format("{} {}", whole, units[unit].name);
  // Padded with leading zeros so that 5 hundredths read "05" and not "5". The fraction isn't zero
  // here, so dropping trailing zeros can't empty it.
  std::string digits = fmt::format("{:0{}}", fraction, units[unit].decimals);
  while (digits.ends_with('0')) digits.pop_back();
  return fmt::format("{}.{} {}", whole, digits, units[unit].name);
}

std::string download_line(vi::DownloadState state, std::uint64_t received, std::optional<std::uint64_t> expected,
                          std::string_view host) {
  std::string line;
  switch (state) {
    case vi::DownloadState::running:
      // A running download returns at once, so its line never names the host.
      line = download_size(received);
      if (expected) line += " of " + download_size(*expected);
      return line;
    case vi::DownloadState::finished:
      line = download_size(received);
      break;
    case vi::DownloadState::stopped:
      line = "Stopped";
      break;
    case vi::DownloadState::failed:
      line = "Failed";
      break;
    case vi::DownloadState::missing:
      line = "Moved or deleted";
      break;
  }
  if (!host.empty()) {
    line += " \u00B7 ";
    line += host;
  }
  return line;
}

bool is_attachment(std::string_view contentDisposition) {
  // Only the type before the first ";" counts; without a ";" the whole value is taken.
  const std::string_view type = contentDisposition.substr(0, contentDisposition.find(';'));
  return text::asciiEqualIgnoringCase(text::trimWhiteSpace(type), "attachment");
}

vi::QuitQuestion quit_question(std::uint32_t running) {
  if (running == 1) {
    return {"Stop 1 download and quit?",
            "Velmora can't finish the download once it quits. Files that have finished stay in Downloads."};
  }
  return {fmt::format("Stop {} downloads and quit?", running),
          "Velmora can't finish them once it quits. Files that have finished stay in Downloads."};
}

vi::DownloadsSummary downloads_summary(const std::vector<vi::DownloadProgress>& running) {
  if (running.empty()) return {std::nullopt, "Downloads"};
  Wide expectedTotal = 0;
  Wide receivedTotal = 0;
  for (const auto& download : running) {
    // Without an expected size the received bytes would distort the share, so the download is left
    // out of both totals but still counted in the label.
    if (!download.expected) continue;
    expectedTotal += *download.expected;
    // Capped at the expected size, so the figure can't pass 100%.
    receivedTotal += std::min(download.received, *download.expected);
  }
  // Covers downloads of unknown size and those expecting 0 bytes, and keeps the division below
  // from dividing by zero.
  if (expectedTotal == 0) return {std::nullopt, fmt::format("Downloads. {} downloading", running.size())};
  // Weighted by size and rounded down: 50 of 100 bytes and 30 of 300 make 80 of 400, so 20%.
  const auto percent = static_cast<std::uint64_t>(receivedTotal * 100 / expectedTotal);
  std::string figure = fmt::format("{}%", percent);
  std::string label = fmt::format("Downloads. {} downloading, {}", running.size(), figure);
  return {std::move(figure), std::move(label)};
}

}  // namespace velmora_core::download
