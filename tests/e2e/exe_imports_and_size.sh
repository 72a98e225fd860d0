#!/usr/bin/env bash
# The exe is a 32-bit console program that a fresh Windows can start: it
# imports only system DLLs, and it stays within 16 KiB.
# Usage: exe_imports_and_size.sh GAMMA_RESET_EXE OBJDUMP
set -euo pipefail
exe=$1 objdump=$2

headers=$("$objdump" -p "$exe")
grep -q 'file format pei-i386' <<<"$headers" || { echo "FAIL: not a 32-bit x86 PE"; exit 1; }
grep -q 'Subsystem.*(Windows CUI)' <<<"$headers" || { echo "FAIL: not a console program"; exit 1; }

imports=$(sed -n 's/^\s*DLL Name: //p' <<<"$headers" | tr '[:lower:]' '[:upper:]' | sort)
echo "imports:" $imports
for dll in $imports; do
    case $dll in
        KERNEL32.DLL|USER32.DLL|GDI32.DLL|MSVCRT.DLL) ;;
        *) echo "FAIL: imports $dll"; exit 1 ;;
    esac
done

size=$(stat -c %s "$exe")
echo "size: $size bytes"
[ "$size" -le 16384 ] || { echo "FAIL: larger than 16 KiB"; exit 1; }
echo "PASS: system DLLs only, $size bytes"
