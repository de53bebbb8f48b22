/*
 * Builds storage failures, maps the store's errors onto them and words them for the log. Both
 * `from` overloads end in the named factories, and only `newerVersion` and `failed` fill a field
 * besides the kind, which `text` later reads back.
 */
#include "shell/storage/StorageFailure.hpp"

#include <fmt/core.h>

namespace velmora {

namespace vi = velmora_interface;

StorageFailure StorageFailure::newerVersion(std::uint32_t version) {
  StorageFailure failure(Kind::newerVersion);
  failure.version_ = version;
  return failure;
}

StorageFailure StorageFailure::failed(std::string message) {
  StorageFailure failure(Kind::failed);
  failure.message_ = std::move(message);
  return failure;
}

namespace {

// Joins several lambdas into one callable, so that std::visit picks the one matching the held
// type; an alternative that no lambda accepts fails to compile.
template <class... F>
struct Overloaded : F... {
  using F::operator()...;
};
template <class... F>
Overloaded(F...) -> Overloaded<F...>;

}  // namespace

// The code of a `Failed` error becomes the message, so `text` returns it unchanged.
StorageFailure StorageFailure::from(const vi::StorageError& error) {
  return std::visit(Overloaded{
                        [](const vi::StorageError::BadKey&) { return badKey(); },
                        [](const vi::StorageError::NotOpenable&) { return notOpenable(); },
                        [](const vi::StorageError::NewerVersion& e) { return newerVersion(e.version); },
                        [](const vi::StorageError::Failed& e) { return failed(e.code); },
                        [](const vi::StorageError::LastNest&) { return lastNest(); },
                        [](const vi::StorageError::NoSuchNest&) { return noSuchNest(); },
                        [](const vi::StorageError::NoSuchGroup&) { return noSuchGroup(); },
                        [](const vi::StorageError::EmptyName&) { return emptyName(); },
                        [](const vi::StorageError::UnknownConnection&) { return unknownConnection(); },
                    },
                    error.value);
}

// Whatever is not a store error loses its detail here and becomes `failed` with the message
// "unexpected".
StorageFailure StorageFailure::from(const CallError<vi::StorageError>& error) {
  if (const auto* storeError = std::get_if<vi::StorageError>(&error)) return from(*storeError);
  return unexpected();
}

std::string StorageFailure::text() const {
  // There is no default branch, so a compiler that checks enum switches can point out a kind added
  // without a text. Version 7 under `newerVersion` ends in "(schema 7)".
  switch (kind_) {
    case Kind::newerVersion:
      return fmt::format("the database is from a newer Velmora (schema {})", version_);
    case Kind::failed:
      return message_;
    case Kind::badKey:
      return "the key isn't 64 hex characters";
    case Kind::notOpenable:
      return "the key doesn't open the database";
    case Kind::lastNest:
      return "the last Nest stays";
    case Kind::noSuchNest:
      return "no such Nest";
    case Kind::noSuchGroup:
      return "no such login group";
    case Kind::unknownConnection:
      return "not a connection the log takes";
    case Kind::emptyName:
      return "a Nest's name is empty";
    case Kind::closed:
      return "storage is closed";
  }
  // Reached only if `kind_` holds a value outside the enumeration.
  return "unexpected";
}

}  // namespace velmora
