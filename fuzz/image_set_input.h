// SPDX-License-Identifier: MIT
// A working directory of an image set made from a fuzzer's bytes, for discset's targets: the
// folders, the templates, the header description and the image packs, and (when asked) files
// that the programs write, each present or not, whole or cut, named in any case.
#pragma once

#include <string>

#include "fuzz_support.h"

// Makes dir afresh from the input. Input, front to back:
//   byte: folders and inputs present: bit 0 utils/, 1 data/, 2 HEADER.ORG, 3 FILES116.ORG,
//         4 HDR.DAT, 5 HEADER.DAT, 6 the templates named in lower case, 7 a read-only HDR.DAT
//   byte: the header template's length, 107 + (b - 8); byte: the entry template's, 4 + 6 *
//         (b % 128) + b / 128 - 1; byte: the overview header template's, 10624 + (b - 8)
//   byte: the header description's length (b % 128), then its bytes
//   byte: the number of packs (b % 8), then for each: a byte of its name (below: its number
//         from 1 up; 1 lower case, 2 a number skipped, 3 three bytes of the input as its name
//         digits, 4 a folder, 5 the number again in lower case, 6 a five-digit number, 7 a
//         name of another form), a byte of its length (0 whole, 1 3586, 2 3587, 3 45439, 4 one
//         byte more), its format byte, and a byte whose bit 0 makes it read-only
// With outputs, then:
//   byte: which outputs are there: bit 0 FORMAT.DAT, 1 TRALMOK.INI, 2 INFO.PCD, 3 OVERVIEW.PCD,
//         4 the lists read-only; per list present a length byte and its bytes; for INFO.PCD a
//         length byte (106 + b), then bytes laid over the sample bytes (offset byte, value
//         byte pairs, a count byte first); for OVERVIEW.PCD a byte of its length (0 empty,
//         1 cut in its header, 2 to 9 the length of the range 1 to b - 1, 10 one of a start
//         above its stop, 11 10 GiB and 12 1 TiB sparse, 13 the longest, else any up to 2^20)
//         and its count byte
void make_image_set(const std::string& dir, ByteReader& in, bool outputs);

// Every entry under dir with its type, mode, size and the bytes it holds as data.
std::string image_set_snapshot(const std::string& dir);
