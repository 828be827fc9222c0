// The blocks of text the rules keep, as the block model sees them: each
// block's own text, what it is, where it stands, and what the page is like.
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <string>
#include <unordered_map>
#include <vector>

#include "content/block_model.hpp"
#include "content/chooser.hpp"

namespace unmarkify::content {

// The text nodes left under the body, in tree order.
std::vector<NodeId> Chooser::keptTexts() const {
  std::vector<NodeId> texts;
  // Only a rendered element lets the walk go down, so a subtree under display none gives no texts.
  // White space alone counts 0 chars and is left out as well.
  walk(doc_, body_, steps_, [&](NodeId node) {
    const Node& n = doc_[node];
    if (n.kind == NodeKind::text && counts_[node].chars > 0) texts.push_back(node);
    return n.kind == NodeKind::element && visible::displayOf(n) != Display::none;
  });
  return texts;
}

// Each kept block's own text, its features, and what the model says.
void Chooser::weighBlocks(std::vector<BlockRow>* rows) {
  const std::vector<NodeId> texts = keptTexts();
  struct Segment {
    NodeId block;
    std::vector<NodeId> texts;
    std::string text;
  };
  std::vector<Segment> segments;
  // Maps a block to its index in segments. In "a <div>b</div> c" the texts a and c share one outer
  // segment although b's stands between them in tree order; a segment's place is that of its
  // block's first text.
  std::unordered_map<NodeId, std::size_t> segmentOf;
  for (const NodeId text : texts) {
    const NodeId block = block_[text];
    const auto [at, added] = segmentOf.try_emplace(block, segments.size());
    if (added) segments.push_back(Segment{block, {}, {}});
    Segment& segment = segments[at->second];
    segment.texts.push_back(text);
    segment.text += doc_.string(text);
  }
  // From here there is at least one segment, which the divisions by n below rely on.
  if (segments.empty()) return;
  // ownChars leaves link text out, so the two counts add up without overlap.
  const auto ownAll = [this](NodeId block) { return counts_[block].ownChars + counts_[block].ownLinkChars; };
  // Link text does not help a block to be good: 70 plain characters with one comma pass, 140
  // without a comma do not.
  const auto isGood = [this](NodeId block) {
    return counts_[block].ownChars >= 150 || (counts_[block].ownChars >= 60 && counts_[block].ownCommas >= 1);
  };
  std::uint64_t all = 0;
  std::uint64_t running = 0;
  std::uint64_t linked = 0;
  std::size_t shortBlocks = 0;
  double lengths = 0;
  std::unordered_map<std::string, std::uint32_t> repeats;
  std::vector<std::string> keys(segments.size());
  for (std::size_t i = 0; i < segments.size(); ++i) {
    const NodeId block = segments[i].block;
    all += ownAll(block);
    linked += counts_[block].ownLinkChars;
    shortBlocks += ownAll(block) < 20;
    lengths += std::log1p(ownAll(block));
    if (isGood(block)) running += ownAll(block);
    // Repeats are counted among short blocks alone: a long one is not
    // furniture, and squeezing every paragraph costs a pass over it.
    if (ownAll(block) < 100) {
      keys[i] = squeezed(segments[i].text);
      ++repeats[keys[i]];
    }
  }
  // The distance of each block to the nearest good one, both ways.
  const std::size_t n = segments.size();
  // n stands for "no good block found", one more than the largest real distance, n - 1.
  std::vector<std::size_t> distance(n, n);
  for (std::size_t i = 0, last = n; i < n; ++i) {
    if (isGood(segments[i].block)) last = i;
    if (last != n) distance[i] = i - last;
  }
  // The second pass runs backwards and keeps the smaller distance. With five blocks, good at 1 and
  // 4, the first pass gives 5 0 1 2 0 and this one turns it into 1 0 1 1 0.
  for (std::size_t i = n, next = n; i-- > 0;) {
    if (isGood(segments[i].block)) next = i;
    if (next != n) distance[i] = std::min(distance[i], next - i);
  }
  const auto log1 = [](double value) { return static_cast<float>(std::log1p(value)); };
  for (std::size_t i = 0; i < n; ++i) {
    const Segment& segment = segments[i];
    const NodeId block = segment.block;
    const Counts& counts = counts_[block];
    const Context& context = context_[block];
    const std::uint32_t own = ownAll(block);
    std::uint32_t digits = 0;
    for (const char c : segment.text) digits += c >= '0' && c <= '9';
    std::size_t end = segment.text.find_last_not_of(" \t\n\r\f");
    const char lastChar = end == std::string::npos ? ' ' : segment.text[end];
    const NodeId parent = doc_[block].parent == kNoNode ? block : doc_[block].parent;
    // The slot numbers are the contract with the trained weights: a feature moved or redefined
    // here no longer fits them until the model is trained again.
    BlockFeatures f{};
    f[0] = log1(own);
    f[1] = own == 0 ? 0.0F : static_cast<float>(counts.ownLinkChars) / static_cast<float>(own);
    // Commas per 100 unlinked characters, at most 10: 6 commas in 300 characters give 2. The floor
    // of 1 keeps a block of links alone from dividing by zero.
    f[2] = std::min(10.0F, 100.0F * static_cast<float>(counts.ownCommas) / static_cast<float>(std::max(1U, counts.ownChars)));
    f[3] = lastChar == '.' || lastChar == '!' || lastChar == '?' || lastChar == ':' ? 1.0F : 0.0F;
    f[4] = static_cast<float>(digits) / static_cast<float>(std::max(1U, own));
    f[5] = isHtml(block, Name::h1) || isHtml(block, Name::h2) || isHtml(block, Name::h3) || isHtml(block, Name::h4) ||
                   isHtml(block, Name::h5) || isHtml(block, Name::h6)
               ? 1.0F
               : 0.0F;
    f[6] = isHtml(block, Name::li) ? 1.0F : 0.0F;
    f[7] = isHtml(block, Name::td) || isHtml(block, Name::th) ? 1.0F : 0.0F;
    f[8] = isHtml(block, Name::p) ? 1.0F : 0.0F;
    f[9] = visible::keepsWhiteSpace(doc_[block]) ? 1.0F : 0.0F;
    f[10] = context.marked ? 1.0F : 0.0F;
    f[11] = static_cast<float>(std::max<int>(context.lowest, -5)) / 5.0F;
    // Class weights are cut at 5 either way and scaled to -1..0 here and 0..1 below, so a lowest
    // weight of -3 gives -0.6.
    f[12] = static_cast<float>(std::min<int>(context.highest, 5)) / 5.0F;
    f[13] = context.comments ? 1.0F : 0.0F;
    f[14] = static_cast<float>(i) / static_cast<float>(n);
    f[15] = i == 0 ? 0.0F : log1(ownAll(segments[i - 1].block));
    f[16] = i + 1 == n ? 0.0F : log1(ownAll(segments[i + 1].block));
    f[17] = all == 0 ? 0.0F : static_cast<float>(running) / static_cast<float>(all);
    f[18] = log1(static_cast<double>(all));
    f[19] = own < 100 ? log1(repeats[keys[i]] - 1) : 0.0F;
    // The limit of 100 must match the one in the counting loop. There each short block counted
    // itself, so the count is at least 1 and the unsigned subtraction cannot wrap; a label seen
    // three times gives log1(2), about 1.1.
    f[20] = linkDensity(parent);
    f[21] = log1(counts_[parent].chars) - log1(own);
    // The log of how much larger the parent's text is: 399 characters around a block of 99 give
    // ln(400/100), about 1.39.
    f[22] = isGood(block) ? 1.0F : 0.0F;
    f[23] = log1(static_cast<double>(distance[i]));
    f[24] = own > 0 && counts.ownLinkChars == own ? 1.0F : 0.0F;
    f[25] = own < 20 ? 1.0F : 0.0F;
    // The page as a whole: how many blocks, how much of it in links, how
    // short its blocks are.
    f[26] = log1(static_cast<double>(n));
    f[27] = all == 0 ? 0.0F : static_cast<float>(linked) / static_cast<float>(all);
    f[28] = static_cast<float>(shortBlocks) / static_cast<float>(n);
    f[29] = static_cast<float>(lengths / static_cast<double>(n));
    if (rows != nullptr) {
      rows->push_back(BlockRow{segment.text, f});
    } else if (blockScore(f) < 0) {
      // Only the block's own texts go; nested blocks are judged by their own rows. The features
      // come from counts and segments gathered beforehand, so a drop here does not change those of
      // later blocks.
      for (const NodeId text : segment.texts) doc_.detach(text);
    }
  }
}

}  // namespace unmarkify::content
