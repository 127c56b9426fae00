// The terminal console (not yet built: every program runs on the stream console).
#include "console_backend.h"

bool terminal_usable() { return false; }
void terminal_open(const std::string&) {}
void terminal_show(Screen&) {}
int terminal_read_key(Screen&, int) { return -1; }
void terminal_beep() {}
void terminal_wait_inactive(Screen&, const std::string&) {}
void terminal_error_box(Screen&, const std::string&, const std::string&) {}
void terminal_close(const Screen&) {}
