#include "shell/updates/engine/MachineExecutable.hpp"

#include <elf.h>
#include <fcntl.h>
#include <link.h>
#include <sys/stat.h>
#include <unistd.h>

#include <array>
#include <bit>
#include <cerrno>
#include <cstring>

namespace velmora::updates {
namespace {

// The processor this program was built for; a tree built for another never runs here.
constexpr std::uint16_t thisMachine =
#if defined(__x86_64__)
    EM_X86_64;
#elif defined(__aarch64__)
    EM_AARCH64;
#elif defined(__i386__)
    EM_386;
#elif defined(__arm__)
    EM_ARM;
#elif defined(__riscv)
    EM_RISCV;
#elif defined(__powerpc64__)
    EM_PPC64;
#elif defined(__s390x__)
    EM_S390;
#elif defined(__loongarch__)
    EM_LOONGARCH;
#else
    EM_NONE;  // not told apart here: the word size and byte order still are
#endif

constexpr unsigned char thisClass = sizeof(void*) == 8 ? ELFCLASS64 : ELFCLASS32;
constexpr unsigned char thisByteOrder = std::endian::native == std::endian::little ? ELFDATA2LSB : ELFDATA2MSB;

}  // namespace

bool isExecutableOfThisMachine(std::span<const unsigned char> start, std::uint64_t fileSize, ExecutableKind kind) {
  ElfW(Ehdr) header{};
  if (start.size() < sizeof header || fileSize < sizeof header) return false;
  std::memcpy(&header, start.data(), sizeof header);
  if (std::memcmp(header.e_ident, ELFMAG, SELFMAG) != 0 || header.e_ident[EI_CLASS] != thisClass ||
      header.e_ident[EI_DATA] != thisByteOrder || header.e_ident[EI_VERSION] != EV_CURRENT ||
      header.e_version != EV_CURRENT || header.e_ehsize != sizeof header)
    return false;
  // A program may be position-independent (ET_DYN) or not; a library always is.
  const bool typeFits = header.e_type == ET_DYN || (kind == ExecutableKind::program && header.e_type == ET_EXEC);
  if (!typeFits) return false;
  if (thisMachine != EM_NONE && header.e_machine != thisMachine) return false;
  // The loader maps a file by its program headers: a file that ends before them is cut short.
  if (header.e_phnum == 0 || header.e_phentsize != sizeof(ElfW(Phdr))) return false;
  const std::uint64_t headersEnd =
      static_cast<std::uint64_t>(header.e_phoff) + std::uint64_t{header.e_phnum} * header.e_phentsize;
  return header.e_phoff >= sizeof header && headersEnd <= fileSize;
}

bool isExecutableOfThisMachine(const std::filesystem::path& path, ExecutableKind kind) {
  const int fd = ::open(path.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
  if (fd < 0) return false;
  struct stat info {};
  std::array<unsigned char, sizeof(ElfW(Ehdr))> start{};
  std::size_t got = 0;
  bool readable = ::fstat(fd, &info) == 0 && S_ISREG(info.st_mode);
  while (readable && got < start.size()) {
    const ssize_t n = ::read(fd, start.data() + got, start.size() - got);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) break;
    got += static_cast<std::size_t>(n);
  }
  ::close(fd);
  return readable &&
         isExecutableOfThisMachine(std::span(start.data(), got), static_cast<std::uint64_t>(info.st_size), kind);
}

}  // namespace velmora::updates
