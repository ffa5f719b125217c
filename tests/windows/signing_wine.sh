#!/usr/bin/env bash
# Signing with a key given at build time, here a throwaway one: cmake/Signing.cmake's command signs
# VelnorSet.exe, the installer and (through NSIS) the uninstaller the installer writes; each
# signature verifies against the throwaway certificate, and the program's resources are still
# read back after signing. The uninstaller is taken from a silent install under Wine.
# usage: signing_wine.sh WINE_RUN WINEPREFIX SIGNING_CMAKE MAKENSIS NSIS_SCRIPT PROGRAM EMPTY_TABLE ICON
set -euo pipefail
WINE_RUN=$(readlink -f "$1"); PREFIX=$2 SIGNING=$3 MAKENSIS=$4 NSIS_SCRIPT=$5 PROGRAM=$6 EMPTY_TABLE=$7 ICON=$8
fail() { echo "FAIL: $*" >&2; exit 1; }
ROOT=$(mktemp -d)
DIR='C:\VelnorSigned' DATA='C:\VelnorSignedData'
UNIX_DIR="$PREFIX/drive_c/VelnorSigned" UNIX_DATA="$PREFIX/drive_c/VelnorSignedData"
cleanup() {
  "$WINE_RUN" reg delete 'HKLM\Software\Morvast\Velnor' /f >/dev/null 2>&1 || true
  "$WINE_RUN" reg delete 'HKLM\Software\Microsoft\Windows\CurrentVersion\Uninstall\VelnorSet' /f >/dev/null 2>&1 || true
  rm -rf "$ROOT" "$UNIX_DIR" "$UNIX_DATA"
}
trap cleanup EXIT

openssl req -x509 -newkey rsa:2048 -nodes -keyout "$ROOT/key.pem" -out "$ROOT/cert.pem" -days 2 \
  -subj "/CN=Velnor throwaway signer" -addext "extendedKeyUsage=codeSigning" -addext "keyUsage=digitalSignature" \
  2>/dev/null || fail "no throwaway key"
cmake -DVELNOR_SIGNING_CERT="$ROOT/cert.pem" -DVELNOR_SIGNING_KEY="$ROOT/key.pem" -DVELNOR_SIGN_DIR="$ROOT" -P "$SIGNING" ||
  fail "Signing.cmake refused the key"
sign=(sh "$ROOT/velnor-sign.sh")

verify() {
  osslsigncode verify -CAfile "$ROOT/cert.pem" -in "$1" >"$ROOT/verify.log" 2>&1 ||
    fail "$2's signature does not verify: $(cat "$ROOT/verify.log")"
  grep -q "Velnor throwaway signer" "$ROOT/verify.log" || fail "$2 is not signed by the throwaway key"
}

cp "$PROGRAM" "$ROOT/VelnorSet.exe"
"${sign[@]}" "$ROOT/VelnorSet.exe"
verify "$ROOT/VelnorSet.exe" VelnorSet.exe
read_back=$(python3 "$(dirname "$0")/windows_files.py" resources "$ROOT/VelnorSet.exe") ||
  fail "the signed program's resources cannot be read"
grep -qx 'version ProductName=VelnorSet' <<<"$read_back" || fail "the signed program's version information is not read back"

"$MAKENSIS" -V1 -INPUTCHARSET UTF8 -DVELNOR_EXE="$ROOT/VelnorSet.exe" -DVELNOR_USER_DB="$EMPTY_TABLE" \
  -DVELNOR_VERSION=1.0 -DVELNOR_OUTFILE="$ROOT/setup.exe" -DVELNOR_ICON="$ICON" "-DVELNOR_SIGN=${sign[*]}" \
  "$NSIS_SCRIPT" || fail "no signed installer"
verify "$ROOT/setup.exe" "the installer"

rm -rf "$UNIX_DIR" "$UNIX_DATA"
"$WINE_RUN" "$ROOT/setup.exe" /S "/DATA=$DATA" "/D=$DIR" || fail "the signed installer did not install"
verify "$UNIX_DIR/VelnorSet.exe" "the installed VelnorSet.exe"
verify "$UNIX_DIR/Uninstall.exe" "the uninstaller"
echo "signing: ok"
