#!/usr/bin/env python3
"""Times two commands in turn and prints one line of bench/run's table.

  pair.py [--runs N] [--warmup N] [--prepare CMD] [--items N] [--json FILE]
          GOAL LABEL -- CMD_A... -- CMD_B...

Each command runs without a shell, its output thrown away, N times; the runs
alternate (A B, B A, A B, ...), so that a change in the machine's load weighs
on both sides alike and every run of A has a run of B beside it. --warmup
runs each that many times first, untimed; --prepare runs CMD (no shell)
before every timed run, untimed (bench/drop-caches for a cold cache).

Every run goes through bench/out/measure, which forks the command and tells
what wait4() gives of it: the wall time from the fork to the end of the
wait, the processor time (user + system), the peak resident memory (the
figure /usr/bin/time -f %M prints) and the context switches (voluntary and
involuntary, of all its threads: the switches perf stat's context-switches
counts). The line holds the mean wall times, their ratio (A / B) against
GOAL, the ratio of the processor times, the context switches per item
(--items: the files or entries the command goes through) and the highest
peak memory of each side in MB.
"""
import argparse
import json
import os
import shutil
import sys


MEASURE = os.path.join(os.path.dirname(os.path.abspath(__file__)), "out", "measure")


def run(argv, devnull):
    # The command's output is thrown away; measure's own line comes through
    # a pipe in place of its standard error.
    read_end, write_end = os.pipe()
    actions = [(os.POSIX_SPAWN_DUP2, devnull, 1), (os.POSIX_SPAWN_DUP2, write_end, 2)]
    pid = os.posix_spawn(MEASURE, [MEASURE] + argv, os.environ, file_actions=actions)
    os.close(write_end)
    with os.fdopen(read_end) as pipe:
        report = pipe.read()
    os.waitpid(pid, 0)
    line = report.strip().splitlines()[-1].split()
    if len(line) != 7:
        sys.exit("pair.py: %s failed: %s" % (argv[0], report.strip()))
    wall, user, system, max_rss, voluntary, involuntary, _ = line
    return {
        "wall": float(wall),
        "cpu": float(user) + float(system),
        "max_rss_kb": int(max_rss),
        "switches": int(voluntary) + int(involuntary),
    }


def main():
    args = sys.argv[1:]
    if args.count("--") < 2:
        sys.exit("usage: pair.py [OPTIONS] GOAL LABEL -- CMD_A... -- CMD_B...")
    first = args.index("--")
    second = args.index("--", first + 1)
    parser = argparse.ArgumentParser()
    parser.add_argument("--runs", type=int, default=5)
    parser.add_argument("--warmup", type=int, default=1)
    parser.add_argument("--prepare")
    parser.add_argument("--items", type=int, default=0)
    parser.add_argument("--json")
    parser.add_argument("goal", type=float)
    parser.add_argument("label")
    options = parser.parse_args(args[:first])
    commands = [args[first + 1:second], args[second + 1:]]
    for command in commands:
        found = shutil.which(command[0])
        if not found:
            sys.exit("pair.py: %s not found" % command[0])
        command[0] = found

    devnull = os.open(os.devnull, os.O_WRONLY)
    for _ in range(options.warmup):
        for command in commands:
            run(command, devnull)
    runs = [[], []]
    for index in range(options.runs):
        order = (0, 1) if index % 2 == 0 else (1, 0)
        for side in order:
            if options.prepare:
                os.spawnv(os.P_WAIT, options.prepare, [options.prepare])
            runs[side].append(run(commands[side], devnull))
    if options.json:
        with open(options.json, "w") as out:
            json.dump({"commands": commands, "runs": runs}, out, indent=1)

    def mean(side, key):
        return sum(r[key] for r in runs[side]) / len(runs[side])

    mine, other = mean(0, "wall"), mean(1, "wall")
    ratio = mine / other
    verdict = "meets" if ratio <= options.goal else "MISSES"
    cpu = mean(0, "cpu") / max(mean(1, "cpu"), 1e-9)
    items = max(options.items, 1)
    switches = ["%.3f" % (mean(side, "switches") / items) if options.items else "-"
                for side in (0, 1)]
    memory = [max(r["max_rss_kb"] for r in runs[side]) / 1024 for side in (0, 1)]
    # On a shared machine the wall time also holds waiting for a processor;
    # the processor time shows the work itself.
    print("%-38s %7.3f s %7.3f s %6.2f  <= %-4.2f %-6s %6.2f %7s %7s %6.0f %6.0f"
          % (options.label, mine, other, ratio, options.goal, verdict, cpu,
             switches[0], switches[1], memory[0], memory[1]))


if __name__ == "__main__":
    main()
