/*
 * Turns described values into big-endian bytes and back, choosing the form of each type at compile
 * time. writeValue and readValue call themselves through the field helpers until they reach
 * scalars, strings and byte blocks, and their branches must mirror each other. Encoding walks a
 * value twice, first to count its bytes and then to fill a buffer of that size. Decoding returns
 * the first failure it meets, and decode also refuses bytes left over after the value.
 */
#pragma once

#include <bit>
#include <cstdint>
#include <expected>
#include <optional>
#include <span>
#include <string>
#include <type_traits>
#include <utility>
#include <variant>
#include <vector>

#include "interface/wire/ByteReader.hpp"
#include "interface/wire/ByteWriter.hpp"
#include "interface/wire/Describe.hpp"
#include "interface/wire/Utf8.hpp"

// The wire codec of every interface value, derived from the type descriptions. Both the core's
// entries and the shell's wrappers use it, so the two sides cannot drift apart.
namespace velmora_interface {

template <class T>
using Decoded = std::expected<T, DecodeError>;

template <class T>
struct IsOptional : std::false_type {};
template <class T>
struct IsOptional<std::optional<T>> : std::true_type {};

template <class T>
struct IsSequence : std::false_type {};
// A vector of bytes is left out because Bytes travels as one block; sent item by item, it would
// reach a type that has no branch below.
template <class T, class A>
struct IsSequence<std::vector<T, A>> : std::bool_constant<!std::is_same_v<T, std::uint8_t>> {};

template <class T>
struct IsVariant : std::false_type {};
template <class... T>
struct IsVariant<std::variant<T...>> : std::true_type {};

// The match is by exact type, not by size, so a float or a one-byte integer as a field stops the
// build.
template <class T>
inline constexpr bool isFixedScalar =
    std::is_same_v<T, std::uint16_t> || std::is_same_v<T, std::int32_t> || std::is_same_v<T, std::uint32_t> ||
    std::is_same_v<T, std::int64_t> || std::is_same_v<T, std::uint64_t> || std::is_same_v<T, double>;

// Declared ahead because the field helpers call these two, which in turn call the helpers for
// nested records.
template <class T>
void writeValue(ByteWriter& w, const T& value);
template <class T>
Decoded<T> readValue(ByteReader& r);

namespace detail {

template <class T>
using UnsignedOf =
    std::conditional_t<sizeof(T) == 2, std::uint16_t, std::conditional_t<sizeof(T) == 4, std::uint32_t, std::uint64_t>>;

template <class T>
void writeFields(ByteWriter& w, const T& value) {
  // Fields are written with no names, tags or padding between them, so the reader depends wholly
  // on visiting the same fields in the same order.
  Describe<T>::forEachMember([&](auto member) { writeValue(w, value.*member); });
}

template <class T>
Decoded<T> readFields(ByteReader& r) {
  // Empty braces zero the members that have no initializer of their own. On a failure the
  // half-filled value is dropped and the caller gets only the error.
  T out{};
  std::optional<DecodeError> failure;
  Describe<T>::forEachMember([&](auto member) {
    // Reads stop at the first failing field; the later ones are not attempted.
    if (failure) return;
    using F = std::remove_cvref_t<decltype(out.*member)>;
    auto v = readValue<F>(r);
    if (v) {
      out.*member = std::move(*v);
    } else {
      failure = v.error();
    }
  });
  if (failure) return std::unexpected(*failure);
  return out;
}

inline DecodeError enumFailure(std::string_view name, std::int32_t index) {
  DecodeError e;
  e.kind = DecodeError::Kind::badEnumIndex;
  e.enumName = name;
  // Kept as it stood on the wire, counted from one: a 4 read for an enum of three values is
  // reported as 4.
  e.index = index;
  return e;
}

// Turns a run-time index into a compile-time type by trying I = 0, 1, 2 in turn. The index counts
// from zero here, and readValue has already checked its range, so the final branch is there only
// to end the recursion.
template <class V, std::size_t I = 0>
Decoded<V> readAlternative(ByteReader& r, std::size_t index) {
  if constexpr (I < std::variant_size_v<V>) {
    if (index == I) {
      using A = std::variant_alternative_t<I, V>;
      auto payload = readFields<A>(r);
      if (!payload) return std::unexpected(payload.error());
      return V{std::in_place_index<I>, std::move(*payload)};
    }
    return readAlternative<V, I + 1>(r, index);
  } else {
    return std::unexpected(DecodeError{});
  }
}

}  // namespace detail

template <class T>
void writeValue(ByteWriter& w, const T& value) {
  if constexpr (std::is_same_v<T, bool>) {
    w.appendFixed<std::uint8_t>(value ? 1 : 0);
  } else if constexpr (isFixedScalar<T>) {
    // Keeps the bit pattern and not the numeric value, since appendFixed takes only unsigned
    // types: an int32 of -2 goes out as FFFFFFFE.
    w.appendFixed(std::bit_cast<detail::UnsignedOf<T>>(value));
  } else if constexpr (std::is_same_v<T, std::string>) {
    // The count is in bytes, not characters, so "é" in UTF-8 counts as 2. A length above
    // 2147483647 throws EncodeError.
    w.appendCount(value.size());
    w.appendRaw(reinterpret_cast<const std::uint8_t*>(value.data()), value.size());
  } else if constexpr (std::is_same_v<T, Bytes>) {
    w.appendCount(value.size());
    w.appendRaw(value.data(), value.size());
  } else if constexpr (IsOptional<T>::value) {
    w.appendFixed<std::uint8_t>(value ? 1 : 0);
    if (value) writeValue(w, *value);
  } else if constexpr (IsSequence<T>::value) {
    w.appendCount(value.size());
    for (const auto& item : value) writeValue(w, item);
  } else if constexpr (PlainEnumType<T>) {
    // Numbering starts at one, so a zeroed field is never a valid enum; the reader subtracts the
    // one again.
    w.appendFixed(static_cast<std::uint32_t>(static_cast<std::int32_t>(value) + 1));
  } else if constexpr (ChoiceType<T>) {
    // The index must come first, as it tells the reader which fields follow. The case goes through
    // writeFields and so adds no tag of its own.
    w.appendFixed(static_cast<std::uint32_t>(value.value.index() + 1));
    std::visit([&](const auto& alt) { detail::writeFields(w, alt); }, value.value);
  } else if constexpr (RecordType<T>) {
    detail::writeFields(w, value);
  } else {
    // The condition depends on T, so the assertion fires only when this branch is instantiated for
    // an unsupported type.
    static_assert(sizeof(T) == 0, "not an interface type");
  }
}

template <class T>
Decoded<T> readValue(ByteReader& r) {
  if constexpr (std::is_same_v<T, bool>) {
    auto b = r.readFixed<std::uint8_t>();
    if (!b) return std::unexpected(b.error());
    // A byte of 2 fails in core mode but reads as true in shell mode.
    if (r.mode() == ReadMode::core && *b > 1) {
      return std::unexpected(DecodeError{DecodeError::Kind::badBoolean});
    }
    return *b != 0;
  } else if constexpr (isFixedScalar<T>) {
    auto v = r.readFixed<detail::UnsignedOf<T>>();
    if (!v) return std::unexpected(v.error());
    return std::bit_cast<T>(*v);
  } else if constexpr (std::is_same_v<T, std::string> || std::is_same_v<T, Bytes>) {
    auto count = r.readFixed<std::uint32_t>();
    if (!count) return std::unexpected(count.error());
    const auto n = static_cast<std::int32_t>(*count);
    // The count is read unsigned and then taken as signed, so FFFFFFFF becomes -1 and is refused
    // before it can serve as a huge size.
    if (n < 0) return std::unexpected(DecodeError{DecodeError::Kind::negativeCount, 0, 0, {}, n});
    const auto size = static_cast<std::size_t>(n);
    if constexpr (std::is_same_v<T, std::string>) {
      // This is a view into the input. Both ways out build a string from it, so the result does
      // not depend on the buffer afterwards.
      auto raw = r.readRaw(size, size);
      if (!raw) return std::unexpected(raw.error());
      std::string_view text(reinterpret_cast<const char*>(raw->data()), raw->size());
      if (r.mode() == ReadMode::shell) return utf8::lenient(text);
      if (!utf8::isValid(text)) return std::unexpected(DecodeError{DecodeError::Kind::badUtf8});
      return std::string(text);
    } else {
      // A byte string is read byte by byte in the core's wording: a short one fails on the
      // first missing byte.
      if (r.remaining() < size) return std::unexpected(DecodeError{DecodeError::Kind::notEnoughBytes, 0, 1});
      // The length check above means this read cannot fail, so its result is used without a test.
      auto raw = r.readRaw(size, 1);
      return Bytes(raw->begin(), raw->end());
    }
  } else if constexpr (IsOptional<T>::value) {
    auto tag = r.readFixed<std::uint8_t>();
    if (!tag) return std::unexpected(tag.error());
    if (*tag == 0) return T{};
    // Stricter than a Boolean: a tag of 2 fails in both modes.
    if (*tag != 1) return std::unexpected(DecodeError{DecodeError::Kind::badOptionalTag});
    auto inner = readValue<typename T::value_type>(r);
    if (!inner) return std::unexpected(inner.error());
    return T{std::move(*inner)};
  } else if constexpr (IsSequence<T>::value) {
    auto count = r.readFixed<std::uint32_t>();
    if (!count) return std::unexpected(count.error());
    const auto n = static_cast<std::int32_t>(*count);
    if (n < 0) return std::unexpected(DecodeError{DecodeError::Kind::negativeCount, 0, 0, {}, n});
    T out;
    // Every item takes at least one byte, so the bytes left bound what a count can ask for.
    out.reserve(std::min<std::size_t>(static_cast<std::size_t>(n), r.remaining()));
    // A count of 1000 with 12 bytes left reserves room for 12; if the items are 32-bit numbers,
    // three are read and the fourth ends the read with an error.
    for (std::int32_t i = 0; i < n; ++i) {
      auto item = readValue<typename T::value_type>(r);
      if (!item) return std::unexpected(item.error());
      out.push_back(std::move(*item));
    }
    return out;
  } else if constexpr (PlainEnumType<T>) {
    auto raw = r.readFixed<std::uint32_t>();
    if (!raw) return std::unexpected(raw.error());
    const auto index = static_cast<std::int32_t>(*raw);
    // The lower bound is tested first, so the cast to an unsigned size sees only positive numbers.
    // Zero fails here too.
    if (index < 1 || static_cast<std::size_t>(index) > Describe<T>::count) {
      return std::unexpected(detail::enumFailure(Describe<T>::name, index));
    }
    return static_cast<T>(index - 1);
  } else if constexpr (ChoiceType<T>) {
    using V = decltype(T::value);
    auto raw = r.readFixed<std::uint32_t>();
    if (!raw) return std::unexpected(raw.error());
    const auto index = static_cast<std::int32_t>(*raw);
    if (index < 1 || static_cast<std::size_t>(index) > std::variant_size_v<V>) {
      return std::unexpected(detail::enumFailure(Describe<T>::name, index));
    }
    auto v = detail::readAlternative<V>(r, static_cast<std::size_t>(index - 1));
    if (!v) return std::unexpected(v.error());
    // Fills the struct from the variant alone, so a choice type must have value as its first
    // member and no other that needs setting.
    return T{std::move(*v)};
  } else if constexpr (RecordType<T>) {
    return detail::readFields<T>(r);
  } else {
    static_assert(sizeof(T) == 0, "not an interface type");
  }
}

// The whole-buffer forms: exactly one value that uses every byte.

// The number of bytes the value takes on the wire.
template <class T>
std::size_t encodedSize(const T& value) {
  // Runs the same writeValue as the real pass, so the two cannot disagree on the form. A count
  // that is too large throws here, before encode allocates a buffer.
  ByteWriter counter;
  writeValue(counter, value);
  return counter.counted();
}

// Writes the value into a region of exactly `encodedSize(value)` bytes, so that it is written once,
// where it is to stay: a large value (an import of many thousands of tabs, a session with every
// tab's page state) is neither grown step by step nor copied into another buffer afterwards.
template <class T>
void encodeInto(std::span<std::uint8_t> region, const T& value) {
  ByteWriter w(region);
  writeValue(w, value);
  // The writer itself throws when a value is too long; this catches one that is too short. In
  // either case the region may already be partly filled.
  if (w.written() != region.size()) throw EncodeError("a value fell short of the buffer counted for it");
}

template <class T>
std::vector<std::uint8_t> encode(const T& value) {
  // The value must not change between counting and writing. The string "ab" counts as 6 bytes,
  // then fills them with 00 00 00 02 61 62.
  std::vector<std::uint8_t> bytes(encodedSize(value));
  encodeInto(std::span<std::uint8_t>(bytes), value);
  return bytes;
}

template <class T>
Decoded<T> decode(std::span<const std::uint8_t> bytes, ReadMode mode) {
  ByteReader r(bytes, mode);
  auto value = readValue<T>(r);
  if (!value) return value;
  // A value that read well is still refused if bytes remain: a 32-bit number decoded from six
  // bytes gives leftOver with have at 2.
  if (r.hasUnread()) {
    DecodeError e;
    e.kind = DecodeError::Kind::leftOver;
    e.have = r.remaining();
    return std::unexpected(e);
  }
  return value;
}

}  // namespace velmora_interface
