#pragma once

#include <cstdint>
#include <string_view>
#include <tuple>
#include <type_traits>
#include <variant>

#include "interface/ops/Operation.hpp"
#include "interface/wire/Codec.hpp"

// Checksums are computed at compile time from an operation's whole signature: its name, its
// argument labels and types, its result and error, down to every field and case of every record
// and enumeration they contain. Core and shell compile the same descriptions, so they agree
// exactly when they were built from the same interface, and any change moves both.
namespace velmora_interface::checksum {

using Hash = std::uint64_t;

constexpr Hash kOffset = 14695981039346656037ull;
constexpr Hash kPrime = 1099511628211ull;

constexpr Hash mix(Hash h, std::string_view text) {
  for (char c : text) {
    h ^= static_cast<std::uint8_t>(c);
    h *= kPrime;
  }
  h ^= 0xFF;  // separator, so "ab"+"c" differs from "a"+"bc"
  return h * kPrime;
}

constexpr Hash mix(Hash h, Hash value) {
  for (int i = 0; i < 8; ++i) {
    h ^= (value >> (i * 8)) & 0xFF;
    h *= kPrime;
  }
  return h;
}

template <class T>
constexpr Hash typeHash();

// Walks a record's field names and types without building its tuple of field descriptions, which
// costs the compiler far more than the hashing itself.
template <class T, class... F>
constexpr Hash fieldListHash(Hash h, TypeList<F...>*) {
  [[maybe_unused]] constexpr auto names = Describe<T>::template fieldNames<>();
  [[maybe_unused]] std::size_t index = 0;
  ((h = mix(mix(h, names[index++]), typeHash<std::remove_cv_t<F>>())), ...);
  return h;
}

template <class T>
constexpr Hash fieldsHash(Hash h) {
  return fieldListHash<T>(h, static_cast<typename Describe<T>::FieldTypes*>(nullptr));
}

template <class V, std::size_t... I>
constexpr Hash alternativesHash(Hash h, std::index_sequence<I...>) {
  ((h = mix(mix(h, Describe<std::variant_alternative_t<I, V>>::name),
            fieldsHash<std::variant_alternative_t<I, V>>(kOffset))),
   ...);
  return h;
}

template <class T>
constexpr Hash typeHash() {
  if constexpr (std::is_same_v<T, bool>)
    return mix(kOffset, "bool");
  else if constexpr (std::is_same_v<T, std::uint16_t>)
    return mix(kOffset, "u16");
  else if constexpr (std::is_same_v<T, std::int32_t>)
    return mix(kOffset, "i32");
  else if constexpr (std::is_same_v<T, std::uint32_t>)
    return mix(kOffset, "u32");
  else if constexpr (std::is_same_v<T, std::int64_t>)
    return mix(kOffset, "i64");
  else if constexpr (std::is_same_v<T, std::uint64_t>)
    return mix(kOffset, "u64");
  else if constexpr (std::is_same_v<T, double>)
    return mix(kOffset, "f64");
  else if constexpr (std::is_same_v<T, std::string>)
    return mix(kOffset, "string");
  else if constexpr (std::is_same_v<T, Bytes>)
    return mix(kOffset, "bytes");
  else if constexpr (std::is_same_v<T, Unit>)
    return mix(kOffset, "unit");
  else if constexpr (std::is_same_v<T, NoError>)
    return mix(kOffset, "noerror");
  else if constexpr (IsOptional<T>::value)
    return mix(mix(kOffset, "optional"), typeHash<typename T::value_type>());
  else if constexpr (IsSequence<T>::value)
    return mix(mix(kOffset, "sequence"), typeHash<typename T::value_type>());
  else if constexpr (PlainEnumType<T>) {
    Hash h = mix(mix(kOffset, "enum"), Describe<T>::name);
    for (auto c : Describe<T>::cases) h = mix(h, c);
    return h;
  } else if constexpr (ChoiceType<T>) {
    using V = decltype(T::value);
    Hash h = mix(mix(kOffset, "choice"), Describe<T>::name);
    return alternativesHash<V>(h, std::make_index_sequence<std::variant_size_v<V>>{});
  } else if constexpr (RecordType<T>) {
    return fieldsHash<T>(mix(mix(kOffset, "record"), Describe<T>::name));
  } else {
    static_assert(sizeof(T) == 0, "not an interface type");
  }
}

template <class... A>
constexpr Hash argsHash(Hash h, std::tuple<A...>*) {
  ((h = mix(h, typeHash<A>())), ...);
  return h;
}

template <class Op>
constexpr std::uint16_t compute() {
  Hash h = mix(kOffset, Op::name);
  for (auto label : Op::argLabels) h = mix(h, label);
  h = argsHash(h, static_cast<typename Op::ArgTuple*>(nullptr));
  h = mix(h, typeHash<typename Op::Result>());
  h = mix(h, typeHash<typename Op::Error>());
  return static_cast<std::uint16_t>((h >> 48) ^ (h >> 32) ^ (h >> 16) ^ h);
}

// Each operation's checksum as a constant: the hashing runs in the compiler only, and no code of
// it is emitted for the files that return or compare a checksum.
template <class Op>
inline constexpr std::uint16_t kChecksum = compute<Op>();

template <class Op>
constexpr std::uint16_t of() {
  return kChecksum<Op>;
}

}  // namespace velmora_interface::checksum
