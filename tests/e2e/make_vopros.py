#!/usr/bin/python3
"""Writes tests/e2e/vopros: the question file the end-to-end test starts the
program with. 26 records of 6 items (question, four answers, number of the
right answer), Windows-1251, CRLF line ends, as the program's users keep it.

Run it again after editing the records; the output is committed."""

import os

RECORDS = [
    ("Как по-английски «яблоко»?", "apple", "orange", "pear", "plum", 1),
    ("Как по-английски «собака»?", "cat", "dog", "cow", "horse", 2),
    ("Как по-английски «книга»?", "pen", "desk", "book", "bag", 3),
    ("Как по-английски «окно»?", "door", "wall", "floor", "window", 4),
    ("Переведите слово «house»", "дом", "сад", "лес", "мост", 1),
    ("Переведите слово «river»", "озеро", "река", "море", "поле", 2),
    ("Переведите слово «teacher»", "ученик", "врач", "учитель", "повар", 3),
    ("Переведите слово «yellow»", "синий", "зелёный", "красный", "жёлтый", 4),
    ("Как по-английски «зима»?", "winter", "summer", "spring", "autumn", 1),
    ("Как по-английски «птица»?", "fish", "bird", "frog", "mouse", 2),
    ("Как по-английски «хлеб»?", "milk", "butter", "bread", "cheese", 3),
    ("Как по-английски «брат»?", "sister", "father", "mother", "brother", 4),
    ("Переведите слово «morning»", "утро", "вечер", "ночь", "полдень", 1),
    ("Переведите слово «chair»", "стол", "стул", "шкаф", "диван", 2),
    ("Переведите слово «small»", "большой", "длинный", "маленький", "узкий", 3),
    ("Переведите слово «Thursday»", "вторник", "среда", "пятница", "четверг", 4),
    ("Как по-английски «читать»?", "read", "write", "sing", "draw", 1),
    ("Как по-английски «школа»?", "street", "school", "shop", "park", 2),
    ("Как по-английски «солнце»?", "moon", "star", "sun", "sky", 3),
    ("Как по-английски «снег»?", "rain", "wind", "cloud", "snow", 4),
    ("Переведите слово «happy»", "счастливый", "грустный", "сердитый", "усталый", 1),
    ("Переведите слово «city»", "деревня", "город", "страна", "улица", 2),
    ("Переведите слово «green»", "белый", "чёрный", "зелёный", "серый", 3),
    ("Переведите слово «write»", "читать", "считать", "рисовать", "писать", 4),
    ("Как по-английски «друг», «подруга»?", "friend", "enemy", "neighbour", "guest", 1),
    # The 26th record is read but never asked.
    ("Запасной вопрос", "one", "two", "three", "four", 1),
]


def main():
    assert len(RECORDS) == 26
    lines = []
    for question, *answers, right in RECORDS:
        items = [question, *answers]
        lines.append(",".join('"%s"' % item for item in items) + ",%d" % right)
    data = ("\r\n".join(lines) + "\r\n").encode("cp1251")
    out = os.path.join(os.path.dirname(os.path.abspath(__file__)), "vopros")
    with open(out, "wb") as f:
        f.write(data)


if __name__ == "__main__":
    main()
