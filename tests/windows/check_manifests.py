"""The Scoop and winget manifests that packing the zip writes beside it:
each carries what its schema requires, the version, and the zip's own
SHA-256 and address.

Usage: check_manifests.py BUILD_DIR VERSION ZIP"""

import hashlib
import json
import pathlib
import sys

import yaml


def main():
    build, version, zip_path = pathlib.Path(sys.argv[1]), sys.argv[2], pathlib.Path(sys.argv[3])
    digest = hashlib.sha256(zip_path.read_bytes()).hexdigest()
    problems = []

    def expect(condition, what):
        if not condition:
            problems.append(what)

    scoop = json.loads((build / "manifests/scoop/gamma-reset.json").read_text())
    for key in ("version", "description", "homepage", "license", "url", "hash", "bin"):
        expect(scoop.get(key), f"Scoop: no {key}")
    expect(scoop.get("version") == version, f"Scoop: version {scoop.get('version')}")
    expect(scoop.get("hash") == digest, "Scoop: the hash is not the zip's")
    expect(str(scoop.get("url", "")).endswith(zip_path.name), "Scoop: the address is not the zip's")
    expect(scoop.get("bin") == "gamma-reset.exe", "Scoop: bin")

    identifier = "GammaReset.GammaReset"
    winget = build / "manifests/winget"
    parts = {kind: yaml.safe_load((winget / f"{identifier}{suffix}.yaml").read_text())
             for kind, suffix in (("version", ""), ("installer", ".installer"),
                                  ("defaultLocale", ".locale.en-US"))}
    for kind, manifest in parts.items():
        expect(manifest.get("ManifestType") == kind, f"winget {kind}: ManifestType")
        expect(manifest.get("ManifestVersion") == "1.6.0", f"winget {kind}: ManifestVersion")
        expect(manifest.get("PackageIdentifier") == identifier, f"winget {kind}: PackageIdentifier")
        expect(str(manifest.get("PackageVersion")) == version, f"winget {kind}: PackageVersion")
    expect(parts["version"].get("DefaultLocale") == "en-US", "winget version: DefaultLocale")
    installer = parts["installer"]
    expect(installer.get("InstallerType") == "zip", "winget installer: InstallerType")
    expect(installer.get("NestedInstallerType") == "portable", "winget installer: NestedInstallerType")
    expect(installer.get("NestedInstallerFiles") == [{"RelativeFilePath": "gamma-reset.exe",
                                                      "PortableCommandAlias": "gamma-reset"}],
           "winget installer: NestedInstallerFiles")
    installers = installer.get("Installers") or [{}]
    expect(len(installers) == 1 and installers[0].get("Architecture") == "x86", "winget installer: x86")
    expect(str(installers[0].get("InstallerUrl", "")).endswith(zip_path.name), "winget installer: the address")
    expect(installers[0].get("InstallerSha256") == digest.upper(), "winget installer: the hash is not the zip's")
    locale = parts["defaultLocale"]
    for key in ("PackageLocale", "Publisher", "PackageName", "License", "ShortDescription"):
        expect(locale.get(key), f"winget locale: no {key}")

    for problem in problems:
        print("FAIL: " + problem)
    if not problems:
        print("ok: the Scoop and winget manifests carry the zip's version, address and SHA-256")
    return 1 if problems else 0


if __name__ == "__main__":
    sys.exit(main())
