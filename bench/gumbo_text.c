/* A peer for bench/compare: the small program a user would write over
 * Gumbo's tree to get a page's text with its lines. Prints every text node
 * outside head, script, style and template, with a line end after each
 * block-level element and br. Walks with a stack of its own.
 *   gumbo_text FILE    (writes to standard output) */
#include <gumbo.h>
#include <stdint.h>
#include <stdio.h>
#include <stdlib.h>

static int isBlock(GumboTag tag) {
  switch (tag) {
    case GUMBO_TAG_P: case GUMBO_TAG_DIV: case GUMBO_TAG_BR: case GUMBO_TAG_LI: case GUMBO_TAG_TR:
    case GUMBO_TAG_H1: case GUMBO_TAG_H2: case GUMBO_TAG_H3: case GUMBO_TAG_H4: case GUMBO_TAG_H5:
    case GUMBO_TAG_H6: case GUMBO_TAG_UL: case GUMBO_TAG_OL: case GUMBO_TAG_TABLE: case GUMBO_TAG_PRE:
    case GUMBO_TAG_BLOCKQUOTE: case GUMBO_TAG_SECTION: case GUMBO_TAG_ARTICLE: case GUMBO_TAG_HEADER:
    case GUMBO_TAG_FOOTER: case GUMBO_TAG_NAV: case GUMBO_TAG_DT: case GUMBO_TAG_DD: case GUMBO_TAG_FORM:
      return 1;
    default:
      return 0;
  }
}

static int isHidden(GumboTag tag) {
  return tag == GUMBO_TAG_HEAD || tag == GUMBO_TAG_SCRIPT || tag == GUMBO_TAG_STYLE || tag == GUMBO_TAG_TEMPLATE;
}

int main(int argc, char** argv) {
  if (argc != 2) return 2;
  FILE* in = fopen(argv[1], "rb");
  if (in == NULL) return 1;
  fseek(in, 0, SEEK_END);
  const long size = ftell(in);
  fseek(in, 0, SEEK_SET);
  char* page = malloc((size_t)size + 1);
  if (page == NULL || fread(page, 1, (size_t)size, in) != (size_t)size) return 1;
  fclose(in);
  GumboOutput* output = gumbo_parse_with_options(&kGumboDefaultOptions, page, (size_t)size);
  /* Entries: a node to visit, or (tagged by the low bit) an element to end. */
  size_t capacity = 1024, depth = 0;
  GumboNode** stack = malloc(capacity * sizeof *stack);
  stack[depth++] = output->root;
  while (depth > 0) {
    GumboNode* node = stack[--depth];
    if ((uintptr_t)node & 1) {
      putchar('\n');
      continue;
    }
    if (node->type == GUMBO_NODE_TEXT || node->type == GUMBO_NODE_WHITESPACE || node->type == GUMBO_NODE_CDATA) {
      fputs(node->v.text.text, stdout);
      continue;
    }
    if (node->type != GUMBO_NODE_ELEMENT || isHidden(node->v.element.tag)) continue;
    const GumboVector* children = &node->v.element.children;
    if (depth + children->length + 1 > capacity) {
      capacity = 2 * (depth + children->length + 1);
      stack = realloc(stack, capacity * sizeof *stack);
    }
    if (isBlock(node->v.element.tag)) stack[depth++] = (GumboNode*)((uintptr_t)node | 1);
    for (unsigned i = children->length; i-- > 0;) stack[depth++] = children->data[i];
  }
  gumbo_destroy_output(&kGumboDefaultOptions, output);
  free(stack);
  free(page);
  return 0;
}
