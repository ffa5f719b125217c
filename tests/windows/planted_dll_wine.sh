#!/usr/bin/env bash
# Libraries an operator plants in the data folder, where every operator may add files, are never
# loaded by the installed program. For every DLL that VelnorSet.exe imports and that is not on
# Windows' KnownDLLs list (Windows searches the program's folder first for those), a proxy is put
# in "C:\Velnor": it passes every call on to the system's own DLL and marks that it was loaded.
# The installed program is then started as its shortcut starts it (in the data folder), and with
# --help: no proxy is loaded. Wine's loader trace of that start lists where each DLL came from. As
# a check of the proxies themselves, the program copied into the data folder, as the earlier
# one-folder installation kept it, does load them.
# usage: planted_dll_wine.sh WINE_RUN INSTALLER WINEPREFIX
set -euo pipefail
WINE_RUN=$(readlink -f "$1"); INSTALLER=$2; PREFIX=$3
. "$(dirname "$0")/wine_lib.sh"
. "$(dirname "$0")/installer_lib.sh"

start_wine_display
forget_installation
ROOT=$(mktemp -d)
"$WINE_RUN" "$INSTALLER" /S || fail "silent install failed"
INSTALLED="$PROGRAM_DIR/VelnorSet.exe"

# Windows 10's KnownDLLs (HKLM\System\CurrentControlSet\Control\Session Manager\KnownDLLs), which
# the loader takes from the system folder alone, and the DLLs the system loads before any other.
known=" advapi32.dll clbcatq.dll combase.dll comdlg32.dll coml2.dll difxapi.dll gdi32.dll gdiplus.dll imagehlp.dll
  imm32.dll kernel32.dll msctf.dll msvcrt.dll normaliz.dll nsi.dll ole32.dll oleaut32.dll psapi.dll rpcrt4.dll
  sechost.dll setupapi.dll shcore.dll shell32.dll shlwapi.dll user32.dll wldap32.dll ws2_32.dll ntdll.dll kernelbase.dll "
planted=()
while read -r dll; do
  [[ "$known" == *" ${dll,,} "* ]] && continue
  [[ "${dll,,}" == api-ms-win-* ]] && continue
  "$(dirname "$0")/make_proxy_dll.sh" "$INSTALLED" "$dll" 'C:\velnor-marker.txt' "$DATA_DIR/$dll" ||
    fail "no proxy for $dll"
  planted+=("$dll")
done < <(x86_64-w64-mingw32-objdump -p "$INSTALLED" | sed -n 's/^\tDLL Name: //p')
[ "${#planted[@]}" -gt 0 ] || fail "VelnorSet.exe imports no DLL a proxy could stand for"
echo "proxies planted in the data folder: ${planted[*]}"
MARKER="$PREFIX/drive_c/velnor-marker.txt"
rm -f "$MARKER"

# The proxies work: a program lying in the data folder loads them before its main().
cp "$INSTALLED" "$DATA_DIR/VelnorSet.exe"
(cd "$DATA_DIR" && "$WINE_RUN" 'C:\Velnor\VelnorSet.exe' --help) >"$ROOT/out.log" 2>&1 || true
rm -f "$DATA_DIR/VelnorSet.exe"
[ -s "$MARKER" ] || fail "the planted proxies were not loaded even beside the program: they prove nothing"
rm -f "$MARKER"

# As the shortcut starts it, in a window, then its command line.
(cd "$DATA_DIR" && exec "$WINE_RUN" 'C:\Program Files\Velnor\VelnorSet.exe') >"$ROOT/out.log" 2>&1 &
APP_PID=$!
wait_window "Morvast Velnor (Ayarlar)"
keys Escape
for _ in $(seq 200); do kill -0 "$APP_PID" 2>/dev/null || { APP_PID=""; break; }; sleep 0.1; done
[ -z "$APP_PID" ] || fail "the installed program did not end on Esc"
(cd "$DATA_DIR" && VELNOR_WINEDEBUG='-all,+loaddll' "$WINE_RUN" 'C:\Program Files\Velnor\VelnorSet.exe' --help) \
  >"$ROOT/help.log" 2>"$ROOT/loaddll.log" || fail "--help failed: $(cat "$ROOT/help.log")"
[ ! -e "$MARKER" ] || fail "the installed program loaded a planted DLL: $(cat "$MARKER")"
grep -q 'Loaded L"C:\\\\Velnor' "$ROOT/loaddll.log" && fail "Wine's loader took a DLL from the data folder"
echo "where each DLL came from at the installed program's start (Wine's loader trace):"
sed -n 's/.*Loaded L"\([^"]*\)".*: \(builtin\|native\).*/  \1 (\2)/p' "$ROOT/loaddll.log" | sort -u
forget_installation
echo "planted DLLs under Wine: ok"
