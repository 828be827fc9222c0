// The window plugin's interface: plain C functions over NUL-terminated byte
// strings, looked up by name after the plugin is opened, so that the programs
// never link GTK. Both return 0 when no window could be shown (no display can
// be opened), and the caller then falls back to the terminal.
#pragma once

#include <stddef.h>

#ifdef __cplusplus
extern "C" {
#endif

// A modal prompt: the caption, the prompt (lone CR bytes are line breaks), a
// one-line field holding the default text with the focus, OK (the default)
// and CANCEL (also Esc and the close box). Centred unless x and y are both
// non-negative. On OK, typed receives the field's bytes cut to size - 1 and a
// NUL; on any other answer it receives the empty text. Returns 1 when shown.
int unmarkifyPromptWindow(const char* caption, const char* prompt, const char* defaultText,
                          int x, int y, char* typed, size_t size);

// A modal report: the caption, the text (lone CR bytes are line breaks) that
// can be selected and copied, scrolling inside a window that fits the screen,
// and OK (also Enter, Esc and the close box). Returns 1 when shown, after it
// has been dismissed.
int unmarkifyReportWindow(const char* caption, const char* text);

#ifdef __cplusplus
}
#endif

// The names looked up in the plugin.
#define UNMARKIFY_PROMPT_WINDOW "unmarkifyPromptWindow"
#define UNMARKIFY_REPORT_WINDOW "unmarkifyReportWindow"
