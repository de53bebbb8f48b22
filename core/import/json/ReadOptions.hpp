#pragma once

#include <cstdint>

#include "core/import/json/JsonDocument.hpp"

namespace velmora_import::json {

// What a reader keeps of its document: the members it reads, or every value.
enum class Keeping : std::uint8_t { membersRead, everything };

// How an import reader reads its JSON input. An import keeps the defaults; tests also read with
// the JSON library alone and keep every value, to show that both give the same results and the
// same failures.
struct ReadOptions {
  Document::Reading reading = Document::Reading::quickFirst;
  Keeping keeping = Keeping::membersRead;
  // Shared by the files of one import; nothing gives each document its own.
  Buffers* buffers = nullptr;

  // The document options for a reader whose members are those of `selection`.
  Document::Options with(const Selection& selection) const {
    return Document::Options{reading, keeping == Keeping::membersRead ? &selection : nullptr, buffers};
  }
};

}  // namespace velmora_import::json
