/* unmarkify as a library, for C and every language that calls C: HTML or
 * SGML text to plain text, the same bytes as the programs write. No
 * exception leaves these functions; each returns 0 or an errno value and
 * allocates nothing when it fails. */
#ifndef UNMARKIFY_UNMARKIFY_H
#define UNMARKIFY_UNMARKIFY_H

#include <stddef.h>

#ifdef __cplusplus
extern "C" {
#endif

/* How character references are written (the programs' --encoding): UTF-8
 * for a text that is valid UTF-8 throughout and Windows-1252 bytes for any
 * other; always UTF-8; always Windows-1252 bytes. */
#define UNMARKIFY_AUTO 0
#define UNMARKIFY_UTF8 1
#define UNMARKIFY_WINDOWS_1252 2

/* The full stripper on the `size` bytes at `html` (which may hold NUL bytes
 * and need not end in one). On success *text points to the stripped bytes,
 * followed by a NUL that *text_size does not count, to be released with
 * unmarkify_free, and 0 is returned. EINVAL: a null pointer (html may be null
 * when size is 0), an unknown encoding or a size of 2 GiB or more; ENOMEM: no
 * storage; ENOTRECOVERABLE: a fault inside the library, not the caller's.
 * On failure *text is null and *text_size 0 where they can be written. */
int unmarkify_strip_markup(const char *html, size_t size, int encoding, char **text,
                           size_t *text_size);

/* The text a browser shows of the page, in UTF-8, a line per block (the
 * program unmarkify --visible), the page read in the encoding a browser picks:
 * the one its byte order mark says, else the one its <meta> declares, else
 * UTF-8 when it is UTF-8 throughout, else windows-1252; otherwise as
 * unmarkify_strip_markup. */
int unmarkify_visible_text(const char *html, size_t size, char **text, size_t *text_size);

/* The same, the page read in the encoding that `encoding` names: any label
 * of the Encoding standard ("shift_jis", "latin1", in any letter case),
 * unless the page begins with a byte order mark; null or empty for the one
 * the page declares. EINVAL also for a text that is no label. */
int unmarkify_visible_text_with_encoding(const char *html, size_t size, const char *encoding, char **text,
                                         size_t *text_size);

/* The main content of the page (the program unmarkify --main): of its
 * visible text, only what the page is about, without the menus, banners,
 * forms, blocks of links, comments and footers around it, nor its title;
 * in unmarkify_visible_text's form, the page read as it reads it; an empty
 * text for a page without text. */
int unmarkify_main_text(const char *html, size_t size, char **text, size_t *text_size);

/* The same, the page read in the encoding a label names, as
 * unmarkify_visible_text_with_encoding reads it. */
int unmarkify_main_text_with_encoding(const char *html, size_t size, const char *encoding, char **text,
                                      size_t *text_size);

/* The plain stripper: every span from "<" to the next ">" removed; otherwise
 * as unmarkify_strip_markup. */
int unmarkify_strip_tags(const char *html, size_t size, char **text, size_t *text_size);

/* Releases a text from the functions above; a null pointer is ignored. */
void unmarkify_free(char *text);

#ifdef __cplusplus
}
#endif

#endif
