#!/usr/bin/env python3
"""Writes the story's assets from tools/story/story_text.py:

  assets/Assets/StoryAssets.json          every character's scenes
  assets/Assets/EndingCardAssets.json     the 21 ending card pairs (card 0 and five per character)
  assets/Assets/PieceOfStoryAssets.json   the story pieces found in time capsules
  assets/templates/UI/story/*.json        the choice, ending card and scenario item pop-ups
  assets/Assets/ItemAssets.json           the scenario items' entries (the rest is left alone)

and points the stage catalogue's scenes at the characters' shared scene names. Run it from the
repository root after changing the text: python3 tools/story/build_story.py
"""
import json
import os
import sys

sys.path.insert(0, os.path.dirname(__file__))
import story_text as T  # noqa: E402

ROOT = os.path.abspath(os.path.join(os.path.dirname(__file__), "..", ".."))
ORDER = ["Mice", "Laila", "DrillGgabijo", "Ailey"]
VALUE = {"Mice": 1, "Laila": 2, "DrillGgabijo": 3, "Ailey": 4}
LIST_KEY = {"Mice": "stories_Mice", "Laila": "stories_Laila", "DrillGgabijo": "stories_DrillGgabijo", "Ailey": "stories_Eily"}
ITEM_KEY = {item[0]: item[1] for item in T.ITEMS}
CHAPTER_TAG = {1: "Chapter1", 2: "Chapter2", 3: "Chapter3", 4: "Chapter4"}
EFFECT = {None: 0, "shake": 1, "auto": 2}
FADE_IN, NONE = 1, 0

INK, CREAM, GOLD, BROWN, DARK = "#2B1D16", "#FFF1CF", "#FFD66B", "#7A4E32", "#3A2418"


def write(relative, data):
    path = os.path.join(ROOT, relative)
    os.makedirs(os.path.dirname(path), exist_ok=True)
    with open(path, "w", encoding="utf-8") as f:
        json.dump(data, f, ensure_ascii=False, indent=1)
        f.write("\n")


# ---------------------------------------------------------------- scenes

def sprite_of(who, place):
    if place.startswith("="):
        return place[1:]
    return "story_" + place[1:] if place.startswith("~") else "story_%s_%s" % (place, who)


def pages(who, raw):
    out = []
    for page in raw:
        place, narration = page[0], page[1]
        effect = page[2] if len(page) > 2 else None
        entry = {"sprite": sprite_of(who, place), "effectType": EFFECT[effect]}
        if isinstance(narration, str):
            entry["narration"] = narration
        else:
            # Lines told always, and lines that recall one option of a chapter's choice.
            lines = []
            for part in narration:
                if isinstance(part, str):
                    lines.append({"text": part})
                else:
                    _, chapter, first, second = part
                    lines.append({"text": first, "chapter": chapter, "selected": 1})
                    lines.append({"text": second, "chapter": chapter, "selected": 2})
            entry["lines"] = lines
        out.append(entry)
    return out


def scene(who, name, index, raw, show=NONE, pop_up=""):
    return {"name": "%s_%s" % (who, name), "characterType": VALUE[who], "showEffect": show, "hideEffect": NONE,
            "index": index, "pages": pages(who, raw), "popUp": pop_up}


def scenes_of(who):
    c = T.CHARACTERS[who]
    chapter_of_end = {v: k for k, v in T.CHAPTER_END.items()}
    out = [scene(who, "Prologue", 0, c["Prologue"])]
    for i, name in enumerate(T.STAGE_SCENES):
        pop_up = "Choice_%s_%d" % (who, chapter_of_end[name]) if name in chapter_of_end else ""
        show = FADE_IN if name in T.CHAPTER_OPENING else NONE
        out.append(scene(who, name, i + 1, c[name], show=show, pop_up=pop_up))
    index = len(T.STAGE_SCENES) + 1
    for chapter in (1, 2, 3):
        for option in (1, 2):
            item = c["items"].get((chapter, option))
            pop_up = "ItemEarnedPopUp_" + ITEM_KEY[item] if item else ""
            name = "Chapter%d_Choice%d" % (chapter, option)
            out.append(scene(who, name, index, c[name], pop_up=pop_up))
            index += 1
    for option in (1, 2):
        out.append(scene(who, "Ending_%d" % option, index, c["Ending_%d" % option], show=FADE_IN, pop_up="EndingCardEarnedPopUp"))
        index += 1
    if who == "Mice":
        # The scene that closes the whole story, once all twenty cards are in; it shows card 0.
        closing = scene(who, "Closing", index, T.CLOSING, show=FADE_IN, pop_up="EndingCardZeroPopUp")
        closing["name"] = CLOSING_SCENE
        out.append(closing)
    return out


CLOSING_SCENE = "Closing"


# ---------------------------------------------------------------- pop-up templates

def rect(**kw):
    r = {"type": "RectTransform"}
    r.update(kw)
    return r


def text(value, size, color=CREAM, bold=False, align="MiddleCenter", outline=0):
    t = {"type": "Text", "text": value, "fontSize": size, "alignment": align, "color": color, "bold": bold}
    if outline:
        t.update({"outlineWidth": outline, "outlineColor": INK})
    return t


def fill():
    return rect(anchorMin=[0, 0], anchorMax=[1, 1], sizeDelta=[0, 0])


def button(name, label, y, width, calls, extra_components=(), height=160, size=50):
    return {"name": name,
            "components": [rect(anchor=[0.5, 0], pivot=[0.5, 0], anchoredPosition=[0, y], sizeDelta=[width, height]),
                           {"type": "Image", "sprite": "ui_button_normal", "imageType": "Sliced", "borderScale": 5},
                           {"type": "Button", "transition": "SpriteSwap", "pressedSprite": "ui_button_pressed",
                            "disabledSprite": "ui_button_disabled", "pressedScale": 0.96, "onClick": calls}]
            + list(extra_components),
            "children": [{"name": "Label", "components": [rect(anchorMin=[0, 0], anchorMax=[1, 1], sizeDelta=[-40, 0]),
                                                          text(label, size, "#3A2418", bold=True)]}]}


def frame(children, height):
    return {"name": "Panel",
            "components": [rect(sizeDelta=[960, height]), {"type": "Image", "sprite": "ui_popup_frame", "imageType": "Sliced", "borderScale": 6}],
            "children": children}


def header(value, y=-50, size=64, color=GOLD):
    return {"name": "Header", "components": [rect(anchor=[0.5, 1], pivot=[0.5, 1], anchoredPosition=[0, y], sizeDelta=[880, 100]),
                                             text(value, size, color, bold=True, outline=5)]}


def dim():
    return {"name": "Dim", "components": [fill(), {"type": "Image", "color": "#000000A0"}]}


def choice_template(who, chapter):
    question, first, second = T.CHARACTERS[who]["choices"][chapter]
    if chapter == 4:
        follow = ["%s_Ending_1" % who, "%s_Ending_2" % who]
    else:
        follow = ["%s_Chapter%d_Choice1" % (who, chapter), "%s_Chapter%d_Choice2" % (who, chapter)]

    def option(n, label):
        path = "Panel/Option%d" % n
        return button("Option%d" % n, label, 330 - (n - 1) * 210, 860,
                      [{"target": {"ref": path}, "method": "WriteSelectionHistory"},
                       {"target": {"ref": path}, "method": "OnClick"}],
                      [{"type": "SelectionHistoryWritter", "_chapter": chapter, "_selection1": n == 1, "_selection2": n == 2},
                       {"type": "SelectButtonOnStoryPlay", "storyWantsToPlay": follow[n - 1]}], height=170, size=46)

    return {"components": [fill()],
            "children": [dim(), frame([header("선택"),
                                      {"name": "Question", "components": [rect(anchor=[0.5, 1], pivot=[0.5, 1], anchoredPosition=[0, -170], sizeDelta=[860, 180]),
                                                                          text(question, 56, DARK, bold=True)]},
                                      option(1, first), option(2, second)], 880)]}


def close_button(y=70):
    return button("OkButton", "확인", y, 420, [{"target": {"ref": "Panel/OkButton"}, "method": "OnClick"}],
                  [{"type": "SelectButtonOnStoryPlay"}])


def ending_card_template(card_zero=False):
    earner = {"type": "EndingCardEarnedPopUpOnStory"}
    if card_zero:
        earner.update({"endingCardToEarn": 0, "earnedByChoices": False})
    else:
        earner["closingStory"] = CLOSING_SCENE
    epilogue = text("", 40, DARK, align="UpperCenter")
    epilogue["lineSpacing"] = 1.15
    return {"components": [fill(), earner],
            "children": [dim(), frame([
                header("마지막 엔딩 카드!" if card_zero else "엔딩 카드 획득!"),
                {"name": "Icon", "components": [rect(anchor=[0.5, 1], pivot=[0.5, 1], anchoredPosition=[0, -170], sizeDelta=[330, 440]),
                                                {"type": "Image", "sprite": "card_locked", "preserveAspect": True}]},
                {"name": "Index", "components": [rect(anchor=[0.5, 1], pivot=[0.5, 1], anchoredPosition=[0, -620], sizeDelta=[860, 64]),
                                                 text("", 44, BROWN, bold=True)]},
                {"name": "Title", "components": [rect(anchor=[0.5, 1], pivot=[0.5, 1], anchoredPosition=[0, -680], sizeDelta=[860, 100]),
                                                 text("", 62, DARK, bold=True)]},
                {"name": "Epilogue", "components": [rect(anchor=[0.5, 1], pivot=[0.5, 1], anchoredPosition=[0, -790], sizeDelta=[840, 330]),
                                                    epilogue]},
                close_button()], 1400)]}


def item_template(item):
    return {"components": [fill(), {"type": "ItemEarnedPopUpOnStoryPlay", "itemToEarn": item}],
            "children": [dim(), frame([
                header("시나리오 아이템 획득!", size=58),
                {"name": "Icon", "components": [rect(anchor=[0.5, 1], pivot=[0.5, 1], anchoredPosition=[0, -170], sizeDelta=[240, 240]),
                                                {"type": "Image", "sprite": "missing", "preserveAspect": True}]},
                {"name": "Name", "components": [rect(anchor=[0.5, 1], pivot=[0.5, 1], anchoredPosition=[0, -430], sizeDelta=[860, 90]),
                                                text("", 60, DARK, bold=True)]},
                {"name": "Description", "components": [rect(anchor=[0.5, 1], pivot=[0.5, 1], anchoredPosition=[0, -530], sizeDelta=[820, 200]),
                                                       text("", 44, DARK, align="UpperCenter")]},
                close_button()], 980)]}


# ---------------------------------------------------------------- cards and pieces

def cards():
    title0, epilogue0 = T.CARD_ZERO
    pairs = [{"activated": {"name": "EndingCard_00", "index": 0, "title": title0, "icon": "card_zero", "epilogue": epilogue0},
              "deactivated": {"name": "EndingCard_00_Locked", "index": 0, "title": "???", "icon": "card_locked",
                              "epilogue": T.CARD_ZERO_LOCKED}}]
    for who in ORDER:
        for k, (title, epilogue) in enumerate(T.CHARACTERS[who]["cards"]):
            n = 5 * VALUE[who] + k - 4
            hint = "%s의 여행 끝에서 만날 수 있어요." % T.SHOWN_NAME[who]
            pairs.append({"activated": {"name": "EndingCard_%02d" % n, "index": n, "title": title, "icon": "card_%s_%d" % (who, k + 1),
                                        "epilogue": epilogue},
                          "deactivated": {"name": "EndingCard_%02d_Locked" % n, "index": n, "title": "???", "icon": "card_locked",
                                          "epilogue": hint}})
    return {"endingCardPairs": pairs}


def scenario_items():
    """The item catalogue with every scenario item's entry written from ITEMS, in place when the
    catalogue has it already, appended otherwise; nothing else in the file changes."""
    path = os.path.join(ROOT, "assets", "Assets", "ItemAssets.json")
    with open(path, encoding="utf-8") as f:
        catalogue = json.load(f)
    entries = {}
    for name, _key, icon, chapter, against, factor, status, description in T.ITEMS:
        entries[name] = {"itemName": name, "description": description, "icon": icon, "num": 1,
                         "tag": CHAPTER_TAG[chapter], "type": "Special",
                         "scenario": {"against": against, "factor": factor, "status": status}}
    items = catalogue["items"]
    for i, item in enumerate(items):
        if item["itemName"] in entries:
            items[i] = entries.pop(item["itemName"])
    items.extend(entries.values())
    write("assets/Assets/ItemAssets.json", catalogue)


def pieces():
    return {"piecesOfStory": [{"index": i, "date": date, "title": title, "description": body, "icon": "piece_" + kind, "rarity": rarity}
                              for i, (kind, date, title, body, rarity) in enumerate(T.PIECES)]}


def retarget_catalogue():
    path = os.path.join(ROOT, "assets", "Assets", "StageInfoAssets.json")
    with open(path, encoding="utf-8") as f:
        catalogue = json.load(f)
    for entry in catalogue["stageInfos"]:
        for key in ("storyBeforeStage", "storyAfterStage"):
            if entry.get(key, "").startswith("Mice_"):
                entry[key] = entry[key][len("Mice_"):]
        # Every scene the characters tell is named by the stage it belongs to.
        before, after = "Stage%02d_Before" % entry["stage"], "Stage%02d_After" % entry["stage"]
        if before in T.STAGE_SCENES:
            entry["storyBeforeStage"] = before
        if after in T.STAGE_SCENES:
            entry["storyAfterStage"] = after
    write("assets/Assets/StageInfoAssets.json", catalogue)


def main():
    write("assets/Assets/StoryAssets.json", {LIST_KEY[who]: scenes_of(who) for who in ORDER})
    for who in ORDER:
        for chapter in (1, 2, 3, 4):
            write("assets/templates/UI/story/Choice_%s_%d.json" % (who, chapter), choice_template(who, chapter))
    write("assets/templates/UI/story/EndingCardEarnedPopUp.json", ending_card_template())
    write("assets/templates/UI/story/EndingCardZeroPopUp.json", ending_card_template(card_zero=True))
    given = {item for who in ORDER for item in T.CHARACTERS[who]["items"].values()}
    for item, key in ITEM_KEY.items():
        if item in given:
            write("assets/templates/UI/story/ItemEarnedPopUp_%s.json" % key, item_template(item))
    write("assets/Assets/EndingCardAssets.json", cards())
    write("assets/Assets/PieceOfStoryAssets.json", pieces())
    scenario_items()
    retarget_catalogue()


if __name__ == "__main__":
    main()
