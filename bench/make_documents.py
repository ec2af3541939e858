#!/usr/bin/env python3
"""Makes the corpus of documents and archives that bench/run --documents
searches, when it is missing.

  make_documents.py PATH [MEGABYTES]

PATH/corpus holds at least 2,000 documents, MEGABYTES (default 300) or more
in all, cut from the text of bench/make_data.py's corpus:

  pdf/      PDF written by groff -Tpdf, A4 pages of justified text
  office/   .docx, .odt and .epub written by pandoc; .xlsx, .pptx, .ods and
            .odp written here with zipfile
  packed/   text compressed with gzip, bzip2, xz and zstd (one in ten named
            .dat, to be told by content), and zip, tar, tar.gz and 7z
            archives of text members, some holding a document or another
            archive (up to three levels of containers)

About one document in 25, and one member in 25, holds the phrase "quixotic
zephyr" in some letter case, sometimes split across runs of formatting
(office files) or inside a compressed PDF stream (PDF members of archives).
PATH/manifest.json lists every placement: the file, where inside it (the
member's path or the page, as sorvane-find --json gives "inside"; null for
the document itself), the phrase as written and whether a reader of the raw
bytes through gzip, bzip2, xz, zstd, zip and tar (not 7z, nor any document's
markup or PDF stream) would see it.

PATH/hostile holds damaged and hostile files, each alone in a folder of its
own so that a search of that folder tells its reason: truncated documents and
archives, random bytes behind a format's magic, bombs of gigabytes of zeros
(zip, gzip, zip of zips, a zip whose entries all name the same data), PDFs
whose page tree loops, expat's entity expansion and deep nesting, and
encrypted PDF, docx, zip and 7z. The manifest gives each one's expected
reason ("searched" for the one a reader must get through unharmed: a PDF
whose resources nest a million arrays deep). PATH/stop/large.pdf: a PDF of about 3,000 pages, read while a search
is stopped.

Made with fixed seeds (the same data every time), on up to 6 processes.
groff, pandoc, zstd, 7zz and qpdf must be installed (bench/run installs them).
"""
import bz2
import gzip
import io
import json
import lzma
import math
import multiprocessing
import os
import random
import shutil
import subprocess
import sys
import tarfile
import tempfile
import zipfile
import zlib

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import make_data  # noqa: E402  (the text of the bench corpus)

# Data made by an older version of this script is made again.
VERSION = 3
PHRASES = ["quixotic zephyr", "Quixotic Zephyr", "QUIXOTIC ZEPHYR"]
PLACE_RATE = 0.04
LINES_PER_PAGE = 80
POOL = None  # the text, made once in each process


def pool():
    global POOL
    if POOL is None:
        POOL = make_data.text_pool(random.Random(2))
    return POOL


def text_lines(rng, length):
    """Whole lines of the pool, about `length` bytes, as a list of str."""
    data = pool()
    length = max(200, min(length, len(data) // 2))
    start = data.index(b"\n", rng.randrange(0, len(data) - length - 1)) + 1
    end = data.find(b"\n", start + length)
    if end < 0:
        end = len(data)
    return data[start:end].decode("ascii").split("\n")


def place_phrase(rng, lines, phrase):
    """Puts `phrase` inside a line picked at random; returns the line's index."""
    at = rng.randrange(len(lines))
    words = lines[at].split(" ")
    cut = rng.randrange(len(words) + 1)
    lines[at] = " ".join(words[:cut] + [phrase] + words[cut:])
    return at


def lognormal(rng, median, sigma, cap):
    return min(int(rng.lognormvariate(math.log(median), sigma)), cap)


def maybe_phrase(rng):
    return rng.choice(PHRASES) if rng.random() < PLACE_RATE else None


# ---- writers -------------------------------------------------------------

def zip_bytes(members, compression=zipfile.ZIP_DEFLATED):
    data = io.BytesIO()
    with zipfile.ZipFile(data, "w", compression) as z:
        for name, body, *how in members:
            z.writestr(name, body, how[0] if how else compression)
    return data.getvalue()


def tar_bytes(members, mode="w"):
    data = io.BytesIO()
    with tarfile.open(fileobj=data, mode=mode, format=tarfile.GNU_FORMAT) as t:
        for name, body in members:
            info = tarfile.TarInfo(name)
            info.size = len(body)
            info.mtime = 1700000000
            t.addfile(info, io.BytesIO(body))
    return data.getvalue()


def zstd_bytes(data):
    return subprocess.run(["zstd", "-q", "-3", "-c"], input=data, stdout=subprocess.PIPE,
                          check=True).stdout


def seven_zip_bytes(members, password=None, hide_names=False):
    with tempfile.TemporaryDirectory() as folder:
        names = []
        for name, body in members:
            path = os.path.join(folder, "in", name)
            os.makedirs(os.path.dirname(path), exist_ok=True)
            with open(path, "wb") as f:
                f.write(body)
            names.append(name)
        command = ["7zz", "a", "-t7z", "-mx=3", "-bso0", "-bsp0", os.path.join(folder, "out.7z")]
        if password:
            command.append("-p" + password)
        if hide_names:
            command.append("-mhe=on")
        subprocess.run(command + names, cwd=os.path.join(folder, "in"), check=True)
        with open(os.path.join(folder, "out.7z"), "rb") as f:
            return f.read()


def groff_pdf(lines):
    """A PDF of A4 pages of `lines` filled and justified as printed pages
    are, with words hyphenated, LINES_PER_PAGE input lines to a page (about
    60 of its 70 lines). The phrase is kept on one line and whole."""
    source = [".pl 29.7c"]  # A4
    for index, line in enumerate(lines):
        if index and index % LINES_PER_PAGE == 0:
            source.append(".bp")
        for phrase in PHRASES:
            first, second = phrase.split(" ")
            line = line.replace(phrase, "\\%%%s\\~\\%%%s" % (first, second))
        source.append(line)
    return subprocess.run(["groff", "-Tpdf", "-P-pa4"], input="\n".join(source).encode() + b"\n",
                          stdout=subprocess.PIPE, check=True).stdout


def flate_pdf(pages):
    """A small PDF with one compressed content stream a page, offsets counted."""
    objects = ["<</Type/Catalog/Pages 2 0 R>>"]
    kids = " ".join("%d 0 R" % (4 + 2 * i) for i in range(len(pages)))
    objects.append("<</Type/Pages/Kids[%s]/Count %d>>" % (kids, len(pages)))
    objects.append("<</Type/Font/Subtype/Type1/BaseFont/Helvetica>>")
    streams = {}
    for i, lines in enumerate(pages):
        objects.append("<</Type/Page/Parent 2 0 R/MediaBox[0 0 612 792]"
                       "/Resources<</Font<</F1 3 0 R>>>>/Contents %d 0 R>>" % (5 + 2 * i))
        ops = ["BT /F1 10 Tf 12 TL 36 756 Td"] + ["(%s) '" % line for line in lines] + ["ET"]
        stream = zlib.compress("\n".join(ops).encode())
        streams[len(objects)] = stream
        objects.append("<</Length %d/Filter/FlateDecode>>" % len(stream))
    body = b"%PDF-1.4\n"
    offsets = []
    for number, obj in enumerate(objects):
        offsets.append(len(body))
        body += b"%d 0 obj" % (number + 1) + obj.encode()
        if number in streams:
            body += b"stream\n" + streams[number] + b"\nendstream"
        body += b"endobj\n"
    xref = len(body)
    body += b"xref\n0 %d\n0000000000 65535 f \n" % (len(objects) + 1)
    for offset in offsets:
        body += b"%010d 00000 n \n" % offset
    body += b"trailer<</Size %d/Root 1 0 R>>\nstartxref\n%d\n%%%%EOF\n" % (len(objects) + 1, xref)
    return body


def pandoc(lines, to, split):
    """Markdown paragraphs of `lines` written by pandoc as `to`. `split`: the
    phrase's words are set in italic and bold, so that the document keeps
    them in separate runs of formatting."""
    paragraphs = []
    for start in range(0, len(lines), 8):
        paragraphs.append(" ".join(lines[start:start + 8]))
    text = "\n\n".join(paragraphs)
    if split:
        for phrase in PHRASES:
            first, second = phrase.split(" ")
            text = text.replace(phrase, "%s*%s* **%s**" % (first[:3], first[3:], second))
    command = ["pandoc", "-f", "markdown", "-t", to, "-o", "-",
               "--metadata", "title=Report"]
    return subprocess.run(command, input=text.encode(), stdout=subprocess.PIPE,
                          check=True).stdout


OOXML_TYPES = ('<?xml version="1.0" encoding="UTF-8"?><Types xmlns="http://schemas.'
               'openxmlformats.org/package/2006/content-types"/>')
ODF = ('xmlns:office="urn:oasis:names:tc:opendocument:xmlns:office:1.0" '
       'xmlns:text="urn:oasis:names:tc:opendocument:xmlns:text:1.0" '
       'xmlns:table="urn:oasis:names:tc:opendocument:xmlns:table:1.0" '
       'xmlns:draw="urn:oasis:names:tc:opendocument:xmlns:drawing:1.0"')


def xlsx(lines):
    strings = "".join("<si><t>%s</t></si>" % line for line in lines)
    rows = "".join('<row r="%d"><c r="A%d" t="s"><v>%d</v></c></row>' % (i + 1, i + 1, i)
                   for i in range(len(lines)))
    return zip_bytes([
        ("[Content_Types].xml", OOXML_TYPES),
        ("xl/workbook.xml", '<workbook xmlns="http://schemas.openxmlformats.org/'
         'spreadsheetml/2006/main"><sheets><sheet name="One" sheetId="1"/></sheets></workbook>'),
        ("xl/sharedStrings.xml", '<sst xmlns="http://schemas.openxmlformats.org/spreadsheetml/'
         '2006/main" count="%d">%s</sst>' % (len(lines), strings)),
        ("xl/worksheets/sheet1.xml", '<worksheet xmlns="http://schemas.openxmlformats.org/'
         'spreadsheetml/2006/main"><sheetData>%s</sheetData></worksheet>' % rows),
    ])


def pptx(lines):
    members = [("[Content_Types].xml", OOXML_TYPES)]
    for slide, start in enumerate(range(0, len(lines), 20)):
        paragraphs = "".join("<a:p><a:r><a:t>%s</a:t></a:r></a:p>" % line
                             for line in lines[start:start + 20])
        members.append(("ppt/slides/slide%d.xml" % (slide + 1),
                        '<p:sld xmlns:p="http://schemas.openxmlformats.org/presentationml/2006/'
                        'main" xmlns:a="http://schemas.openxmlformats.org/drawingml/2006/main">'
                        '<p:cSld><p:spTree><p:sp><p:txBody>%s</p:txBody></p:sp></p:spTree>'
                        '</p:cSld></p:sld>' % paragraphs))
    return zip_bytes(members)


def opendocument(mimetype, body):
    data = io.BytesIO()
    with zipfile.ZipFile(data, "w") as z:
        z.writestr(zipfile.ZipInfo("mimetype"), mimetype)  # first and stored
        z.writestr("content.xml", '<?xml version="1.0" encoding="UTF-8"?>'
                   '<office:document-content %s><office:body>%s</office:body>'
                   '</office:document-content>' % (ODF, body), zipfile.ZIP_DEFLATED)
        z.writestr("META-INF/manifest.xml", "<manifest/>", zipfile.ZIP_DEFLATED)
    return data.getvalue()


def ods(lines):
    rows = "".join("<table:table-row><table:table-cell><text:p>%s</text:p></table:table-cell>"
                   "</table:table-row>" % line for line in lines)
    return opendocument("application/vnd.oasis.opendocument.spreadsheet",
                        '<office:spreadsheet><table:table table:name="One">%s</table:table>'
                        '</office:spreadsheet>' % rows)


def odp(lines):
    pages = []
    for page, start in enumerate(range(0, len(lines), 20)):
        paragraphs = "".join("<text:p>%s</text:p>" % line for line in lines[start:start + 20])
        pages.append('<draw:page draw:name="p%d"><draw:frame><draw:text-box>%s'
                     '</draw:text-box></draw:frame></draw:page>' % (page + 1, paragraphs))
    return opendocument("application/vnd.oasis.opendocument.presentation",
                        "<office:presentation>%s</office:presentation>" % "".join(pages))


def split_docx(lines):
    """A small .docx whose phrase, if any, lies across three runs."""
    W = 'xmlns:w="http://schemas.openxmlformats.org/wordprocessingml/2006/main"'
    paragraphs = []
    for line in lines:
        runs = "<w:r><w:t xml:space=\"preserve\">%s</w:t></w:r>" % line
        for phrase in PHRASES:
            if phrase in line:
                before, after = line.split(phrase, 1)
                runs = ('<w:r><w:t xml:space="preserve">%s%s</w:t></w:r>'
                        '<w:r><w:rPr><w:b/></w:rPr><w:t>%s</w:t></w:r>'
                        '<w:r><w:t xml:space="preserve">%s%s</w:t></w:r>'
                        % (before, phrase[:4], phrase[4:9], phrase[9:], after))
        paragraphs.append("<w:p>%s</w:p>" % runs)
    return zip_bytes([
        ("[Content_Types].xml", OOXML_TYPES),
        ("word/document.xml", '<?xml version="1.0" encoding="UTF-8"?><w:document %s><w:body>'
         '%s</w:body></w:document>' % (W, "".join(paragraphs))),
    ])


# ---- the corpus' documents -------------------------------------------------

def page_of(line):
    return "page %d" % (line // LINES_PER_PAGE + 1)


def make_pdf(rng):
    lines = text_lines(rng, lognormal(rng, 24000, 1.0, 600000))
    placements = []
    phrase = maybe_phrase(rng)
    if phrase:
        at = place_phrase(rng, lines, phrase)
        placements.append({"inside": page_of(at), "phrase": phrase, "raw": False})
    return groff_pdf(lines), placements


def make_office(rng, kind):
    lines = text_lines(rng, lognormal(rng, 30000, 1.0, 800000))
    placements = []
    phrase = maybe_phrase(rng)
    split = False
    if phrase:
        place_phrase(rng, lines, phrase)
        split = rng.random() < 0.5 and kind in ("docx", "odt", "epub")
        placements.append({"inside": None, "phrase": phrase, "raw": False, "split": split})
    if kind in ("docx", "odt", "epub"):
        return pandoc(lines, kind, split), placements
    return {"xlsx": xlsx, "pptx": pptx, "ods": ods, "odp": odp}[kind](lines), placements


COMPRESS = {"gz": lambda d: gzip.compress(d, 6, mtime=0), "bz2": lambda d: bz2.compress(d, 6),
            "xz": lambda d: lzma.compress(d, preset=3), "zst": zstd_bytes}


def make_compressed(rng, kind, suffix):
    lines = text_lines(rng, lognormal(rng, 250000, 0.9, 4000000))
    placements = []
    phrase = maybe_phrase(rng)
    if phrase:
        place_phrase(rng, lines, phrase)
        # Without its suffix, only a gzip file is read by a tool that tells
        # the others by their names.
        placements.append({"inside": None, "phrase": phrase,
                           "raw": suffix != ".dat" or kind == "gz"})
    return COMPRESS[kind]("\n".join(lines).encode()), placements


def text_member(rng, median):
    lines = text_lines(rng, lognormal(rng, median, 1.0, 3000000))
    phrase = maybe_phrase(rng)
    if phrase:
        place_phrase(rng, lines, phrase)
    return "\n".join(lines).encode(), phrase


def members_of(rng, kind, depth, prefix):
    """The members of an archive of `kind` at container `depth` (1 at the
    top), with the placements they hold, paths joined to `prefix`."""
    members, placements = [], []
    folder = rng.choice(["", "notes/", "logs/2026/", "data/"])
    for index in range(rng.randint(3, 12)):
        name = "%s%s%02d.txt" % (folder, make_data.word(rng), index)
        body, phrase = text_member(rng, 60000)
        members.append((name, body))
        if phrase:
            placements.append({"inside": prefix + name, "phrase": phrase,
                               "raw": kind != "7z"})
    roll = rng.random()
    if roll < 0.12:  # a document inside: its phrase split or compressed
        lines = text_lines(rng, 8000)
        phrase = rng.choice(PHRASES) if rng.random() < 0.5 else None
        if rng.random() < 0.5:
            name = "attachments/%s.docx" % make_data.word(rng)
            if phrase:
                place_phrase(rng, lines, phrase)
            members.append((name, split_docx(lines)))
            where = prefix + name
        else:
            name = "attachments/%s.pdf" % make_data.word(rng)
            pages = [lines[i:i + 40] for i in range(0, len(lines), 40)]
            if phrase:
                page = rng.randrange(len(pages))
                pages[page].insert(rng.randrange(len(pages[page]) + 1), phrase)
            members.append((name, flate_pdf(pages)))
            where = "%s%s, page %d" % (prefix, name, page + 1) if phrase else None
        if phrase:
            placements.append({"inside": where, "phrase": phrase, "raw": False})
    elif roll < 0.24 and depth < 3:  # an archive inside, and a compressed file in that
        inner_name = "%s.tar.gz" % make_data.word(rng)
        inner, inner_placements = [], []
        for index in range(rng.randint(1, 3)):
            body, phrase = text_member(rng, 30000)
            name = "%s%02d.log.gz" % (make_data.word(rng), index)
            inner.append((name, gzip.compress(body, 6, mtime=0)))
            if phrase:
                inner_placements.append({"inside": "%s%s/%s" % (prefix, inner_name, name),
                                         "phrase": phrase, "raw": kind != "7z"})
        members.append((inner_name, tar_bytes(inner, "w:gz")))
        placements.extend(inner_placements)
    rng.shuffle(members)
    return members, placements


def make_archive(rng, kind):
    members, placements = members_of(rng, kind, 1, "")
    if kind == "zip":
        return zip_bytes([(name, body, zipfile.ZIP_STORED if rng.random() < 0.4
                           else zipfile.ZIP_DEFLATED) for name, body in members]), placements
    if kind == "tar":
        return tar_bytes(members), placements
    if kind == "tar.gz":
        return tar_bytes(members, "w:gz"), placements
    return seven_zip_bytes(members), placements


def make_one(job):
    """Writes one document; returns its relative path, size and placements."""
    index, kind, relative, root = job
    rng = random.Random(1000 + index)
    if kind == "pdf":
        data, placements = make_pdf(rng)
    elif kind in ("docx", "odt", "epub", "xlsx", "pptx", "ods", "odp"):
        data, placements = make_office(rng, kind)
    elif kind in COMPRESS:
        data, placements = make_compressed(rng, kind, os.path.splitext(relative)[1])
    else:
        data, placements = make_archive(rng, kind)
    path = os.path.join(root, relative)
    os.makedirs(os.path.dirname(path), exist_ok=True)
    with open(path, "wb") as f:
        f.write(data)
    return relative, len(data), placements


# How many of each kind, and where. The archives are added to until the
# corpus holds the megabytes asked for.
def corpus_jobs(root, megabytes):
    jobs = []

    def add(kind, relative):
        jobs.append((len(jobs), kind, relative, root))

    for i in range(360):
        add("pdf", "pdf/part%02d/report%04d.pdf" % (i // 100, i))
    for kind in ("docx", "odt", "epub", "xlsx", "pptx", "ods", "odp"):
        for i in range(150):
            add(kind, "office/%s/%s%04d.%s" % (kind, kind, i, kind))
    for kind in COMPRESS:
        for i in range(150):
            suffix = ".dat" if i % 10 == 9 else ".log." + kind
            add(kind, "packed/%s/log%04d%s" % (kind, i, suffix))
    counts = {"zip": 120, "tar": 90, "tar.gz": 120, "7z": 60}
    for kind, count in counts.items():
        for i in range(count):
            add(kind, "packed/%s/bundle%04d.%s" % (kind.replace(".", ""), i, kind))
    return jobs


# ---- the hostile set ----------------------------------------------------------

def zeros_zip(gigabytes, name="zeros"):
    data = io.BytesIO()
    with zipfile.ZipFile(data, "w", zipfile.ZIP_DEFLATED, compresslevel=9) as z:
        with z.open(name, "w", force_zip64=True) as member:
            block = bytes(16 << 20)
            for _ in range(gigabytes * 64):
                member.write(block)
    return data.getvalue()


def zeros_gzip(gigabytes):
    """A log line, then zeros (zeros alone are an empty tar archive, whose
    reading ends at once)."""
    data = io.BytesIO()
    with gzip.GzipFile(fileobj=data, mode="wb", compresslevel=9, mtime=0) as z:
        z.write(b"started\n")
        block = bytes(16 << 20)
        for _ in range(gigabytes * 64):
            z.write(block)
    return data.getvalue()


def overlapping_zip(inner, copies):
    """A zip whose `copies` entries of the central directory all name the
    one stored member at offset 0: each entry unpacks the same data again,
    and the file is, to a reader, many copies of its own content."""
    one = zip_bytes([("m", inner)], zipfile.ZIP_STORED)
    end = one.rindex(b"PK\x05\x06")
    directory_at = int.from_bytes(one[end + 16:end + 20], "little")
    entry = one[directory_at:end]
    assert len(entry) == 46 + 1
    entries = b""
    for i in range(copies):
        name = b"m%05d" % i
        fixed = bytearray(entry[:46])
        fixed[28:30] = len(name).to_bytes(2, "little")
        entries += bytes(fixed) + name
    local_end = directory_at
    tail = (b"PK\x05\x06" + b"\0" * 4 + copies.to_bytes(2, "little") * 2 +
            len(entries).to_bytes(4, "little") + local_end.to_bytes(4, "little") + b"\0\0")
    return one[:local_end] + entries + tail


def looping_pdf(second_loop=False):
    if second_loop:  # two page-tree nodes that name each other
        return (b"%PDF-1.4\n1 0 obj<</Type/Catalog/Pages 2 0 R>>endobj\n"
                b"2 0 obj<</Type/Pages/Kids[3 0 R]/Count 1000000>>endobj\n"
                b"3 0 obj<</Type/Pages/Parent 2 0 R/Kids[2 0 R 3 0 R]/Count 1000000>>endobj\n"
                b"trailer<</Root 1 0 R>>\n%%EOF\n")
    return (b"%PDF-1.4\n1 0 obj<</Type/Catalog/Pages 2 0 R>>endobj\n"
            b"2 0 obj<</Type/Pages/Kids[2 0 R]/Count 1>>endobj\n"
            b"trailer<</Root 1 0 R>>\n%%EOF\n")


def entity_docx():
    """document.xml of a docx that expands entities a billion times."""
    entities = '<!ENTITY a0 "quixotic zephyr quixotic zephyr ">'
    for i in range(1, 10):
        entities += '<!ENTITY a%d "%s">' % (i, ("&a%d;" % (i - 1)) * 10)
    xml = ('<?xml version="1.0"?><!DOCTYPE w:document [%s]><w:document xmlns:w="http://'
           'schemas.openxmlformats.org/wordprocessingml/2006/main"><w:body><w:p><w:r>'
           '<w:t>&a9;</w:t></w:r></w:p></w:body></w:document>' % entities)
    return zip_bytes([("[Content_Types].xml", OOXML_TYPES), ("word/document.xml", xml)])


def deep_docx():
    """document.xml nested three million elements deep."""
    depth = 3000000
    xml = ('<?xml version="1.0"?><w:document xmlns:w="http://schemas.openxmlformats.org/'
           'wordprocessingml/2006/main"><w:body>' + "<w:p>" * depth + "</w:p>" * depth +
           "</w:body></w:document>")
    return zip_bytes([("[Content_Types].xml", OOXML_TYPES), ("word/document.xml", xml)])


def nested_arrays_pdf():
    """A page whose resources hold arrays nested a million deep."""
    deep = "[" * 1000000 + "]" * 1000000
    return ("%%PDF-1.4\n1 0 obj<</Type/Catalog/Pages 2 0 R>>endobj\n"
            "2 0 obj<</Type/Pages/Kids[3 0 R]/Count 1>>endobj\n"
            "3 0 obj<</Type/Page/Parent 2 0 R/MediaBox[0 0 10 10]/Resources %s>>endobj\n"
            "trailer<</Root 1 0 R>>\n%%%%EOF\n" % deep).encode()


def encrypted_zip(members, name):
    with tempfile.TemporaryDirectory() as folder:
        for member, body in members:
            path = os.path.join(folder, "in", member)
            os.makedirs(os.path.dirname(path), exist_ok=True)
            with open(path, "wb") as f:
                f.write(body)
        out = os.path.join(folder, name)
        subprocess.run(["7zz", "a", "-tzip", "-psecret", "-bso0", "-bsp0", out] +
                       [m for m, _ in members], cwd=os.path.join(folder, "in"), check=True)
        with open(out, "rb") as f:
            return f.read()


def encrypted_pdf(plain):
    with tempfile.TemporaryDirectory() as folder:
        source, out = os.path.join(folder, "in.pdf"), os.path.join(folder, "out.pdf")
        with open(source, "wb") as f:
            f.write(plain)
        subprocess.run(["qpdf", "--encrypt", "secret", "owner", "256", "--", source, out],
                       check=True)
        with open(out, "rb") as f:
            return f.read()


def hostile_files():
    """(folder, file name, bytes, the reason it is not searched)."""
    rng = random.Random(7)
    lines = text_lines(rng, 400000)
    lines.insert(10, "quixotic zephyr")
    pdf = groff_pdf(lines)
    docx = pandoc(lines, "docx", False)
    epub = pandoc(lines, "epub", False)
    text = "\n".join(lines).encode()
    archive = zip_bytes([("a.txt", text), ("b.txt", text[::-1])])
    tgz = tar_bytes([("a.txt", text), ("b.txt", text[::-1])], "w:gz")
    seven = seven_zip_bytes([("a.txt", text)])
    noise = random.Random(8).randbytes(300000)
    cut = lambda data: data[:len(data) * 3 // 5]  # noqa: E731
    inner = zeros_zip(1)
    files = [
        ("truncated-pdf", "report.pdf", cut(pdf), "damaged"),
        ("truncated-docx", "letter.docx", cut(docx), "damaged"),
        ("truncated-epub", "book.epub", cut(epub), "damaged"),
        ("truncated-zip", "bundle.zip", cut(archive), "damaged"),
        ("truncated-tgz", "bundle.tar.gz", cut(tgz), "damaged"),
        ("truncated-xz", "log.xz", cut(lzma.compress(text)), "damaged"),
        ("truncated-7z", "bundle.7z", cut(seven), "damaged"),
        ("noise-pdf", "noise.pdf", b"%PDF-1.7\n" + noise, "damaged"),
        # Its random flags say the member is encrypted.
        ("noise-zip", "noise.zip", b"PK\x03\x04" + noise, "encrypted"),
        ("noise-gz", "noise.gz", b"\x1f\x8b\x08\x00" + noise, "damaged"),
        # Read safely: the page is there, without text.
        ("nested-arrays-pdf", "deep.pdf", nested_arrays_pdf(), "searched"),
        ("loop-pdf", "loop.pdf", looping_pdf(), "damaged"),
        ("loop2-pdf", "loop2.pdf", looping_pdf(True), "damaged"),
        ("entities-docx", "laughs.docx", entity_docx(), "damaged"),
        ("deep-docx", "deep.docx", deep_docx(), "damaged"),
        ("bomb-zip", "zeros.zip", zeros_zip(4), "too large"),
        ("bomb-gz", "zeros.gz", zeros_gzip(4), "too large"),
        ("bomb-zip-of-zips", "zips.zip",
         zip_bytes([("z%02d.zip" % i, inner) for i in range(16)], zipfile.ZIP_STORED),
         "too large"),
        ("bomb-overlap-zip", "overlap.zip", overlapping_zip(inner, 4096), "too large"),
        ("encrypted-pdf", "locked.pdf", encrypted_pdf(pdf), "encrypted"),
        ("encrypted-docx", "locked.docx",
         encrypted_zip([("[Content_Types].xml", OOXML_TYPES.encode()),
                        ("word/document.xml", zipfile.ZipFile(io.BytesIO(docx)).read(
                            "word/document.xml"))], "locked.docx"), "encrypted"),
        ("encrypted-zip", "locked.zip", encrypted_zip([("a.txt", text)], "locked.zip"),
         "encrypted"),
        ("encrypted-7z", "locked.7z", seven_zip_bytes([("a.txt", text)], "secret"), "encrypted"),
        ("encrypted-7z-names", "hidden.7z",
         seven_zip_bytes([("a.txt", text)], "secret", hide_names=True), "encrypted"),
    ]
    return files


def make_large_pdf(path):
    rng = random.Random(9)
    lines = []
    while len(lines) < 240000:
        lines.extend(text_lines(rng, 500000))
    with open(path, "wb") as f:
        f.write(groff_pdf(lines[:240000]))


def main():
    path = sys.argv[1].rstrip("/")
    megabytes = int(sys.argv[2]) if len(sys.argv) > 2 else 300
    if os.path.isdir(path):
        try:
            with open(os.path.join(path, "manifest.json")) as f:
                if json.load(f).get("version") == VERSION:
                    return
        except (OSError, ValueError):
            pass
        print("%s was made by an older make_documents.py: made again" % path, flush=True)
        shutil.rmtree(path)
    tmp = path + ".tmp"
    shutil.rmtree(tmp, ignore_errors=True)
    os.makedirs(tmp)
    print("making a corpus of documents of %d MB or more in %s ..." % (megabytes, path),
          flush=True)
    corpus = os.path.join(tmp, "corpus")
    jobs = corpus_jobs(corpus, megabytes)
    manifest = {"documents": {}, "hostile": {}, "version": VERSION}
    total = 0
    with multiprocessing.Pool(min(6, os.cpu_count() or 1)) as workers:
        large = workers.apply_async(make_large_pdf, (os.path.join(tmp, "stop", "large.pdf"),))
        os.makedirs(os.path.join(tmp, "stop"))
        results = workers.map(make_one, jobs, chunksize=4)
        extra = 0
        while sum(size for _, size, _ in results) < megabytes * 1024 * 1024:
            # More tar and zip archives until the size is reached.
            more = []
            for _ in range(24):
                kind = "tar" if extra % 2 == 0 else "zip"
                more.append((len(jobs), kind, "packed/%s/extra%04d.%s" % (kind, extra, kind),
                             corpus))
                jobs.append(more[-1])
                extra += 1
            results += workers.map(make_one, more, chunksize=2)
        for relative, size, placements in results:
            total += size
            manifest["documents"][relative] = placements
        for folder, name, data, reason in hostile_files():
            where = os.path.join(tmp, "hostile", folder)
            os.makedirs(where)
            with open(os.path.join(where, name), "wb") as f:
                f.write(data)
            manifest["hostile"]["%s/%s" % (folder, name)] = reason
        large.get()
    with open(os.path.join(tmp, "manifest.json"), "w") as f:
        json.dump(manifest, f, indent=1, sort_keys=True)
    placed = sum(len(p) for p in manifest["documents"].values())
    print("  %d documents, %d bytes, %d placements; %d hostile files"
          % (len(results), total, placed, len(manifest["hostile"])), flush=True)
    os.rename(tmp, path)


if __name__ == "__main__":
    main()
