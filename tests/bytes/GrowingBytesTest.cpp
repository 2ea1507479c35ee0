// SPDX-License-Identifier: GPL-3.0-or-later
#include "bytes/GrowingBytes.h"

#include <gtest/gtest.h>
#include <sys/mman.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <fstream>
#include <new>
#include <string>

namespace bytes {
namespace {

TEST(GrowingBytesTest, AppendsKeepEveryByteInOrderAcrossGrowth) {
  GrowingBytes bytes;
  std::string expected;
  for (int i = 0; i < 5000; ++i) {
    const std::string piece(static_cast<std::size_t>(i % 7), static_cast<char>(i));
    bytes += piece;
    expected += piece;
  }
  bytes.append("");
  EXPECT_EQ(bytes.size(), expected.size());
  EXPECT_TRUE(bytes == expected);
}

TEST(GrowingBytesTest, KeepsEveryByteWhileGrowingPastTheSizeWhereItMapsItsOwnPages) {
  GrowingBytes bytes;
  std::string expected;
  for (int i = 0; expected.size() < (std::size_t{9} << 20); ++i) {
    const std::string piece(static_cast<std::size_t>(4093 + i % 11), static_cast<char>(i * 31));
    bytes.append(piece);
    expected += piece;
  }
  EXPECT_TRUE(bytes == expected);
  bytes.clear();
  bytes.append("small again");
  EXPECT_EQ(bytes, "small again");
}

TEST(GrowingBytesTest, ClearEmptiesAndTheNextAppendStartsAfresh) {
  GrowingBytes bytes;
  bytes.append(std::string(1000, 'a'));
  bytes.clear();
  EXPECT_TRUE(bytes.empty());
  EXPECT_EQ(bytes, "");
  bytes.append(std::string("xyz\0\xFF", 5));
  EXPECT_EQ(bytes, std::string_view("xyz\0\xFF", 5));
}

TEST(GrowingBytesTest, AMovedFromBufferIsEmptyAndUsable) {
  GrowingBytes a;
  a.append("held");
  GrowingBytes b(std::move(a));
  EXPECT_EQ(b, "held");
  a.append("new");  // NOLINT(bugprone-use-after-move): moved-from is specified as empty
  EXPECT_EQ(a, "new");
  a = std::move(b);
  EXPECT_EQ(a, "held");
}

#if !defined(__SANITIZE_ADDRESS__)
// The process's address space in bytes, from /proc.
std::size_t AddressSpace() {
  std::ifstream status("/proc/self/status");
  for (std::string line; std::getline(status, line);) {
    if (line.rfind("VmSize:", 0) == 0) return std::stoul(line.substr(7)) * 1024;
  }
  return 0;
}
#endif

// With too little memory left to double, an append still keeps its bytes.
// Run in a child whose address space is limited to 16 MiB more than it
// holds, so that doubling 64 MiB cannot succeed.
TEST(GrowingBytesTest, KeepsTheBytesWhenMemoryIsTooShortToDouble) {
#if defined(__SANITIZE_ADDRESS__)
  GTEST_SKIP() << "AddressSanitizer reserves far more address space than any limit this sets";
#else
  const pid_t child = fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    GrowingBytes bytes;
    bytes.append(std::string(std::size_t{64} << 20, 'a'));
    const rlimit limit{AddressSpace() + (std::size_t{16} << 20), RLIM_INFINITY};
    if (setrlimit(RLIMIT_AS, &limit) != 0) _exit(2);
    try {
      bytes.append(std::string(std::size_t{1} << 20, 'b'));
    } catch (...) {
      _exit(3);
    }
    _exit(bytes.size() == (std::size_t{65} << 20) && bytes[bytes.size() - 1] == 'b' ? 0 : 4);
  }
  int status = 0;
  ASSERT_EQ(waitpid(child, &status, 0), child);
  ASSERT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), 0) << "2: no limit set, 3: the append failed, 4: bytes wrong";
#endif
}

// Told to leave 8 MiB free, it grows up to that and then refuses, unchanged,
// so the rest of the program still finds the 8 MiB. Run in a child whose
// address space is limited to 40 MiB more than it holds.
TEST(GrowingBytesTest, StopsGrowingWhereItWouldTakeTheHeadroomAndLeavesItFree) {
#if defined(__SANITIZE_ADDRESS__)
  GTEST_SKIP() << "AddressSanitizer reserves far more address space than any limit this sets";
#else
  constexpr std::size_t kMiB = std::size_t{1} << 20;
  const pid_t child = fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    GrowingBytes bytes(8 * kMiB);
    const std::string chunk(kMiB, 'c');
    const rlimit limit{AddressSpace() + 40 * kMiB, RLIM_INFINITY};
    if (setrlimit(RLIMIT_AS, &limit) != 0) _exit(2);
    std::size_t appended = 0;
    try {
      for (; appended < 64; ++appended) bytes.append(chunk);
    } catch (const std::bad_alloc&) {
    }
    if (appended == 64 || appended < 20) _exit(3);
    if (bytes.size() != appended * kMiB || bytes[bytes.size() - 1] != 'c') _exit(4);
    void* rest = mmap(nullptr, 7 * kMiB, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    _exit(rest == MAP_FAILED ? 5 : 0);
  }
  int status = 0;
  ASSERT_EQ(waitpid(child, &status, 0), child);
  ASSERT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), 0) << "2: no limit set, 3: it stopped at no limit or far too early, "
                                       "4: bytes changed by the refused append, 5: the headroom was taken";
#endif
}

}  // namespace
}  // namespace bytes
