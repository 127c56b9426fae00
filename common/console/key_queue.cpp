// SPDX-License-Identifier: MIT
// The console's queue of typed characters.
#include "console/key_queue.h"

bool key_queue_push(KeyQueue& queue, unsigned char key, bool pasted) {
  if (queue.count == kKeyQueueSize) return false;
  // The free slot lies count places past the head and wraps at the array's end: head 60 with count
  // 10 gives 70 % 64 = 6.
  int at = (queue.head + queue.count) % kKeyQueueSize;
  queue.keys[at] = key;
  queue.pasted[at] = pasted;
  ++queue.count;
  return true;
}

bool key_queue_pop(KeyQueue& queue, unsigned char& key, bool* pasted) {
  if (queue.count == 0) return false;
  key = queue.keys[queue.head];
  if (pasted) *pasted = queue.pasted[queue.head];
  // Only head and count change; the old entry stays until a push overwrites it.
  queue.head = (queue.head + 1) % kKeyQueueSize;
  --queue.count;
  return true;
}

bool key_queue_first_pasted(const KeyQueue& queue) {
  return queue.count > 0 && queue.pasted[queue.head];
}
