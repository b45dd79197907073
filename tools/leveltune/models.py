#!/usr/bin/env python3
"""The balance table of the player models, in Markdown, from campaign reports.

    tools/leveltune/models.py SKILL=REPORT.json[,REPORT.json...] ...

For each day and model: the attempts and wall left of every run (its seed), then for the first run
the gold and gems as the day's preparation screen opened and after the day, and the seconds each
life saver used that day bought."""
import json
import sys


def wall(day):
    if day["result"] != "win":
        return "lost %d" % day["attempts"]
    return "%d, %d%%" % (day["attempts"], round(100 * day["wallHealth"] / max(1, day["wallMaxHealth"])))


def main():
    models = []
    for arg in sys.argv[1:]:
        skill, _, paths = arg.partition("=")
        models.append((skill, [json.load(open(p)) for p in paths.split(",")]))
    print("Attempts and wall left at the win, per run (seed):\n")
    header = "| day |"
    rule = "|----:|"
    for skill, runs in models:
        for run in runs:
            header += " %s %s |" % (skill, run.get("seed", "?"))
            rule += "------:|"
    print(header)
    print(rule)
    for number in range(1, 16):
        row = "| %d |" % number
        for _, runs in models:
            for run in runs:
                days = {d["day"]: d for d in run["days"]}
                row += " %s |" % (wall(days[number]) if number in days else "-")
        print(row)
    print("\nGold and gems of the first run as the day's preparation screen opened, and after the day; "
          "the battle seconds each life saver bought that day:\n")
    header = "| day |"
    rule = "|----:|"
    for skill, runs in models:
        header += " %s gold | %s gems | %s revives |" % (skill, skill, skill)
        rule += "------:|------:|:------|"
    print(header)
    print(rule)
    for number in range(1, 16):
        row = "| %d |" % number
        for _, runs in models:
            days = {d["day"]: d for d in runs[0]["days"]}
            if number not in days:
                row += " - | - | - |"
                continue
            d = days[number]
            revives = ", ".join("%g s" % s for s in d.get("reviveSeconds", [])) or "-"
            row += " %d → %d | %d → %d | %s |" % (d.get("goldAtPreparation", 0), d["totalGold"],
                                                 d.get("gemsAtPreparation", 0), d["totalGems"], revives)
        print(row)
    return 0


if __name__ == "__main__":
    sys.exit(main())
