#!/usr/bin/env python3
"""Writes a level script with each day's arrivals drawn apart (or together) in time, to try with
tools/leveltune/sweep.py --assets DIR.

    tools/leveltune/stretch.py BASE_LEVELS OUT_DIR DAY=FACTOR[:DROP][/GAME_TIME] ...

Every spawn second of the day is multiplied by FACTOR; the battle's game_time grows by as much as
the last arrival moved, to the next ten seconds; DROP, when given, removes every DROP-th unit of the day's most numerous kind; GAME_TIME sets the battle's length
instead."""
import math
import os
import sys


def stretch(line, factor, drop, game_time):
    parts = line.split("#")
    out = [parts[0]]
    seconds = [int(e.split(":")[1]) for p in parts[1:] if ":" in p.split("@", 1)[1] for e in p.split("@", 1)[1].split(",")]
    moved = max(seconds) * (factor - 1)
    kinds = [p for p in parts[1:] if "@" in p and ":" in p.split("@", 1)[1]]
    biggest = max(kinds, key=lambda p: len(p.split("@", 1)[1].split(",")), default=None)
    for part in parts[1:]:
        name, value = part.split("@", 1)
        if name == "game_time":
            out.append("game_time@%d" % (game_time or int(math.ceil((int(value) + moved) / 10.0)) * 10))
            continue
        if ":" not in value:
            out.append(part)
            continue
        entries = []
        for n, entry in enumerate(value.split(",")):
            lane, second = entry.split(":")
            if drop and part is biggest and (n + 1) % drop == 0:
                continue
            entries.append("%s:%d" % (lane, max(1, int(round(int(second) * factor)))))
        out.append("%s@%s" % (name, ",".join(entries)))
    return "#".join(out)


def main():
    base, out_dir = sys.argv[1], sys.argv[2]
    factors = {}
    for arg in sys.argv[3:]:
        day, value = arg.split("=")
        value, _, game_time = value.partition("/")
        factor, _, drop = value.partition(":")
        factors[int(day)] = (float(factor), int(drop) if drop else 0, int(game_time) if game_time else 0)
    lines = open(base).read().splitlines()
    os.makedirs(out_dir, exist_ok=True)
    with open(os.path.join(out_dir, "levels.txt"), "w") as f:
        for number, line in enumerate(lines):
            factor, drop, game_time = factors.get(number, (1.0, 0, 0))
            f.write((stretch(line, factor, drop, game_time) if number > 0 else line) + "\n")
    return 0


if __name__ == "__main__":
    sys.exit(main())
