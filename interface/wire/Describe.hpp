#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <tuple>
#include <variant>
#include <vector>

#include "interface/wire/ForEach.hpp"

namespace velmora_interface {

// A byte string of the interface. The interface has no sequence of 8-bit numbers, so a vector
// of bytes always stands for this form.
using Bytes = std::vector<std::uint8_t>;

// The value of an operation that answers nothing.
struct Unit {
  friend bool operator==(const Unit&, const Unit&) = default;
};

enum class TypeKind { record, plainEnum, choice, error };

// Compile-time description of every record and enumeration: its interface name, its fields in
// wire order, or its cases in wire order. The wire codec, the checksums and the equality of
// values are all derived from these descriptions, so each type is declared exactly once.
template <class T>
struct Describe;

template <class Class, class T>
struct Field {
  std::string_view name;
  T Class::*member;
};

template <class T>
concept Described = requires {
  Describe<T>::kind;
};

template <class T>
concept RecordType = Described<T> && Describe<T>::kind == TypeKind::record;

template <class T>
concept PlainEnumType = Described<T> && Describe<T>::kind == TypeKind::plainEnum;

template <class T>
concept ChoiceType = Described<T> &&(Describe<T>::kind == TypeKind::choice || Describe<T>::kind == TypeKind::error);

namespace detail {
constexpr std::size_t count_names(std::string_view list) {
  std::size_t n = 1;
  for (char c : list) n += c == ',' ? 1 : 0;
  return n;
}

// Splits the stringified case list "a, b, c" into its names.
template <std::size_t N>
constexpr std::array<std::string_view, N> split_names(std::string_view list) {
  std::array<std::string_view, N> out{};
  std::size_t index = 0;
  std::size_t start = 0;
  for (std::size_t i = 0; i <= list.size(); ++i) {
    if (i == list.size() || list[i] == ',') {
      std::string_view part = list.substr(start, i - start);
      while (!part.empty() && part.front() == ' ') part.remove_prefix(1);
      while (!part.empty() && part.back() == ' ') part.remove_suffix(1);
      out[index++] = part;
      start = i + 1;
    }
  }
  return out;
}
}  // namespace detail

}  // namespace velmora_interface

#define VELMORA_DESCRIBE_FIELD(Type, f) \
  ::velmora_interface::Field<Type, decltype(Type::f)> { #f, &Type::f }

// Declares the wire order of a record's fields. `fields` is a template so that its tuple of field
// descriptions is built only in files that encode, decode or hash the record, not in every file
// that merely names it (most of the program).
#define VELMORA_RECORD(Type, ...)                                                                \
  template <>                                                                                    \
  struct Describe<Type> {                                                                        \
    static constexpr TypeKind kind = TypeKind::record;                                           \
    static constexpr std::string_view name = #Type;                                              \
    template <int = 0>                                                                           \
    static constexpr auto fields() {                                                             \
      return std::make_tuple(VELMORA_FOR_EACH_COMMA(VELMORA_DESCRIBE_FIELD, Type, __VA_ARGS__)); \
    }                                                                                            \
  };

// A case of an enumeration that carries no payload.
#define VELMORA_EMPTY_RECORD(Type)                            \
  template <>                                                 \
  struct Describe<Type> {                                     \
    static constexpr TypeKind kind = TypeKind::record;        \
    static constexpr std::string_view name = #Type;           \
    static constexpr auto fields() { return std::tuple<>{}; } \
  };

// An enumeration without payloads: a C++ enum whose wire index is its value plus one.
#define VELMORA_ENUM(Type, ...)                                                                            \
  enum class Type : std::int32_t { __VA_ARGS__ };                                                          \
  template <>                                                                                              \
  struct Describe<Type> {                                                                                  \
    static constexpr TypeKind kind = TypeKind::plainEnum;                                                  \
    static constexpr std::string_view name = #Type;                                                        \
    static constexpr std::size_t count = detail::count_names(#__VA_ARGS__);                                \
    static constexpr std::array<std::string_view, count> cases = detail::split_names<count>(#__VA_ARGS__); \
  };

// An enumeration with payloads: a struct holding a std::variant of one struct per case.
#define VELMORA_CHOICE(Type)                           \
  template <>                                          \
  struct Describe<Type> {                              \
    static constexpr TypeKind kind = TypeKind::choice; \
    static constexpr std::string_view name = #Type;    \
  };

// An error enumeration: laid out and encoded like an enumeration with payloads.
#define VELMORA_ERROR(Type)                           \
  template <>                                         \
  struct Describe<Type> {                             \
    static constexpr TypeKind kind = TypeKind::error; \
    static constexpr std::string_view name = #Type;   \
  };
