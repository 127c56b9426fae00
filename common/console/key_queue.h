// SPDX-License-Identifier: MIT
// The console's queue of typed characters.
#pragma once

constexpr int kKeyQueueSize = 64;

struct KeyQueue {
  unsigned char keys[kKeyQueueSize];
  bool pasted[kKeyQueueSize];  // the character came inside a bracketed paste
  int head = 0;
  int count = 0;
};

// Adds a typed (or pasted) character; false (and the character dropped) when the queue is full.
bool key_queue_push(KeyQueue& queue, unsigned char key, bool pasted = false);

// Takes the oldest character, and tells whether it was pasted; false when the queue is empty.
bool key_queue_pop(KeyQueue& queue, unsigned char& key, bool* pasted = nullptr);

// Whether the oldest character was pasted (false for an empty queue).
bool key_queue_first_pasted(const KeyQueue& queue);
