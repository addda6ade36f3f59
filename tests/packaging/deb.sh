#!/bin/sh
# Makes the Debian package of the build in $1 with cpack and checks it with
# dpkg-deb. As root with CI set, also installs it with apt-get, runs what it
# installed, and removes it again.
set -eu
build=$1
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
fail() {
    echo "FAIL: $*" >&2
    exit 1
}

cpack --config "$build/CPackConfig.cmake" -G DEB -B "$work" >"$work/cpack.log" 2>&1 ||
    { cat "$work/cpack.log" >&2; fail "cpack -G DEB"; }
deb=$(ls "$work"/*.deb)
[ "$(echo "$deb" | wc -l)" = 1 ] || fail "one package expected, got: $deb"

# The regular files, exactly: nothing of the build or the tests comes along.
dpkg-deb --fsys-tarfile "$deb" | tar -t | grep -v '/$' | sort >"$work/files"
cat >"$work/expected" <<'LIST'
./usr/bin/312ProgettazioneDB
./usr/bin/registro
./usr/bin/registro-verifiche
./usr/share/applications/312ProgettazioneDB.desktop
./usr/share/applications/registro-verifiche.desktop
./usr/share/doc/progettazione-db/copyright
./usr/share/icons/hicolor/32x32/apps/312ProgettazioneDB.png
./usr/share/icons/hicolor/64x64/apps/registro-verifiche.png
LIST
diff -u "$work/expected" "$work/files" || fail "the package's files"

field() { dpkg-deb -f "$deb" "$1"; }
[ "$(field Package)" = progettazione-db ] || fail "package name $(field Package)"
[ "$(field Architecture)" = "$(dpkg --print-architecture)" ] || fail "architecture"
depends=$(field Depends)
echo "Depends: $depends"
for need in libc6 libstdc++6 libqt6core6 libqt6gui6 libqt6widgets6 libqt6sql6 \
    libqt6sql6-sqlite fonts-liberation fonts-comic-neue; do
    echo "$depends" | tr ',' '\n' | sed 's/^ *//; s/ .*//' | grep -qx "$need" ||
        fail "Depends lacks $need"
done

# The desktop entry: Italian name and comment, the question-1 icon, the program.
mkdir "$work/root"
dpkg-deb -x "$deb" "$work/root"
entry="$work/root/usr/share/applications/312ProgettazioneDB.desktop"
for line in 'Exec=312ProgettazioneDB' 'Icon=312ProgettazioneDB' 'Type=Application'; do
    grep -qx "$line" "$entry" || fail "desktop entry lacks $line"
done
grep -q '^Name\[it\]=.' "$entry" || fail "desktop entry lacks an Italian name"
grep -q '^Comment\[it\]=.' "$entry" || fail "desktop entry lacks an Italian comment"
console="$work/root/usr/share/applications/registro-verifiche.desktop"
for line in 'Exec=registro-verifiche' 'Icon=registro-verifiche' 'Name=Registro delle verifiche' \
    'Categories=Education;Qt;'; do
    grep -qx "$line" "$console" || fail "console's desktop entry lacks $line"
done
grep -q '^Keywords=.' "$console" || fail "console's desktop entry lacks Keywords"
cmp -s "$work/root/usr/share/icons/hicolor/32x32/apps/312ProgettazioneDB.png" \
    "$(dirname "$0")/../../assets/domanda1.png" || fail "the icon is not question 1's"

if [ "$(id -u)" != 0 ] || [ -z "${CI:-}" ]; then
    echo "package checked; installing it needs root and CI set"
    exit 0
fi
if dpkg-query -W -f '${Status}' progettazione-db 2>/dev/null | grep -q 'ok installed'; then
    echo "progettazione-db is installed already: left as it is"
    exit 0
fi
trap 'apt-get remove -y progettazione-db >/dev/null 2>&1 || true; rm -rf "$work"' EXIT
apt-get install -y "$deb" >"$work/apt.log" 2>&1 || { cat "$work/apt.log" >&2; fail "apt-get install"; }
for f in /usr/bin/312ProgettazioneDB /usr/bin/registro \
    /usr/share/applications/312ProgettazioneDB.desktop \
    /usr/share/icons/hicolor/32x32/apps/312ProgettazioneDB.png; do
    [ -f "$f" ] || fail "not installed: $f"
done
# The installed command finds its libraries and the SQLite driver.
/usr/bin/registro --help >/dev/null || fail "registro --help"
QT_QPA_PLATFORM=offscreen /usr/bin/registro-verifiche --help >/dev/null || fail "registro-verifiche --help"
/usr/bin/registro create "$work/registro.mdb" --demo >/dev/null || fail "registro create"
apt-get remove -y progettazione-db >"$work/apt.log" 2>&1 || { cat "$work/apt.log" >&2; fail "apt-get remove"; }
[ ! -e /usr/bin/registro ] || fail "registro left behind"
echo "package installed, run and removed"
