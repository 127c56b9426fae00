// SPDX-License-Identifier: MIT
// sulkaren, the image-pack scanner, as a library: its whole run, for main and for tests.
#pragma once

// Runs the image-pack scanner in the working directory and returns its exit code.
int RunSulkaren();
