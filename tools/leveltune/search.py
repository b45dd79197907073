#!/usr/bin/env python3
"""Searches for a level script on which the casual player's wall left falls from day to day: draws
one day at a time apart or together in time (as stretch.py does) and keeps a change only when it
makes the rises of the casual wall smaller while he still wins every day at the first attempt.

    tools/leveltune/search.py [--seeds 1,2,3] [--days 5-15] [--rounds 2] [--out DIR]

Writes the best level script found to DIR/levels.txt (default build/leveltune-search) and prints
each improvement with the factors that made it; try the result with sweep.py --assets DIR over
seeds not searched on before taking it into assets/levels.txt. The morvek binary comes from
MORVEK_BUILD_DIR (default build/)."""
import argparse
import json
import os
import subprocess
import sys
from concurrent.futures import ThreadPoolExecutor

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import stretch  # noqa: E402

root = os.path.dirname(os.path.dirname(os.path.dirname(os.path.abspath(__file__))))
build = os.environ.get("MORVEK_BUILD_DIR", os.path.join(root, "build"))
# How much a day's times are scaled in one step of the search.
STEPS = [0.85, 0.9, 0.95, 1.05, 1.1]
# What a day lost or won only after the first attempt costs, against points of wall that rise.
LOSS = 100


def write(base, factors, folder):
    os.makedirs(folder, exist_ok=True)
    with open(os.path.join(folder, "levels.txt"), "w") as out:
        for number, line in enumerate(base):
            factor = factors.get(number, 1.0)
            out.write((stretch.stretch(line, factor, 0, 0) if number > 0 and factor != 1.0 else line) + "\n")


def campaign(seed, folder):
    command = [os.path.join(build, "hosts", "headless", "morvek"), "campaign", "--autopilot", "--json",
               "--skill", "casual", "--seed", str(seed), "--assets", folder]
    return json.loads(subprocess.run(command, capture_output=True, text=True).stdout)


def cost(pool, seeds, folder):
    """Points of casual wall that rise from one day to the next, averaged over the seeds, plus
    LOSS for every day not won at the first attempt."""
    total = 0.0
    for report in pool.map(lambda seed: campaign(seed, folder), seeds):
        days = {day["day"]: day for day in report["days"]}
        walls = []
        for number in range(1, 16):
            day = days.get(number)
            if not day or day["result"] != "win" or day["attempts"] > 1:
                total += LOSS
                walls.append(None)
            else:
                walls.append(100.0 * day["wallHealth"] / max(1, day["wallMaxHealth"]))
        total += sum(b - a for a, b in zip(walls, walls[1:]) if a is not None and b is not None and b > a + 0.5)
    return total / len(seeds)


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--seeds", default="1,2,3")
    parser.add_argument("--days", default="5-15")
    parser.add_argument("--rounds", type=int, default=2)
    parser.add_argument("--out", default=os.path.join(build, "leveltune-search"))
    args = parser.parse_args()
    seeds = [int(s) for s in args.seeds.split(",")]
    first, _, last = args.days.partition("-")
    days = range(int(first), int(last or first) + 1)
    base = open(os.path.join(root, "assets", "levels.txt")).read().splitlines()
    trial = os.path.join(args.out, "trial")
    factors = {}
    with ThreadPoolExecutor(max_workers=max(1, len(seeds))) as pool:
        write(base, factors, trial)
        best = cost(pool, seeds, trial)
        print("start: %.1f" % best, flush=True)
        for _ in range(args.rounds):
            for day in days:
                for step in STEPS:
                    tried = dict(factors)
                    tried[day] = round(factors.get(day, 1.0) * step, 3)
                    write(base, tried, trial)
                    score = cost(pool, seeds, trial)
                    if score < best - 0.3:
                        best, factors = score, tried
                        print("%.1f with %s" % (best, json.dumps(factors, sort_keys=True)), flush=True)
    write(base, factors, args.out)
    print("best: %.1f with %s in %s" % (best, json.dumps(factors, sort_keys=True), args.out))
    return 0


if __name__ == "__main__":
    sys.exit(main())
