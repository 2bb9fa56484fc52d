"""Reads the icon and the version resource back from a Windows executable and checks them against
the icon file the build made and the project's version.

Usage: pe_resources.py MORVEX.EXE ICON.ico VERSION
Prints what it found; exits 1 with the first difference."""

import struct
import sys

import pefile

RT_ICON, RT_GROUP_ICON = 3, 14


def fail(message):
    print(f"pe_resources: {message}", file=sys.stderr)
    sys.exit(1)


def resources(pe, kind):
    """The resources of one type: {id: bytes}."""
    for entry in pe.DIRECTORY_ENTRY_RESOURCE.entries:
        if entry.id == kind:
            found = {}
            for item in entry.directory.entries:
                language = item.directory.entries[0]
                found[item.id] = pe.get_data(language.data.struct.OffsetToData, language.data.struct.Size)
            return found
    return {}


def icon_file_images(path):
    """The images of an icon file: [(width, height, colours, bits, bytes)]."""
    data = open(path, "rb").read()
    reserved, kind, count = struct.unpack_from("<HHH", data, 0)
    images = []
    for i in range(count):
        width, height, colours, _, _, bits, size, offset = struct.unpack_from("<BBBBHHII", data, 6 + 16 * i)
        images.append((width, height, colours, bits, data[offset:offset + size]))
    return images


def check_icon(pe, ico):
    groups = resources(pe, RT_GROUP_ICON)
    if len(groups) != 1:
        fail(f"{len(groups)} icon groups, not one")
    group = next(iter(groups.values()))
    _, kind, count = struct.unpack_from("<HHH", group, 0)
    images = resources(pe, RT_ICON)
    expected = icon_file_images(ico)
    if kind != 1 or count != len(expected):
        fail(f"the icon group holds {count} images, the icon file {len(expected)}")
    sizes = []
    for i in range(count):
        width, height, colours, _, _, bits, size, image_id = struct.unpack_from("<BBBBHHIH", group, 6 + 14 * i)
        want = expected[i]
        if (width, height, colours, bits) != want[:4] or images.get(image_id) != want[4]:
            fail(f"icon image {i} ({width or 256} pixels) is not the icon file's")
        sizes.append(width or 256)
    for size in (16, 32, 48):
        if size not in sizes:
            fail(f"no icon of {size} pixels")
    print(f"icon: {', '.join(map(str, sizes))} pixels, as in {ico}")


def check_version(pe, version):
    strings = {}
    for info in getattr(pe, "FileInfo", [[]])[0]:
        for table in getattr(info, "StringTable", []):
            strings.update({k.decode(): v.decode() for k, v in table.entries.items()})
    wanted = {"ProductName": "Morvex", "FileVersion": version, "ProductVersion": version,
              "OriginalFilename": "morvex.exe"}
    for key, value in wanted.items():
        if strings.get(key) != value:
            fail(f"{key} is {strings.get(key)!r}, not {value!r}")
    if not strings.get("FileDescription"):
        fail("no FileDescription")
    if "CompanyName" in strings:
        fail(f"a CompanyName: {strings['CompanyName']!r}")
    fixed = pe.VS_FIXEDFILEINFO[0]
    numbers = (fixed.FileVersionMS >> 16, fixed.FileVersionMS & 0xFFFF, fixed.FileVersionLS >> 16)
    if ".".join(map(str, numbers)) != version:
        fail(f"the fixed file version is {numbers}, not {version}")
    print("version: " + "; ".join(f"{k}={v}" for k, v in sorted(strings.items())))


def main():
    if len(sys.argv) != 4:
        fail("usage: pe_resources.py MORVEX.EXE ICON.ico VERSION")
    exe, ico, version = sys.argv[1:]
    pe = pefile.PE(exe)
    check_icon(pe, ico)
    check_version(pe, version)


main()
