#!/usr/bin/env bash
# An upgrade from the earlier layout, in which the operators' group could write to the program's
# folder, on a site where a member has planted a Qt platform plugin there (through qt.conf and
# beside the program), a link, a FIFO and a folder. After the package's script, nothing the
# package does not install is left in the program's folder or writable by the group, each
# planted entry is named and kept as it was in a folder of root's, and neither root nor another
# member runs the plugin when starting the program. Then a qt.conf beside the installed program
# (as the group once could write it) is not read at all.
# Runs in a mount namespace of its own, over copies of /opt, /var/opt and /etc/group; the
# operators are throwaway ids started through setpriv. Needs root.
# $1 build folder, $2 product folder, $3 data folder, $4 group, $5 the marker plugin
source "$(dirname "$0")/install_lib.sh"
BUILD=$1 PRODUCT=$2 DATA=$3 GROUP=$4 PLUGIN=$5
GID=4711 MEMBER=4712 OTHER=4713

if [ "$(id -u)" -ne 0 ] || [ "${PRODUCT#/opt/}" = "$PRODUCT" ] || [ "${DATA#/var/opt/}" = "$DATA" ]; then
  echo "PASS (not run: needs root, and the folders under /opt and /var/opt)"
  exit 0
fi
if [ -z "${VELNOR_PRIVATE_MOUNTS:-}" ]; then
  VELNOR_PRIVATE_MOUNTS=1 exec unshare --mount --propagation private "$0" "$@"
fi

ROOT=$(mktemp -d)
trap 'for m in /etc/group /var/opt /opt "$ROOT/layers"; do umount -l "$m" 2>/dev/null; done; rm -rf "$ROOT"' EXIT
chmod 0711 "$ROOT"

# Copies that the test may change: /opt and /var/opt as overlays whose changes go to a private
# tmpfs, /etc/group as a copy naming the group with the two members.
mkdir "$ROOT/layers"
mount -t tmpfs velnor-test "$ROOT/layers"
for folder in /opt /var/opt; do
  name=$(printf %s "${folder#/}" | tr / -)
  mkdir "$ROOT/layers/$name.upper" "$ROOT/layers/$name.work"
  mount -t overlay overlay -o "lowerdir=$folder,upperdir=$ROOT/layers/$name.upper,workdir=$ROOT/layers/$name.work" \
    "$folder"
done
grep -v "^$GROUP:" /etc/group >"$ROOT/group"
echo "$GROUP:x:$GID:$MEMBER,$OTHER" >>"$ROOT/group"
mount --bind "$ROOT/group" /etc/group
rm -rf "$PRODUCT" "$DATA"

# $1 uid, then the command: run as that member of the group, with umask 002 as the desktop entry.
as_member() {
  local uid=$1; shift
  setpriv --reuid="$uid" --regid="$uid" --groups="$GID" --inh-caps=-all sh -c 'umask 002 && exec "$@"' sh "$@"
}

MARKER="$ROOT/marks/marker"
mkdir -m 1777 "$ROOT/marks"
# $1 uid (0: root), $2 the folder the program makes its settings file in, which it is started
# in as the desktop entry starts it; on the offscreen platform, until it has made the file or ended.
start_as() {
  local uid=$1 ini="$2/VelnorSet.ini" program="$PRODUCT/VelnorSet" app xdg="$ROOT/xdg-$1"
  rm -f "$ini"
  mkdir -p -m 0700 "$xdg"
  chown "$uid" "$xdg"
  cd "$2"
  if [ "$uid" -eq 0 ]; then
    XDG_RUNTIME_DIR=$xdg QT_QPA_PLATFORM=offscreen VELNOR_MARKER=$MARKER "$program" >"$ROOT/run.log" 2>&1 &
  else
    XDG_RUNTIME_DIR=$xdg QT_QPA_PLATFORM=offscreen VELNOR_MARKER=$MARKER as_member "$uid" "$program" \
      >"$ROOT/run.log" 2>&1 &
  fi
  app=$!
  cd /
  for _ in $(seq 300); do
    [ -s "$ini" ] && break
    kill -0 "$app" 2>/dev/null || break
    sleep 0.1
  done
  kill "$app" 2>/dev/null || true
  wait "$app" 2>/dev/null || true
}

# The earlier layout: the program (a build without the data folder compiled in), its data
# beside it, the folder root:group 2775.
SQL="$(dirname "$0")/../../userdb/user.sql"
mkdir -p "$PRODUCT" "$(dirname "$DATA")"
chgrp "$GROUP" "$PRODUCT"
chmod 2775 "$PRODUCT"
cp "$BUILD/app/VelnorSet" "$SQL" "$PRODUCT/"
sqlite3 "$PRODUCT/user.db" <"$SQL"
sqlite3 "$PRODUCT/user.db" "INSERT INTO user VALUES ('ALI', 'ftp', 'msg')"
chgrp "$GROUP" "$PRODUCT/user.db"
chmod 0660 "$PRODUCT/user.db"

# What a member plants there.
cp "$PLUGIN" "$ROOT/marker.so"
chmod 0644 "$ROOT/marker.so"
echo "root only" >"$ROOT/precious"
chmod 0600 "$ROOT/precious"
as_member "$MEMBER" sh -c '
  cd "$1"
  printf "[Paths]\nPlugins=%s/plugins\n" "$1" >qt.conf
  mkdir -p plugins/platforms platforms
  cp "$2" plugins/platforms/libmarker.so
  cp "$2" platforms/libmarker.so
  ln -s "$3" notes
  mkfifo pipe' sh "$PRODUCT" "$ROOT/marker.so" "$ROOT/precious" || fail "the member could not plant"
# The plant works: another member starting the earlier program runs the plugin.
start_as "$OTHER" "$PRODUCT"
grep -qx "uid=$OTHER" "$MARKER" 2>/dev/null || fail "the planted plugin did not run before the upgrade: $(cat "$ROOT/run.log")"
rm -f "$MARKER" "$PRODUCT/VelnorSet.ini"

# The upgrade, as dpkg does it: the package's files put in place, root's, then its script.
DESTDIR="$ROOT/dest" cmake --install "$BUILD" --prefix /usr >"$ROOT/install.log" 2>&1 ||
  fail "cmake --install failed: $(cat "$ROOT/install.log")"
for file in "$ROOT/dest$PRODUCT"/*; do
  cp "$file" "$PRODUCT/.new"
  chown root:root "$PRODUCT/.new"
  mv -T "$PRODUCT/.new" "$PRODUCT/$(basename "$file")"
done
sh "$BUILD/packaging/postinst" configure >"$ROOT/postinst.log" 2>&1 || fail "postinst failed: $(cat "$ROOT/postinst.log")"

# Only the package's files are left, root's, written by root alone.
[ "$(cd "$PRODUCT" && ls -A | sort | tr '\n' ' ')" = "VelnorSet user.sql " ] ||
  fail "the program's folder holds: $(ls -lA "$PRODUCT")"
left=$(find "$PRODUCT" \( -group "$GROUP" -o ! -user root -o -perm /022 \) -printf '%M %u:%g %p\n')
[ -z "$left" ] || fail "in the program's folder, not root's alone: $left"
[ "$(sqlite3 "$DATA/user.db" 'SELECT EDIKODU FROM user')" = ALI ] || fail "the site's users did not move"

# Each planted entry named on a line of its own and kept as it was, in a folder of root's alone.
for name in qt.conf plugins platforms notes pipe; do
  [ "$(grep -c "^Velnor: $PRODUCT/$name was not installed there and was moved to " "$ROOT/postinst.log")" = 1 ] ||
    fail "$name not named once: $(cat "$ROOT/postinst.log")"
done
aside=$(sed -n "s|^Velnor: $PRODUCT/qt.conf was not installed there and was moved to \(.*\)/qt.conf$|\1|p" "$ROOT/postinst.log")
case "$aside" in "$PRODUCT"/*) fail "set aside inside the program's folder: $aside" ;; esac
[ -L "$aside/notes" ] && [ "$(readlink "$aside/notes")" = "$ROOT/precious" ] || fail "the link was not kept as a link"
[ -p "$aside/pipe" ] || fail "the FIFO was not kept as a FIFO"
[ -f "$aside/plugins/platforms/libmarker.so" ] || fail "the folder was not kept whole"
[ "$(stat -c '%a %U:%G' "$ROOT/precious")" = "600 root:root" ] && [ "$(cat "$ROOT/precious")" = "root only" ] ||
  fail "the link's target was changed: $(stat -c '%a %U:%G' "$ROOT/precious")"
for dir in "$aside" "$(dirname "$aside")"; do
  [ "$(stat -c '%a %U:%G' "$dir")" = "700 root:root" ] || fail "$dir is $(stat -c '%a %U:%G' "$dir")"
done
writable=$(find "$aside" -mindepth 1 -maxdepth 1 \( ! -user root -o ! -type l -perm /022 \) -printf '%M %u:%g %p\n')
[ -z "$writable" ] || fail "set aside but still the member's or writable: $writable"
as_member "$MEMBER" sh -c 'echo "[Paths]" >>"$1"' sh "$aside/qt.conf" 2>/dev/null &&
  fail "the member can still edit qt.conf"

# Root and another member start the upgraded program: no plugin of the member's runs.
for uid in 0 "$OTHER"; do
  start_as "$uid" "$DATA"
  [ ! -e "$MARKER" ] || fail "uid $uid ran the planted plugin: $(cat "$MARKER")"
  [ -s "$DATA/VelnorSet.ini" ] || fail "uid $uid: the program made no settings file: $(cat "$ROOT/run.log")"
done

# A qt.conf beside the installed program is not read: plugins come from Qt's own folders.
mkdir -p "$ROOT/elsewhere/platforms"
cp "$ROOT/marker.so" "$ROOT/elsewhere/platforms/libmarker.so"
printf '[Paths]\nPlugins=%s\n' "$ROOT/elsewhere" >"$PRODUCT/qt.conf"
start_as "$OTHER" "$DATA"
rm -f "$PRODUCT/qt.conf"
[ ! -e "$MARKER" ] || fail "a qt.conf beside the program was read: $(cat "$MARKER")"
[ -s "$DATA/VelnorSet.ini" ] || fail "the program made no settings file: $(cat "$ROOT/run.log")"
echo "PASS"
