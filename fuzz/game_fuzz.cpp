// libFuzzer entry: one whole game per input (see key_stream.h for how the bytes are read and
// game_checks.h for what is checked).
#include <cstddef>
#include <cstdint>

#include "fuzz/game_checks.h"
#include "fuzz/key_stream.h"

// A run frees a frame's copy at every pass; a small quarantine keeps reusing that memory
// instead of touching fresh pages all the time, which made runs several times slower.
extern "C" const char* __asan_default_options() {
  return "quarantine_size_mb=16";
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  fuzz::play(fuzz::decode({data, size}));
  return 0;
}
