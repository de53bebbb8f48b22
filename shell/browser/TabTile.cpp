#include "shell/browser/TabTile.hpp"

#include <unicode/brkiter.h>
#include <unicode/locid.h>
#include <unicode/uchar.h>
#include <unicode/unistr.h>

#include <memory>

namespace velmora::browser {

std::string tileLetter(std::string_view title) {
  if (title.empty()) return {};
  UErrorCode status = U_ZERO_ERROR;
  icu::UnicodeString text =
      icu::UnicodeString::fromUTF8(icu::StringPiece(title.data(), static_cast<int32_t>(title.size())));
  // What is drawn as nothing (the isolate around a shown title, a zero-width space) is no letter: the
  // letter is the first character after it.
  int32_t start = 0;
  while (start < text.length() && u_hasBinaryProperty(text.char32At(start), UCHAR_DEFAULT_IGNORABLE_CODE_POINT))
    start = text.moveIndex32(start, 1);
  if (start > 0) text.remove(0, start);
  if (text.isEmpty()) return {};
  // Invalid UTF-8 turns into replacement characters; a letter made of one is no letter.
  if (text.indexOf(static_cast<char16_t>(0xFFFD)) == 0) return {};
  // One character iterator per thread: making one loads the break rules, which is slow.
  thread_local std::unique_ptr<icu::BreakIterator> characters(
      icu::BreakIterator::createCharacterInstance(icu::Locale::getRoot(), status));
  if (U_FAILURE(status) || !characters) return {};
  characters->setText(text);
  const int32_t end = characters->following(0);
  if (end == icu::BreakIterator::DONE || end <= 0) return {};
  icu::UnicodeString first(text, 0, end);
  first.toUpper(icu::Locale::getRoot());
  std::string out;
  first.toUTF8String(out);
  return out;
}

}  // namespace velmora::browser
