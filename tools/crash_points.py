#!/usr/bin/env python3
"""Kills the game at every rename of a whole game's saves, starts it again and plays to the end,
then checks every saved file against the log.

A whole game (the demo bot, the mouse, stages 1 to 16) is played once to count its renames. Then,
for each k, a fresh game is killed just before its k-th rename (JISANG_TEST_KILL_AT_RENAME=k);
with a failure first, the k-th write of a file's bytes (JISANG_TEST_FAIL_WRITE=k) or the k-th
rename (JISANG_TEST_FAIL_RENAME=k) fails with EIO (or ENOSPC, --errno) and the kill comes two
renames later. After the kill the saves are checked as the next start will
see them (a commit whose journal stands is finished then); the game is started again from the
stage the saves open and played to the end, and the saves are checked again:

- every file is whole JSON, and no journal or half-written file is left after the restart;
- the mouse's unlocked stage is exactly one past the last clear the log shows committed: no
  clear is saved in part (its earnings would be earned twice on the replay), none is lost;
- each stage's first clear is committed once: no clear repeats its earnings;
- progress (unlocked stage, story pieces, ending cards, choices made) never goes back;
- at the end every stage is cleared, the four choices are made and the ending card is earned.

  tools/crash_points.py                 # every kill point, with and without a failed write, 6 at a time
  tools/crash_points.py --stride 10     # every tenth kill point
  tools/crash_points.py --modes rename --errno ENOSPC   # a rename failing with ENOSPC before each kill
Exits 0 when every check held at every kill point.
"""
import argparse
import concurrent.futures
import glob
import json
import os
import re
import shutil
import subprocess
import sys
import tempfile

NICK = "봇"
ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))


def run_game(binary, data, first_stage, seed, env_extra, frames=None):
    env = dict(os.environ)
    env.pop("JISANG_TEST_KILL_AT_RENAME", None)
    env.pop("JISANG_TEST_FAIL_WRITE", None)
    env.pop("JISANG_TEST_FAIL_RENAME", None)
    env.pop("JISANG_TEST_FAIL_ERRNO", None)
    env.update(env_extra)
    args = [binary, "--headless", "--offline", "--autoplay", "--nickname", NICK, "--stages", "%d-16" % first_stage,
            "--seed", str(seed), "--data-dir", data]
    if frames:
        args += ["--frames", str(frames)]
    p = subprocess.run(args, env=env, stdout=subprocess.PIPE, stderr=subprocess.STDOUT, timeout=600)
    return p.returncode, p.stdout.decode("utf-8", "replace")


def effective_files(data):
    """The saves as the next start will read them: a commit whose journal stands is finished."""
    journal = os.path.join(data, "commit.journal")
    staged = {}
    if os.path.exists(journal):
        for line in open(journal, encoding="utf-8").read().splitlines():
            if line.endswith(".json") and os.path.exists(line + ".commit"):
                staged[os.path.relpath(line, data)] = line + ".commit"
    files = {}
    for path in glob.glob(os.path.join(data, "**", "*.json"), recursive=True):
        files[os.path.relpath(path, data)] = path
    files.update(staged)
    return files, os.path.exists(journal)


def read_state(data):
    files, _ = effective_files(data)
    texts = {}
    for rel, path in files.items():
        with open(path, "rb") as f:
            text = f.read()
        try:
            texts[rel] = json.loads(text.decode("utf-8"))
        except ValueError as e:  # UnicodeDecodeError too
            raise Check("%s is not whole JSON: %s" % (rel, e))
    state = {"stageSaved": 0, "pieces": 0, "cards": 0, "choices": 0}
    player = texts.get("PlayerDatas/Player_%s.json" % NICK)
    if player:
        mice = [c for c in player["charactersData"] if c["type"] == 1][0]
        state["stageSaved"] = mice["stageSaved"]
        state["pieces"] = sum(player["piecesOfStory"])
        state["cards"] = sum(player["endingCards"])
        state["choices"] = sum(1 for h in mice["selectionHistories"] if h["selected1"] or h["selected2"])
    return state


class Check(Exception):
    pass


# Runs after a kill, each from where the saves stand, before a floor the bot keeps losing counts
# as a fault.
RESTARTS = 3


def read_log(data):
    """The data folder's log, its rotated older part first (the log is rotated at its limit)."""
    text = ""
    for name in ("jisang.log.1", "jisang.log"):
        path = os.path.join(data, name)
        if os.path.exists(path):
            text += open(path, encoding="utf-8", errors="replace").read()
    return text


CLEAR = re.compile(r"StageManager : clear of stage (\d+) by Mice earned:")
COMMITTING = re.compile(r"Files : committing (.*)$")
START = re.compile(r"jisang \S+ starting;")


def committed_clears(data, log_text):
    """Each first clear the log shows, with whether its commit went through."""
    clears = []  # [stage, committed]
    pending = None  # the clear waiting for its commit line
    lines = log_text.splitlines()
    for i, line in enumerate(lines):
        if START.search(line):
            pending = None
        m = CLEAR.search(line)
        if m:
            pending = [int(m.group(1)), False, None]
            clears.append(pending)
            continue
        m = COMMITTING.search(line)
        if m and pending is not None and "Inventory_Mice" in m.group(1) and "Player_" in m.group(1):
            pending[2] = m.group(1)
            pending[1] = True
            # A commit logged last before a kill went through only if its journal stands or its
            # new files are gone.
            if i == max(j for j, l in enumerate(lines) if COMMITTING.search(l)):
                names = [n for n in m.group(1).split() if not n.startswith("#")]
                journal = os.path.exists(os.path.join(data, "commit.journal"))
                staged = any(os.path.exists(os.path.join(data, n + ".commit")) for n in names)
                pending[1] = journal or not staged
            pending = None
    return clears


# What fails before each kill: nothing, the k-th write of a file's bytes, or the k-th rename.
MODES = {"kill": None, "write": "JISANG_TEST_FAIL_WRITE", "rename": "JISANG_TEST_FAIL_RENAME"}


def check_point(binary, k, mode, errno_name, seed, keep):
    work = tempfile.mkdtemp(prefix="crash-point-%d-" % k)
    data = os.path.join(work, "data")
    fails = MODES[mode]
    named = "kill point %d%s" % (k, " with the %s failing (%s)" % (mode, errno_name) if fails else "")
    try:
        env = {"JISANG_TEST_KILL_AT_RENAME": str(k + 2 if fails else k)}
        if fails:
            env[fails] = str(k)
            env["JISANG_TEST_FAIL_ERRNO"] = errno_name
        status, out = run_game(binary, data, 1, seed, env)
        before = read_state(data)
        log = read_log(data)
        clears = committed_clears(data, log)
        last = max([c[0] for c in clears if c[1]], default=0)
        if last and before["stageSaved"] != last + 1:
            raise Check("after the kill the saves open stage %d, but the log's last committed clear is of stage %d"
                        % (before["stageSaved"], last))
        if not last and before["stageSaved"] > 1:
            raise Check("after the kill the saves open stage %d with no clear committed" % before["stageSaved"])
        # Started again from what the saves open, and played to the end. The bot may lose a hard
        # floor on the new maps a restart draws (it plays a floor again only a couple of times);
        # like a player it then starts again from where the saves stand, on other maps. That is
        # play, not the saves: only a run that ends otherwise is a fault.
        for attempt in range(1, RESTARTS + 1):
            first = min(max(read_state(data)["stageSaved"], 1), 16)
            status, out = run_game(binary, data, first, seed + attempt, {})
            lost_a_floor = status == 1 and re.search(r"bot: \d+ of \d+ stages cleared", out) and "game over" in out[-3000:]
            if status == 0 or not lost_a_floor:
                break
        if status != 0:
            raise Check("the run after the kill ended with status %d:\n%s" % (status, out[-1500:]))
        after = read_state(data)
        for key, value in before.items():
            if after[key] < value:
                raise Check("progress went back: %s %d -> %d" % (key, value, after[key]))
        if os.path.exists(os.path.join(data, "commit.journal")) or glob.glob(os.path.join(data, "**", "*.commit"), recursive=True):
            raise Check("a journal or a half-written file was left after the restart")
        if after["stageSaved"] != 17 or after["choices"] != 4 or after["cards"] < 1:
            raise Check("the game did not end whole: %s" % after)
        log = read_log(data)
        counts = {}
        # The clears of the killed run are judged as the kill left them (above); the run after it
        # was not killed, so all of its commits went through.
        final = committed_clears(data, log)
        for i, c in enumerate(clears):
            final[i][1] = c[1]
        for c in final:
            if c[1]:
                counts[c[0]] = counts.get(c[0], 0) + 1
        # The restart replays stage 16 when the kill came after its clear (the saves open 17):
        # that second clear is the player's own replay, not a repeat.
        replayed = 1 if before["stageSaved"] == 17 else 0
        for stage in range(1, 17):
            want = 1 + (replayed if stage == 16 else 0)
            if counts.get(stage, 0) != want:
                raise Check("stage %d's clear was committed %d times (the log's count), not %d"
                            % (stage, counts.get(stage, 0), want))
        if not keep:
            shutil.rmtree(work, ignore_errors=True)
        return None
    except Check as e:
        return "%s: %s (data kept in %s)" % (named, e, data)
    except subprocess.TimeoutExpired:
        return "%s: a run did not end (data kept in %s)" % (named, data)


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("-b", "--binary", default=os.path.join(os.environ.get("JISANG_BUILD_DIR", os.path.join(ROOT, "build")), "app", "jisang"))
    parser.add_argument("-j", "--jobs", type=int, default=6)
    parser.add_argument("--stride", type=int, default=1, help="check every n-th kill point")
    parser.add_argument("--points", default="", help="check only these kill points (comma-separated), to look again at one that failed")
    parser.add_argument("--seed", type=int, default=3)
    parser.add_argument("--no-eio", action="store_true", help="only the plain kills (--modes kill)")
    parser.add_argument("--modes", default="kill,write",
                        help="what fails before each kill, comma-separated: kill (nothing), write, rename")
    parser.add_argument("--errno", default="EIO", choices=["EIO", "ENOSPC"], help="how the failing write or rename fails")
    parser.add_argument("-k", "--keep", action="store_true", help="keep the data folders")
    args = parser.parse_args()
    if not os.access(args.binary, os.X_OK):
        print("crash_points: no game binary at %s" % args.binary, file=sys.stderr)
        return 2

    work = tempfile.mkdtemp(prefix="crash-points-count-")
    status, out = run_game(args.binary, os.path.join(work, "data"), 1, args.seed, {"JISANG_TEST_KILL_AT_RENAME": "0"})
    m = re.search(r"Files : renames in this run: (\d+)", open(os.path.join(work, "data", "jisang.log"), encoding="utf-8").read())
    shutil.rmtree(work, ignore_errors=True)
    if status != 0 or not m:
        print("crash_points: the whole game did not play through:\n" + out[-1500:], file=sys.stderr)
        return 1
    renames = int(m.group(1))
    ks = [int(k) for k in args.points.split(",") if k] or list(range(1, renames + 1, args.stride))
    modes = ["kill"] if args.no_eio else [m for m in args.modes.split(",") if m]
    unknown = [m for m in modes if m not in MODES]
    if unknown:
        print("crash_points: unknown mode %s (kill, write or rename)" % ", ".join(unknown), file=sys.stderr)
        return 2
    points = [(k, mode) for mode in modes for k in ks]
    failures = []
    with concurrent.futures.ThreadPoolExecutor(max_workers=args.jobs) as pool:
        for problem in pool.map(lambda p: check_point(args.binary, p[0], p[1], args.errno, args.seed, args.keep), points):
            if problem:
                failures.append(problem)
                print("crash_points: " + problem, file=sys.stderr)
    told = ", ".join(m if m == "kill" else "%s failing (%s)" % (m, args.errno) for m in modes)
    print("crash_points: %d renames in a whole game; %d kill points checked (%s), %d failed"
          % (renames, len(points), told, len(failures)))
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
