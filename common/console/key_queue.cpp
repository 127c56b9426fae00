// SPDX-License-Identifier: MIT
// The console's queue of typed characters.
#include "console/key_queue.h"

bool key_queue_push(KeyQueue& queue, unsigned char key) {
  if (queue.count == kKeyQueueSize) return false;
  queue.keys[(queue.head + queue.count) % kKeyQueueSize] = key;
  ++queue.count;
  return true;
}

bool key_queue_pop(KeyQueue& queue, unsigned char& key) {
  if (queue.count == 0) return false;
  key = queue.keys[queue.head];
  queue.head = (queue.head + 1) % kKeyQueueSize;
  --queue.count;
  return true;
}
