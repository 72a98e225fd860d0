"""The exe as a strict PE reader sees it: a 32-bit console program that a
fresh Windows starts, with no warnings, relocations, DEP and ASLR on,
imports of system DLLs only, the version resource of the project's version,
and within its size budget.

    check_pe.py GAMMA_RESET_EXE VERSION BUDGET_BYTES

Run with Debian's python3, whose python3-pefile reads the PE.
"""

import os
import sys

import pefile

SYSTEM_DLLS = {"KERNEL32.DLL", "USER32.DLL", "GDI32.DLL", "MSVCRT.DLL"}


def version_strings(pe):
    strings = {}
    for info in getattr(pe, "FileInfo", []):
        for entry in info:
            for table in getattr(entry, "StringTable", []):
                strings.update({k.decode(): v.decode() for k, v in table.entries.items()})
    return strings


def problems_of(path, version, budget):
    pe = pefile.PE(path)
    problems = [f"warning: {w}" for w in pe.get_warnings()]
    if pe.FILE_HEADER.Machine != pefile.MACHINE_TYPE["IMAGE_FILE_MACHINE_I386"]:
        problems.append("not 32-bit x86")
    if pe.OPTIONAL_HEADER.Subsystem != pefile.SUBSYSTEM_TYPE["IMAGE_SUBSYSTEM_WINDOWS_CUI"]:
        problems.append("not a console program")
    flags = pe.OPTIONAL_HEADER.DllCharacteristics
    for name in ("IMAGE_DLLCHARACTERISTICS_NX_COMPAT", "IMAGE_DLLCHARACTERISTICS_DYNAMIC_BASE"):
        if not flags & pefile.DLL_CHARACTERISTICS[name]:
            problems.append(f"{name} is off")
    if not getattr(pe, "DIRECTORY_ENTRY_BASERELOC", None):
        problems.append("no relocations, so no ASLR")
    imports = {entry.dll.decode().upper() for entry in pe.DIRECTORY_ENTRY_IMPORT}
    if imports - SYSTEM_DLLS:
        problems.append(f"imports {sorted(imports - SYSTEM_DLLS)}")

    strings = version_strings(pe)
    wanted = {"FileVersion": version, "ProductVersion": version, "ProductName": "gamma-reset",
              "OriginalFilename": "gamma-reset.exe"}
    for key, value in wanted.items():
        if strings.get(key) != value:
            problems.append(f"{key} is {strings.get(key)!r}, expected {value!r}")
    if not strings.get("FileDescription"):
        problems.append("no FileDescription")
    if "MIT License" not in strings.get("LegalCopyright", ""):
        problems.append(f"LegalCopyright {strings.get('LegalCopyright')!r} names no licence")
    fixed = pe.VS_FIXEDFILEINFO[0] if getattr(pe, "VS_FIXEDFILEINFO", None) else None
    numbers = [int(n) for n in version.split(".")]
    if not fixed or [fixed.FileVersionMS >> 16, fixed.FileVersionMS & 0xFFFF,
                     fixed.FileVersionLS >> 16] != numbers:
        problems.append("the fixed file version differs from the project's")

    size = os.path.getsize(path)
    print(f"imports: {' '.join(sorted(imports))}; size: {size} bytes; version {strings.get('FileVersion')}")
    # Each section as the file holds it, so that two compilers' builds show
    # which of them grew.
    sections = [(s.Name.rstrip(b"\0").decode(errors="replace"), s.SizeOfRawData) for s in pe.sections]
    print("sections: " + ", ".join(f"{name} {raw}" for name, raw in sections))
    if size > budget:
        problems.append(f"{size} bytes, over the budget of {budget}; sections: "
                        + ", ".join(f"{name} {raw}" for name, raw in sections))
    return problems


def main():
    path, version, budget = sys.argv[1], sys.argv[2], int(sys.argv[3])
    problems = problems_of(path, version, budget)
    for problem in problems:
        print(f"FAIL: {problem}")
    print(f"{0 if problems else 1} passed, {1 if problems else 0} failed")
    return 1 if problems else 0


if __name__ == "__main__":
    sys.exit(main())
