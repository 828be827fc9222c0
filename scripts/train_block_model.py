#!/usr/bin/python3
"""Trains the main content's block model on WCXB's development pages and
writes content/block_model_weights.cpp.

Each page's blocks that the rules keep come from content_kept_blocks (built
with the release preset), with their features. A block is content when its
words stand in the page's reviewed main content: a block of three words or
more when half its word triples are among the reference's, a shorter one
when its words stand in a row there. A network of one hidden layer is fitted
(features standardized, L2, weighted by the block's words, so that it
weighs blocks as the word F1 does). Five folds of pages, each held out
once, give the figure the model would reach on pages it never saw: the
mean word F1 of the blocks it keeps, beside keeping them all. numpy
(python3-numpy) is the one module needed beyond the standard library.

    scripts/train_block_model.py [--dataset DIR] [--tool PATH] [--write]
"""

import argparse
import collections
import gzip
import json
import os
import re
import subprocess
import sys
import tempfile

import numpy as np

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
WORD = re.compile(r"\w+")
OUTPUT = os.path.join(ROOT, "content", "block_model_weights.cpp")


def words(text):
    return WORD.findall(text.lower())


def read_pages(dataset, tool):
    """{page: (type, reference words, [(features, block words)])}"""
    names = sorted(n[:-len(".html.gz")] for n in os.listdir(os.path.join(dataset, "html")))
    pages = {}
    with tempfile.TemporaryDirectory() as scratch:
        paths = []
        for name in names:
            path = os.path.join(scratch, name + ".html")
            with gzip.open(os.path.join(dataset, "html", name + ".html.gz")) as f, open(path, "wb") as out:
                out.write(f.read())
            paths.append(path)
            truth = json.load(open(os.path.join(dataset, "ground-truth", name + ".json"), encoding="utf-8"))
            reference = (truth.get("ground_truth", {}).get("main_content") or "")
            pages[name] = (truth["_internal"]["page_type"]["primary"], words(reference), [])
        for start in range(0, len(paths), 100):
            done = subprocess.run([tool] + paths[start:start + 100], stdout=subprocess.PIPE, check=True)
            for line in done.stdout.decode("utf-8", "replace").split("\n"):
                if not line:
                    continue
                fields = line.split("\t")
                name = os.path.basename(fields[0])[:-len(".html")]
                features = [float(x) for x in fields[1:-1]]
                pages[name][2].append((features, words(fields[-1])))
    return pages


def label(block, reference, triples, joined):
    if not block:
        return 0.0
    if len(block) >= 3:
        mine = [tuple(block[i:i + 3]) for i in range(len(block) - 2)]
        return 1.0 if sum(t in triples for t in mine) * 2 >= len(mine) else 0.0
    return 1.0 if (" " + " ".join(block) + " ") in joined else 0.0


def wrapped(values, indent):
    """The numbers as C++ floats, a line of at most 110 columns each."""
    lines, line = [], ""
    for value in values:
        item = f"{value:.6g}F"
        if line and len(indent) + len(line) + len(item) + 2 > 110:
            lines.append(line.rstrip())
            line = ""
        line += item + ", "
    lines.append(line.rstrip().rstrip(","))
    return ("\n" + indent).join(lines)


def page_f1(kept, reference):
    if not reference:
        return 1.0 if not kept else 0.0
    if not kept:
        return 0.0
    shared = sum((collections.Counter(kept) & collections.Counter(reference)).values())
    if shared == 0:
        return 0.0
    precision, recall = shared / len(kept), shared / len(reference)
    return 2 * precision * recall / (precision + recall)


HIDDEN = 16
THRESHOLDS = (-2.0, -1.5, -1.0, -0.5, 0.0)


def fit(x, y, w, l2=1e-4, steps=1500, rate=0.01, seed=1):
    """A network of one hidden layer of HIDDEN rectified units, fitted by
    Adam on the weighted cross-entropy, from a fixed seed."""
    mean = x.mean(axis=0)
    scale = x.std(axis=0)
    scale[scale == 0] = 1.0
    z = (x - mean) / scale
    w = w / w.sum()
    random = np.random.default_rng(seed)
    params = [random.normal(0, 1 / np.sqrt(x.shape[1]), (x.shape[1], HIDDEN)), np.zeros(HIDDEN),
              random.normal(0, 1 / np.sqrt(HIDDEN), HIDDEN), np.zeros(1)]
    moments = [np.zeros_like(p) for p in params]
    squares = [np.zeros_like(p) for p in params]
    for step in range(1, steps + 1):
        first, b1, second, b2 = params
        hidden = np.maximum(0, z @ first + b1)
        p = 1.0 / (1.0 + np.exp(-(hidden @ second + b2[0])))
        g = w * (p - y)
        grads = [None, None, hidden.T @ g + l2 * second, np.array([g.sum()])]
        back = np.outer(g, second) * (hidden > 0)
        grads[0] = z.T @ back + l2 * first
        grads[1] = back.sum(axis=0)
        for i, grad in enumerate(grads):
            moments[i] = 0.9 * moments[i] + 0.1 * grad
            squares[i] = 0.999 * squares[i] + 0.001 * grad * grad
            params[i] -= rate * (moments[i] / (1 - 0.9 ** step)) / (np.sqrt(squares[i] / (1 - 0.999 ** step)) + 1e-8)
    return mean, scale, params


def score(model, x):
    mean, scale, (first, b1, second, b2) = model
    return np.maximum(0, ((x - mean) / scale) @ first + b1) @ second + b2[0]


def main():
    parser = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    parser.add_argument("--dataset", default=os.path.join(ROOT, "..", "shared", "wcxb-dev"))
    parser.add_argument("--tool", default=os.path.join(ROOT, "build", "release", "tests", "content", "content_kept_blocks"))
    parser.add_argument("--write", action="store_true", help="write " + os.path.relpath(OUTPUT, ROOT))
    args = parser.parse_args()

    pages = read_pages(args.dataset, args.tool)
    names = sorted(pages)
    rows, labels, weights, owners = [], [], [], []
    for index, name in enumerate(names):
        _, reference, blocks = pages[name]
        triples = {tuple(reference[i:i + 3]) for i in range(len(reference) - 2)}
        joined = " " + " ".join(reference) + " "
        for features, block in blocks:
            rows.append(features)
            labels.append(label(block, reference, triples, joined))
            weights.append(max(1, len(block)))
            owners.append(index)
    x, y, w, owners = np.array(rows), np.array(labels), np.array(weights, dtype=float), np.array(owners)
    print(f"{len(names)} pages, {len(y)} blocks, {y.mean():.3f} of them content", file=sys.stderr)

    # Five folds of pages: each page's blocks weighed by a model that never saw it.
    held = np.zeros(len(y))
    for fold in range(5):
        test = owners % 5 == fold
        model = fit(x[~test], y[~test], w[~test])
        held[test] = score(model, x[test])
    # A block goes where the model's score is below the threshold: dropping
    # content costs more than keeping frame on most pages.
    starts = np.searchsorted(owners, np.arange(len(names)))
    ends = np.searchsorted(owners, np.arange(len(names)), side="right")
    best = None
    for threshold in THRESHOLDS:
        by_type = collections.defaultdict(lambda: [0, 0.0, 0.0])
        for index, name in enumerate(names):
            kind, reference, blocks = pages[name]
            kept_all, kept_model = [], []
            for (features, block), s in zip(blocks, held[starts[index]:ends[index]]):
                kept_all += block
                if s >= threshold:
                    kept_model += block
            for key in ("all", kind):
                by_type[key][0] += 1
                by_type[key][1] += page_f1(kept_all, reference)
                by_type[key][2] += page_f1(kept_model, reference)
        print(f"threshold {threshold}: " + ", ".join(f"{key} {after / n:.3f} (rules {before / n:.3f})"
                                                  for key, (n, before, after) in by_type.items()), file=sys.stderr)
        if best is None or by_type["all"][2] > best[1]["all"][2]:
            best = (threshold, by_type)
    threshold, by_type = best

    model = fit(x, y, w)
    if args.write:
        mean, scale, (first, b1, second, b2) = model
        # The standardization folded into the first layer.
        folded = first / scale[:, None]
        offsets = b1 - (mean / scale) @ first
        rows = ",\n".join("    {" + wrapped(folded[:, j], "     ") + "}" for j in range(HIDDEN))
        all_before = by_type["all"][1] / by_type["all"][0]
        all_after = by_type["all"][2] / by_type["all"][0]
        with open(OUTPUT, "w") as f:
            f.write(f"""// Generated by scripts/train_block_model.py: do not edit. Trained on the
// {len(names)} WCXB development pages ({len(y)} blocks); on pages held out of the
// training, the kept blocks' word F1 goes from {all_before:.3f} (the rules alone) to
// {all_after:.3f}.
#include <algorithm>
#include <array>

#include "content/block_model.hpp"

namespace unmarkify::content {{
namespace {{

constexpr std::size_t kHidden = {HIDDEN};
constexpr std::array<BlockFeatures, kHidden> kFirst{{{{
{rows}}}}};
constexpr std::array<float, kHidden> kFirstBias{{
    {wrapped(offsets, "    ")}}};
constexpr std::array<float, kHidden> kSecond{{
    {wrapped(second, "    ")}}};
constexpr float kSecondBias = {b2[0] - threshold:.6g}F;

}}  // namespace

// The threshold the held-out pages chose ({threshold}) is in the bias.
float blockScore(const BlockFeatures& features) {{
  float sum = kSecondBias;
  for (std::size_t j = 0; j < kHidden; ++j) {{
    float unit = kFirstBias[j];
    for (std::size_t i = 0; i < kBlockFeatures; ++i) unit += kFirst[j][i] * features[i];
    sum += kSecond[j] * std::max(0.0F, unit);
  }}
  return sum;
}}

}}  // namespace unmarkify::content
""")
        print("wrote " + os.path.relpath(OUTPUT, ROOT), file=sys.stderr)
    return 0


if __name__ == "__main__":
    sys.exit(main())
