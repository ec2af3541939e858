#!/usr/bin/env python3
"""Expected answers of the content test in each encoding and form, computed
independently of the engine with Python's own codecs and re module, for the
table in content_modes_test.cpp. Run it and paste its output there."""

import re

GERMAN = "Ärger über die Größe\nZweite Zeile: Straße 2026\n"
GREEK = "ΣΟΦΊΑ και λόγος\nτέλος\n"
JAPANESE = "日本語の検索テスト\n請求書　2026\n"
MIXED = "Invoice Wörld\nrechnung 2026\n"

FILES = {
    "de-utf8.txt": GERMAN.encode("utf-8"),
    "de-latin1.txt": GERMAN.encode("latin-1"),
    "el-utf8.txt": GREEK.encode("utf-8"),
    "ja-utf8.txt": JAPANESE.encode("utf-8"),
    "ja-utf16le-bom.txt": b"\xff\xfe" + JAPANESE.encode("utf-16-le"),
    "el-utf16be-bom.txt": b"\xfe\xff" + GREEK.encode("utf-16-be"),
    "mixed-utf16le.txt": MIXED.encode("utf-16-le"),
    "mixed-utf16be.txt": MIXED.encode("utf-16-be"),
    "invalid.bin": b"abc\xff\xfe invoice\x00\x01ok \xc3(\n2026 \xe9t\xe9\n",
    "nul.bin": b"\x00\x00needle\x00in\x01binary\n",
}

# (text, encoding, form, match case)
CASES = [
    ("größe", "latin-1", "text", False),
    ("GRÖSSE", "utf-8", "text", False),
    ("ÄRGER", "utf-8", "text", False),
    ("ÄRGER", "latin-1", "text", False),
    ("ärger", "any", "text", False),
    ("Ärger", "any", "text", True),
    ("σοφία", "utf-8", "text", False),
    ("σοφία", "any", "text", False),
    ("検索", "utf-8", "text", False),
    ("検索", "any", "text", False),
    ("invoice", "latin-1", "text", False),
    ("invoice", "any", "text", False),
    ("Wörld", "any", "text", True),
    ("wörld", "any", "text", True),
    ("in.binary", "latin-1", "text", False),
    ("in.binary", "utf-8", "text", False),
    ("rechnung 2026", "any", "text", False),
    ("2026 invoice", "any", "all", False),
    ("2026 invoice", "latin-1", "all", False),
    ("STRASSE 2026", "utf-8", "all", False),
    ("straße 2026", "any", "all", False),
    ("請求書\u30002026", "any", "all", False),
    ("τέλος σοφία", "utf-8", "all", False),
    ("needle binary", "any", "all", True),
    (r"gr(ö|o)(ß|ss)e", "utf-8", "regex", False),
    (r"gr(ö|o)(ß|ss)e", "latin-1", "regex", False),
    (r"gr(ö|o)(ß|ss)e", "any", "regex", False),
    (r"^Zweite", "any", "regex", True),
    (r"^zweite", "any", "regex", True),
    (r"\d{4}$", "any", "regex", False),
    (r"die.*Straße", "any", "regex", False),
    (r"σοφ.α", "any", "regex", False),
    (r"検.+テ", "any", "regex", False),
    (r"^2026 .t.$", "any", "regex", False),
    (r"[a-z]+ \d+", "latin-1", "regex", True),
]


def fold_ascii(s):
    return "".join(chr(ord(c) + 32) if "A" <= c <= "Z" else c for c in s)


def latin1_finds(data, word, case):
    if any(ord(c) > 255 for c in word) or any(ord(c) < 32 for c in word):
        return False
    read = "".join("." if b < 32 else chr(b) for b in data)
    if not case:
        read, word = fold_ascii(read), fold_ascii(word)
    return word in read


def utf8_text_finds(text, word, case):
    return re.search(re.escape(word), text, 0 if case else re.IGNORECASE) is not None


def utf16(data):
    if data[:2] == b"\xff\xfe":
        return data[2:].decode("utf-16-le", "replace"), True
    if data[:2] == b"\xfe\xff":
        return data[2:].decode("utf-16-be", "replace"), True
    if len(data) >= 2 and all(b == 0 for b in data[1::2]):
        return data.decode("utf-16-le", "replace"), False
    if len(data) >= 2 and all(b == 0 for b in data[0::2]):
        return data.decode("utf-16-be", "replace"), False
    return None, False


def word_found(data, word, encoding, case):
    as_utf8 = data.decode("utf-8", "surrogateescape")
    if encoding == "latin-1":
        return latin1_finds(data, word, case)
    if encoding == "utf-8":
        return utf8_text_finds(as_utf8, word, case)
    text16, marked = utf16(data)
    if marked:
        return utf8_text_finds(text16, word, case)
    return (latin1_finds(data, word, case) or utf8_text_finds(as_utf8, word, case)
            or (text16 is not None and utf8_text_finds(text16, word, case)))


def lines_match(text, pattern, case):
    flags = 0 if case else re.IGNORECASE
    return any(re.search(pattern, line, flags) for line in text.split("\n"))


def regex_found(data, pattern, encoding, case):
    if encoding == "latin-1":
        return lines_match(data.decode("latin-1"), pattern, case)
    if encoding == "utf-8":
        return lines_match(data.decode("utf-8", "surrogateescape"), pattern, case)
    text16, marked = utf16(data)
    if marked:
        return lines_match(text16, pattern, case)
    texts = [data.decode("utf-8", "surrogateescape")]
    try:
        data.decode("utf-8")
    except UnicodeDecodeError:
        texts.append(data.decode("latin-1"))
    if text16 is not None:
        texts.append(text16)
    return any(lines_match(t, pattern, case) for t in texts)


def found(data, text, encoding, form, case):
    if form == "regex":
        return regex_found(data, text, encoding, case)
    words = re.split("[ \t\u3000]+", text) if form == "all" else [text]
    words = [w for w in words if w]
    return bool(words) and all(word_found(data, w, encoding, case) for w in words)


def c_string(s):
    out = ""
    for c in s:
        if c in '"\\':
            out += "\\" + c
        elif ord(c) < 32 or c == "\u3000":
            out += "\\u%04x" % ord(c)
        else:
            out += c
    return '"' + out + '"'


ENC = {"latin-1": "Latin1", "utf-8": "Utf8", "any": "Any"}
FORM = {"text": "Text", "all": "AllWords", "regex": "RegularExpression"}
if __name__ == "__main__":
    names = list(FILES)
    for name, data in FILES.items():
        print("// %s: %s" % (name, data.hex()))
    for text, encoding, form, case in CASES:
        hits = [n for n in names if found(FILES[n], text, encoding, form, case)]
        print("    {%s, %s, %s, %s, \"%s\"}," % (c_string(text), ENC[encoding], FORM[form],
                                                 "true" if case else "false", " ".join(hits)))
