#!/usr/bin/python3
"""Write sample/vopros, the question file bundled with the program.

The program reads the first 26 records of six items: the question, four
answers and the number (1 to 4) of the right one. The file is Windows-1251
with CRLF line ends, one record a line; every text item is quoted so that a
comma inside it is safe. A double quote cannot stand inside an item, so the
questions quote words with guillemets.

    /usr/bin/python3 tools/make_sample.py
"""

import os
import random

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
OUT = os.path.join(ROOT, "sample", "vopros")

# (question, right answer, three wrong answers)
QUESTIONS = [
    ("Как по-английски «яблоко»?", "apple", ["pear", "plum", "orange"]),
    ("Как по-английски «кошка»?", "cat", ["dog", "mouse", "cow"]),
    ("Как по-английски «собака»?", "dog", ["fox", "pig", "cat"]),
    ("Как по-английски «красный»?", "red", ["green", "yellow", "blue"]),
    ("Как по-английски «зелёный»?", "green", ["grey", "brown", "black"]),
    ("Как по-английски «книга»?", "book", ["pen", "bag", "desk"]),
    ("Как по-английски «карандаш»?", "pencil", ["ruler", "rubber", "chalk"]),
    ("Как по-английски «мама»?", "mother", ["father", "sister", "aunt"]),
    ("Как по-английски «брат»?", "brother", ["uncle", "son", "cousin"]),
    ("Как по-английски «бабушка»?", "grandmother", ["grandfather", "granddaughter", "aunt"]),
    ("Как переводится слово «teacher»?", "учитель", ["ученик", "врач", "повар"]),
    ("Как переводится слово «window»?", "окно", ["дверь", "стена", "пол"]),
    ("Как переводится слово «bird»?", "птица", ["рыба", "лягушка", "пчела"]),
    ("Как переводится слово «white»?", "белый", ["чёрный", "серый", "розовый"]),
    ("Как переводится слово «school»?", "школа", ["класс", "урок", "доска"]),
    ("Как переводится слово «horse»?", "лошадь", ["корова", "овца", "коза"]),
    ("Как переводится слово «Monday»?", "понедельник", ["вторник", "среда", "воскресенье"]),
    ("Как переводится слово «happy»?", "счастливый", ["грустный", "сердитый", "усталый"]),
    ("Как переводится глагол «to swim»?", "плавать", ["бегать", "прыгать", "летать"]),
    ("Как по-английски «читать»?", "to read", ["to write", "to sing", "to draw"]),
    ("Как по-английски «спать»?", "to sleep", ["to sit", "to stand", "to eat"]),
    ("Как по-английски «большой»?", "big", ["small", "long", "short"]),
    ("Как по-английски «утро»?", "morning", ["evening", "night", "afternoon"]),
    ("Как по-английски «двенадцать»?", "twelve", ["twenty", "two", "eleven"]),
    ("Выберите множественное число слова «child».", "children", ["childs", "childrens", "childes"]),
    ("Как переводится слово «friend»?", "друг", ["враг", "сосед", "гость"]),
]


def quoted(text):
    if '"' in text:
        raise ValueError(f"a double quote cannot stand inside an item: {text}")
    return f'"{text}"'


def main():
    assert len(QUESTIONS) == 26
    rng = random.Random(1251)
    # The right answer stands at each place 1..4 equally often (7, 7, 6, 6).
    places = ([1, 2, 3, 4] * 7)[:26]
    rng.shuffle(places)
    lines = []
    for (question, right, wrong), place in zip(QUESTIONS, places):
        answers = list(wrong)
        rng.shuffle(answers)
        answers.insert(place - 1, right)
        items = [quoted(question)] + [quoted(a) for a in answers] + [str(place)]
        lines.append(",".join(items))
    os.makedirs(os.path.dirname(OUT), exist_ok=True)
    with open(OUT, "wb") as fh:
        fh.write(("\r\n".join(lines) + "\r\n").encode("cp1251"))
    print(f"{os.path.relpath(OUT, ROOT)}: {len(lines)} records, {os.path.getsize(OUT)} bytes")


if __name__ == "__main__":
    main()
