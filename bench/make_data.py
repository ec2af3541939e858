#!/usr/bin/env python3
"""Makes the benchmark's file tree and text corpus when they are missing.

tree:   at least ENTRIES entries (folders and files) with names of made-up
        words; about one name in 200 holds "needle" in some letter case.
corpus: text files of made-up words, together at least CORPUS_MB megabytes;
        about one file in 50 holds the phrase "quixotic zephyr" in some case.
Both are made with a fixed seed, so every run measures the same data.
"""
import os
import random
import shutil
import sys

SYLLABLES = ["ka", "lo", "mer", "tin", "sa", "ve", "ru", "dor", "pi", "gal", "us", "en",
             "tra", "bo", "nix", "el", "wa", "sti", "qu", "fen", "har", "ly", "mo", "det"]
EXTENSIONS = [".txt", ".c", ".h", ".md", ".png", ".json", ".py", ".log", ""]


def word(rng):
    return "".join(rng.choice(SYLLABLES) for _ in range(rng.randint(2, 4)))


def name(rng):
    base = "_".join(word(rng) for _ in range(rng.randint(1, 3)))
    if rng.random() < 0.005:
        base += "_" + rng.choice(["needle", "Needle", "NEEDLE"])
    return base + rng.choice(EXTENSIONS)


def make_tree(root, entries):
    rng = random.Random(1)
    made = 0
    top = 0
    while made < entries:
        top_dir = os.path.join(root, "%s_%d" % (word(rng), top))
        os.makedirs(top_dir)
        made += 1
        top += 1
        for sub in range(25):
            sub_dir = os.path.join(top_dir, "%s_%d" % (name(rng).split(".")[0], sub))
            os.makedirs(sub_dir)
            made += 1
            for _ in range(rng.randint(300, 900)):
                path = os.path.join(sub_dir, name(rng))
                if not os.path.exists(path):
                    open(path, "wb").close()
                    made += 1
    return made


def make_corpus(root, megabytes):
    rng = random.Random(2)
    words = [word(rng) for _ in range(5000)]
    pool = []
    size = 0
    while size < 4 * 1024 * 1024:
        line = " ".join(rng.choice(words) for _ in range(rng.randint(6, 14))) + "\n"
        if rng.random() < 0.1:
            line = line.capitalize()
        pool.append(line)
        size += len(line)
    pool = "".join(pool).encode("ascii")
    total = 0
    index = 0
    while total < megabytes * 1024 * 1024:
        folder = os.path.join(root, "part%03d" % (index // 200))
        os.makedirs(folder, exist_ok=True)
        length = int(rng.lognormvariate(11, 1.2)) + 100  # median about 60 KB
        length = min(length, 3 * 1024 * 1024)
        start = rng.randrange(0, len(pool) - length)
        data = bytearray(pool[start:start + length])
        if rng.random() < 0.02:
            phrase = rng.choice([b"quixotic zephyr", b"Quixotic Zephyr", b"QUIXOTIC ZEPHYR"])
            at = rng.randrange(0, len(data) - len(phrase))
            data[at:at + len(phrase)] = phrase
        with open(os.path.join(folder, "doc%05d.txt" % index), "wb") as f:
            f.write(data)
        total += len(data)
        index += 1
    return index, total


def main():
    data = sys.argv[1]
    entries = int(sys.argv[2])
    corpus_mb = int(sys.argv[3])
    tree = os.path.join(data, "tree")
    corpus = os.path.join(data, "corpus")
    if not os.path.isdir(tree):
        print("making a tree of %d entries in %s ..." % (entries, tree), flush=True)
        shutil.rmtree(tree + ".tmp", ignore_errors=True)
        os.makedirs(tree + ".tmp")
        made = make_tree(tree + ".tmp", entries)
        os.rename(tree + ".tmp", tree)
        print("  %d entries" % made, flush=True)
    if not os.path.isdir(corpus):
        print("making a corpus of %d MB in %s ..." % (corpus_mb, corpus), flush=True)
        shutil.rmtree(corpus + ".tmp", ignore_errors=True)
        os.makedirs(corpus + ".tmp")
        files, total = make_corpus(corpus + ".tmp", corpus_mb)
        os.rename(corpus + ".tmp", corpus)
        print("  %d files, %d bytes" % (files, total), flush=True)


if __name__ == "__main__":
    main()
