// SPDX-License-Identifier: MIT
// The console's queue of typed characters.
#pragma once

constexpr int kKeyQueueSize = 64;

struct KeyQueue {
  unsigned char keys[kKeyQueueSize];
  int head = 0;
  int count = 0;
};

// Adds a typed character; false (and the character dropped) when the queue is full.
bool key_queue_push(KeyQueue& queue, unsigned char key);

// Takes the oldest character; false when the queue is empty.
bool key_queue_pop(KeyQueue& queue, unsigned char& key);
