// The element names that the tree construction, the default style sheet
// and the rendered text tell apart, as numbers: a tag's name is looked up
// once, and every rule after it compares numbers. Any other name is
// Name::other, and only its text tells it apart.
#pragma once

#include <cstdint>
#include <string_view>

namespace unmarkify::visible {

// One row a name, sorted: its identifier (template_, for the keyword; "-"
// written "_") and its text.
#define UNMARKIFY_ELEMENT_NAMES(X) \
  X(a, "a") \
  X(address, "address") \
  X(annotation, "annotation") \
  X(annotation_xml, "annotation-xml") \
  X(applet, "applet") \
  X(area, "area") \
  X(article, "article") \
  X(aside, "aside") \
  X(audio, "audio") \
  X(b, "b") \
  X(base, "base") \
  X(basefont, "basefont") \
  X(bgsound, "bgsound") \
  X(big, "big") \
  X(blockquote, "blockquote") \
  X(body, "body") \
  X(br, "br") \
  X(button, "button") \
  X(canvas, "canvas") \
  X(caption, "caption") \
  X(center, "center") \
  X(code, "code") \
  X(col, "col") \
  X(colgroup, "colgroup") \
  X(datalist, "datalist") \
  X(dd, "dd") \
  X(desc, "desc") \
  X(details, "details") \
  X(dialog, "dialog") \
  X(dir, "dir") \
  X(div, "div") \
  X(dl, "dl") \
  X(dt, "dt") \
  X(em, "em") \
  X(embed, "embed") \
  X(fieldset, "fieldset") \
  X(figcaption, "figcaption") \
  X(figure, "figure") \
  X(font, "font") \
  X(footer, "footer") \
  X(foreignobject, "foreignobject") \
  X(form, "form") \
  X(frame, "frame") \
  X(frameset, "frameset") \
  X(h1, "h1") \
  X(h2, "h2") \
  X(h3, "h3") \
  X(h4, "h4") \
  X(h5, "h5") \
  X(h6, "h6") \
  X(head, "head") \
  X(header, "header") \
  X(hgroup, "hgroup") \
  X(hr, "hr") \
  X(html, "html") \
  X(i, "i") \
  X(iframe, "iframe") \
  X(image, "image") \
  X(img, "img") \
  X(input, "input") \
  X(keygen, "keygen") \
  X(legend, "legend") \
  X(li, "li") \
  X(link, "link") \
  X(listing, "listing") \
  X(main, "main") \
  X(malignmark, "malignmark") \
  X(marquee, "marquee") \
  X(math, "math") \
  X(menu, "menu") \
  X(meta, "meta") \
  X(meter, "meter") \
  X(mglyph, "mglyph") \
  X(mi, "mi") \
  X(mlabeledtr, "mlabeledtr") \
  X(mn, "mn") \
  X(mo, "mo") \
  X(ms, "ms") \
  X(mtd, "mtd") \
  X(mtext, "mtext") \
  X(mtr, "mtr") \
  X(nav, "nav") \
  X(nobr, "nobr") \
  X(noembed, "noembed") \
  X(noframes, "noframes") \
  X(noscript, "noscript") \
  X(object, "object") \
  X(ol, "ol") \
  X(optgroup, "optgroup") \
  X(option, "option") \
  X(p, "p") \
  X(param, "param") \
  X(plaintext, "plaintext") \
  X(pre, "pre") \
  X(progress, "progress") \
  X(rb, "rb") \
  X(rp, "rp") \
  X(rt, "rt") \
  X(rtc, "rtc") \
  X(ruby, "ruby") \
  X(s, "s") \
  X(script, "script") \
  X(search, "search") \
  X(section, "section") \
  X(select, "select") \
  X(small, "small") \
  X(source, "source") \
  X(span, "span") \
  X(strike, "strike") \
  X(strong, "strong") \
  X(style, "style") \
  X(sub, "sub") \
  X(summary, "summary") \
  X(sup, "sup") \
  X(svg, "svg") \
  X(table, "table") \
  X(tbody, "tbody") \
  X(td, "td") \
  X(template_, "template") \
  X(text, "text") \
  X(textarea, "textarea") \
  X(tfoot, "tfoot") \
  X(th, "th") \
  X(thead, "thead") \
  X(title, "title") \
  X(tr, "tr") \
  X(track, "track") \
  X(tt, "tt") \
  X(u, "u") \
  X(ul, "ul") \
  X(var, "var") \
  X(video, "video") \
  X(wbr, "wbr") \
  X(xmp, "xmp")

enum class Name : std::uint8_t {
#define UNMARKIFY_ENUMERATOR(identifier, text) identifier,
  UNMARKIFY_ELEMENT_NAMES(UNMARKIFY_ENUMERATOR)
#undef UNMARKIFY_ENUMERATOR
  other,
};

inline constexpr std::size_t kNameCount = static_cast<std::size_t>(Name::other);
static_assert(kNameCount < 256, "a node keeps its name in a byte");

// The element name a tag's text names; Name::other for a name not listed.
// Names are compared as they stand (the tokenizer lower-cases HTML's).
Name nameForText(std::string_view text);

// The text of a listed name.
std::string_view textOf(Name name);

}  // namespace unmarkify::visible
