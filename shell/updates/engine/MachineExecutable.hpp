#pragma once

#include <cstdint>
#include <filesystem>
#include <span>

namespace velmora::updates {

// What an ELF file of a version's tree must be.
enum class ExecutableKind : std::uint8_t { program, library };

// Whether the first bytes of a file of `fileSize` bytes are the ELF header of a program or shared
// library this computer runs: of this program's word size, byte order and processor, of the
// current ELF version, and with its program headers inside the file. An empty file, a script, or a
// build for another processor is not.
bool isExecutableOfThisMachine(std::span<const unsigned char> start, std::uint64_t fileSize, ExecutableKind kind);

// The same for the file at `path`, read without following a link; false when it can't be read.
bool isExecutableOfThisMachine(const std::filesystem::path& path, ExecutableKind kind);

}  // namespace velmora::updates
