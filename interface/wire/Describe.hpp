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

// The types of a record's fields in wire order, for what needs only the types (the checksums).
template <class... T>
struct TypeList {};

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

#define VELMORA_DESCRIBE_FIELD_TYPE(Type, f) decltype(Type::f)
#define VELMORA_DESCRIBE_FIELD_NAME(Type, f) #f
#define VELMORA_DESCRIBE_FIELD_VISIT(Type, f) visit(&Type::f);

// Declares the wire order of a record's fields: their types, their names, and a walk over their
// member pointers for the codec. No tuple of field descriptions is built: instantiating one per
// record cost more compile time than all the encoding it served. The functions are templates so
// that they are compiled only in files that encode, decode or hash the record, not in every file
// that merely names it (most of the program).
#define VELMORA_RECORD(Type, ...)                                                                              \
  template <>                                                                                                  \
  struct Describe<Type> {                                                                                      \
    static constexpr TypeKind kind = TypeKind::record;                                                         \
    static constexpr std::string_view name = #Type;                                                            \
    using FieldTypes =                                                                                         \
        ::velmora_interface::TypeList<VELMORA_FOR_EACH_COMMA(VELMORA_DESCRIBE_FIELD_TYPE, Type, __VA_ARGS__)>; \
    template <int = 0>                                                                                         \
    static constexpr auto fieldNames() {                                                                       \
      return std::to_array<std::string_view>(                                                                  \
          {VELMORA_FOR_EACH_COMMA(VELMORA_DESCRIBE_FIELD_NAME, Type, __VA_ARGS__)});                           \
    }                                                                                                          \
    template <class Visit>                                                                                     \
    static constexpr void forEachMember(Visit&& visit) {                                                       \
      VELMORA_FOR_EACH(VELMORA_DESCRIBE_FIELD_VISIT, Type, __VA_ARGS__)                                        \
    }                                                                                                          \
  };

// A case of an enumeration that carries no payload.
#define VELMORA_EMPTY_RECORD(Type)                      \
  template <>                                           \
  struct Describe<Type> {                               \
    static constexpr TypeKind kind = TypeKind::record;  \
    static constexpr std::string_view name = #Type;     \
    using FieldTypes = ::velmora_interface::TypeList<>; \
    template <int = 0>                                  \
    static constexpr auto fieldNames() {                \
      return std::array<std::string_view, 0>{};         \
    }                                                   \
    template <class Visit>                              \
    static constexpr void forEachMember(Visit&&) {}     \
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
