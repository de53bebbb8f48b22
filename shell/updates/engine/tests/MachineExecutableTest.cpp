/*
 * Tests which files are accepted as programs or libraries for the computer the tests run on. The
 * first test makes ELF files in memory, alters or shortens them case by case, and checks the bytes
 * directly. The second goes through the file system, where links, pipes and missing files come in.
 * Both take their valid bytes from testing::elfFile.
 */
#include <elf.h>
#include <gtest/gtest.h>
#include <link.h>
#include <sys/stat.h>

#include <cstdlib>
#include <functional>

#include "shell/updates/engine/MachineExecutable.hpp"
#include "shell/updates/engine/tests/TestArchive.hpp"

namespace velmora::updates {
namespace {

using Kind = ExecutableKind;

// The header is copied out and back because a string's bytes need not be aligned for it. `bytes`
// must hold at least a whole header; it is taken by value, so the caller's valid file can serve
// the next case.
std::string changed(std::string bytes, const std::function<void(ElfW(Ehdr) &)>& change) {
  ElfW(Ehdr) header{};
  std::memcpy(&header, bytes.data(), sizeof header);
  change(header);
  std::memcpy(bytes.data(), &header, sizeof header);
  return bytes;
}

bool fits(const std::string& bytes, Kind kind) {
  return isExecutableOfThisMachine(std::span(reinterpret_cast<const unsigned char*>(bytes.data()), bytes.size()),
                                   bytes.size(), kind);
}

TEST(MachineExecutableTest, OnlyAnElfFileThisComputerRuns) {
  const std::string program = testing::elfFile(Kind::program, "code");
  const std::string library = testing::elfFile(Kind::library, "code");
  // Always a processor other than this one: x86-64 on an AArch64 machine, AArch64 on the rest.
  const std::uint16_t other = testing::thisMachine() == EM_AARCH64 ? EM_X86_64 : EM_AARCH64;
  struct Case {
    const char* name;
    std::string bytes;
    Kind kind;
    bool fits;
  };
  // Position-independent programs and shared libraries share the ELF type ET_DYN, so the library's
  // bytes fit both kinds while the plain program's fit only one. The byte order case flips the
  // field whichever way this machine has it: the two values are 1 and 2, and XOR with 3 turns each
  // into the other.
  const Case cases[] = {
      {"a program", program, Kind::program, true},
      {"a position-independent program", library, Kind::program, true},
      {"a library", library, Kind::library, true},
      {"a program as the library", program, Kind::library, false},
      {"empty", "", Kind::program, false},
      {"a script", "#!/bin/sh\necho hello\n", Kind::program, false},
      {"the header cut short", program.substr(0, sizeof(ElfW(Ehdr)) - 1), Kind::program, false},
      {"its program headers cut short", program.substr(0, sizeof(ElfW(Ehdr)) + 4), Kind::program, false},
      {"another processor", testing::elfFile(Kind::program, "", other), Kind::program, false},
      {"another word size",
       changed(program, [](ElfW(Ehdr) & h) { h.e_ident[EI_CLASS] = sizeof(void*) == 8 ? ELFCLASS32 : ELFCLASS64; }),
       Kind::program, false},
      {"another byte order", changed(program, [](ElfW(Ehdr) & h) { h.e_ident[EI_DATA] ^= ELFDATA2LSB ^ ELFDATA2MSB; }),
       Kind::program, false},
      {"a relocatable object", changed(program, [](ElfW(Ehdr) & h) { h.e_type = ET_REL; }), Kind::program, false},
      {"a core dump", changed(program, [](ElfW(Ehdr) & h) { h.e_type = ET_CORE; }), Kind::program, false},
      {"no program headers", changed(program, [](ElfW(Ehdr) & h) { h.e_phnum = 0; }), Kind::program, false},
      {"program headers past its end", changed(program, [](ElfW(Ehdr) & h) { h.e_phoff = 1 << 20; }), Kind::program,
       false},
      {"program headers over its own header", changed(program, [](ElfW(Ehdr) & h) { h.e_phoff = 0; }), Kind::program,
       false},
      {"another magic", changed(program, [](ElfW(Ehdr) & h) { h.e_ident[EI_MAG1] = 'e'; }), Kind::program, false},
  };
  for (const Case& c : cases) EXPECT_EQ(fits(c.bytes, c.kind), c.fits) << c.name;
}

// The file itself, as the tree holds it: read without following a link and without waiting on a
// pipe; the running test program is one this computer runs.
TEST(MachineExecutableTest, ReadsTheFileItself) {
  char pattern[] = "/tmp/velmora-elf-XXXXXX";
  const std::filesystem::path top = ::mkdtemp(pattern);
  const std::filesystem::path program = top / "velmora";
  std::ofstream(program, std::ios::binary) << testing::elfFile(Kind::program, "code");
  EXPECT_TRUE(isExecutableOfThisMachine(program, Kind::program));
  // /proc/self/exe is itself a link, which a check that follows no links refuses; the second
  // attempt names the file it points to.
  EXPECT_TRUE(isExecutableOfThisMachine("/proc/self/exe", Kind::program) ||
              isExecutableOfThisMachine(std::filesystem::read_symlink("/proc/self/exe"), Kind::program));
  std::filesystem::create_symlink(program, top / "link");
  EXPECT_FALSE(isExecutableOfThisMachine(top / "link", Kind::program));
  // Nothing ever writes to this pipe, so an ordinary blocking open for reading would hang the test
  // here.
  ASSERT_EQ(::mkfifo((top / "pipe").c_str(), 0600), 0);
  EXPECT_FALSE(isExecutableOfThisMachine(top / "pipe", Kind::program));
  EXPECT_FALSE(isExecutableOfThisMachine(top / "missing", Kind::program));
  std::filesystem::remove_all(top);
}

}  // namespace
}  // namespace velmora::updates
