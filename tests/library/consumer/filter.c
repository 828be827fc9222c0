/* filter_c markup|tags: standard input stripped to standard output through
 * the C interface. */
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <unmarkify/unmarkify.h>

/* Gathers all input into one growing buffer, because the C interface takes the page as a single
   block with its size. */
int main(int argc, char **argv) {
  if (argc != 2) return 2;
  size_t size = 0, capacity = 1 << 16;
  char *page = malloc(capacity);
  for (size_t got; page && (got = fread(page + size, 1, capacity - size, stdin)) > 0;) {
    size += got;
    /* Growing as soon as the buffer is full keeps the next request above 0 bytes; fread would
       answer such a request with 0 and end the loop early. */
    if (size == capacity) page = realloc(page, capacity *= 2);
  }
  if (!page) return 1;
  char *text = NULL;
  size_t text_size = 0;
  int status = strcmp(argv[1], "tags") == 0
                   ? unmarkify_strip_tags(page, size, &text, &text_size)
                   : unmarkify_strip_markup(page, size, UNMARKIFY_AUTO, &text, &text_size);
  free(page);
  if (status != 0) return 1;
  int written = fwrite(text, 1, text_size, stdout) == text_size;
  unmarkify_free(text);
  return written && fflush(stdout) == 0 ? 0 : 1;
}
