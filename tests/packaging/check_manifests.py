#!/usr/bin/env python3
"""Packs the zip as a release does (cpack in the build folder) and holds what it made to what the
package managers need: one folder Zorvane-<version>/ in the zip; winget's version, installer and
default-locale files and Scoop's manifest with their required fields, the project's version, the
download's address at the manuals' home, and the zip's SHA-256."""
import hashlib
import json
import pathlib
import re
import subprocess
import sys
import zipfile

import yaml

cpack, build = sys.argv[1], pathlib.Path(sys.argv[2])
problems = []


def check(ok, what):
    if not ok:
        problems.append(what)


def version_of_build():
    header = (build / "generated" / "Version.h").read_text(encoding="utf-8")
    return re.search(r'#define ZORVANE_VERSION_SHOWN "([^"]+)"', header).group(1)


done = subprocess.run([cpack, "--config", str(build / "CPackConfig.cmake")], cwd=build,
                      capture_output=True, text=True)
if done.returncode != 0:
    sys.exit(f"cpack failed:\n{done.stdout}\n{done.stderr}")

version = version_of_build()
folder = f"Zorvane-{version}"
zip_path = build / f"{folder}.zip"
url = f"https://zorvane.example/{folder}.zip"
sha256 = hashlib.sha256(zip_path.read_bytes()).hexdigest()

with zipfile.ZipFile(zip_path) as z:
    names = [n for n in z.namelist() if not n.endswith("/")]
shipped = ("Zorvane.exe", "Readme.txt", "Readme.html", "policies/Zorvane.admx",
           "policies/ja-JP/Zorvane.adml", "policies/en-US/Zorvane.adml")
check(sorted(names) == sorted(f"{folder}/{f}" for f in shipped),
      f"the zip holds {names}, not the exe, the manuals and the policy templates in {folder}/")

winget = build / "packaging" / "winget"
ident = "ZorvaneProject.Zorvane"
files = {kind: winget / f"{ident}{suffix}.yaml" for kind, suffix in
         (("version", ""), ("installer", ".installer"), ("defaultLocale", ".locale.ja-JP"))}
required = {
    "version": ["PackageIdentifier", "PackageVersion", "DefaultLocale", "ManifestType",
                "ManifestVersion"],
    "installer": ["PackageIdentifier", "PackageVersion", "InstallerType", "NestedInstallerType",
                  "NestedInstallerFiles", "Installers", "ManifestType", "ManifestVersion"],
    "defaultLocale": ["PackageIdentifier", "PackageVersion", "PackageLocale", "Publisher",
                      "PackageName", "License", "ShortDescription", "ManifestType",
                      "ManifestVersion"],
}
manifests = {}
for kind, path in files.items():
    if not path.is_file():
        problems.append(f"no {path}")
        continue
    data = yaml.safe_load(path.read_text(encoding="utf-8"))
    manifests[kind] = data
    for field in required[kind]:
        check(data.get(field) not in (None, "", []), f"{path.name}: no {field}")
    check(data.get("ManifestType") == kind, f"{path.name}: ManifestType {data.get('ManifestType')}")
    check(data.get("PackageIdentifier") == ident, f"{path.name}: PackageIdentifier")
    check(str(data.get("PackageVersion")) == version, f"{path.name}: PackageVersion "
          f"{data.get('PackageVersion')!r}, not {version}")
    check(data.get("ManifestVersion") == manifests.get("version", data).get("ManifestVersion"),
          f"{path.name}: another ManifestVersion")

if "version" in manifests and "defaultLocale" in manifests:
    check(manifests["version"]["DefaultLocale"] == manifests["defaultLocale"]["PackageLocale"],
          "the version's DefaultLocale is not the locale file's")
if "installer" in manifests:
    inst = manifests["installer"]
    check(inst.get("InstallerType") == "zip" and inst.get("NestedInstallerType") == "portable",
          "winget: not a zip with a portable nested installer")
    nested = [f.get("RelativeFilePath", "").replace("\\", "/") for f in inst.get("NestedInstallerFiles") or []]
    check(nested == [f"{folder}/Zorvane.exe"], f"winget: nested files {nested}")
    for installer in inst.get("Installers") or []:
        check(installer.get("InstallerUrl") == url, f"winget: InstallerUrl {installer.get('InstallerUrl')}")
        check(str(installer.get("InstallerSha256", "")).lower() == sha256,
              f"winget: InstallerSha256 {installer.get('InstallerSha256')}, the zip's is {sha256}")
        check(installer.get("Architecture") == "x86", "winget: the exe is 32-bit: Architecture x86")
    check(len(inst.get("Installers") or []) == 1, "winget: one installer")

scoop_path = build / "packaging" / "scoop" / "zorvane.json"
if not scoop_path.is_file():
    problems.append(f"no {scoop_path}")
else:
    scoop = json.loads(scoop_path.read_text(encoding="utf-8"))
    for field in ("version", "description", "homepage", "license", "url", "hash", "shortcuts",
                  "checkver"):
        check(scoop.get(field) not in (None, "", []), f"scoop: no {field}")
    check(scoop.get("version") == version, f"scoop: version {scoop.get('version')}")
    check(scoop.get("url") == url, f"scoop: url {scoop.get('url')}")
    check(scoop.get("hash", "").lower().removeprefix("sha256:") == sha256,
          f"scoop: hash {scoop.get('hash')}, the zip's is {sha256}")
    # A shim of bin would stand in front of the resident program for its whole life.
    check("bin" not in scoop, "scoop: bin")
    check(scoop.get("extract_dir") == folder, f"scoop: extract_dir {scoop.get('extract_dir')}")
    check(any(s and s[0] == "Zorvane.exe" for s in scoop.get("shortcuts") or []),
          "scoop: no shortcut to Zorvane.exe")
    check(scoop.get("homepage", "").startswith("https://zorvane.example/"), "scoop: homepage")
    checkver = scoop.get("checkver") or {}
    check(bool(re.search(checkver.get("regex", "^$"), f'<a href="{folder}.zip">')),
          "scoop: checkver's regex does not find the zip's name")

for p in problems:
    print("FAIL:", p)
print(f"manifests: {len(problems)} problems; zip {zip_path.name} SHA-256 {sha256}")
sys.exit(1 if problems else 0)
