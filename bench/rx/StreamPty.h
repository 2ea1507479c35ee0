#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace rx {

// A raw pseudo-terminal pair for streaming: bytes written to the master come
// out of the slave, and a writer goes exactly as fast as the reader on the
// other side takes them. Failures throw std::runtime_error.
class StreamPty {
 public:
  StreamPty();
  ~StreamPty();
  StreamPty(const StreamPty&) = delete;
  StreamPty& operator=(const StreamPty&) = delete;

  const std::string& SlavePath() const { return slave_path_; }

  // Writes every byte into the master, waiting while the pty is full; gives
  // up when the reader has taken nothing for `patience` seconds, so a reader
  // that stopped never leaves the writer blocked for good.
  void WriteAll(std::string_view bytes, int patience = 10) const;

  // Reads `count` bytes from the slave and throws them away.
  void Drain(std::size_t count) const;

 private:
  int master_ = -1;
  // Kept open so that the master keeps working while the program under
  // measurement has the slave closed; never read unless Drain is called.
  int slave_ = -1;
  std::string slave_path_;
};

}  // namespace rx
