#!/usr/bin/env python3
"""Holds the Group Policy templates to the program and to the ADMX format: well-formed XML in the
published schema's shape (version 1.0, revision, policyNamespaces, resources minRequiredRevision,
a supportedOn of our own and no `using` of another namespace); every policy's key and value name
one the program reads, with the values it takes (1 and 0), every policy the program reads defined;
every string and presentation the ADMX names defined in both language files, which define the same
ids. Arguments: the templates' folder, and the program that prints what it reads (run under
Wine)."""
import pathlib
import re
import subprocess
import sys
import xml.etree.ElementTree as ET

folder, names_exe = pathlib.Path(sys.argv[1]), sys.argv[2]
NS = "{http://schemas.microsoft.com/GroupPolicy/2006/07/PolicyDefinitions}"
problems = []


def check(ok, what):
    if not ok:
        problems.append(what)


def parse(path):
    try:
        return ET.parse(path).getroot()
    except ET.ParseError as e:
        sys.exit(f"{path}: not well-formed: {e}")


done = subprocess.run(["wine", names_exe], capture_output=True)
if done.returncode != 0:
    sys.exit(f"{names_exe} failed: {done.stderr.decode(errors='replace')}")
key, switches, lists = None, set(), set()
for line in done.stdout.decode("utf-8").splitlines():
    name, kind = line.strip().rsplit(" ", 1) if not line.startswith("key ") else ("key", line[4:])
    if name == "key":
        key = kind.strip()
    elif kind == "switch":
        switches.add(name)
    elif kind == "list":
        lists.add(name)
check(key and switches and lists, f"the program printed nothing usable: {done.stdout!r}")

admx = parse(folder / "Zorvane.admx")
check(admx.tag == NS + "policyDefinitions", "the ADMX's root is not policyDefinitions")
check(admx.get("schemaVersion") == "1.0" and admx.get("revision"),
      "the ADMX lacks schemaVersion 1.0 or its revision")
targets = admx.findall(f"{NS}policyNamespaces/{NS}target")
check(len(targets) == 1 and targets[0].get("namespace") == "Quendrial.Policies.Zorvane",
      "the ADMX's target namespace is not Quendrial.Policies.Zorvane")
check(not admx.findall(f"{NS}policyNamespaces/{NS}using"),
      "the ADMX uses another namespace: Intune's import refuses one it was not given")
resources = admx.find(f"{NS}resources")
check(resources is not None and resources.get("minRequiredRevision"),
      "the ADMX lacks resources minRequiredRevision")
supported = {d.get("name") for d in admx.iter(NS + "definition")}
categories = {c.get("name") for c in admx.iter(NS + "category")}
check(categories == {"Zorvane"}, f"the categories are {categories}, not Zorvane alone")

strings, presentations = set(), set()
for element in admx.iter():
    for value in element.attrib.values():
        strings.update(re.findall(r"\$\(string\.([^)]+)\)", value))
        presentations.update(re.findall(r"\$\(presentation\.([^)]+)\)", value))

seen_switches, seen_lists = set(), set()
for policy in admx.iter(NS + "policy"):
    name = policy.get("name")
    check(policy.get("class") == "Both", f"{name}: class is not Both")
    parent = policy.find(f"{NS}parentCategory")
    check(parent is not None and parent.get("ref") in categories, f"{name}: no category of ours")
    on = policy.find(f"{NS}supportedOn")
    check(on is not None and on.get("ref") in supported, f"{name}: no supportedOn of ours")
    policy_key = policy.get("key")
    elements = policy.find(f"{NS}elements")
    if policy.get("valueName"):
        check(policy_key == key, f"{name}: key {policy_key}, not {key}")
        values = [policy.find(f"{NS}{w}Value/{NS}decimal") for w in ("enabled", "disabled")]
        check(all(v is not None for v in values) and
              [v.get("value") for v in values] == ["1", "0"],
              f"{name}: enabled and disabled are not the decimals 1 and 0")
        check(policy.get("valueName") in switches,
              f"{name}: value {policy.get('valueName')} is none the program reads")
        seen_switches.add(policy.get("valueName"))
    else:
        found = elements.findall(f"{NS}list") if elements is not None else []
        check(len(found) == 1, f"{name}: neither a value nor one list")
        for lst in found:
            subkey = lst.get("key", "")
            check(subkey.rsplit("\\", 1)[0] == key and subkey.rsplit("\\", 1)[-1] in lists,
                  f"{name}: list key {subkey} is none the program reads")
            check(lst.get("valuePrefix") == "", f"{name}: its values are not named 1, 2, 3...")
            check(lst.get("expandable") == "true", f"{name}: paths not REG_EXPAND_SZ")
            check(policy.get("presentation") == f"$(presentation.{name})",
                  f"{name}: its presentation is not named")
            seen_lists.add(subkey.rsplit("\\", 1)[-1])
check(seen_switches == switches, f"no policy for {sorted(switches - seen_switches)}")
check(seen_lists == lists, f"no list policy for {sorted(lists - seen_lists)}")

ids = {}
for lang in ("ja-JP", "en-US"):
    adml = parse(folder / lang / "Zorvane.adml")
    check(adml.tag == NS + "policyDefinitionResources", f"{lang}: root is not policyDefinitionResources")
    check(adml.get("schemaVersion") == "1.0" and adml.get("revision"),
          f"{lang}: lacks schemaVersion 1.0 or its revision")
    defined = {s.get("id") for s in adml.iter(NS + "string")}
    shown = {p.get("id"): p for p in adml.iter(NS + "presentation")}
    check(strings <= defined, f"{lang}: strings missing: {sorted(strings - defined)}")
    check(presentations <= set(shown), f"{lang}: presentations missing: {sorted(presentations - set(shown))}")
    for policy in admx.iter(NS + "policy"):
        p = shown.get(policy.get("name"))
        for element in (policy.find(f"{NS}elements") or []):
            check(p is not None and any(c.get("refId") == element.get("id") for c in p),
                  f"{lang}: {policy.get('name')}'s element {element.get('id')} is not presented")
    ids[lang] = (defined, set(shown))
check(ids["ja-JP"] == ids["en-US"], "the two language files define different ids")

if problems:
    sys.exit("\n".join(problems))
print(f"policies: {len(seen_switches)} switches, {len(seen_lists)} list, both languages")
