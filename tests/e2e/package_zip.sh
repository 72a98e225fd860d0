#!/usr/bin/env bash
# The Windows zip: cpack makes it in the build tree with the exe, README.txt,
# JSON.txt and LICENSE.txt (CR LF line ends), and the Scoop and winget manifests
# beside it, which point at it by its SHA-256; the exe unzipped into a fresh
# Wine prefix resets the dummy Xorg's ramp.
# Usage: package_zip.sh BUILD_DIR VERSION GAMMA_PROBE_EXE
. "$(dirname "$0")/lib.sh"
build=$1 version=$2 probe=$3

zip="$build/gamma-reset-$version-win32.zip"
rm -rf "$zip" "$build/manifests"
(cd "$build" && cpack -G ZIP >"$WORK/cpack.log" 2>&1) || { cat "$WORK/cpack.log" >&2; fail "cpack"; }
[ -f "$zip" ] || fail "cpack made no $zip"
/usr/bin/python3 "$E2E_DIR/../windows/check_manifests.py" "$build" "$version" "$zip" || fail "the manifests"

start_xorg_dummy
start_wine_prefix
unzipped="$WINEPREFIX/drive_c/gamma-reset"
mkdir -p "$unzipped"
(cd "$unzipped" && cmake -E tar xf "$zip")
[ "$(ls "$unzipped" | sort | paste -sd' ')" = "JSON.txt LICENSE.txt README.txt gamma-reset.exe gamma-reset.schema.json" ] ||
    fail "the zip holds: $(ls "$unzipped")"
for text in README.txt JSON.txt LICENSE.txt; do
    [ "$(grep -c $'\r$' "$unzipped/$text")" -eq "$(wc -l < "$unzipped/$text")" ] ||
        fail "$text has lines without CR LF"
done
grep -q 'MIT License' "$unzipped/LICENSE.txt" || fail "LICENSE.txt is not the licence"
# README.txt is the text for Windows users, with this version in it.
sed "s/@PROJECT_VERSION@/$version/" "$E2E_DIR/../../packaging/README-windows.txt" > "$WORK/readme"
tr -d '\r' < "$unzipped/README.txt" | cmp -s - "$WORK/readme" || fail "README.txt is not the Windows text"
! grep -q '@[A-Z_]*@' "$WORK/readme" || fail "README.txt has an unreplaced field"

wine "$probe" skew || fail "could not load the skewed ramp"
run_captured wine 'C:\gamma-reset\gamma-reset.exe'
expect_status 0
expect_stdout "$PROGRESS_CRLF"
expect_no_stderr
wine "$probe" check || fail "the unzipped exe did not reset the ramp"

# README.txt's batch file: the "game" (the probe, which leaves the screen
# tinted) and then the reset, in the README's own words.
cp "$probe" "$WINEPREFIX/drive_c/game.exe"
printf '@echo off\r\nstart /wait "" "C:\\game.exe" skew\r\n"C:\\gamma-reset\\gamma-reset.exe"\r\nif errorlevel 1 pause\r\n' \
    > "$WINEPREFIX/drive_c/game.bat"
grep -qF 'start /wait "" "C:\Games\Game\game.exe"' "$unzipped/README.txt" &&
    grep -qF 'if errorlevel 1 pause' "$unzipped/README.txt" || fail "README.txt has no such batch file"
wine cmd /c 'C:\game.bat' </dev/null >"$OUT" 2>"$ERR" || fail "the batch file failed"
wine "$probe" check || fail "the batch file did not reset the ramp after the game"
echo "PASS: the zip holds the three files, its README is for Windows users, its exe resets"
