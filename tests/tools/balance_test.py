#!/usr/bin/env python3
"""The balance report on two seeds' small fixed logs: the floor rows, the chaser and laser
columns, the first-pass economy and the levels the bot bought come out as the logs say."""
import importlib.util
import os
import unittest

HERE = os.path.dirname(os.path.abspath(__file__))
ROOT = os.path.join(HERE, "..", "..")
module_spec = importlib.util.spec_from_file_location("balance", os.path.join(ROOT, "tools", "balance.py"))
balance = importlib.util.module_from_spec(module_spec)
module_spec.loader.exec_module(balance)

FIXTURE = os.path.join(HERE, "balance_fixture")


class BalanceReportTest(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        cls.runs = balance.read_runs(FIXTURE)
        cls.text = balance.report(cls.runs, os.path.join(ROOT, "assets"), ROOT)
        cls.rows = {r[0]: r for r in balance.floor_table(cls.runs, "Mice")}

    def test_each_attempt_is_read_with_its_character_and_purchases(self):
        self.assertEqual(sorted(self.runs), [3, 4])
        seed3 = self.runs[3]
        self.assertEqual([(a["stage"], a["cleared"]) for a in seed3], [(1, True), (2, False), (2, True), (4, True), (12, True)])
        self.assertEqual(seed3[1]["bought"], ["DiggingForce"])
        self.assertEqual(seed3[2]["items"], {"석탄": 10, "현무암조각": 30, "두개골": 20})
        # A respawn's note after the items is not read as an item.
        self.assertEqual(self.runs[4][0]["items"], {"석탄": 40, "부싯돌": 10, "현무암조각": 30})

    def test_a_floor_row_gives_limit_times_ratios_hits_and_materials(self):
        self.assertEqual(self.rows["1"][:10], ["1", "120", "2/2", "0", "55", "59", "2.03", "1.16", "2", "15"])
        self.assertEqual(self.rows["1"][11], "석탄 50.0, 현무암조각 30.0, 부싯돌 15.0")

    def test_a_game_over_counts_as_a_death_and_its_time_stays_out_of_the_clears(self):
        self.assertEqual(self.rows["2"][2:5], ["1/2", "1", "70"])

    def test_chaser_and_laser_columns(self):
        self.assertEqual(self.rows["4"][10], "rises 11 s; reaches bot 0/2, person 1/2 (median 122 s)")
        self.assertEqual(self.rows["12"][10], "laser fired 1/1 (due 19 s); shots 17, at 1.75x 32")
        self.assertEqual(self.rows["1"][10], "-")

    def test_first_pass_buys_whenever_it_can_in_the_bots_order(self):
        costs, _ = balance.load_costs(ROOT)
        after = balance.first_pass(self.runs[3], costs)
        self.assertEqual(after[1], {"DiggingForce": 0, "Attack": 0, "Speed": 0, "Luck": 0})
        self.assertEqual(after[2], {"DiggingForce": 1, "Attack": 0, "Speed": 0, "Luck": 0})
        self.assertEqual(after[4], {"DiggingForce": 1, "Attack": 1, "Speed": 0, "Luck": 0})
        self.assertIn("| 4 | 1 | 0.5/0.5/0/0 | 1/2 |", self.text)

    def test_first_pass_takes_an_upgrades_first_level_before_a_second_digging_level(self):
        costs, _ = balance.load_costs(ROOT)
        run = [{"stage": 1, "character": "Mice", "cleared": True,
                "items": {"석탄": 100, "부싯돌": 40, "현무암조각": 100, "두개골": 20}}]
        self.assertEqual(balance.first_pass(run, costs)[1], {"DiggingForce": 1, "Attack": 1, "Speed": 0, "Luck": 0})

    def test_the_bots_purchases_are_counted_before_each_floor(self):
        self.assertIn("| 2 | 1 | 1 | 1 |", self.text)
        # Seed 4 buys only once back in the lobby after its last floor.
        self.assertEqual(self.runs[4][-1]["boughtAfter"], ["Attack"])
        self.assertIn("| 4 | 0.5 | 0 | 1 |", self.text)
        self.assertIn("| (after the last) | 1 | 1 | 1 |", self.text)

    def test_blows_per_level_name_the_levels_that_change_nothing(self):
        chapters = {1: {"floors": [1], "ground": {"g": 2.5}, "obstacles": {"o": 4.0}, "creatures": {"c": 21.0}}}
        lines = balance.blows_table(chapters, {"DiggingForce": 1.5, "Attack": 11.0}, 10.0)
        self.assertIn("| 0 | 1 | 3/4 | 10 | 3 |", lines)
        self.assertIn("| 1 | 2.5 | 1/2 | 21 | 1 |", lines)
        self.assertIn("digging-force levels that shorten some chapter's blows: 1, 2; none for 3, 4, 5, 6, 7, 8, 9, 10", lines)
        self.assertIn("attack levels that shorten some chapter's blows: 1; none for 2, 3, 4, 5, 6, 7, 8, 9, 10", lines)


if __name__ == "__main__":
    unittest.main()
