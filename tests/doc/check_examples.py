#!/usr/bin/python3
"""The JSON documents that the README, doc/json.md, the manual and the
Windows README.txt show, each taken as its reader sees it (the manual as
man(1) renders it), are valid against the document's schema; each of
them shows at least one.
Usage: check_examples.py SOURCE_DIR"""
import json
import os
import re
import subprocess
import sys

import jsonschema

source = sys.argv[1]


def read(path):
    with open(os.path.join(source, path), encoding="utf-8") as file:
        return file.read()


def rendered_manual():
    environment = dict(os.environ, MANWIDTH="400", LANG="C.UTF-8")
    return subprocess.run(["man", "-l", os.path.join(source, "doc/gamma-reset.1")], env=environment,
                          check=True, capture_output=True, text=True).stdout


def documents(text):
    """Every JSON object in the text that begins with its version, read to
    its end whatever the indentation between its tokens."""
    decoder = json.JSONDecoder()
    found = []
    for start in (match.start() for match in re.finditer(r'\{"version"', text)):
        document, _ = decoder.raw_decode(text, start)
        found.append(document)
    return found


schema = json.loads(read("doc/gamma-reset.schema.json"))
validator = jsonschema.Draft202012Validator(schema)
failed = False
for name, text in [("README.md", read("README.md")), ("doc/json.md", read("doc/json.md")),
                   ("the manual, rendered", rendered_manual()),
                   ("packaging/README-windows.txt", read("packaging/README-windows.txt"))]:
    shown = documents(text)
    errors = [(number, error) for number, document in enumerate(shown, 1)
              for error in validator.iter_errors(document)]
    for number, error in errors:
        print(f"FAIL: {name}, document {number}: {'/'.join(map(str, error.path))}: {error.message}")
    if not shown:
        print(f"FAIL: {name} shows no JSON document")
    elif not errors:
        print(f"ok: {name}: {len(shown)} valid")
    failed = failed or not shown or bool(errors)
sys.exit(1 if failed else 0)
