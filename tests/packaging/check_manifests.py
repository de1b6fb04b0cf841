#!/usr/bin/env python3
"""Packs the zip as a release does (cpack in the build folder) and holds what it made to what the
package managers need: one folder Zorvane/ in Zorvane-<version>.zip, its Readme.txt in CRLF;
winget's version, installer and locale files and Scoop's manifest, each valid against its package
manager's published schema (packaging/schemas/), with the project's version, the download's
address at the manuals' home, and the zip's SHA-256."""
import hashlib
import json
import pathlib
import re
import subprocess
import sys
import zipfile

import jsonschema
import yaml

cpack, build = sys.argv[1], pathlib.Path(sys.argv[2])
schemas = pathlib.Path(__file__).resolve().parents[2] / "packaging" / "schemas"
problems = []
WINGET_MANIFEST_VERSION = "1.12.0"


def check(ok, what):
    if not ok:
        problems.append(what)


def validate(data, schema_path, what):
    schema = json.loads(schema_path.read_text(encoding="utf-8"))
    validator = jsonschema.Draft7Validator(schema, format_checker=jsonschema.FormatChecker())
    for error in sorted(validator.iter_errors(data), key=lambda e: list(e.absolute_path)):
        where = "/".join(str(p) for p in error.absolute_path) or "(top)"
        problems.append(f"{what}: {where}: {error.message} ({schema_path.name})")


def version_of_build():
    header = (build / "generated" / "Version.h").read_text(encoding="utf-8")
    return re.search(r'#define ZORVANE_VERSION_SHOWN "([^"]+)"', header).group(1)


done = subprocess.run([cpack, "--config", str(build / "CPackConfig.cmake")], cwd=build,
                      capture_output=True, text=True)
if done.returncode != 0:
    sys.exit(f"cpack failed:\n{done.stdout}\n{done.stderr}")

version = version_of_build()
folder = "Zorvane"  # the same at every version: an update unpacked over it keeps the exe's path
zip_name = f"Zorvane-{version}.zip"
zip_path = build / zip_name
url = f"https://zorvane.example/{zip_name}"
sha256 = hashlib.sha256(zip_path.read_bytes()).hexdigest()

with zipfile.ZipFile(zip_path) as z:
    names = [n for n in z.namelist() if not n.endswith("/")]
    readme = z.read(f"{folder}/Readme.txt") if f"{folder}/Readme.txt" in names else b""
shipped = ("Zorvane.exe", "Readme.txt", "Readme.html", "policies/Zorvane.admx",
           "policies/ja-JP/Zorvane.adml", "policies/en-US/Zorvane.adml")
check(sorted(names) == sorted(f"{folder}/{f}" for f in shipped),
      f"the zip holds {names}, not the exe, the manuals and the policy templates in {folder}/")
check(readme.count(b"\n") > 0 and readme.count(b"\n") == readme.count(b"\r\n"),
      "the zip's Readme.txt has a bare LF: Notepad before Windows 10 1809 shows one long line")

winget = build / "packaging" / "winget"
ident = "ZorvaneProject.Zorvane"
files = {kind: winget / f"{ident}{suffix}.yaml" for kind, suffix in
         (("version", ""), ("installer", ".installer"), ("defaultLocale", ".locale.ja-JP"),
          ("locale", ".locale.en-US"))}
required = {
    "version": ["PackageIdentifier", "PackageVersion", "DefaultLocale", "ManifestType",
                "ManifestVersion"],
    "installer": ["PackageIdentifier", "PackageVersion", "InstallerType", "NestedInstallerType",
                  "NestedInstallerFiles", "Installers", "ManifestType", "ManifestVersion"],
    "defaultLocale": ["PackageIdentifier", "PackageVersion", "PackageLocale", "Publisher",
                      "PackageName", "License", "LicenseUrl", "ShortDescription", "ManifestType",
                      "ManifestVersion"],
    "locale": ["PackageIdentifier", "PackageVersion", "PackageLocale", "Publisher", "PackageName",
               "License", "LicenseUrl", "ShortDescription", "ManifestType", "ManifestVersion"],
}
manifests = {}
for kind, path in files.items():
    if not path.is_file():
        problems.append(f"no {path}")
        continue
    data = yaml.safe_load(path.read_text(encoding="utf-8"))
    manifests[kind] = data
    validate(data, schemas / "winget" / f"v{WINGET_MANIFEST_VERSION}" /
             f"manifest.{kind}.{WINGET_MANIFEST_VERSION}.json", path.name)
    check(data.get("ManifestVersion") == WINGET_MANIFEST_VERSION,
          f"{path.name}: ManifestVersion {data.get('ManifestVersion')}, not {WINGET_MANIFEST_VERSION}")
    check(f"winget-manifest.{kind}.{WINGET_MANIFEST_VERSION}.schema.json"
          in path.read_text(encoding="utf-8").splitlines()[0],
          f"{path.name}: the first line names another schema")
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
if "locale" in manifests:
    check(manifests["locale"].get("PackageLocale") == "en-US", "winget: the other locale is not en-US")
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
    # Quoted in the template: unquoted, YAML reads a date, which the schema refuses.
    check(isinstance(inst.get("ReleaseDate"), str) and
          bool(re.fullmatch(r"\d{4}-\d{2}-\d{2}", inst.get("ReleaseDate", ""))),
          f"winget: ReleaseDate {inst.get('ReleaseDate')!r}")

scoop_path = build / "packaging" / "scoop" / "zorvane.json"
if not scoop_path.is_file():
    problems.append(f"no {scoop_path}")
else:
    scoop = json.loads(scoop_path.read_text(encoding="utf-8"))
    validate(scoop, schemas / "scoop" / "schema.json", scoop_path.name)
    for field in ("version", "description", "homepage", "license", "url", "hash", "shortcuts",
                  "checkver"):
        check(scoop.get(field) not in (None, "", []), f"scoop: no {field}")
    check(scoop.get("version") == version, f"scoop: version {scoop.get('version')}")
    check(scoop.get("url") == url, f"scoop: url {scoop.get('url')}")
    check(scoop.get("hash", "").lower().removeprefix("sha256:") == sha256,
          f"scoop: hash {scoop.get('hash')}, the zip's is {sha256}")
    # Scoop's shim of a GUI program returns at once, with no output and no exit code; an
    # uninstaller would run at every update too and take start-with-Windows away each time.
    check("bin" not in scoop, "scoop: bin")
    check("uninstaller" not in scoop and "pre_uninstall" not in scoop, "scoop: an uninstall step")
    notes = "\n".join(scoop.get("notes") or []) if isinstance(scoop.get("notes"), list) \
        else str(scoop.get("notes", ""))
    for said in ("常駐しない", "scoop uninstall", "scoop update", "終了(X)"):
        check(said in notes, f"scoop: the notes do not say {said}")
    check(scoop.get("extract_dir") == folder, f"scoop: extract_dir {scoop.get('extract_dir')}")
    check(any(s and s[0] == "Zorvane.exe" for s in scoop.get("shortcuts") or []),
          "scoop: no shortcut to Zorvane.exe")
    check(scoop.get("homepage", "").startswith("https://zorvane.example/"), "scoop: homepage")
    checkver = scoop.get("checkver") or {}
    check(bool(re.search(checkver.get("regex", "^$"), f'<a href="{zip_name}">')),
          "scoop: checkver's regex does not find the zip's name")
    check((scoop.get("autoupdate") or {}).get("extract_dir") == folder,
          "scoop: autoupdate's extract_dir")

for p in problems:
    print("FAIL:", p)
print(f"manifests: {len(problems)} problems; zip {zip_path.name} SHA-256 {sha256}")
sys.exit(1 if problems else 0)
