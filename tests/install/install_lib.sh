# Shared by the install tests.
set -euo pipefail

fail() {
  echo "FAIL: $*" >&2
  exit 1
}

# $1 path, $2 expected octal mode (as stat prints it)
expect_mode() {
  local mode; mode=$(stat -c %a "$1") || fail "$1 is missing"
  [ "$mode" = "$2" ] || fail "$1 has mode $mode, expected $2"
}

# $1 file, $2 key, $3 expected value (the entry's main group only)
expect_entry() {
  local value
  value=$(sed -n '/^\[Desktop Entry\]/,/^\[/{s/^'"$2"'=//p}' "$1")
  [ "$value" = "$3" ] || fail "$2 in $(basename "$1") is \"$value\", expected \"$3\""
}
