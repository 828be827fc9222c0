// The insertion modes before and after the body: initial, before html,
// before head, in head, in head noscript, after head, text, after body, the
// frameset modes and after after body.
#include "visible/element_kinds.hpp"
#include "visible/tree_builder.hpp"
#include "visible/whitespace.hpp"

namespace unmarkify::visible {

// Builds the frame of the document around the body and supplies the html, head and body elements
// when their tags are absent. A mode that cannot use a token completes its own step, sets mode_
// and passes the token on through process. For a document of only "Hi", beforeHtml adds html,
// beforeHead adds head, inHead pops it, afterHead adds body, and inBody receives the text. The
// modes share open_ and mode_, head_ links beforeHead to afterHead, and originalMode_ tells text
// where to return.
void TreeBuilder::initial(Token& token) {
  if (token.kind == Kind::characters) {
    // The token itself is shortened, so the modes that get it next do not see the spaces: "  Hi"
    // goes on as "Hi". A token of only whitespace ends here.
    token.text.remove_prefix(leadingWhitespace(token.text));
    if (token.text.empty()) return;
  } else if (token.kind == Kind::comment) {
    insertComment(token.text, Document::kRoot);
    return;
  }
  quirks_ = true;  // no DOCTYPE
  mode_ = Mode::beforeHtml;
  process(mode_, token);
}

void TreeBuilder::beforeHtml(Token& token) {
  if (token.kind == Kind::comment) return insertComment(token.text, Document::kRoot);
  if (token.kind == Kind::doctype) return;
  if (token.kind == Kind::characters) {
    token.text.remove_prefix(leadingWhitespace(token.text));
    if (token.text.empty()) return;
  }
  if (token.kind == Kind::startTag && token.tag->id == Name::html) {
    const NodeId html = createElement(*token.tag, Namespace::html);
    // The html element goes directly under the document root and is pushed by hand, and it becomes
    // the bottom of the stack.
    doc_.insert(html, Document::kRoot);
    open_.push_back(html);
    mode_ = Mode::beforeHead;
    return;
  }
  // Only these end tags may create the missing html element. A stray p end tag, for instance, is
  // dropped and the mode stays as it is.
  if (token.kind == Kind::endTag && !isOneOf(token.tag->id, {Name::head, Name::body, Name::html, Name::br})) return;
  insertRootElement();
  mode_ = Mode::beforeHead;
  process(mode_, token);
}

void TreeBuilder::beforeHead(Token& token) {
  if (token.kind == Kind::comment) return insertComment(token.text);
  if (token.kind == Kind::doctype) return;
  if (token.kind == Kind::characters) {
    token.text.remove_prefix(leadingWhitespace(token.text));
    if (token.text.empty()) return;
  }
  if (token.kind == Kind::startTag) {
    if (token.tag->id == Name::html) return inBody(token);
    if (token.tag->id == Name::head) {
      // head_ is kept after the head is closed, because afterHead puts it back on the stack for
      // late head content. The implied head below is recorded for the same reason.
      head_ = insertElement(*token.tag);
      mode_ = Mode::inHead;
      return;
    }
  }
  if (token.kind == Kind::endTag && !isOneOf(token.tag->id, {Name::head, Name::body, Name::html, Name::br})) return;
  head_ = insertElement(Name::head);
  mode_ = Mode::inHead;
  process(mode_, token);
}

// Other modes call this directly for tags such as script or template. Those tokens must be ones
// that return inside the switch, since the code after it pops the current element and takes it to
// be the head.
void TreeBuilder::inHead(Token& token) {
  switch (token.kind) {
    case Kind::characters: {
      if (insertedLeadingWhitespace(token)) return;
      break;
    }
    case Kind::comment:
      return insertComment(token.text);
    case Kind::doctype:
      return;
    case Kind::startTag: {
      Tag& tag = *token.tag;
      const Name name = tag.id;
      if (name == Name::html) return inBody(token);
      if (isOneOf(name, {Name::base, Name::basefont, Name::bgsound, Name::link, Name::meta})) {
        insertElement(tag);
        // These elements have no content, so they are popped at once and the head is current
        // again.
        open_.pop_back();
        return;
      }
      if (name == Name::title) return genericText(tag, ContentState::rcdata);
      if (name == Name::noframes || name == Name::style) return genericText(tag, ContentState::rawtext);
      if (name == Name::noscript) {
        // Scripting is off.
        insertElement(tag);
        mode_ = Mode::inHeadNoscript;
        return;
      }
      if (name == Name::script) return genericText(tag, ContentState::scriptData);
      if (name == Name::template_) {
        insertElement(tag);
        // Opening a template adds three things: the element, a marker and an entry in
        // templateModes_. The end tag branch below undoes all three, so they must stay in step.
        insertMarker();
        framesetOk_ = false;
        mode_ = Mode::inTemplate;
        templateModes_.push_back(Mode::inTemplate);
        return;
      }
      if (name == Name::head) return;
      break;
    }
    case Kind::endTag: {
      const Name name = token.tag->id;
      if (name == Name::head) {
        open_.pop_back();
        mode_ = Mode::afterHead;
        return;
      }
      if (name == Name::template_) {
        if (!onStack(Name::template_)) return;
        generateAllImpliedEndTagsThoroughly();
        popUntil(Name::template_);
        clearFormattingToMarker();
        // The entry goes before the mode is reset, so that the reset cannot pick up the mode of
        // the template just closed.
        templateModes_.pop_back();
        resetInsertionMode();
        return;
      }
      // A body, html or br end tag closes the head and is retried in afterHead, which then adds a
      // body. Other end tags are dropped.
      if (!isOneOf(name, {Name::body, Name::html, Name::br})) return;
      break;
    }
    case Kind::endOfFile:
      break;
  }
  open_.pop_back();  // the head
  mode_ = Mode::afterHead;
  process(mode_, token);
}

void TreeBuilder::inHeadNoscript(Token& token) {
  switch (token.kind) {
    case Kind::doctype:
      return;
    case Kind::startTag: {
      const Name name = token.tag->id;
      if (name == Name::html) return inBody(token);
      if (isOneOf(name, {Name::basefont, Name::bgsound, Name::link, Name::meta, Name::noframes, Name::style})) return inHead(token);
      if (name == Name::head || name == Name::noscript) return;
      break;
    }
    case Kind::endTag:
      if (token.tag->id == Name::noscript) {
        open_.pop_back();
        mode_ = Mode::inHead;
        return;
      }
      // A br end tag is the only other one that closes the noscript, and the rest are dropped.
      if (token.tag->id != Name::br) return;
      break;
    case Kind::comment:
      return insertComment(token.text);
    case Kind::characters: {
      if (insertedLeadingWhitespace(token)) return;
      break;
    }
    case Kind::endOfFile:
      break;
  }
  // A token that does not belong here ends the noscript and is retried in inHead. A p start tag
  // then closes the head too and lands in the body, outside the noscript.
  open_.pop_back();  // the noscript
  mode_ = Mode::inHead;
  process(mode_, token);
}

void TreeBuilder::afterHead(Token& token) {
  switch (token.kind) {
    case Kind::characters: {
      if (insertedLeadingWhitespace(token)) return;
      break;
    }
    case Kind::comment:
      return insertComment(token.text);
    case Kind::doctype:
      return;
    case Kind::startTag: {
      Tag& tag = *token.tag;
      const Name name = tag.id;
      if (name == Name::html) return inBody(token);
      if (name == Name::body) {
        insertElement(tag);
        // A body tag in the source clears framesetOk_, while the implied body at the end of this
        // method leaves it unchanged.
        framesetOk_ = false;
        mode_ = Mode::inBody;
        return;
      }
      if (name == Name::frameset) {
        insertElement(tag);
        mode_ = Mode::inFrameset;
        return;
      }
      if (isHeadContent(name)) {
        // Head content after the head must still go into it, so the head is current again during
        // the call. It is then removed by identity rather than popped, because a template opened
        // by inHead stays above it: html, head, template becomes html, template.
        open_.push_back(head_);
        inHead(token);
        open_.remove(head_);
        return;
      }
      if (name == Name::head) return;
      break;
    }
    case Kind::endTag:
      if (token.tag->id == Name::template_) return inHead(token);
      if (!isOneOf(token.tag->id, {Name::body, Name::html, Name::br})) return;
      break;
    case Kind::endOfFile:
      break;
  }
  insertElement(Name::body);
  mode_ = Mode::inBody;
  process(mode_, token);
}

void TreeBuilder::text(Token& token) {
  switch (token.kind) {
    case Kind::characters:
      // Text the sink does not want is dropped, but the element itself stays in the tree.
      if (sink_.keepsText(open_)) insertCharacters(token.text);
      return;
    case Kind::endOfFile:
      // The end of file closes the element and must still be handled by the mode outside. An end
      // tag is used up by closing it.
      open_.pop_back();
      mode_ = originalMode_;
      process(mode_, token);
      return;
    case Kind::endTag:
      // The name is not compared, so this relies on receiving only the end tag that belongs to the
      // open element.
      open_.pop_back();
      mode_ = originalMode_;
      return;
    default:
      return;
  }
}

void TreeBuilder::afterBody(Token& token) {
  switch (token.kind) {
    case Kind::characters:
      // A token made only of whitespace goes to inBody without leaving this mode. One with other
      // text, such as " x", is passed on whole after the switch to inBody.
      if (leadingWhitespace(token.text) == token.text.size()) return inBody(token);
      break;
    case Kind::comment:
      // The first open element is the html element, so the comment comes after the body and not
      // inside it.
      return insertComment(token.text, open_.front());
    case Kind::doctype:
      return;
    case Kind::startTag:
      if (token.tag->id == Name::html) return inBody(token);
      break;
    case Kind::endTag:
      if (token.tag->id == Name::html) {
        // A fragment stays after its body.
        if (context_ == kNoNode) mode_ = Mode::afterAfterBody;
        return;
      }
      break;
    case Kind::endOfFile:
      return;
  }
  // Other content after the body end tag is treated as body content again, in place of being
  // dropped.
  mode_ = Mode::inBody;
  process(mode_, token);
}

// Frames are not text: only the whitespace between them is kept, and no
// frame shows any.
void TreeBuilder::inFrameset(Token& token) {
  switch (token.kind) {
    case Kind::characters:
      for (const char c : token.text) {
        // The view covers the loop variable and is valid only for this step. From "a b" just the
        // one space is inserted.
        if (isSpaceCharacter(c)) insertCharacters(std::string_view(&c, 1));
      }
      return;
    case Kind::startTag: {
      const Name name = token.tag->id;
      if (name == Name::html) return inBody(token);
      if (name == Name::frameset) {
        insertElement(*token.tag);
      } else if (name == Name::frame) {
        insertElement(*token.tag);
        open_.pop_back();
      } else if (name == Name::noframes) {
        inHead(token);
      }
      return;
    }
    case Kind::endTag:
      // The size test keeps the root on the stack when a frameset is itself the bottom element.
      if (token.tag->id == Name::frameset && open_.size() > 1) {
        open_.pop_back();
        // The mode changes only when the outermost frameset closes. With two nested, the first end
        // tag leaves a frameset current and the second leaves html, which leads to afterFrameset.
        if (!currentIs(Name::frameset)) mode_ = Mode::afterFrameset;
      }
      return;
    case Kind::comment:
      return insertComment(token.text);
    default:
      return;
  }
}

void TreeBuilder::afterFrameset(Token& token) {
  switch (token.kind) {
    case Kind::characters:
      for (const char c : token.text) {
        if (isSpaceCharacter(c)) insertCharacters(std::string_view(&c, 1));
      }
      return;
    case Kind::startTag:
      if (token.tag->id == Name::html) return inBody(token);
      if (token.tag->id == Name::noframes) return inHead(token);
      return;
    case Kind::endTag:
      // The html end tag leaves the stack alone and only changes the mode, which affects where
      // later comments go.
      if (token.tag->id == Name::html) mode_ = Mode::afterAfterFrameset;
      return;
    case Kind::comment:
      return insertComment(token.text);
    default:
      return;
  }
}

void TreeBuilder::afterAfterBody(Token& token) {
  switch (token.kind) {
    case Kind::comment:
      // The html element has ended here, so comments go under the document root, whereas afterBody
      // puts them in html.
      return insertComment(token.text, Document::kRoot);
    case Kind::doctype:
    case Kind::endOfFile:
      return;
    case Kind::characters:
      if (leadingWhitespace(token.text) == token.text.size()) return inBody(token);
      break;
    case Kind::startTag:
      if (token.tag->id == Name::html) return inBody(token);
      break;
    case Kind::endTag:
      break;
  }
  // Late content returns to the body rules, just as in afterBody.
  mode_ = Mode::inBody;
  process(mode_, token);
}

void TreeBuilder::afterAfterFrameset(Token& token) {
  switch (token.kind) {
    // Unlike afterAfterBody, other text does not bring back the body: it is dropped and the mode
    // stays, because a frameset document has no body to add it to.
    case Kind::characters: {
      for (const char c : token.text) {
        if (isSpaceCharacter(c)) insertCharacters(std::string_view(&c, 1));
      }
      return;
    }
    case Kind::startTag:
      if (token.tag->id == Name::html) return inBody(token);
      if (token.tag->id == Name::noframes) return inHead(token);
      return;
    case Kind::comment:
      return insertComment(token.text, Document::kRoot);
    default:
      return;
  }
}

}  // namespace unmarkify::visible
