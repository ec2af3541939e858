#!/usr/bin/env python3
"""Writes the documents and archives the document tests search, into the
folder given: each holds a known word in a known place, and a few are
damaged or hostile on purpose."""
import base64
import bz2
import gzip
import io
import lzma
import os
import sys
import tarfile
import zipfile

out = sys.argv[1]
os.makedirs(out, exist_ok=True)


def path(name):
    return os.path.join(out, name)


def zip_bytes(members, compression=zipfile.ZIP_DEFLATED):
    data = io.BytesIO()
    with zipfile.ZipFile(data, "w", compression) as z:
        for name, body in members:
            z.writestr(name, body)
    return data.getvalue()


def tar_bytes(members, mode="w"):
    data = io.BytesIO()
    with tarfile.open(fileobj=data, mode=mode) as t:
        for name, body in members:
            info = tarfile.TarInfo(name)
            info.size = len(body)
            t.addfile(info, io.BytesIO(body))
    return data.getvalue()


def write(name, data):
    with open(path(name), "wb") as f:
        f.write(data)


def stream(data):
    return f"<</Length {len(data)}>>stream\n{data}\nendstream"


def pdf_file(objects, extra_trailer=""):
    """A PDF of the objects given, numbered from 1, the first the catalog;
    offsets counted so that it needs no repair. Its strings are Latin-1."""
    body = b"%PDF-1.4\n"
    offsets = []
    for number, obj in enumerate(objects, 1):
        offsets.append(len(body))
        body += f"{number} 0 obj{obj}endobj\n".encode("latin-1")
    xref = len(body)
    body += f"xref\n0 {len(objects) + 1}\n0000000000 65535 f \n".encode()
    for offset in offsets:
        body += f"{offset:010d} 00000 n \n".encode()
    body += (f"trailer<</Size {len(objects) + 1}/Root 1 0 R{extra_trailer}>>\n"
             f"startxref\n{xref}\n%%EOF\n").encode()
    return body


def pdf(pages, extra_trailer=""):
    """A PDF with one text line a page."""
    objects = ["<</Type/Catalog/Pages 2 0 R>>"]
    kids = " ".join(f"{4 + 2 * i} 0 R" for i in range(len(pages)))
    objects.append(f"<</Type/Pages/Kids[{kids}]/Count {len(pages)}>>")
    objects.append("<</Type/Font/Subtype/Type1/BaseFont/Helvetica>>")
    for i, text in enumerate(pages):
        objects.append(f"<</Type/Page/Parent 2 0 R/MediaBox[0 0 400 100]"
                       f"/Resources<</Font<</F1 3 0 R>>>>/Contents {5 + 2 * i} 0 R>>")
        objects.append(stream(f"BT /F1 12 Tf 10 50 Td ({text}) Tj ET"))
    return pdf_file(objects, extra_trailer)


def pdf_international(latin, cjk):
    """One page: `latin` in WinAnsi, `cjk` through a font of two-byte codes
    whose ToUnicode map gives each code its character (no glyphs needed)."""
    codes = "".join(f"{i + 1:04X}" for i in range(len(cjk)))
    cmap = ("/CIDInit/ProcSet findresource begin 12 dict begin begincmap"
            "/CIDSystemInfo<</Registry(Adobe)/Ordering(UCS)/Supplement 0>>def"
            "/CMapName/Test-UCS def/CMapType 2 def"
            "1 begincodespacerange<0000><FFFF>endcodespacerange"
            f"{len(cjk)} beginbfchar"
            + "".join(f"<{i + 1:04X}><{ord(c):04X}>" for i, c in enumerate(cjk)) +
            "endbfchar endcmap CMapName currentdict/CMap defineresource pop end end")
    return pdf_file([
        "<</Type/Catalog/Pages 2 0 R>>",
        "<</Type/Pages/Kids[3 0 R]/Count 1>>",
        "<</Type/Page/Parent 2 0 R/MediaBox[0 0 400 100]"
        "/Resources<</Font<</F1 4 0 R/F2 5 0 R>>>>/Contents 8 0 R>>",
        "<</Type/Font/Subtype/Type1/BaseFont/Helvetica/Encoding/WinAnsiEncoding>>",
        "<</Type/Font/Subtype/Type0/BaseFont/Test/Encoding/Identity-H"
        "/DescendantFonts[6 0 R]/ToUnicode 7 0 R>>",
        "<</Type/Font/Subtype/CIDFontType2/BaseFont/Test"
        "/CIDSystemInfo<</Registry(Adobe)/Ordering(Identity)/Supplement 0>>"
        "/FontDescriptor 9 0 R>>",
        stream(cmap),
        stream(f"BT /F1 12 Tf 10 60 Td ({latin}) Tj ET BT /F2 12 Tf 10 30 Td <{codes}> Tj ET"),
        "<</Type/FontDescriptor/FontName/Test/Flags 4/FontBBox[0 0 1000 1000]/ItalicAngle 0"
        "/Ascent 1000/Descent 0/CapHeight 1000/StemV 80>>",
    ])


CONTENT_TYPES = ('<?xml version="1.0"?><Types xmlns="http://schemas.openxmlformats.org/'
                 'package/2006/content-types"/>')
W = 'xmlns:w="http://schemas.openxmlformats.org/wordprocessingml/2006/main"'

# Office Open XML: the word split across runs of formatting.
docx = zip_bytes([
    ("[Content_Types].xml", CONTENT_TYPES),
    ("word/document.xml",
     f'<?xml version="1.0"?><w:document {W}><w:body>'
     '<w:p><w:r><w:t>The inv</w:t></w:r><w:r><w:rPr><w:b/></w:rPr><w:t>oice</w:t></w:r>'
     '<w:r><w:t xml:space="preserve"> total</w:t></w:r></w:p>'
     '<w:p><w:r><w:t>second paragraph</w:t></w:r></w:p></w:body></w:document>'),
    ("word/styles.xml", f'<w:styles {W}><w:style w:styleId="markupword"/></w:styles>'),
])
write("letter.docx", docx)
write("sheet.xlsx", zip_bytes([
    ("[Content_Types].xml", CONTENT_TYPES),
    ("xl/sharedStrings.xml", '<sst xmlns="x"><si><t>ledger</t></si><si><r><t>bal</t></r>'
     '<r><t>ance</t></r></si></sst>'),
    ("xl/worksheets/sheet1.xml", '<worksheet xmlns="x"><sheetData/></worksheet>'),
]))
write("slides.pptx", zip_bytes([
    ("[Content_Types].xml", CONTENT_TYPES),
    ("ppt/slides/slide1.xml", '<p:sld xmlns:p="p" xmlns:a="a"><p:txBody><a:p><a:r>'
     '<a:t>key</a:t></a:r><a:r><a:t>note</a:t></a:r></a:p></p:txBody></p:sld>'),
]))


def odt(body):
    """An OpenDocument text of the paragraphs in `body`: mimetype first and
    stored, as the format says."""
    data = io.BytesIO()
    with zipfile.ZipFile(data, "w") as z:
        z.writestr(zipfile.ZipInfo("mimetype"), "application/vnd.oasis.opendocument.text")
        z.writestr("content.xml",
                   '<?xml version="1.0" encoding="UTF-8"?>'
                   '<office:document-content xmlns:office="o" xmlns:text="t"><office:body>'
                   f'<office:text>{body}</office:text></office:body></office:document-content>',
                   zipfile.ZIP_DEFLATED)
    return data.getvalue()


write("notes.odt", odt("<text:p>Quarterly <text:span>rep</text:span>ort</text:p>"))
epub = io.BytesIO()
with zipfile.ZipFile(epub, "w") as z:
    z.writestr(zipfile.ZipInfo("mimetype"), "application/epub+zip")
    z.writestr("META-INF/container.xml", "<container/>", zipfile.ZIP_DEFLATED)
    z.writestr("OEBPS/chapter1.xhtml",
               '<html xmlns="http://www.w3.org/1999/xhtml"><head><title>t</title>'
               '<style>harpoon</style></head><body><p>Call me <em>Ish</em>mael.</p></body></html>',
               zipfile.ZIP_DEFLATED)
write("book.epub", epub.getvalue())
# PDF: the word on page 2.
write("report.pdf", pdf(["first page only", "the invoice is here"]))
# A page of 150 lines, as a full page of text has: poppler sorts its lines
# with qsort, which asks the system for the memory size first.
write("full-page.pdf", pdf([") ' (".join("line %d of the page" % i for i in range(149)) +
                            ") ' (the ledger total"]))
# Compressed files and archives.
log = b"line one\nerror: disk quota reached\nline three\n"
write("app.log.gz", gzip.compress(log))
write("app.log.bz2", bz2.compress(log))
write("app.log.xz", lzma.compress(log))
# zstd: one frame holding one raw block, as the format allows.
frame = b"\x28\xb5\x2f\xfd" + bytes([0x20, len(log)])
frame += ((len(log) << 3) | 1).to_bytes(3, "little") + log
write("app.log.zst", frame)
write("bundle.tar.gz", tar_bytes([("docs/readme.txt", b"nothing here"),
                                  ("docs/todo.txt", b"remember the milk")], "w:gz"))
# A word across the end of one message of text and the start of the next.
write("straddle.log.gz", gzip.compress(b"x" * 65530 + b"boundaryword" + b"y" * 100))
# Three levels deep: found; four levels deep: not read.
level3 = tar_bytes([("bottom.txt", b"the treasure is here")])
level2 = zip_bytes([("l3.tar", level3)])
write("deep.zip", zip_bytes([("l2.zip", level2)]))
level4 = zip_bytes([("bottom.txt", b"the treasure is here")])
too_deep = zip_bytes([("l2.zip", zip_bytes([("l3.zip", zip_bytes([("l4.zip", level4)]))]))])
write("too-deep.zip", too_deep)
# A document inside an archive.
write("mail.zip", zip_bytes([("attachments/letter.docx", docx), ("body.txt", b"see attached")]))
# Found by content, not by name.
write("renamed.dat", gzip.compress(b"hidden invoice"))
# Not searched: an encrypted PDF (a user password is needed), a damaged zip,
# a bomb of zeros, a PDF whose page tree loops.
write("locked.pdf", pdf(["the invoice is here"],
                        "/Encrypt<</Filter/Standard/V 1/R 2/P -4"
                        "/O<" + "11" * 32 + ">/U<" + "22" * 32 + ">>>"
                        "/ID[<00112233445566778899aabbccddeeff><00112233445566778899aabbccddeeff>]"))
write("malformed.docx", zip_bytes([
    ("[Content_Types].xml", CONTENT_TYPES),
    ("word/document.xml", f'<w:document {W}><w:body><w:p><w:r><w:t>salvaged</w:t></w:r></w:p>'
     '<w:p><w:t>lost</w:p></w:body>'),
]))
# Nested deeper than office programs ever nest: damaged; 500 levels: read.
write("nested.docx", zip_bytes([
    ("[Content_Types].xml", CONTENT_TYPES),
    ("word/document.xml", f'<w:document {W}><w:body>' + "<w:p>" * 5000 + "</w:p>" * 5000 +
     "</w:body></w:document>"),
]))
write("nested-ok.docx", zip_bytes([
    ("[Content_Types].xml", CONTENT_TYPES),
    ("word/document.xml", f'<w:document {W}><w:body>' + "<w:p>" * 500 +
     "<w:r><w:t>bottomword</w:t></w:r>" + "</w:p>" * 500 + "</w:body></w:document>"),
]))
# A 7z archive whose list of members is encrypted too (password "secret").
write("hidden.7z", base64.b64decode(
    "N3q8ryccAATQ5pzEkAAAAAAAAAAuAAAAAAAAAFbRUr+ac9B77Br6GbFyzhGuaOP+ecwO0tmPFKxr"
    "k5noDwkvaa51y1GknORCfSmOaMNwtTijmPBCmw7naZlSF8V1sZaZmfLwOqR30Wl+Y3fD0V8P3CPn"
    "d2/ACAn4FgcGzJfMHadX64w0stcE9YA1cpUn1kwmvyivcKXU+i7FRfkyXQ+paoveFc5pMAMNJ6X5"
    "TzyOPdgXBiABCXAABwsBAAEkBvEHARJTD3FZQgCQQ1YMJtioDaIlj4AMYgoBB/EcGgAA"))
write("broken.zip", b"PK\x03\x04" + b"\x14\x00\x00\x00\x08\x00" + b"\xff" * 200)
bomb = io.BytesIO()
with zipfile.ZipFile(bomb, "w", zipfile.ZIP_DEFLATED) as z:
    with z.open("zeros", "w") as member:
        block = bytes(1 << 20)
        for _ in range(100):
            member.write(block)
write("bomb.zip", bomb.getvalue())
loop = (b"%PDF-1.4\n1 0 obj<</Type/Catalog/Pages 2 0 R>>endobj\n"
        b"2 0 obj<</Type/Pages/Kids[2 0 R]/Count 1>>endobj\n"
        b"trailer<</Root 1 0 R>>\n%%EOF\n")
write("loop.pdf", loop)

# Words beyond ASCII: German and Japanese, in the text of each kind of
# document, and in the Latin-1 bytes of a compressed log.
GERMAN = "Die Größe des Felds"
JAPANESE = "全文検索の例"
write("intl.docx", zip_bytes([
    ("[Content_Types].xml", CONTENT_TYPES),
    ("word/document.xml",
     f'<?xml version="1.0" encoding="UTF-8"?><w:document {W}><w:body>'
     f'<w:p><w:r><w:t>{GERMAN}</w:t></w:r></w:p>'
     f'<w:p><w:r><w:t>{JAPANESE}</w:t></w:r></w:p></w:body></w:document>'),
]))
write("intl.odt", odt(f"<text:p>{GERMAN}</text:p><text:p>{JAPANESE}</text:p>"))
write("intl.pdf", pdf_international(GERMAN, JAPANESE))
write("latin1.log.gz", gzip.compress(f"{GERMAN}\n".encode("latin-1")))
