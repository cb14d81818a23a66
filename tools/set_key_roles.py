#!/usr/bin/env python3
"""Sets the keys' role of buttons in scene and template files: tools/set_key_roles.py FILE PATH=ROLE ...

PATH is the button's object path from the file's root ("/LobbyUI/StageSelectUI/StageBackButton");
ROLE is Submit, Cancel, Close or None. The file is written back in its own layout."""
import json
import sys


def walk(node, path, found):
    if isinstance(node, dict):
        name = node.get("name") or node.get("template")
        here = path + "/" + name if name else path
        found.setdefault(here, node)
        for key, value in node.items():
            if key != "components":
                walk(value, here, found)
    elif isinstance(node, list):
        for value in node:
            walk(value, path, found)


def main():
    file = sys.argv[1]
    doc = json.load(open(file, encoding="utf-8"))
    found = {}
    walk(doc, "", found)
    for arg in sys.argv[2:]:
        path, role = arg.rsplit("=", 1)
        node = found.get(path)
        if node is None:
            sys.exit(f"{file}: no object {path}")
        buttons = [c for c in node.get("components", []) if c.get("type") in ("Button", "Toggle")]
        if not buttons:
            sys.exit(f"{file}: {path} has no Button")
        if role == "None":
            buttons[0].pop("keyRole", None)
        else:
            buttons[0]["keyRole"] = role
    with open(file, "w", encoding="utf-8") as out:
        out.write(json.dumps(doc, ensure_ascii=False, indent=1) + "\n")


main()
