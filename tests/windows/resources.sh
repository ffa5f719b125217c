#!/usr/bin/env bash
# VelnorSet.exe carries what Windows shows of a program and needs to run it as meant, read back
# from the file: the version information, the icon the shortcut and the uninstall entry point at
# (index 0), and a manifest with per-monitor DPI awareness (as Qt sets it), the supported Windows
# versions, the version 6 common controls, and no elevation.
# usage: resources.sh PROGRAM VERSION
set -euo pipefail
PROGRAM=$1 VERSION=$2
fail() { echo "FAIL: $*" >&2; exit 1; }
read_back=$(python3 "$(dirname "$0")/windows_files.py" resources "$PROGRAM")
for line in "version CompanyName=Morvast" "version ProductName=VelnorSet" "version FileVersion=$VERSION" \
            "version ProductVersion=$VERSION" "version OriginalFilename=VelnorSet.exe" \
            "version FileDescription=Velnor EDI aktarım ayarları" "icon 1 16x16 24x24 32x32 48x48 64x64" "manifest 1"; do
  grep -qxF "$line" <<<"$read_back" || fail "no \"$line\" in: $read_back"
done
manifest=$(sed -n '/^manifest 1$/,$p' <<<"$read_back")
for part in '<dpiAwareness xmlns="http://schemas.microsoft.com/SMI/2016/WindowsSettings">PerMonitorV2</dpiAwareness>' \
            '<dpiAware xmlns="http://schemas.microsoft.com/SMI/2005/WindowsSettings">true/pm</dpiAware>' \
            '{8e0f7a12-bfb3-4fe8-b9a5-48fd50a15a9a}' '{1f676c76-80e1-4239-95bb-83d0f6d0da78}' \
            '{4a2f28e3-53b9-4441-ba9c-d69d4a4a6e38}' '{35138b9a-5d96-4fbd-8e2d-a2440225f93a}' \
            'name="Microsoft.Windows.Common-Controls" version="6.0.0.0"' 'level="asInvoker"'; do
  grep -qF "$part" <<<"$manifest" || fail "the manifest lacks $part: $manifest"
done
echo "resources: ok"
