// SPDX-License-Identifier: MIT
// The console's queue of typed characters: 64 keys, the oldest first, further ones dropped.
#include "console/key_queue.h"

#include <gtest/gtest.h>

namespace {

TEST(KeyQueue, HoldsSixtyFourKeysInOrder) {
  KeyQueue queue;
  unsigned char key = 0;
  // Take a few first, so that the ring wraps while it fills.
  for (int i = 0; i < 10; ++i) ASSERT_TRUE(key_queue_push(queue, 200));
  for (int i = 0; i < 10; ++i) ASSERT_TRUE(key_queue_pop(queue, key));
  for (int i = 0; i < kKeyQueueSize; ++i) {
    EXPECT_TRUE(key_queue_push(queue, static_cast<unsigned char>(i)));
  }
  EXPECT_FALSE(key_queue_push(queue, 99));  // the 65th is dropped
  for (int i = 0; i < kKeyQueueSize; ++i) {
    ASSERT_TRUE(key_queue_pop(queue, key));
    EXPECT_EQ(key, i);
  }
  EXPECT_FALSE(key_queue_pop(queue, key));
}

TEST(KeyQueue, KeepsWhichCharactersWerePasted) {
  KeyQueue queue;
  unsigned char key = 0;
  bool pasted = false;
  EXPECT_FALSE(key_queue_first_pasted(queue));
  ASSERT_TRUE(key_queue_push(queue, 'a', true));
  ASSERT_TRUE(key_queue_push(queue, 'b'));
  EXPECT_TRUE(key_queue_first_pasted(queue));
  ASSERT_TRUE(key_queue_pop(queue, key, &pasted));
  EXPECT_EQ(key, 'a');
  EXPECT_TRUE(pasted);
  EXPECT_FALSE(key_queue_first_pasted(queue));
  ASSERT_TRUE(key_queue_pop(queue, key, &pasted));
  EXPECT_EQ(key, 'b');
  EXPECT_FALSE(pasted);
}

}  // namespace
