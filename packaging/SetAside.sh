# Whatever the install does not put in the program's folder is moved out of it: Qt reads qt.conf
# and looks for plugins there, and root runs what it finds, but the earlier layout let the group
# add files there. Each entry is renamed as it is (a link, a FIFO or a folder is never followed or
# opened) into a folder of root's alone beside the program's folder, and named on a line of its own.
# Needs $folder and $installed (the names the install puts there). Call it once the folder is
# root's alone again, so nothing new can appear meanwhile. Shared by the Debian package's script
# (copied into it at build time) and `cmake --install` (packaging/ProductFolder.cmake).
set_aside_strangers() {
  aside=""
  for entry in "$folder"/* "$folder"/.[!.]* "$folder"/..?*; do
    [ -e "$entry" ] || [ -L "$entry" ] || continue
    name=${entry##*/}
    case " $installed " in *" $name "*) [ -f "$entry" ] && [ ! -L "$entry" ] && continue ;; esac
    if [ -z "$aside" ]; then
      mkdir -p -m 0700 "$folder-moved"
      chmod 0700 "$folder-moved"
      aside=$(mktemp -d "$folder-moved/$(date +%Y%m%d-%H%M%S)-XXXXXX")
    fi
    mv -T "$entry" "$aside/$name"
    # The installing user's (root's) and writable by that user alone, the entry itself and not
    # what a link points at; what lies deeper in a folder moved whole is out of the group's reach
    # behind the folders of root's alone.
    chown -h "$(id -u):$(id -g)" "$aside/$name"
    [ -L "$aside/$name" ] || chmod go-w "$aside/$name"
    echo "Velnor: $entry was not installed there and was moved to $aside/$name"
  done
  [ -n "$aside" ] || return 0
  chown -h "$(id -u):$(id -g)" "$folder-moved"
}
