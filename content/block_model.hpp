// The last step of the main content: each block of text that the rules
// keep is weighed by a small network (one hidden layer) from what the block
// is (its length, its links, its punctuation, its tag), where it stands (the
// hints of the elements around it, its place on the page, its neighbours)
// and what the page is like (how many blocks, how much in links), and
// dropped where the network finds it more likely frame than content. The weights come
// from scripts/train_block_model.py, trained on WCXB's development pages
// (block_model_weights.cpp, generated).
#pragma once

#include <array>
#include <cstddef>
#include <string>
#include <vector>

namespace unmarkify::content {

inline constexpr std::size_t kBlockFeatures = 30;
using BlockFeatures = std::array<float, kBlockFeatures>;

// Above 0: content.
float blockScore(const BlockFeatures& features);

// A block the rules keep, as the training script reads it: its text (the
// block's own, its nested blocks apart) and its features.
struct BlockRow {
  std::string text;
  BlockFeatures features;
};

// The page's kept blocks before the model weighs them, in tree order.
std::vector<BlockRow> keptBlocks(std::string page);

}  // namespace unmarkify::content
