#!/usr/bin/env python3
"""What bench/run --documents checks and measures beside its timed pairs.

  documents.py expect DATA SUBFOLDER WHO CASE [--json]
      Reads the paths a command printed (sorvane-find --json lines with
      --json, else one path a line) and compares them with the files the
      manifest says WHO finds in DATA/corpus/SUBFOLDER: WHO is "all" (every
      placement, as sorvane-find --documents reads them) or "raw" (only the
      placements a reader of the raw bytes through gzip, bzip2, xz, zstd,
      zip and tar sees: ugrep -z). CASE: "i" (any letter case) or "exact"
      (the phrase as "quixotic zephyr" only). A path "ARCHIVE{MEMBER}"
      counts as ARCHIVE. With --json, each "inside"
      must also name one of the file's placements. Prints one line; exits 1
      on a difference.
  documents.py peak -- CMD...
      Runs CMD (no shell, output thrown away) in a memory cgroup of its own
      and prints its wall time, exit status, the peak memory of CMD and its
      helpers together, and where that figure comes from: cgroup v2
      memory.peak, or on a machine with only cgroup v1 memory accounting,
      memory.max_usage_in_bytes (which also counts page cache first read by
      the run), or, with neither, the highest sum of the resident memory of
      the process tree sampled every 5 ms (given beside the others too).
      The standard error of CMD is
      kept in the file named by $DOCUMENTS_STDERR, if set.
  documents.py stop [--runs N] [--after S] -- CMD...
      Starts CMD, waits until one of its sorvane-extract helpers has spent S
      seconds of processor time (default 0.5: inside a large PDF), sends
      SIGINT to CMD and times until CMD has ended; then checks that none of
      its helpers still lives. Prints the times of the runs and their
      highest.
"""
import json
import os
import signal
import sys
import time

TICKS = os.sysconf("SC_CLK_TCK")


def expect(args):
    data, subfolder, who, case = args[:4]
    as_json = "--json" in args[4:]
    with open(os.path.join(data, "manifest.json")) as f:
        manifest = json.load(f)["documents"]
    base = os.path.realpath(os.path.join(data, "corpus"))

    def counts(placement):
        if who == "raw" and not placement["raw"]:
            return False
        return case == "i" or placement["phrase"] == "quixotic zephyr"

    prefix = subfolder.strip("/") + "/" if subfolder not in ("", ".") else ""
    wanted = {path for path, placements in manifest.items()
              if path.startswith(prefix) and any(counts(p) for p in placements)}
    got, wrong_inside = set(), []
    for line in sys.stdin:
        line = line.rstrip("\n")
        if not line:
            continue
        inside = None
        if as_json:
            row = json.loads(line)
            path, inside = row["path"], row.get("inside")
        else:
            # ugrep names a match in an archive's member "ARCHIVE{MEMBER}".
            path = line.split("{", 1)[0] if line.endswith("}") else line
        relative = os.path.relpath(os.path.realpath(path), base)
        got.add(relative)
        if as_json and relative in manifest:
            insides = [p["inside"] for p in manifest[relative] if counts(p)]
            if insides and inside not in insides:
                wrong_inside.append("%s: %r, not one of %r" % (relative, inside, insides))
    missing, extra = sorted(wanted - got), sorted(got - wanted)
    if not missing and not extra and not wrong_inside:
        print("  same %d paths as the manifest%s" % (len(got), ", each inside right"
                                                     if as_json else ""))
        return 0
    print("  DIFFERS FROM THE MANIFEST: %d missing, %d extra, %d inside wrong"
          % (len(missing), len(extra), len(wrong_inside)))
    for what, paths in (("missing", missing), ("extra", extra), ("inside", wrong_inside)):
        for path in paths[:10]:
            print("    %s %s" % (what, path))
    return 1


def own_cgroup(controller):
    """Our cgroup's path in the hierarchy of `controller` ("" for v2)."""
    with open("/proc/self/cgroup") as f:
        for line in f:
            number, controllers, path = line.rstrip("\n").split(":", 2)
            if (controller == "" and number == "0") or controller in controllers.split(","):
                return path
    return None


def make_cgroup():
    """A new memory cgroup: (folder, file of the peak, how it is named)."""
    name = "sorvane-bench-%d" % os.getpid()
    v2 = "/sys/fs/cgroup"
    try:
        with open(os.path.join(v2, "cgroup.controllers")) as f:
            has_memory = "memory" in f.read().split()
    except OSError:
        has_memory = False
    attempts = []
    path = own_cgroup("")
    if has_memory and path is not None:
        attempts.append((os.path.join(v2, path.lstrip("/"), name), "memory.peak",
                         "cgroup v2 memory.peak"))
    path = own_cgroup("memory")
    if path is not None:
        attempts.append((os.path.join(v2, "memory", path.lstrip("/"), name),
                         "memory.max_usage_in_bytes",
                         "cgroup v1 memory.max_usage_in_bytes (page cache read in the run "
                         "included)"))
    for folder, peak, label in attempts:
        try:
            os.mkdir(folder)
        except OSError:
            continue
        if os.path.exists(os.path.join(folder, peak)):
            return folder, peak, label
        os.rmdir(folder)
    return None, None, "sum of the resident memory of the process tree, sampled every 5 ms"


def tree_rss(root):
    """The resident memory of `root` and its descendants, in bytes."""
    total, stack = 0, [root]
    while stack:
        pid = stack.pop()
        try:
            with open("/proc/%d/statm" % pid) as f:
                total += int(f.read().split()[1]) * os.sysconf("SC_PAGE_SIZE")
            for task in os.listdir("/proc/%d/task" % pid):
                with open("/proc/%d/task/%s/children" % (pid, task)) as f:
                    stack.extend(int(child) for child in f.read().split())
        except (OSError, ValueError):
            continue
    return total


def spawn(command, cgroup=None):
    errors = os.environ.get("DOCUMENTS_STDERR", os.devnull)
    pid = os.fork()
    if pid == 0:
        try:
            if cgroup:
                with open(os.path.join(cgroup, "cgroup.procs"), "w") as f:
                    f.write(str(os.getpid()))
            null = os.open(os.devnull, os.O_WRONLY)
            os.dup2(null, 1)
            err = os.open(errors, os.O_WRONLY | os.O_CREAT | os.O_TRUNC, 0o644)
            os.dup2(err, 2)
            os.execvp(command[0], command)
        finally:
            os._exit(127)
    return pid


def peak(command):
    folder, peak_file, label = make_cgroup()
    start = time.monotonic()
    pid = spawn(command, folder)
    sampled = 0
    while True:
        done, status = os.waitpid(pid, os.WNOHANG)
        if done:
            break
        sampled = max(sampled, tree_rss(pid))
        time.sleep(0.005)
    wall = time.monotonic() - start
    highest = sampled
    if folder is not None:
        with open(os.path.join(folder, peak_file)) as f:
            highest = int(f.read())
        os.rmdir(folder)
    code = os.waitstatus_to_exitcode(status)
    also = ("; resident memory of the process tree sampled every 5 ms: at most %.0f MB"
            % (sampled / 2**20) if folder is not None else "")
    print("%.3f s, exit status %d, peak %.0f MB (%s)%s"
          % (wall, code, highest / 2**20, label, also))
    return 0


def helpers_of(pid):
    """The sorvane-extract processes among the children of `pid`."""
    found = []
    try:
        tasks = os.listdir("/proc/%d/task" % pid)
    except OSError:
        return found
    for task in tasks:
        try:
            with open("/proc/%d/task/%s/children" % (pid, task)) as f:
                children = [int(child) for child in f.read().split()]
        except OSError:
            continue
        for child in children:
            try:
                with open("/proc/%d/comm" % child) as f:
                    if f.read().strip() == "sorvane-extract":
                        found.append(child)
            except OSError:
                pass
    return found


def processor_seconds(pid):
    try:
        with open("/proc/%d/stat" % pid) as f:
            fields = f.read().rsplit(")", 1)[1].split()
        return (int(fields[11]) + int(fields[12])) / TICKS
    except (OSError, IndexError, ValueError):
        return 0.0


def alive(pid):
    try:
        with open("/proc/%d/stat" % pid) as f:
            return f.read().rsplit(")", 1)[1].split()[0] != "Z"
    except OSError:
        return False


def stop(args):
    runs, after = 5, 0.5
    while args and args[0] != "--":
        if args[0] == "--runs":
            runs = int(args[1])
        elif args[0] == "--after":
            after = float(args[1])
        args = args[2:]
    command = args[1:]
    times, left = [], 0
    for _ in range(runs):
        pid = spawn(command)
        seen, deadline = set(), time.monotonic() + 120
        while time.monotonic() < deadline:
            helpers = helpers_of(pid)
            seen.update(helpers)
            if any(processor_seconds(h) >= after for h in helpers):
                break
            if os.waitpid(pid, os.WNOHANG)[0]:
                print("  the command ended before a helper had spent %.1f s" % after)
                return 1
            time.sleep(0.002)
        start = time.monotonic()
        os.kill(pid, signal.SIGINT)
        os.waitpid(pid, 0)
        times.append((time.monotonic() - start) * 1000)
        left += sum(alive(h) for h in seen)
    print("from SIGINT to the end: %s ms, highest %.1f ms; %d helpers left running"
          % (" ".join("%.1f" % t for t in times), max(times), left))
    return 0


def main():
    if len(sys.argv) < 2:
        sys.exit(__doc__)
    what, args = sys.argv[1], sys.argv[2:]
    if what == "expect":
        return expect(args)
    if what == "peak":
        return peak(args[args.index("--") + 1:])
    if what == "stop":
        return stop(args)
    sys.exit(__doc__)


if __name__ == "__main__":
    sys.exit(main())
