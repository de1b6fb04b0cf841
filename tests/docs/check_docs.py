#!/usr/bin/env python3
"""The documents against the tree: every path they name (in backquotes, or a layer's file such as
core/pass/Cleaner.cpp) is one of the tree's, outputs under build/ aside; Readme.html breaks no
line where a browser would show a space inside Japanese text; and the boxes' texts the manuals
quote are the program's, read from their one place in the source. With the build folder as a
second argument: the Readme.txt shipped beside the exe ends every line in CRLF, or the Notepad of
Windows before 10 1809 shows it as one long line."""
import pathlib
import re
import sys

root = pathlib.Path(sys.argv[1])
problems = []

documents = [root / "README.md", root / "CONTRIBUTING.md", *sorted((root / "docs").glob("*.md"))]
layers = ("app", "ui", "core", "win32")
tops = ("src", "tests", "docs", "scripts", "tools", "resources", "bench", "dist", "cmake",
        "packaging")
outputs = ("build/", "build-bench/", "build-")


def exists(name):
    name = name.rstrip("/")
    for base in (root, root / "src"):
        for suffix in ("", ".h", ".cpp"):
            if (base / (name + suffix)).exists():
                return True
    return False


def named_paths(text):
    for quoted in re.findall(r"`([^`\s]+)`", text):
        first = quoted.split("/")[0]
        if ("/" in quoted and "<" not in quoted and not quoted.startswith(outputs)
                and (first in tops or first in layers)):
            yield quoted
    for bare in re.findall(r"(?<![\w/.`-])((?:%s)/[A-Za-z0-9_]+\.(?:h|cpp))\b" % "|".join(layers),
                           text):
        yield bare


for doc in documents:
    if not doc.is_file():
        problems.append(f"{doc.relative_to(root)} is missing")
        continue
    text = doc.read_text(encoding="utf-8")
    for name in sorted(set(named_paths(text))):
        if not exists(name):
            problems.append(f"{doc.relative_to(root)} names {name}, which the tree does not hold")

# A line break in running text is a space to a browser: inside Japanese text it shows as one. A
# preformatted block keeps its breaks as breaks.
blocks = r"</?(?:html|head|body|title|style|meta|h1|h2|h3|p|ul|ol|li|table|tr|td|th|br)\b[^>]*>"
page = (root / "dist" / "Readme.html").read_text(encoding="utf-8")
page = re.sub(r"<pre\b.*?</pre>", lambda m: "\0" * m.group(0).count("\n") + "\0", page, flags=re.S)
flow = re.sub(blocks, "\0", page)
flow = re.sub(r"<[^>]*>", "", flow)
line = 1
for at, c in enumerate(flow):
    if c != "\n":
        continue
    line += 1
    before = flow[:at].rstrip(" \t")[-1:] or "\0"
    after = flow[at + 1:].lstrip(" \t")[:1] or "\0"
    if "\0" in (before, after) or "\n" in (before, after):
        continue
    if ord(before) > 127 or ord(after) > 127:
        problems.append(f"Readme.html breaks a line inside Japanese text: "
                        f"{flow[max(0, at - 12):at]!r} / {flow[at + 1:at + 13]!r}")

if len(sys.argv) > 2:
    shipped = pathlib.Path(sys.argv[2]) / "Readme.txt"
    data = shipped.read_bytes() if shipped.is_file() else None
    if data is None:
        problems.append(f"no {shipped}")
    else:
        bare = [n + 1 for n, line in enumerate(data.split(b"\n")[:-1]) if not line.endswith(b"\r")]
        if bare:
            problems.append(f"{shipped}: a bare LF ends line {bare[0]} ({len(bare)} lines)")

# The boxes' texts the manuals quote, by the name of the program's constant. Its text is read from
# the source wherever it is defined, and each manual must quote it whole, in 「」: a text changed
# in the program fails here until the manuals say it too.
QUOTED_BOX_TEXTS = ("kCleanedText", "kNotAllRemovedText")
MANUALS = ("dist/Readme.txt", "dist/Readme.html")


def program_text(name):
    found = []
    for source in sorted((root / "src").rglob("*")):
        if source.suffix in (".h", ".cpp"):
            code = source.read_text(encoding="utf-8")
            found += re.findall(r"\b%s\[\]\s*=\s*L\"((?:[^\"\\]|\\.)*)\"" % name, code)
    return found


def as_read(manual):
    """The manual's running text: the text's lines joined without their indentation, the page
    without its tags."""
    text = (root / manual).read_text(encoding="utf-8")
    if manual.endswith(".html"):
        return re.sub(r"<[^>]*>", "", text).replace("\n", "")
    return "".join(line.strip() for line in text.splitlines())


for name in QUOTED_BOX_TEXTS:
    texts = program_text(name)
    if len(texts) != 1:
        problems.append(f"the box text {name} is defined {len(texts)} times in src/, not once")
        continue
    for manual in MANUALS:
        if f"「{texts[0]}」" not in as_read(manual):
            problems.append(f"{manual} does not quote the box text 「{texts[0]}」 ({name})")

for p in problems:
    print("FAIL:", p)
print(f"documents: {len(problems)} problems")
sys.exit(1 if problems else 0)
