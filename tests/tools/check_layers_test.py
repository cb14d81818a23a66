#!/usr/bin/env python3
"""The layer checker on small trees: it passes a tree whose includes run down the floors and
names the file, the line and the include of each one that runs up."""
import importlib.util
import os
import tempfile
import unittest

HERE = os.path.dirname(os.path.abspath(__file__))
module_spec = importlib.util.spec_from_file_location("check_layers", os.path.join(HERE, "..", "..", "tools", "check_layers.py"))
check_layers = importlib.util.module_from_spec(module_spec)
module_spec.loader.exec_module(check_layers)


def tree(files):
    root = tempfile.mkdtemp()
    for path, text in files.items():
        full = os.path.join(root, path)
        os.makedirs(os.path.dirname(full), exist_ok=True)
        with open(full, "w", encoding="utf-8") as f:
            f.write(text)
    return root


class CheckLayersTest(unittest.TestCase):
    def test_includes_that_run_down_pass(self):
        root = tree({
            "game/stage/StageManager.cpp": '#include "game/stage/StageManager.h"\n#include "game/tiles/MapTile.h"\n'
                                           '#include "game/common/Signals.h"\n#include "game/GameTypes.h"\n#include <vector>\n',
            "game/tiles/MapTile.cpp": '#include "game/player/Player.h"\n#include "engine/Core.h"\n',
            "engine/core/Files.cpp": '#include "engine/core/Files.h"\n#include <box2d/box2d.h>\n',
            "app/main.cpp": '#include "game/flow/GameManager.h"\n#include "content/art/SpriteArt.h"\n',
        })
        self.assertEqual(check_layers.scan(root), [])

    def test_each_wrong_include_is_named_with_its_file_and_line(self):
        cases = [
            ("game/tiles/MapTile.cpp", '#include "game/stage/StageManager.h"', "game/stage/ stands on a floor above game/tiles/"),
            ("game/audio/AudioManager.cpp", '#include "game/ui/PopUpTool.h"', "game/ui/ stands on the same floor as game/audio/"),
            ("game/data/PlayerData.cpp", '#include "game/flow/GameManager.h"', "a floor above"),
            ("game/GameTypes.cpp", '#include "game/data/DataFile.h"', "a floor above"),
            ("engine/core/Files.cpp", '#include "game/data/DataFile.h"', "engine/ may not include game/"),
            ("platform/WebGet.cpp", '#include "app/CommandLine.h"', "platform/ may not include app/"),
            ("content/art/Canvas.cpp", '#include "platform/Platform.h"', "content/ may not include platform/"),
            ("game/newfolder/Thing.cpp", '#include "game/common/Signals.h"', "game/newfolder/ has no floor"),
        ]
        for path, include, why in cases:
            with self.subTest(path=path, include=include):
                root = tree({path: "// a comment first\n" + include + "\n"})
                problems = check_layers.scan(root)
                self.assertEqual(len(problems), 1, problems)
                self.assertIn(f"{path}:2: {include}", problems[0])
                self.assertIn(why, problems[0])

    def test_relative_and_angle_bracket_includes_are_read_as_the_compiler_finds_them(self):
        cases = [
            ("game/tiles/MapTile.cpp", '#include "../stage/StageManager.h"', "game/stage/ stands on a floor above game/tiles/"),
            ("game/tiles/MapTile.cpp", '#include <game/stage/StageManager.h>', "game/stage/ stands on a floor above game/tiles/"),
            ("engine/core/Files.cpp", '#include "../ui/UI.h"', "engine/ui/ stands on a floor above engine/core/"),
            ("engine/render/Camera.cpp", '#include "engine/physics/Physics2D.h"', "engine/physics/ stands on the same floor as engine/render/"),
            ("engine/scene/Scene.cpp", '#include <engine/input/Input.h>', "engine/input/ stands on a floor above engine/scene/"),
        ]
        for path, include, why in cases:
            with self.subTest(path=path, include=include):
                root = tree({path: include + "\n"})
                problems = check_layers.scan(root)
                self.assertEqual(len(problems), 1, problems)
                self.assertIn(f"{path}:1: {include}", problems[0])
                self.assertIn(why, problems[0])
        # Down the floors, beside the file, and the engine's root headers where they stand.
        root = tree({
            "game/stage/StageManager.cpp": '#include "StageManager.h"\n#include "../tiles/MapTile.h"\n#include <vector>\n',
            "game/stage/StageManager.h": "",
            "game/tiles/MapTile.h": "",
            "engine/ui/UI.cpp": '#include "engine/Engine.h"\n#include "../input/Input.h"\n#include <SDL.h>\n',
            "engine/Engine.cpp": '#include "engine/ui/UI.h"\n#include "engine/automation/Script.h"\n',
        })
        self.assertEqual(check_layers.scan(root), [])

    def test_the_command_fails_on_a_wrong_tree_and_passes_on_a_sound_one(self):
        bad = tree({"game/player/Player.cpp": '#include "game/stage/StageManager.h"\n'})
        good = tree({"game/stage/StageManager.cpp": '#include "game/player/Player.h"\n'})
        script = os.path.join(HERE, "..", "..", "tools", "check_layers.py")
        self.assertNotEqual(os.system(f"python3 {script} {bad} > /dev/null 2>&1"), 0)
        self.assertEqual(os.system(f"python3 {script} {good} > /dev/null 2>&1"), 0)


if __name__ == "__main__":
    unittest.main()
