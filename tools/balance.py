#!/usr/bin/env python3
"""The balance report: reads the demo bot's logs of many seeds (one folder per seed, as
tools/balance.sh leaves them) and the authored data, and prints

  * per character and floor: the time limit, the median and 90th-percentile clear, the limit
    over the 90th percentile (of the bot, and of a person at the stated pace), hits and hit
    points lost, deaths, what the chaser or the laser did, and each material earned a clear;
  * the economy: a player who clears each floor once in order and buys whenever they can (the
    bot's order: digging force, attack, speed, luck), which levels they own after each floor,
    and how many plays of its chapter's best floor each level costs;
  * the blows a chapter's ground, obstacles and creatures take at each digging-force and attack
    level, and which levels shorten none of them;
  * with --bot-upgrades runs, the levels the bot really bought by each floor.

    tools/balance.py RUNS_DIR [--assets assets] [--source .]

A folder under RUNS_DIR holds err.txt (the bot's log) of one seed; its name ends in the seed.
"""
import argparse
import glob
import json
import math
import os
import re
import statistics
import sys

PACE = 1.75  # a person's time over the bot's on the same floor
TYPES = ["DiggingForce", "Attack", "Speed", "Luck"]

CLEAR = re.compile(r"bot: stage (\d+): (clear|game over), ([\d.]+) s of ([\d.]+) s, items: (.*?)(?:, \d+ respawns?)?(?: \(|$)")
AS = re.compile(r"bot: stage (\d+) as (\w+) \(([\d.]+) hit points\): (\d+) hits taken, (\d+) hit points lost; (.*)$")
BUY = re.compile(r"bot: buying a level of (\w+)")
RISES = re.compile(r"chaser rises at (never|[\d.]+ s), reaches the bot (never|[\d.]+ s), reaches a player at [\d.]+x pace (?:at )?(never|[\d.]+ s)")
LASER = re.compile(r"laser fires first at (never|[\d.]+ s), due at (never|[\d.]+ s), (\d+) shots, (\d+) at")


def seconds(text):
    return None if text == "never" else float(text.split()[0])


def parse_items(text):
    items = {}
    if text.strip() in ("", "none"):
        return items
    for part in text.split(", "):
        m = re.match(r"(.+) x(\d+)$", part.strip())
        if m:
            items[m.group(1)] = items.get(m.group(1), 0) + int(m.group(2))
    return items


def parse_log(lines):
    """One seed's log to its attempts, in order: dicts with stage, character, cleared, time,
    limit, items, hits, lost, chase (the text after the semicolon), and bought (the levels bought
    in the lobby before this attempt; the last attempt's boughtAfter, those bought after it)."""
    attempts = []
    pending = None
    bought = []
    for line in lines:
        m = CLEAR.search(line)
        if m:
            pending = {"stage": int(m.group(1)), "cleared": m.group(2) == "clear", "time": float(m.group(3)),
                       "limit": float(m.group(4)), "items": parse_items(m.group(5)), "bought": bought}
            bought = []
            continue
        m = AS.search(line)
        if m and pending and int(m.group(1)) == pending["stage"]:
            pending.update({"character": m.group(2), "hpMax": float(m.group(3)), "hits": int(m.group(4)),
                            "lost": int(m.group(5)), "chase": m.group(6)})
            attempts.append(pending)
            pending = None
            continue
        m = BUY.search(line)
        if m:
            bought.append(m.group(1))
    # Levels bought after the last attempt (what the last stage earned, spent in the lobby).
    if bought and attempts:
        attempts[-1]["boughtAfter"] = bought
    return attempts


def read_runs(runs_dir):
    runs = {}
    for err in sorted(glob.glob(os.path.join(runs_dir, "*", "err.txt"))):
        name = os.path.basename(os.path.dirname(err))
        seed = int(re.search(r"(\d+)$", name).group(1))
        with open(err, encoding="utf-8", errors="replace") as f:
            runs[seed] = parse_log(f.read().splitlines())
    return runs


def percentile(values, p):
    if not values:
        return None
    v = sorted(values)
    k = (len(v) - 1) * p
    lo, hi = math.floor(k), math.ceil(k)
    return v[lo] + (v[hi] - v[lo]) * (k - lo)


def num(x):
    """A median of counts: whole as a whole number, else with one decimal."""
    if x is None:
        return "-"
    return str(int(x)) if float(x).is_integer() else f"{x:.1f}"


def fmt(x, digits=0):
    if x is None:
        return "-"
    return f"{x:.{digits}f}"


# --- The authored data ---------------------------------------------------------------------------

def components(obj):
    out = []
    for c in obj.get("components", []):
        out.append(c)
    for child in obj.get("children", []):
        out.extend(components(child))
    return out


def template(assets, name):
    found = glob.glob(os.path.join(assets, "templates", "**", name + ".json"), recursive=True)
    if not found:
        return None
    with open(found[0], encoding="utf-8") as f:
        return json.load(f)


def load_costs(source):
    """The upgrade costs, read from the game's own table so the report cannot drift from it:
    per type, ten lists of (material, count)."""
    with open(os.path.join(source, "game", "data", "UpgradeInfoTable.cpp"), encoding="utf-8") as f:
        text = f.read()
    rows = re.findall(r'\{(\d+), (\d+), \{"([^"]+)", "([^"]+)", "([^"]+)", "([^"]+)"\}, \{(\d+), (\d+), (\d+), (\d+)\}\}', text)
    values = dict(re.findall(r"UpgradeType::(\w+), ([\d.]+)f\}", text))
    row_of = [0, 0, 0, 1, 1, 1, 2, 2, 3, 3]
    costs = {}
    for t, name in enumerate(TYPES):
        levels = []
        for level in range(10):
            r = rows[row_of[level]]
            levels.append([("석탄", int(r[0])), ("부싯돌", int(r[1])), (r[2 + t], int(r[6 + t]))])
        costs[name] = levels
    return costs, {k: float(v) for k, v in values.items()}


def load_chapters(assets):
    """Per chapter: its floors, and the hit points of its ground, obstacles and creatures."""
    with open(os.path.join(assets, "Assets", "StageInfoAssets.json"), encoding="utf-8") as f:
        stages = json.load(f)["stageInfos"]
    with open(os.path.join(assets, "Assets", "MapInfoAssets.json"), encoding="utf-8") as f:
        maps = {m["name"]: m for m in json.load(f)["components"][0]["mapInfos"]}
    chapters = {}
    for s in stages:
        ch = chapters.setdefault(s["chapter"], {"floors": [], "ground": {}, "obstacles": {}, "creatures": {}})
        ch["floors"].append(s["stage"])
        m = maps.get("MapInfo_%d" % s["stage"])
        if not m:
            continue
        for kind, names in (("ground", m["MapElements_Basic"]), ("obstacles", m["MapElements_Obstacle"]),
                            ("creatures", [e["enemy"] for e in m["enemyInfo"]])):
            for name in names:
                t = template(assets, name)
                for c in components(t or {}):
                    if c.get("type") in ("MapTile_Destroyable", "Enemy") and "hpMax" in c:
                        ch[kind][name] = float(c["hpMax"])
    return chapters


def attack_base(assets):
    t = template(assets, "Mice")
    for c in components(t or {}):
        if c.get("type") == "PlayerStateMachine_Attack" and "damage" in c:
            return float(c["damage"])
    return 10.0


# --- The tables ----------------------------------------------------------------------------------

def floor_table(runs, character):
    rows = []
    floors = sorted({a["stage"] for r in runs.values() for a in r if a.get("character") == character})
    for floor in floors:
        tries = [a for r in runs.values() for a in r if a["stage"] == floor and a.get("character") == character]
        clears = [a for a in tries if a["cleared"]]
        times = [a["time"] for a in clears]
        limit = tries[0]["limit"]
        p90 = percentile(times, 0.9)
        chase = chase_summary(tries)
        materials = {}
        for a in clears:
            for k, v in a["items"].items():
                materials[k] = materials.get(k, 0) + v
        mats = ", ".join(f"{k} {v / len(clears):.1f}" for k, v in sorted(materials.items(), key=lambda kv: -kv[1])) if clears else "-"
        rows.append([str(floor), fmt(limit), f"{len(clears)}/{len(tries)}", str(len(tries) - len(clears)),
                     fmt(statistics.median(times) if times else None), fmt(p90),
                     fmt(limit / p90 if p90 else None, 2), fmt(limit / (PACE * p90) if p90 else None, 2),
                     fmt(statistics.median([a["hits"] for a in tries])), fmt(statistics.median([a["lost"] for a in tries])),
                     chase, mats])
    return rows


def chase_summary(tries):
    rising = [RISES.search(a["chase"]) for a in tries]
    rising = [m for m in rising if m]
    if rising:
        rises = [seconds(m.group(1)) for m in rising if seconds(m.group(1)) is not None]
        bot = sum(1 for m in rising if seconds(m.group(2)) is not None)
        person = [seconds(m.group(3)) for m in rising if seconds(m.group(3)) is not None]
        return (f"rises {fmt(statistics.median(rises) if rises else None)} s; reaches bot {bot}/{len(rising)}, "
                f"person {len(person)}/{len(rising)} (median {fmt(statistics.median(person) if person else None)} s)")
    laser = [LASER.search(a["chase"]) for a in tries]
    laser = [m for m in laser if m]
    if laser:
        first = [seconds(m.group(1)) for m in laser if seconds(m.group(1)) is not None]
        due = [seconds(m.group(2)) for m in laser if seconds(m.group(2)) is not None]
        return (f"laser fired {len(first)}/{len(laser)} (due {fmt(statistics.median(due) if due else None)} s); "
                f"shots {fmt(statistics.median([int(m.group(3)) for m in laser]))}, "
                f"at 1.75x {fmt(statistics.median([int(m.group(4)) for m in laser]))}")
    return "-"


def first_pass(run, costs):
    """A player who clears each floor once in order (the seed's first clear of each, the first
    character) and buys whatever they can after it, in the bot's order (each upgrade's first
    level while it can be had, then digging force, attack, speed, luck): the levels they own after
    each floor."""
    first_character = next((a["character"] for a in run if "character" in a), None)
    seen = set()
    bag = {}
    levels = {t: 0 for t in TYPES}
    after = {}
    for a in run:
        if a.get("character") != first_character or not a["cleared"] or a["stage"] in seen:
            continue
        seen.add(a["stage"])
        for k, v in a["items"].items():
            bag[k] = bag.get(k, 0) + v
        bought = True
        while bought:
            bought = False
            # An upgrade's first level first, then the order of TYPES.
            for t in [t for t in TYPES if levels[t] == 0] + list(TYPES):
                if levels[t] >= 10:
                    continue
                cost = costs[t][levels[t]]
                if all(bag.get(m, 0) >= n for m, n in cost):
                    for m, n in cost:
                        bag[m] -= n
                    levels[t] += 1
                    bought = True
                    break
        after[a["stage"]] = dict(levels)
    return after


def economy(runs, costs, floors):
    passes = [first_pass(r, costs) for r in runs.values()]
    lines = ["| after floor | " + " | ".join(["levels (median)", "D/A/S/L (median)", "first level by (seeds)"]) + " |",
             "|---|---|---|---|"]
    for f in floors:
        have = [p[f] for p in passes if f in p]
        if not have:
            continue
        total = [sum(h.values()) for h in have]
        per = "/".join(num(statistics.median([h[t] for h in have])) for t in TYPES)
        any_level = sum(1 for t in total if t > 0)
        lines.append(f"| {f} | {num(statistics.median(total))} | {per} | {any_level}/{len(have)} |")
    # The floor by which each successive level comes, median over seeds.
    order = []
    for p in passes:
        got, prev = [], 0
        for f in sorted(p):
            n = sum(p[f].values())
            got.extend([f] * (n - prev))
            prev = n
        order.append(got)
    most = max((len(o) for o in order), default=0)
    by = []
    for k in range(most):
        fl = [o[k] for o in order if len(o) > k]
        by.append(f"level {k + 1}: floor {fmt(statistics.median(fl))} ({len(fl)}/{len(order)} seeds)")
    touched = [sum(1 for t in TYPES if p[max(p)][t] > 0) if p else 0 for p in passes]
    return lines, by, touched


def plays_table(runs, costs, chapters, tags):
    """Plays of the best floor of the chapter a level's own material comes from, to pay for that
    level from nothing (the largest over its three materials)."""
    mean = {}
    for run in runs.values():
        for a in run:
            if a["cleared"]:
                mean.setdefault(a["stage"], []).append(a["items"])
    per_floor = {f: {} for f in mean}
    for f, lists in mean.items():
        for items in lists:
            for k, v in items.items():
                per_floor[f][k] = per_floor[f].get(k, 0) + v / len(lists)
    lines = ["| level | " + " | ".join(TYPES) + " |", "|---|---|---|---|---|"]
    worst = 0
    for level in range(10):
        cells = []
        for t in TYPES:
            own = costs[t][level][2][0]
            ch = tags.get(own)
            floors = chapters.get(ch, {}).get("floors", [])
            best = None
            for f in floors:
                if f not in per_floor:
                    continue
                need = max((n / per_floor[f].get(m, 0)) if per_floor[f].get(m, 0) > 0 else math.inf for m, n in costs[t][level])
                best = need if best is None else min(best, need)
            if best is not None and best != math.inf:
                worst = max(worst, best)
            cells.append("-" if best is None else ("never" if best == math.inf else f"{best:.1f}"))
        lines.append(f"| {level} -> {level + 1} | " + " | ".join(cells) + " |")
    return lines, worst


def blows_table(chapters, values, base_attack):
    lines = []
    dig_matters, attack_matters = set(), set()
    for ch in sorted(chapters):
        if ch == 0:
            continue
        c = chapters[ch]
        blocks = sorted(set(list(c["ground"].values()) + list(c["obstacles"].values())))
        creatures = sorted(set(c["creatures"].values()))
        lines.append(f"chapter {ch}: ground {sorted(set(c['ground'].values()))}, obstacles {sorted(set(c['obstacles'].values()))}, "
                     f"creatures {creatures}")
        lines.append("| level | dig strength | blows per block | attack | blows per creature |")
        lines.append("|---|---|---|---|---|")
        prev_d = prev_a = None
        for level in range(11):
            s = 1 + values.get("DiggingForce", 1.5) * level
            d = base_attack + values.get("Attack", 11) * level
            bd = [math.ceil(h / s - 1e-9) for h in blocks]
            ba = [math.ceil(h / d - 1e-9) for h in creatures]
            if prev_d is not None and any(x < y for x, y in zip(bd, prev_d)):
                dig_matters.add(level)
            if prev_a is not None and any(x < y for x, y in zip(ba, prev_a)):
                attack_matters.add(level)
            lines.append(f"| {level} | {s:g} | {'/'.join(map(str, bd))} | {d:g} | {'/'.join(map(str, ba))} |")
            prev_d, prev_a = bd, ba
        lines.append("")
    lines.append("digging-force levels that shorten some chapter's blows: " + (", ".join(map(str, sorted(dig_matters))) or "none")
                 + "; none for " + (", ".join(str(l) for l in range(1, 11) if l not in dig_matters) or "-"))
    lines.append("attack levels that shorten some chapter's blows: " + (", ".join(map(str, sorted(attack_matters))) or "none")
                 + "; none for " + (", ".join(str(l) for l in range(1, 11) if l not in attack_matters) or "-"))
    return lines


def bought_table(runs, floors):
    """With --bot-upgrades: the levels the bot had bought before playing each floor."""
    lines = []
    counts = {}
    for run in runs.values():
        total = 0
        seen = set()
        for a in run:
            total += len(a["bought"])
            if a["stage"] in seen:
                continue
            seen.add(a["stage"])
            counts.setdefault(a["stage"], []).append(total)
    if not any(any(a["bought"] for a in r) for r in runs.values()):
        return lines
    lines.append("| before floor | levels bought (median) | min | max |")
    lines.append("|---|---|---|---|")
    for f in floors:
        if f in counts:
            c = counts[f]
            lines.append(f"| {f} | {num(statistics.median(c))} | {min(c)} | {max(c)} |")
    after = [sum(len(a["bought"]) + len(a.get("boughtAfter", [])) for a in r) for r in runs.values()]
    lines.append(f"| (after the last) | {num(statistics.median(after))} | {min(after)} | {max(after)} |")
    return lines


def markdown(header, rows):
    out = ["| " + " | ".join(header) + " |", "|" + "---|" * len(header)]
    out += ["| " + " | ".join(r) + " |" for r in rows]
    return out


FLOOR_HEADER = ["floor", "limit", "clears", "deaths", "median s", "p90 s", "limit/p90", "limit/(1.75 p90)",
                "hits", "hp lost", "chaser or laser", "materials a clear (mean)"]


def report(runs, assets, source):
    out = []
    characters = []
    for r in runs.values():
        for a in r:
            if a.get("character") and a["character"] not in characters:
                characters.append(a["character"])
    floors = sorted({a["stage"] for r in runs.values() for a in r})
    out.append(f"seeds: {len(runs)} ({min(runs) if runs else '-'} to {max(runs) if runs else '-'}); a person's pace: {PACE}x the bot's")
    out.append("")
    for ch in characters:
        out.append(f"### {ch}")
        out.append("")
        out += markdown(FLOOR_HEADER, floor_table(runs, ch))
        total = [sum(a["time"] for a in r if a.get("character") == ch and a["cleared"]) for r in runs.values()]
        out.append("")
        out.append(f"whole game, cleared floors: median {fmt(statistics.median(total) / 60 if total else None, 1)} min")
        out.append("")
    costs = values = None
    try:
        costs, values = load_costs(source)
    except (OSError, IndexError):
        out.append("(no upgrade table found: the economy is left out)")
    if costs:
        with open(os.path.join(assets, "Assets", "ItemAssets.json"), encoding="utf-8") as f:
            tags = {i["itemName"]: {"Chapter1": 1, "Chapter2": 2, "Chapter3": 3, "Chapter4": 4}.get(i["tag"])
                    for i in json.load(f)["items"]}
        chapters = load_chapters(assets)
        out.append("### Economy: a first pass, buying whenever it can")
        out.append("")
        lines, by, touched = economy(runs, costs, floors)
        out += lines
        out.append("")
        out += by
        out.append(f"upgrades touched by the last floor (median): {fmt(statistics.median(touched) if touched else None)} of 4")
        out.append("")
        out.append("### Plays of the chapter's best floor a level costs")
        out.append("")
        lines, worst = plays_table(runs, costs, chapters, tags)
        out += lines
        out.append(f"the dearest level: {worst:.1f} plays")
        out.append("")
        out.append("### Blows per level and chapter")
        out.append("")
        out += blows_table(chapters, values, attack_base(assets))
        out.append("")
        bought = bought_table(runs, floors)
        if bought:
            out.append("### Levels the bot bought (--bot-upgrades)")
            out.append("")
            out += bought
            out.append("")
    return "\n".join(out)


def main(argv):
    here = os.path.dirname(os.path.abspath(__file__))
    parser = argparse.ArgumentParser(description="The balance report over the bot's runs.")
    parser.add_argument("runs", help="a folder with one folder per seed, each holding err.txt")
    parser.add_argument("--assets", default=os.path.join(here, "..", "assets"))
    parser.add_argument("--source", default=os.path.join(here, ".."))
    args = parser.parse_args(argv)
    runs = read_runs(args.runs)
    if not runs:
        print(f"balance: no runs in {args.runs} (expected folders with err.txt)", file=sys.stderr)
        return 2
    print(report(runs, args.assets, args.source))
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
