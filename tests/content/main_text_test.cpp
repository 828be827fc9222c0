// What the main content keeps and what it takes out, one trap a case: the
// page's frame, a thread's posts, a collection's items, the furniture
// repeated around them, the headline that repeats the title.
#include <gtest/gtest.h>

#include <string>

#include "content/content.hpp"

namespace {

// Feeds small pages to the main content's reader and compares the whole result with the text
// expected, blank lines and the last line end included. One test walks a table of page, text and
// the trap the row sets; the other gives bytes that are not UTF-8, without and with an encoding
// named. The strings for the article and for its text belong together: a change to one needs the
// same change in the other. They must also stand above the table, because constants of one file
// are built in the order they are defined and the rows copy from them.
struct Case {
  const char* what;
  std::string page;
  std::string expected;
};

// Two paragraphs of plain sentences without a link, used as the content that the rows set a frame,
// a list or comments around.
const std::string kArticle =
    "<p>Fish and chips is a hot dish of fried fish in batter, served with chips, salt and vinegar.</p>"
    "<p>It came to England in the nineteenth century, and by the 1930s there were thousands of shops.</p>";
// A blank line parts two paragraphs and a single line end closes the text. A row that expects
// another block after it therefore adds one more "\n" first: kArticleText + "\n" + kArticleText.
const std::string kArticleText =
    "Fish and chips is a hot dish of fried fish in batter, served with chips, salt and vinegar.\n\n"
    "It came to England in the nineteenth century, and by the 1930s there were thousands of shops.\n";

// Several rows are counterparts, so a rule changed for one can break another. Blocks classed as
// comments stay when they are a thread's posts, but go when they sit inside an article. The short
// links "fish" and "food" go after an article, while the lists of towns stay because they are most
// of their page. A heading goes when it repeats the title, as "Fish and chips" does, and stays
// when it says something else, as "History" under "A dish" does.
const Case kCases[] = {
    {"the frame around an article goes, and the headline that repeats the title",
     "<title>Fish and chips | The Daily</title><header><a href=/>The Daily</a><nav><a href=/n>News</a>"
     "<a href=/s>Sport</a></nav></header><main><article><h1>Fish and chips</h1>" + kArticle +
         "</article><aside><h2>Most read</h2><a href=/x>Other</a></aside></main>"
         "<footer><p>(c) 2027 The Daily, all rights reserved.</p></footer>",
     kArticleText},
    {"a heading that is no headline stays",
     "<title>A dish</title><div class=content><h2>History</h2>" + kArticle + "</div>", "History\n\n" + kArticleText},
    {"classes of the frame, a menu of short links, a form of few words",
     "<div class=site-menu><a href=/a>Home</a> <a href=/b>Blog</a></div><div id=cookie-banner>We use cookies.</div>"
     "<div class=post-body>" + kArticle + "<ul><li><a href=/t1>fish</a><li><a href=/t2>food</a></ul></div>"
         "<form><input name=q><button>Search</button></form>",
     kArticleText},
    {"a thread's posts, classed as comments, are the content",
     "<div class=thread><div class=comment><p>My chips come out soggy every time, whatever oil I use, and "
     "I have tried three.</p></div><div class=comment><p>Fry them twice: once at a low heat, then again, "
     "hotter, just before serving.</p></div></div>",
     "My chips come out soggy every time, whatever oil I use, and I have tried three.\n\n"
     "Fry them twice: once at a low heat, then again, hotter, just before serving.\n"},
    {"a thread's posts stay beside a long list of other threads",
     "<div class=replies><div><p>My chips come out soggy every time, whatever oil I use, and I have tried three."
     "</p></div><div><p>Fry them twice: once at a low heat, then again, hotter, just before serving.</p></div></div>"
     "<aside><div><a href=/1>Which oil is best for frying fish at home, and why?</a></div>"
     "<div><a href=/2>Mushy peas: from dried marrowfat peas or from frozen garden peas?</a></div>"
     "<div><a href=/3>The best fish and chip shops on the coast, a list from our readers</a></div></aside>",
     "My chips come out soggy every time, whatever oil I use, and I have tried three.\n\n"
     "Fry them twice: once at a low heat, then again, hotter, just before serving.\n"},
    {"a thread's short replies stay beside its long first post",
     "<div class=post>" + kArticle + kArticle + "</div><div class=post><p>I fry mine twice, and always in "
     "beef dripping, as the old shops did.</p></div><div class=post><p>Vinegar first, then the salt, or it will "
     "not stick to the chips.</p></div>",
     kArticleText + "\n" + kArticleText + "\nI fry mine twice, and always in beef dripping, as the old shops did.\n\n"
         "Vinegar first, then the salt, or it will not stick to the chips.\n"},
    {"an article's comments go",
     "<article>" + kArticle + "<div class=comments><p>Great!</p></div></article>", kArticleText},
    {"a collection's items, long links each, stay; the label repeated with each goes",
     "<ul><li><a href=/1>Cod and chips with mushy peas, a large portion</a><button>Add to basket</button>"
     "<li><a href=/2>Haddock and chips with curry sauce, a small portion</a><button>Add to basket</button>"
     "<li><a href=/3>Plaice and chips with tartare sauce and lemon</a><button>Add to basket</button></ul>",
     "Cod and chips with mushy peas, a large portion\nHaddock and chips with curry sauce, a small portion\n"
     "Plaice and chips with tartare sauce and lemon\n"},
    {"lists of short links stay where they are most of the page",
     "<h2>A</h2><div><ul><li><a href=/a1>Arbroath</a><li><a href=/a2>Aberdeen</a><li><a href=/a3>Ayr</a></ul></div>"
     "<h2>B</h2><div><ul><li><a href=/b1>Brighton</a><li><a href=/b2>Bristol</a><li><a href=/b3>Blackpool</a></ul></div>"
     "<h2>C</h2><div><ul><li><a href=/c1>Cardiff</a><li><a href=/c2>Chester</a><li><a href=/c3>Carlisle</a></ul></div>",
     "A\nArbroath\nAberdeen\nAyr\nB\nBrighton\nBristol\nBlackpool\nC\nCardiff\nChester\nCarlisle\n"},
    {"items whose classes name the frame stay where they are most of the page",
     "<ul><li class=promo-tile><a href=/1>Cod and chips with mushy peas, a large portion</a>"
     "<li class=promo-tile><a href=/2>Haddock and chips with curry sauce, a small portion</a>"
     "<li class=promo-tile><a href=/3>Plaice and chips with tartare sauce and lemon</a></ul>",
     "Cod and chips with mushy peas, a large portion\nHaddock and chips with curry sauce, a small portion\n"
     "Plaice and chips with tartare sauce and lemon\n"},
    {"hidden text stays hidden", "<p hidden>secret</p><p>shown</p>", "shown\n"},
    {"a page without text", "<nav><a href=/>Home</a></nav>", ""},
    {"no body at all", "", ""},
};

// The pages are passed without an encoding. EXPECT_EQ does not end the test, so one run reports
// every row that differs, each with its own description.
TEST(MainTextTest, KeepsTheContentAndTakesOutTheFrame) {
  for (const Case& c : kCases) EXPECT_EQ(unmarkify::content::mainText(c.page), c.expected) << c.what;
}

// The page is read as the visible text reads it, in the encoding given.
TEST(MainTextTest, ReadsThePageInItsEncoding) {
  // The byte E9 before "<" is not valid UTF-8 and the page declares nothing, so it is read as
  // Windows-1252: U+00E9, written as the two bytes C3 A9.
  EXPECT_EQ(unmarkify::content::mainText("<p>caf\xE9</p>"), "caf\xC3\xA9\n");
  // With KOI8-R named, the three bytes F0 D2 C9 become three Cyrillic letters of two bytes each.
  // The paragraph is never closed, so this also shows that the end of the page ends it with a line
  // end.
  EXPECT_EQ(unmarkify::content::mainText("<p>\xF0\xD2\xC9", unmarkify::encoding::Encoding::koi8R), "\xD0\x9F\xD1\x80\xD0\xB8\n");
}

}  // namespace
