// The two key queues that the window's event side fills and the game reads.
//
// key_hit_queue: every press (positive code) and release (negated code); 8192 slots hold at
// most 8191 unread codes, and a full queue drops its oldest code. Empty reads give 0.
// character_buffer: the presses that give a character (one byte) or an extended key code
// (a zero byte and a scan code); it holds 15 keys, and a full buffer drops new keys.
#pragma once

#include <array>
#include <cstddef>
#include <string>

namespace console {

class key_hit_queue {
 public:
  static constexpr std::size_t slots = 8192;
  static constexpr std::size_t capacity = slots - 1;

  void push(int code);
  int pop();  // 0 when empty
  std::size_t size() const { return (tail_ + slots - head_) % slots; }
  void clear() { head_ = tail_ = 0; }

 private:
  std::array<int, slots> ring_{};
  std::size_t head_ = 0;  // oldest
  std::size_t tail_ = 0;  // next free
};

class character_buffer {
 public:
  static constexpr std::size_t capacity = 15;

  // `key` is one byte, or a zero byte and a scan code; returns false when the key was lost.
  bool push(const std::string& key);
  std::string pop();  // empty text when empty
  std::size_t size() const { return count_; }
  bool empty() const { return count_ == 0; }
  void clear() { head_ = count_ = 0; }

 private:
  struct key {
    char bytes[2];
    unsigned char length;
  };
  std::array<key, capacity> ring_{};
  std::size_t head_ = 0;
  std::size_t count_ = 0;
};

}  // namespace console
