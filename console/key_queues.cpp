/*
 * Two ring buffers: key_hit_queue leaves one slot unused, so head_ == tail_ means empty, and drops
 * its oldest code when full. character_buffer keeps a count, and refuses a key when full or not
 * one or two bytes long.
 */
#include "console/key_queues.h"

namespace console {

void key_hit_queue::push(int code) {
  // Moving head_ first keeps size() at capacity, so the write at tail_ never reaches head_.
  if (size() == capacity) head_ = (head_ + 1) % slots;  // full: the oldest code goes
  ring_[tail_] = code;
  tail_ = (tail_ + 1) % slots;
}

int key_hit_queue::pop() {
  if (head_ == tail_) return 0;
  int code = ring_[head_];
  head_ = (head_ + 1) % slots;
  return code;
}

bool character_buffer::push(const std::string& k) {
  if (count_ == capacity || k.empty() || k.size() > 2) return false;  // full: new keys are lost
  key& slot = ring_[(head_ + count_) % capacity];
  slot.length = static_cast<unsigned char>(k.size());
  for (std::size_t i = 0; i < k.size(); ++i) slot.bytes[i] = k[i];
  ++count_;
  return true;
}

std::string character_buffer::pop() {
  if (count_ == 0) return {};
  const key& slot = ring_[head_];
  head_ = (head_ + 1) % capacity;
  --count_;
  return std::string(slot.bytes, slot.length);
}

}  // namespace console
