// SPDX-License-Identifier: MIT
// What the console asks of its two backends: the stream (no terminal) and the terminal.
#pragma once

#include <cstddef>
#include <string>

#include "console/screen.h"

// The stream writes its rows in pieces of this size at least, not a system call for every line
// of a long run; all of them before a wait for a key and at the end.
constexpr std::size_t kStreamPiece = 4096;

// A character for the console's key queue, typed or pasted; code -1 for none.
struct TypedKey {
  int code = -1;
  bool pasted = false;
};

// --- stream backend -----------------------------------------------------------------------

// Standard output takes the rows that leave the screen; standard input gives the keys. When
// both are a terminal (one the terminal console cannot run), the keys are read raw, as the
// terminal console reads them, until the stream closes, is stopped or the process ends. When
// standard output is a terminal, the screen as it stands is written before every wait for a
// key, and bytes 127 to 159 of the cells, which a terminal may take as controls, are written as
// \xHH.
void stream_open(int in_fd, int out_fd);

// Whether typed text comes from a terminal in UTF-8: each character whole, each of its bytes a
// cell.
bool stream_utf8();

// Acts on the window's events noted while the keys are read raw from a terminal: a stop gives it
// its modes back first and takes them again once continued; a resize changes nothing. Nothing
// otherwise.
void stream_act_on_events();

// Writes the rows that have departed from the screen once kStreamPiece bytes of them wait; until
// then they wait in the screen's departed rows.
void stream_show(Screen& screen);

// Writes every departed row now (before a wait for a key).
void stream_flush(Screen& screen);

// The next key of standard input: a line feed, or carriage return and line feed, is one Enter
// (13). -1 when the input has ended. A noted signal ends the run (WindowClosed) while it waits.
// Before a wait, with standard output a terminal, the screen is written.
TypedKey stream_read_key(Screen& screen);

// Writes the departed rows and then the rows still on the screen, down to the last non-blank,
// and gives the terminal its modes back.
void stream_close(Screen& screen);

// Gives the terminal its modes back, allocating nothing: for a stop without memory.
void stream_abandon();

// --- terminal backend ---------------------------------------------------------------------

// Whether the terminal console can run: standard input and output are terminals, TERM names
// one that can address its cursor, and the memory that curses needs to run it can be had
// (curses ends the process itself when it runs out, so a terminal without it is left to the
// stream). Otherwise why not.
enum class TerminalFit { usable, no_terminal, term_unset, term_unknown, no_cursor, no_memory };
TerminalFit terminal_fit();
bool terminal_usable();

// Takes the terminal over as the window, titled title; false when curses cannot run it (the
// console then runs as the stream).
bool terminal_open(const std::string& title);

// Whether text reaches the window's cells as UTF-8 (console/characters.h): the terminal runs and
// the operator's locale encodes in UTF-8.
bool terminal_utf8();

// Whether the cursor shows at the next drawing: while the operator types, and not otherwise.
void terminal_cursor(bool shown);

// Shows the screen's changed rows and the cursor; the view follows the cursor on a terminal
// smaller than 80x25. Clears the screen's dirty marks and drops its departed rows. Changes that
// come less than a frame (20 ms) after the last drawing are drawn with the next one: at a later
// show, or before any wait.
void terminal_show(Screen& screen);

// The next typed or pasted character from what the terminal has sent; none when it has sent
// none. With wait, and none there, everything is drawn and the console sleeps until the
// terminal sends more, a window event comes or a signal is noted; none when that gave no
// character. View keys (arrows, Page, Home, End) move the view and give nothing, as do the
// other escape sequences and what is no key (reports, replies); window events (a resize, a stop
// and a continue) are acted on here. Ctrl+C arrives as 3, the Backspace key as 8. A look that
// does not wait finds nothing when the last look, which found no key, was less than 10 ms ago.
TypedKey terminal_read_key(Screen& screen, bool wait);

void terminal_beep();

// Shows a note on the status line (the run waits for another run's file), drawing everything
// now; an empty text takes it down. The inactive mark takes its place.
void terminal_note(Screen& screen, const std::string& text);

// Marks the window inactive (title and a status line read "(Inactive TITLE)") and waits until
// the operator closes it with any key but the view keys, or a signal ends the wait. The last
// row written stays in view above the status line.
void terminal_wait_inactive(Screen& screen);

// Shows the run-time error stop in a box with a stop mark and an OK button, and waits for
// Enter, Space or Esc typed (or a signal).
void terminal_error_box(Screen& screen, const std::string& line1, const std::string& line2);

// Gives the terminal back as it was found and leaves the screen's rows, down to the last
// non-blank one, on the normal screen, once, without the status line or the error box. Safe to
// call more than once.
void terminal_close(const Screen& screen);

// Gives the terminal back as it was found without printing anything, allocating nothing: for a
// stop without memory.
void terminal_abandon();

// The terminal keeps a stack of titles, so that the one it had can be put back.
bool terminal_keeps_titles();

// Takes the keypad switches out of the terminal entry that curses runs (after newterm), so
// that curses leaves the keypad and cursor-key modes as they are.
void leave_keypad_modes_alone();
