#!/usr/bin/env python3
"""Makes one of the benchmark's file trees or text corpora when it is missing.

  make_data.py tree PATH ENTRIES [--mean-folder N]
  make_data.py corpus PATH MEGABYTES [--files N]
  make_data.py links SOURCE PATH LINKS
  make_data.py long-names PATH NAMES
  make_data.py big-file PATH MEGABYTES

tree:   at least ENTRIES entries (folders and files) with names of made-up
        words; about one name in 200 holds "needle" in some letter case.
        Without --mean-folder: top folders of 25 folders of 300 to 900 files
        each. With it: folders of realistic sizes, N entries on average and
        most under 30, nested as deep as real trees (a folder's parent is any
        folder made before it).
corpus: text files of made-up words, together at least MEGABYTES megabytes;
        about one file in 50 holds the phrase "quixotic zephyr" in some case.
        File sizes vary widely (log-normal), about 60 KB in the middle, or
        with --files, sized for about N files in all.
links:  a copy of the tree SOURCE in which every file is a hard link to
        SOURCE's (so it takes no room), with LINKS symbolic links added in
        folders picked at random, each to a file picked at random elsewhere in
        the copy (relative, as a source tree's links are), named after it
        with ".link" at the end. Links only to files: a walk that follows
        links into folders and one that does not then report the same paths.
long-names: NAMES empty files, 1,000 to a folder, with names of 150 to 250
        bytes made of long runs of "a" and of "x" and a number: the names on
        which a backtracking matcher takes exponential time for expressions
        such as "(a*)*b" and "(x+x+)+y". About one name in 1,000 ends in "b",
        one in 1,000 in "y".
big-file: a folder holding one file of MEGABYTES megabytes, lines of 20 to
        4,000 bytes of such runs, without "b" or "y": every expression that
        needs either is tested on the whole file.
Each is made with a fixed seed, so every run measures the same data.
"""
import argparse
import math
import os
import random
import shutil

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


def make_small_folder_tree(root, entries, mean):
    rng = random.Random(3)
    folders = max(1, round(entries / mean))
    # Every folder but the top one is an entry of its parent, so a folder
    # holds mean - 1 files on average; log-normal, so most hold few.
    sigma = 1.0
    mu = math.log(max(mean - 1, 1)) - sigma * sigma / 2
    paths = [root]
    for index in range(1, folders):
        parent = paths[rng.randrange(len(paths))]
        path = os.path.join(parent, "%s_%d" % (name(rng).split(".")[0], index))
        os.mkdir(path)
        paths.append(path)
    made = folders - 1
    for path in paths:
        names = set()
        for _ in range(min(round(rng.lognormvariate(mu, sigma)), 5000)):
            names.add(name(rng))
        for file_name in names:
            if not os.path.exists(os.path.join(path, file_name)):
                open(os.path.join(path, file_name), "wb").close()
                made += 1
    while made < entries:  # the last few, in the top folder
        path = os.path.join(root, name(rng))
        if not os.path.exists(path):
            open(path, "wb").close()
            made += 1
    return made, folders


def text_pool(rng, size=4 * 1024 * 1024):
    """About `size` bytes of lines of 6 to 14 made-up words from a vocabulary
    of 5,000, one line in ten capitalized: the text every corpus cuts from."""
    words = [word(rng) for _ in range(5000)]
    pool = []
    made = 0
    while made < size:
        line = " ".join(rng.choice(words) for _ in range(rng.randint(6, 14))) + "\n"
        if rng.random() < 0.1:
            line = line.capitalize()
        pool.append(line)
        made += len(line)
    return "".join(pool).encode("ascii")


def make_corpus(root, megabytes, files=None):
    rng = random.Random(2)
    pool = text_pool(rng)
    total = 0
    index = 0
    while total < megabytes * 1024 * 1024:
        folder = os.path.join(root, "part%03d" % (index // 200))
        os.makedirs(folder, exist_ok=True)
        if files:  # a mean of megabytes / files
            mu = math.log(megabytes * 1024 * 1024 / files) - 1.2 * 1.2 / 2
            length = int(rng.lognormvariate(mu, 1.2)) + 100
        else:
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


def make_links(source, root, links):
    rng = random.Random(4)
    folders, files = [], []
    for path, dirs, names in os.walk(source):
        relative = os.path.relpath(path, source)
        target = os.path.normpath(os.path.join(root, relative))
        if relative != ".":
            os.mkdir(target)
        folders.append(relative)
        for name in names:
            from_path = os.path.join(path, name)
            if os.path.islink(from_path):
                os.symlink(os.readlink(from_path), os.path.join(target, name))
            else:
                os.link(from_path, os.path.join(target, name))
                files.append(os.path.join(relative, name))
        for name in dirs:  # links to folders stay links, not walked into
            if os.path.islink(os.path.join(path, name)):
                os.symlink(os.readlink(os.path.join(path, name)), os.path.join(target, name))
    folders.sort()
    files.sort()
    made = 0
    while made < links:
        folder = rng.choice(folders)
        target = rng.choice(files)
        link = os.path.normpath(os.path.join(root, folder, os.path.basename(target) + ".link"))
        if os.path.lexists(link):
            continue
        os.symlink(os.path.relpath(target, folder), link)
        made += 1
    return len(folders), len(files), made


def runs_of_a_and_x(rng, length):
    parts = []
    size = 0
    while size < length:
        run = min(rng.randint(10, 120), length - size)
        parts.append(rng.choice("ax") * run)
        size += run
    return "".join(parts)


def make_long_names(root, names):
    rng = random.Random(5)
    for index in range(names):
        folder = os.path.join(root, "names%03d" % (index // 1000))
        if index % 1000 == 0:
            os.mkdir(folder)
        number = "_%06d" % index
        name = runs_of_a_and_x(rng, rng.randint(150, 240)) + number
        ending = rng.random()
        if ending < 0.001:
            name += "b"
        elif ending < 0.002:
            name += "y"
        open(os.path.join(folder, name), "wb").close()
    return names


def make_big_file(root, megabytes):
    rng = random.Random(6)
    pool = []
    size = 0
    while size < 8 * 1024 * 1024:
        line = runs_of_a_and_x(rng, rng.randint(20, 4000)) + "\n"
        pool.append(line)
        size += len(line)
    pool = "".join(pool).encode("ascii")
    total = megabytes * 1024 * 1024
    written = 0
    with open(os.path.join(root, "big.txt"), "wb") as f:
        while written < total:
            # Pieces of the pool from a line start, so that no two are alike.
            start = pool.index(b"\n", rng.randrange(0, len(pool) // 2)) + 1
            piece = pool[start:start + min(len(pool) // 2, total - written)]
            f.write(piece)
            written += len(piece)
    return written


def main():
    parser = argparse.ArgumentParser(description="Makes benchmark data when it is missing.")
    kinds = parser.add_subparsers(dest="kind", required=True)
    tree = kinds.add_parser("tree")
    tree.add_argument("path")
    tree.add_argument("entries", type=int)
    tree.add_argument("--mean-folder", type=float)
    corpus = kinds.add_parser("corpus")
    corpus.add_argument("path")
    corpus.add_argument("megabytes", type=int)
    corpus.add_argument("--files", type=int)
    links = kinds.add_parser("links")
    links.add_argument("source")
    links.add_argument("path")
    links.add_argument("links", type=int)
    long_names = kinds.add_parser("long-names")
    long_names.add_argument("path")
    long_names.add_argument("names", type=int)
    big_file = kinds.add_parser("big-file")
    big_file.add_argument("path")
    big_file.add_argument("megabytes", type=int)
    args = parser.parse_args()
    path = args.path.rstrip("/")
    if os.path.isdir(path):
        return
    shutil.rmtree(path + ".tmp", ignore_errors=True)
    os.makedirs(path + ".tmp")
    if args.kind == "tree":
        shape = (" in folders of %g entries on average" % args.mean_folder
                 if args.mean_folder else "")
        print("making a tree of %d entries%s in %s ..." % (args.entries, shape, path), flush=True)
        if args.mean_folder:
            made, folders = make_small_folder_tree(path + ".tmp", args.entries, args.mean_folder)
            print("  %d entries, %d folders" % (made, folders), flush=True)
        else:
            made = make_tree(path + ".tmp", args.entries)
            print("  %d entries" % made, flush=True)
    elif args.kind == "links":
        print("making a copy of %s with %d links to files in %s ..."
              % (args.source, args.links, path), flush=True)
        folders, files, made = make_links(args.source, path + ".tmp", args.links)
        print("  %d folders, %d files, %d links added" % (folders, files, made), flush=True)
    elif args.kind == "long-names":
        print("making %d long names in %s ..." % (args.names, path), flush=True)
        print("  %d files" % make_long_names(path + ".tmp", args.names), flush=True)
    elif args.kind == "big-file":
        print("making a file of %d MB in %s ..." % (args.megabytes, path), flush=True)
        print("  %d bytes" % make_big_file(path + ".tmp", args.megabytes), flush=True)
    else:
        print("making a corpus of %d MB in %s ..." % (args.megabytes, path), flush=True)
        files, total = make_corpus(path + ".tmp", args.megabytes, args.files)
        print("  %d files, %d bytes" % (files, total), flush=True)
    os.rename(path + ".tmp", path)


if __name__ == "__main__":
    main()
