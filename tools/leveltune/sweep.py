#!/usr/bin/env python3
"""Plays the campaign with each player model over some seeds and prints, per day, the attempts and
the wall left at the win of every run, to tune assets/levels.txt against.

    tools/leveltune/sweep.py [--assets DIR] [--seeds 1,2,3] [--skills novice,casual,expert]

DIR holds the levels.txt tried (default: the generated assets). The morvek binary comes from
MORVEK_BUILD_DIR (default build/)."""
import argparse
import json
import os
import subprocess
import sys
from concurrent.futures import ThreadPoolExecutor

root = os.path.dirname(os.path.dirname(os.path.dirname(os.path.abspath(__file__))))
build = os.environ.get("MORVEK_BUILD_DIR", os.path.join(root, "build"))


def campaign(skill, seed, assets):
    command = [os.path.join(build, "hosts", "headless", "morvek"), "campaign", "--autopilot", "--json",
               "--skill", skill, "--seed", str(seed)]
    if assets:
        command += ["--assets", assets]
    done = subprocess.run(command, capture_output=True, text=True)
    return skill, seed, json.loads(done.stdout)


def cell(day):
    if day is None:
        return "     -"
    if day["result"] != "win":
        return "  lost"
    wall = 100 * day["wallHealth"] / max(1, day["wallMaxHealth"])
    return "%d:%3d%%" % (day["attempts"], wall)


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--assets", default="")
    parser.add_argument("--seeds", default="1,2,3")
    parser.add_argument("--skills", default="novice,casual,expert")
    args = parser.parse_args()
    seeds = [int(s) for s in args.seeds.split(",")]
    skills = args.skills.split(",")
    jobs = [(k, s) for k in skills for s in seeds]
    with ThreadPoolExecutor(max_workers=6) as pool:
        results = list(pool.map(lambda job: campaign(job[0], job[1], args.assets), jobs))
    reports = {(k, s): r for k, s, r in results}
    print("day | " + " | ".join("%s %d" % (k[:3], s) for k, s in jobs))
    for number in range(1, 16):
        row = []
        for job in jobs:
            days = {d["day"]: d for d in reports[job]["days"]}
            row.append(cell(days.get(number)))
        print("%3d | %s" % (number, " | ".join(row)))
    for job in jobs:
        days = {d["day"]: d for d in reports[job]["days"]}
        revives = [x for d in days.values() for x in d.get("reviveSeconds", [])]
        gold3 = days[3]["goldAtPreparation"] if 3 in days else None
        print("%s %d: revives %s; day 3 preparation gold %s gems %s" % (
            job[0], job[1], sorted(revives), gold3, days[3]["gemsAtPreparation"] if 3 in days else None))
    return 0


if __name__ == "__main__":
    sys.exit(main())
