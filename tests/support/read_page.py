#!/usr/bin/env python3
"""Reads the report's web page with Python's HTML parser and prints what the
tests look at as one JSON document: whether every element is closed in
order, anything that could run or fetch (scripts, event handlers, URLs to
elsewhere, CSS imports), the page's text, the figures of each section by
their data-key, and the text of each daily screen.

Usage: read_page.py PAGE"""
import html.parser
import json
import sys

VOID = {"area", "base", "br", "col", "embed", "hr", "img", "input", "link", "meta", "source",
        "track", "wbr"}


class Reader(html.parser.HTMLParser):
    def __init__(self):
        super().__init__(convert_charrefs=True)
        self.open = []
        self.errors = []
        self.active = []  # what could run or fetch
        self.texts = []
        self.sections = {}
        self.section = None
        self.key = None
        self.screen = None
        self.doctype = None
        self.metas = []
        self.style = ""

    def error_at(self, text):
        line, column = self.getpos()
        self.errors.append(f"{line}:{column}: {text}")

    def handle_decl(self, decl):
        self.doctype = decl

    def handle_starttag(self, tag, attrs):
        attributes = dict(attrs)
        if tag in ("script", "iframe", "object", "embed", "link", "img", "base"):
            self.active.append(f"<{tag}>")
        for name, value in attrs:
            if name.startswith("on"):
                self.active.append(f"{tag} {name}")
            if name in ("href", "src", "action", "xlink:href") and value and not value.startswith("#"):
                self.active.append(f"{tag} {name}={value}")
        if tag == "meta":
            self.metas.append(attributes)
        if tag == "section":
            self.section = attributes.get("id", "")
            self.sections[self.section] = {"figures": {}, "screen": None}
        if tag == "dd" and "data-key" in attributes:
            self.key = attributes["data-key"]
        if tag == "pre" and "ansi" in attributes.get("class", "").split():
            self.screen = ""
        if tag not in VOID:
            self.open.append(tag)

    def handle_startendtag(self, tag, attrs):
        self.handle_starttag(tag, attrs)
        if tag not in VOID:
            self.open.pop()

    def handle_endtag(self, tag):
        if tag in VOID:
            return
        if not self.open or self.open[-1] != tag:
            self.error_at(f"</{tag}> closes {self.open[-1] if self.open else 'nothing'}")
            if tag in self.open:
                while self.open.pop() != tag:
                    pass
            return
        self.open.pop()
        if tag == "dd":
            self.key = None
        if tag == "pre" and self.screen is not None and self.section is not None:
            self.sections[self.section]["screen"] = self.screen
            self.screen = None
        if tag == "section":
            self.section = None

    def handle_data(self, data):
        if self.open and self.open[-1] == "style":
            self.style += data
            return
        self.texts.append(data)
        if self.key is not None and self.section is not None:
            self.sections[self.section]["figures"][self.key] = data
        if self.screen is not None:
            self.screen += data


def main():
    with open(sys.argv[1], encoding="utf-8") as page:
        text = page.read()
    reader = Reader()
    reader.feed(text)
    reader.close()
    if reader.open:
        reader.errors.append("not closed at the end: " + " ".join(reader.open))
    style = reader.style.lower()
    for word in ("url(", "@import"):
        if word in style:
            reader.active.append("css " + word)
    print(json.dumps({
        "doctype": reader.doctype,
        "errors": reader.errors,
        "active": reader.active,
        "metas": reader.metas,
        "style": reader.style,
        "text": "".join(reader.texts),
        "sections": reader.sections,
    }))


main()
