// The tree construction as a filter for html5lib-tests' tree-construction
// suite (run by tree_construction_suite.py): reads cases from standard
// input, each a line with the fragment's context element ("-" for a whole
// document; "svg path", "math mi" for foreign ones), a line with the input's
// length and the input's bytes, and writes for each the tree in the suite's
// form, then a line "#end". The sink keeps every attribute and comment; the
// names SVG and MathML write in mixed case, and the namespaced attributes of
// foreign elements, are written as the DOM has them.
#include <algorithm>
#include <iostream>
#include <iterator>
#include <map>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "visible/document.hpp"
#include "visible/input_stream.hpp"
#include "visible/steps.hpp"
#include "visible/tokenizer.hpp"
#include "visible/tree_builder.hpp"
#include "visible/tree_sink.hpp"

namespace {

using unmarkify::visible::Document;
using unmarkify::visible::Namespace;
using unmarkify::visible::NodeId;
using unmarkify::visible::NodeKind;

using Attributes = std::vector<std::pair<std::string, std::string>>;

// Holds what the nodes themselves do not give the dump: an element's attributes and a doctype's
// token, both looked up by node id. The maps fill through these callbacks while the tokenizer
// runs, and dump reads them once the tree is complete.
class WholeTree final : public unmarkify::visible::TreeSink {
 public:
  // The list of names stays empty; keepsEveryAttribute below asks for all of them instead.
  std::span<const std::string_view> attributesKept() const override { return {}; }
  bool keepsEveryAttribute() const override { return true; }
  bool keepsComments() const override { return true; }
  void created(NodeId element, const unmarkify::visible::Tag& tag) override {
    // The lookup makes an entry even for a tag without attributes, and the clear drops anything an
    // earlier call left under the same id.
    Attributes& kept = attributes[element];
    kept.clear();
    for (const unmarkify::visible::Attribute& a : tag.attributes) kept.emplace_back(a.name, a.value);
  }
  void attributesAdded(NodeId element, const unmarkify::visible::Tag& tag) override {
    Attributes& kept = attributes[element];
    for (const unmarkify::visible::Attribute& a : tag.attributes) {
      // The first value of a name wins: an element with class="a" that is given class="b" and
      // id="c" ends with class="a" and id="c". The standard asks for this when a second html or
      // body start tag adds its attributes.
      const bool has = std::any_of(kept.begin(), kept.end(), [&](const auto& k) { return k.first == a.name; });
      if (!has) kept.emplace_back(a.name, a.value);
    }
  }
  void copied(NodeId copy, NodeId element) override {
    const auto found = attributes.find(element);
    // The copy gets a list of its own, so later additions to one of the two do not reach the
    // other. Inserting the new key leaves found valid, as std::map keeps its iterators on
    // insertion.
    attributes[copy] = found == attributes.end() ? Attributes() : found->second;
  }
  // dump looks this entry up with at(), so a doctype node in the tree must have passed through
  // here.
  void doctypeInserted(NodeId node, const unmarkify::visible::Doctype& doctype) override { doctypes[node] = doctype; }
  // Nothing needs doing when nodes leave or move: the dump walks the tree only after it is built,
  // and entries of elements no longer in it are simply not looked up.
  void removing(NodeId) override {}
  void movingOutOf(NodeId, const unmarkify::visible::OpenElements&, unmarkify::visible::Slot, unmarkify::visible::Slot) override {}
  bool keepsText(const unmarkify::visible::OpenElements&) const override { return true; }
  void progress(const unmarkify::visible::OpenElements&) override {}
  bool readsText(NodeId, std::string_view) override { return false; }

  // Names are held as the tag token gave them. Their printed form is worked out in dump, where the
  // element's namespace is at hand.
  std::map<NodeId, Attributes> attributes;
  std::map<NodeId, unmarkify::visible::Doctype> doctypes;
};

// Keys are in lower case and matched byte for byte. A name that is not listed prints as it stands,
// so "clippath" becomes "clipPath" while "path" stays "path".
const std::map<std::string_view, std::string_view> kSvgNames = {
    {"altglyph", "altGlyph"}, {"altglyphdef", "altGlyphDef"}, {"altglyphitem", "altGlyphItem"},
    {"animatecolor", "animateColor"}, {"animatemotion", "animateMotion"}, {"animatetransform", "animateTransform"},
    {"clippath", "clipPath"}, {"feblend", "feBlend"}, {"fecolormatrix", "feColorMatrix"},
    {"fecomponenttransfer", "feComponentTransfer"}, {"fecomposite", "feComposite"},
    {"feconvolvematrix", "feConvolveMatrix"}, {"fediffuselighting", "feDiffuseLighting"},
    {"fedisplacementmap", "feDisplacementMap"}, {"fedistantlight", "feDistantLight"},
    {"fedropshadow", "feDropShadow"}, {"feflood", "feFlood"}, {"fefunca", "feFuncA"}, {"fefuncb", "feFuncB"},
    {"fefuncg", "feFuncG"}, {"fefuncr", "feFuncR"}, {"fegaussianblur", "feGaussianBlur"}, {"feimage", "feImage"},
    {"femerge", "feMerge"}, {"femergenode", "feMergeNode"}, {"femorphology", "feMorphology"},
    {"feoffset", "feOffset"}, {"fepointlight", "fePointLight"}, {"fespecularlighting", "feSpecularLighting"},
    {"fespotlight", "feSpotLight"}, {"fetile", "feTile"}, {"feturbulence", "feTurbulence"},
    {"foreignobject", "foreignObject"}, {"glyphref", "glyphRef"}, {"lineargradient", "linearGradient"},
    {"radialgradient", "radialGradient"}, {"textpath", "textPath"},
};

// Used for SVG elements alone: "viewbox" on a MathML or HTML element stays in lower case.
const std::map<std::string_view, std::string_view> kSvgAttributes = {
    {"attributename", "attributeName"}, {"attributetype", "attributeType"}, {"basefrequency", "baseFrequency"},
    {"baseprofile", "baseProfile"}, {"calcmode", "calcMode"}, {"clippathunits", "clipPathUnits"},
    {"diffuseconstant", "diffuseConstant"}, {"edgemode", "edgeMode"}, {"filterunits", "filterUnits"},
    {"glyphref", "glyphRef"}, {"gradienttransform", "gradientTransform"}, {"gradientunits", "gradientUnits"},
    {"kernelmatrix", "kernelMatrix"}, {"kernelunitlength", "kernelUnitLength"}, {"keypoints", "keyPoints"},
    {"keysplines", "keySplines"}, {"keytimes", "keyTimes"}, {"lengthadjust", "lengthAdjust"},
    {"limitingconeangle", "limitingConeAngle"}, {"markerheight", "markerHeight"}, {"markerunits", "markerUnits"},
    {"markerwidth", "markerWidth"}, {"maskcontentunits", "maskContentUnits"}, {"maskunits", "maskUnits"},
    {"numoctaves", "numOctaves"}, {"pathlength", "pathLength"}, {"patterncontentunits", "patternContentUnits"},
    {"patterntransform", "patternTransform"}, {"patternunits", "patternUnits"}, {"pointsatx", "pointsAtX"},
    {"pointsaty", "pointsAtY"}, {"pointsatz", "pointsAtZ"}, {"preservealpha", "preserveAlpha"},
    {"preserveaspectratio", "preserveAspectRatio"}, {"primitiveunits", "primitiveUnits"}, {"refx", "refX"},
    {"refy", "refY"}, {"repeatcount", "repeatCount"}, {"repeatdur", "repeatDur"},
    {"requiredextensions", "requiredExtensions"}, {"requiredfeatures", "requiredFeatures"},
    {"specularconstant", "specularConstant"}, {"specularexponent", "specularExponent"},
    {"spreadmethod", "spreadMethod"}, {"startoffset", "startOffset"}, {"stddeviation", "stdDeviation"},
    {"stitchtiles", "stitchTiles"}, {"surfacescale", "surfaceScale"}, {"systemlanguage", "systemLanguage"},
    {"tablevalues", "tableValues"}, {"targetx", "targetX"}, {"targety", "targetY"}, {"textlength", "textLength"},
    {"viewbox", "viewBox"}, {"viewtarget", "viewTarget"}, {"xchannelselector", "xChannelSelector"},
    {"ychannelselector", "yChannelSelector"}, {"zoomandpan", "zoomAndPan"},
};

// Prefix and local name are parted by a space, as the suite writes them. Each value must differ
// from its key, because attributeName takes an unchanged name to mean that this table has no
// entry.
const std::map<std::string_view, std::string_view> kForeignAttributes = {
    {"xlink:actuate", "xlink actuate"}, {"xlink:arcrole", "xlink arcrole"}, {"xlink:href", "xlink href"},
    {"xlink:role", "xlink role"}, {"xlink:show", "xlink show"}, {"xlink:title", "xlink title"},
    {"xlink:type", "xlink type"}, {"xml:lang", "xml lang"}, {"xml:space", "xml space"},
    {"xmlns", "xmlns xmlns"}, {"xmlns:xlink", "xmlns xlink"},
};

// Gives back the name itself when the table lacks it. The result then views the caller's bytes, so
// it must not outlive them.
std::string_view adjusted(const std::map<std::string_view, std::string_view>& table, std::string_view name) {
  const auto found = table.find(name);
  return found == table.end() ? name : found->second;
}

// The shared foreign table goes first, for SVG and MathML alike, then the rule of the one
// namespace. On an SVG element "xlink:href" becomes "xlink href" and "viewbox" becomes "viewBox";
// on a MathML one "definitionurl" becomes "definitionURL".
std::string attributeName(Namespace ns, const std::string& name) {
  if (ns == Namespace::html) return name;
  std::string_view shown = adjusted(kForeignAttributes, name);
  if (shown == name) shown = ns == Namespace::svg ? adjusted(kSvgAttributes, name)
                                                  : (name == "definitionurl" ? "definitionURL" : std::string_view(name));
  return std::string(shown);
}

// Appends the node and then its subtree, depth first in document order, with one nested call per
// level of the tree. The other kinds return from within the switch; only an element leaves it and
// goes on to attributes and children.
void dump(const Document& doc, const WholeTree& tree, NodeId node, int depth, std::string& out) {
  const unmarkify::visible::Node& n = doc[node];
  // Two spaces per level follow the bar and its space, so a node at depth 2 is indented by four.
  const std::string indent = "| " + std::string(static_cast<std::size_t>(2 * depth), ' ');
  switch (n.kind) {
    case NodeKind::text:
      out += indent + "\"" + std::string(doc.string(node)) + "\"\n";
      return;
    case NodeKind::comment:
      out += indent + "<!-- " + std::string(doc.string(node)) + " -->\n";
      return;
    case NodeKind::doctype: {
      const unmarkify::visible::Doctype& d = tree.doctypes.at(node);
      out += indent + "<!DOCTYPE " + d.name.value_or("");
      // One identifier is enough to bring out both, the absent one as an empty string: html with
      // only the system identifier "x" prints as <!DOCTYPE html "" "x">, and with neither as
      // <!DOCTYPE html>.
      if (d.publicIdentifier || d.systemIdentifier) {
        out += " \"" + d.publicIdentifier.value_or("") + "\" \"" + d.systemIdentifier.value_or("") + "\"";
      }
      out += ">\n";
      return;
    }
    // Not met from treeOf, which starts at the children of the root.
    case NodeKind::document:
      return;
    case NodeKind::element:
      break;
  }
  const std::string local(doc.string(node));
  std::string name = n.ns == Namespace::svg ? "svg " + std::string(adjusted(kSvgNames, local))
                     : n.ns == Namespace::mathml ? "math " + local
                                                 : local;
  out += indent + "<" + name + ">\n";
  Attributes attributes;
  if (const auto found = tree.attributes.find(node); found != tree.attributes.end()) attributes = found->second;
  // Renaming works on a local copy and has to come before the sort, because the order goes by the
  // printed names. "xml:lang" sorts after "xml-a", but its printed form "xml lang" sorts before
  // it, a space being less than a hyphen.
  for (auto& a : attributes) a.first = attributeName(n.ns, a.first);
  std::sort(attributes.begin(), attributes.end());
  for (const auto& [key, value] : attributes) out += indent + "  " + key + "=\"" + value + "\"\n";
  int childDepth = depth + 1;
  // The children of an HTML template go one level further in, below a line of their own: a
  // template at depth 1 has "content" at depth 2 and its children at depth 3. A template element
  // in SVG or MathML gets no such line.
  if (n.ns == Namespace::html && n.name == unmarkify::visible::Name::template_) {
    out += indent + "  content\n";
    ++childDepth;
  }
  for (NodeId c = n.firstChild; c != unmarkify::visible::kNoNode; c = doc[c].nextSibling) dump(doc, tree, c, childDepth, out);
}

// Builds everything anew, so no state passes from one case to the next. The tokenizer needs the
// builder as its sink and the builder needs the tokenizer, so the second link is made by attach,
// before any input is read.
std::string treeOf(const std::string& context, std::string input) {
  unmarkify::visible::preprocessNewlines(input);
  Document document;
  WholeTree tree;
  unmarkify::visible::Steps steps;
  unmarkify::visible::TreeBuilder builder(document, tree, steps);
  unmarkify::visible::Tokenizer tokenizer(input, builder, &steps);
  builder.attach(tokenizer);
  NodeId root = Document::kRoot;
  if (context != "-") {
    Namespace ns = Namespace::html;
    std::string name = context;
    // The prefix is cut off with its space: "svg path" gives "path" in SVG. A bare "svg" or "math"
    // has no space after it and stays an HTML name.
    if (context.starts_with("svg ")) {
      ns = Namespace::svg;
      name = context.substr(4);
    } else if (context.starts_with("math ")) {
      ns = Namespace::mathml;
      name = context.substr(5);
    }
    // The context has to be set before run, since it governs how the input is read from the first
    // token on.
    builder.startFragment(name, ns);
  }
  tokenizer.run();
  // A fragment's nodes lie under the document's first child, which is itself left out of the dump.
  // For a whole document the dump starts one level higher, so html stands at depth 0.
  if (context != "-") root = document[Document::kRoot].firstChild;
  std::string out;
  for (NodeId c = document[root].firstChild; c != unmarkify::visible::kNoNode; c = document[c].nextSibling) {
    dump(document, tree, c, 0, out);
  }
  return out;
}

}  // namespace

int main() {
  std::ios::sync_with_stdio(false);
  std::string context;
  std::string length;
  while (std::getline(std::cin, context) && std::getline(std::cin, length)) {
    // The count decides where the input ends, so it may hold line breaks. The next case must
    // follow its last byte directly: a line break in between would be read as an empty context.
    std::string input(std::stoul(length), '\0');
    std::cin.read(input.data(), static_cast<std::streamsize>(input.size()));
    // The lines of a dump end in a line break, so "#end" starts a line of its own, also after an
    // empty tree.
    std::cout << treeOf(context, std::move(input)) << "#end\n";
  }
  return 0;
}
