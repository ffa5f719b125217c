#!/usr/bin/env python3
"""Reads back what the Windows build wrote, on the build machine, without Windows' own tools.

  windows_files.py resources EXE   the version strings, the icon group's sizes and the manifest
  windows_files.py shortcut LNK    a shortcut's target, working folder and icon
"""
import struct
import sys

RT_ICON, RT_GROUP_ICON, RT_VERSION, RT_MANIFEST = 3, 14, 16, 24


def sections(data):
    pe = struct.unpack_from("<I", data, 0x3C)[0]
    if data[pe:pe + 4] != b"PE\0\0":
        raise SystemExit("not a PE file")
    count = struct.unpack_from("<H", data, pe + 6)[0]
    optional_size = struct.unpack_from("<H", data, pe + 20)[0]
    table = pe + 24 + optional_size
    for i in range(count):
        name, vsize, vaddr, rsize, raddr = struct.unpack_from("<8sIIII", data, table + 40 * i)
        yield name.rstrip(b"\0").decode(), vaddr, max(vsize, rsize), raddr


def resources(data):
    """{type: {id: bytes}} for the first language of each resource."""
    rsrc = next((s for s in sections(data) if s[0] == ".rsrc"), None)
    if rsrc is None:
        return {}
    _, vaddr, _, raddr = rsrc

    def entries(offset):
        named, numbered = struct.unpack_from("<HH", data, raddr + offset + 12)
        for i in range(named + numbered):
            ident, target = struct.unpack_from("<II", data, raddr + offset + 16 + 8 * i)
            yield ident, target

    found = {}
    for kind, type_dir in entries(0):
        for ident, name_dir in entries(type_dir & 0x7FFFFFFF):
            _, leaf = next(entries(name_dir & 0x7FFFFFFF))
            rva, size = struct.unpack_from("<II", data, raddr + leaf)
            found.setdefault(kind, {})[ident] = data[raddr + rva - vaddr:raddr + rva - vaddr + size]
    return found


def version_node(block, offset):
    """One node of a VS_VERSIONINFO tree: its key, its value's bytes and text, its children."""
    length, value_length, kind = struct.unpack_from("<HHH", block, offset)
    key_end = offset + 6
    while block[key_end:key_end + 2] != b"\0\0":
        key_end += 2
    key = block[offset + 6:key_end].decode("utf-16-le")
    value_at = (key_end + 2 + 3) & ~3
    value_size = value_length * 2 if kind == 1 else value_length
    value = block[value_at:value_at + value_size]
    children, child = [], (value_at + value_size + 3) & ~3
    while child < offset + length:
        node = version_node(block, child)
        children.append(node)
        child = (child + node[3] + 3) & ~3
    return key, value, children, length


def version_strings(block):
    """The StringFileInfo values of a VS_VERSIONINFO block."""
    if not block:
        return {}
    _, _, children, _ = version_node(block, 0)
    values = {}
    for key, _, tables, _ in children:
        if key == "StringFileInfo":
            for _, _, strings, _ in tables:
                for name, value, _, _ in strings:
                    values[name] = value.decode("utf-16-le").rstrip("\0")
    return values


def show_resources(path):
    data = open(path, "rb").read()
    found = resources(data)
    for key, value in sorted(version_strings(next(iter(found.get(RT_VERSION, {0: b""}).values()))).items()):
        print(f"version {key}={value}")
    for ident, group in sorted(found.get(RT_GROUP_ICON, {}).items()):
        count = struct.unpack_from("<H", group, 4)[0]
        sizes = []
        for i in range(count):
            width, height = struct.unpack_from("<BB", group, 6 + 14 * i)
            icon_id = struct.unpack_from("<H", group, 6 + 14 * i + 12)[0]
            if icon_id in found.get(RT_ICON, {}):
                sizes.append(f"{width or 256}x{height or 256}")
        print(f"icon {ident} {' '.join(sizes)}")
    for ident, manifest in sorted(found.get(RT_MANIFEST, {}).items()):
        print(f"manifest {ident}")
        print(manifest.decode("utf-8"))


def show_shortcut(path):
    data = open(path, "rb").read()
    flags = struct.unpack_from("<I", data, 20)[0]
    icon_index = struct.unpack_from("<i", data, 56)[0]
    offset = 76
    if flags & 0x1:  # HasLinkTargetIDList
        offset += 2 + struct.unpack_from("<H", data, offset)[0]
    target = ""
    if flags & 0x2:  # HasLinkInfo
        info_size, _, info_flags, _, base_offset = struct.unpack_from("<IIIII", data, offset)
        if info_flags & 0x1:
            end = data.index(b"\0", offset + base_offset)
            target = data[offset + base_offset:end].decode("mbcs" if sys.platform == "win32" else "latin-1")
        offset += info_size
    strings = {}
    unicode = bool(flags & 0x80)
    for bit, name in ((0x4, "name"), (0x8, "relative"), (0x10, "folder"), (0x20, "arguments"), (0x40, "icon")):
        if flags & bit:
            count = struct.unpack_from("<H", data, offset)[0]
            width = 2 if unicode else 1
            raw = data[offset + 2:offset + 2 + count * width]
            strings[name] = raw.decode("utf-16-le" if unicode else "latin-1").rstrip("\0")
            offset += 2 + count * width
    print(f"target={target}")
    print(f"folder={strings.get('folder', '')}")
    print(f"icon={strings.get('icon', '')},{icon_index}")


if __name__ == "__main__":
    if len(sys.argv) != 3 or sys.argv[1] not in ("resources", "shortcut"):
        raise SystemExit(__doc__)
    (show_resources if sys.argv[1] == "resources" else show_shortcut)(sys.argv[2])
