# Shared by the installer tests, sourced after wine_lib.sh with WINE_RUN and PREFIX set: where the
# installer puts things in the prefix, and the registry as the installer left it.
PROGRAM_DIR="$PREFIX/drive_c/Program Files/Velnor"
DATA_DIR="$PREFIX/drive_c/Velnor"
INSTALLATION_KEY='HKLM\Software\Morvast\Velnor'
UNINSTALL_KEY='HKLM\Software\Microsoft\Windows\CurrentVersion\Uninstall\VelnorSet'
VERSION=${VELNOR_VERSION:-1.0}

# $1 key, $2 value name: the value's data as reg.exe prints it; fails when there is none.
registry_value() {
  local out
  out=$("$WINE_RUN" reg query "$1" /v "$2" 2>/dev/null | tr -d '\r') || return 1
  sed -n "s/^ *$2 *REG_[A-Z_]* *//p" <<<"$out" | grep .
}

# $1 key, $2 value name, $3 expected data
expect_value() {
  local got
  got=$(registry_value "$1" "$2") || fail "no value $2 in $1"
  [ "$got" = "$3" ] || fail "$2 in $1 is \"$got\", expected \"$3\""
}

# No installation in the prefix: its folders, shortcut and registry entries gone.
forget_installation() {
  rm -rf "$PROGRAM_DIR" "$DATA_DIR" "$PREFIX/drive_c/ProgramData/Microsoft/Windows/Start Menu/Programs/Velnor"
  "$WINE_RUN" reg delete "$INSTALLATION_KEY" /f >/dev/null 2>&1 || true
  "$WINE_RUN" reg delete "$UNINSTALL_KEY" /f >/dev/null 2>&1 || true
}
