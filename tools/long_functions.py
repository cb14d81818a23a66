#!/usr/bin/env python3
"""Lists the functions of engine/ and game/ (or the folders named) longer than a limit.

  tools/long_functions.py                 # engine/ and game/, over 120 lines
  tools/long_functions.py -n 80 app       # app/, over 80 lines

A function is a brace block that follows a parameter list: a free function, a member defined in or
out of its class, a lambda handed to a call counts with the function around it. Comments, strings
and character literals are skipped, so a brace inside them does not count. Prints one line per
function (lines, file:first line, its head) longest first, then how many there are over the limit
and the longest; exits 0 either way (it measures, it does not judge).
"""
import argparse
import os
import re
import sys

SOURCES = (".cpp", ".h", ".hpp", ".cc")
# The head of a block that opens a function body: ends in ')' with optional qualifiers, an
# initialiser list, or a trailing return type.
FUNCTION_HEAD = re.compile(
    r"\)\s*(const|noexcept|override|final|mutable|->\s*[\w:<>,\s*&]+|\s)*$|"  # f(...) const {
    r"\)\s*:\s*.*$|"  # Ctor(...) : member(x) {
    r"\)\s*(const\s*)?(noexcept\s*)?(override\s*)?(final\s*)?->.*$"
)
NOT_FUNCTION = re.compile(r"^\s*(if|for|while|switch|catch|do|else|return|case)\b|=\s*\[|\[[^\]]*\]\s*\(")


def strip(text):
    """The text with comments, strings and character literals blanked (newlines kept)."""
    out, i, n = [], 0, len(text)
    while i < n:
        c = text[i]
        if text.startswith("//", i):
            j = text.find("\n", i)
            j = n if j < 0 else j
            out.append(" " * (j - i))
            i = j
        elif text.startswith("/*", i):
            j = text.find("*/", i + 2)
            j = n if j < 0 else j + 2
            out.append(re.sub(r"[^\n]", " ", text[i:j]))
            i = j
        elif text.startswith('R"', i):
            m = re.match(r'R"([^(]*)\(', text[i:])
            end = text.find(")" + (m.group(1) if m else "") + '"', i)
            j = n if end < 0 else end + len(m.group(1) if m else "") + 2
            out.append(re.sub(r"[^\n]", " ", text[i:j]))
            i = j
        elif c in "\"'":
            j = i + 1
            while j < n and text[j] != c and text[j] != "\n":
                j += 2 if text[j] == "\\" else 1
            out.append(c + " " * (min(j, n) - i - 1) + (c if j < n else ""))
            i = j + 1
        else:
            out.append(c)
            i += 1
    return "".join(out)


def functions(path):
    """(first line, last line, head) of each outermost function body in the file."""
    with open(path, encoding="utf-8", errors="replace") as f:
        text = strip(f.read())
    found, stack = [], []  # stack of (is function, first line, head)
    line, start = 1, 0
    for i, c in enumerate(text):
        if c == "\n":
            line += 1
        elif c == "{":
            # The head: the text since the last ';', '{' or '}'.
            k = max(text.rfind(";", 0, i), text.rfind("{", 0, i), text.rfind("}", 0, i))
            head = " ".join(text[k + 1:i].split())
            inside = any(is_fn for is_fn, _, _ in stack)
            is_fn = not inside and bool(FUNCTION_HEAD.search(head)) and not NOT_FUNCTION.search(head)
            first = line - text[k + 1:i].count("\n") + (1 if text[k + 1:i].startswith("\n") else 0)
            stack.append((is_fn, first, head))
        elif c == "}" and stack:
            is_fn, first, head = stack.pop()
            if is_fn:
                found.append((first, line, head))
    return found


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("-n", type=int, default=120, help="the limit in lines (default 120)")
    parser.add_argument("folders", nargs="*", default=["engine", "game"])
    args = parser.parse_args()
    root = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..")
    long = []
    longest = (0, "")
    for folder in args.folders:
        for d, _, files in os.walk(os.path.join(root, folder)):
            for name in sorted(files):
                if not name.endswith(SOURCES):
                    continue
                path = os.path.join(d, name)
                rel = os.path.relpath(path, root)
                for first, last, head in functions(path):
                    size = last - first + 1
                    longest = max(longest, (size, f"{rel}:{first}"))
                    if size > args.n:
                        long.append((size, f"{rel}:{first}", head[:90]))
    long.sort(reverse=True)
    for size, where, head in long:
        print(f"{size:5d}  {where}  {head}")
    print(f"{len(long)} function(s) over {args.n} lines in {', '.join(args.folders)}; the longest {longest[0]} ({longest[1]})")
    return 0


if __name__ == "__main__":
    sys.exit(main())
