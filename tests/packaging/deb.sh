#!/bin/sh
# Makes the Debian package of the build in $1 with cpack and checks it with
# dpkg-deb and lintian (no error, no warning): stripped binaries with their
# symbols in the dbgsym package, manual pages, the programs' --version. As
# root with CI set, also installs it with apt-get, runs what it installed
# (the PostgreSQL driver included), and removes it again.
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
ddeb=$(ls "$work"/*-dbgsym_*.ddeb) || fail "no dbgsym package"

lintian --fail-on error,warning "$deb" >"$work/lintian.log" 2>&1 ||
    { cat "$work/lintian.log" >&2; fail "lintian"; }

# The regular files, exactly: nothing of the build or the tests comes along.
dpkg-deb --fsys-tarfile "$deb" | tar -t | grep -v '/$' | sort >"$work/files"
cat >"$work/expected" <<'LIST'
./usr/bin/312ProgettazioneDB
./usr/bin/registro
./usr/bin/registro-verifiche
./usr/share/applications/312ProgettazioneDB.desktop
./usr/share/applications/registro-verifiche.desktop
./usr/share/doc/progettazione-db/changelog.Debian.gz
./usr/share/doc/progettazione-db/copyright
./usr/share/doc/progettazione-db/examples/313-biblioteca/domanda1.png
./usr/share/doc/progettazione-db/examples/313-biblioteca/domanda4.png
./usr/share/doc/progettazione-db/examples/313-biblioteca/frmdomanda1.ui
./usr/share/doc/progettazione-db/examples/313-biblioteca/frmdomanda2.ui
./usr/share/doc/progettazione-db/examples/313-biblioteca/frmdomanda3.ui
./usr/share/doc/progettazione-db/examples/313-biblioteca/frmdomanda4.ui
./usr/share/doc/progettazione-db/examples/313-biblioteca/frmdomanda5.ui
./usr/share/doc/progettazione-db/examples/313-biblioteca/verifica.txt
./usr/share/icons/hicolor/128x128/apps/312ProgettazioneDB.png
./usr/share/icons/hicolor/128x128/apps/registro-verifiche.png
./usr/share/icons/hicolor/16x16/apps/312ProgettazioneDB.png
./usr/share/icons/hicolor/16x16/apps/registro-verifiche.png
./usr/share/icons/hicolor/22x22/apps/312ProgettazioneDB.png
./usr/share/icons/hicolor/22x22/apps/registro-verifiche.png
./usr/share/icons/hicolor/24x24/apps/312ProgettazioneDB.png
./usr/share/icons/hicolor/24x24/apps/registro-verifiche.png
./usr/share/icons/hicolor/256x256/apps/312ProgettazioneDB.png
./usr/share/icons/hicolor/256x256/apps/registro-verifiche.png
./usr/share/icons/hicolor/32x32/apps/312ProgettazioneDB.png
./usr/share/icons/hicolor/32x32/apps/registro-verifiche.png
./usr/share/icons/hicolor/48x48/apps/312ProgettazioneDB.png
./usr/share/icons/hicolor/48x48/apps/registro-verifiche.png
./usr/share/icons/hicolor/64x64/apps/312ProgettazioneDB.png
./usr/share/icons/hicolor/64x64/apps/registro-verifiche.png
./usr/share/icons/hicolor/scalable/apps/312ProgettazioneDB.svg
./usr/share/icons/hicolor/scalable/apps/registro-verifiche.svg
./usr/share/man/man1/312ProgettazioneDB.1.gz
./usr/share/man/man1/registro-verifiche.1.gz
./usr/share/man/man1/registro.1.gz
LIST
diff -u "$work/expected" "$work/files" || fail "the package's files"

field() { dpkg-deb -f "$deb" "$1"; }
[ "$(field Package)" = progettazione-db ] || fail "package name $(field Package)"
[ "$(field Architecture)" = "$(dpkg --print-architecture)" ] || fail "architecture"
depends=$(field Depends)
echo "Depends: $depends"
for need in libc6 libstdc++6 libqt6core6 libqt6gui6 libqt6widgets6 libqt6sql6 \
    libqt6sql6-sqlite libqt6sql6-psql fonts-liberation fonts-comic-neue qt6-translations-l10n; do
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
grep -q '^Keywords=.' "$entry" || fail "desktop entry lacks Keywords"

# Stripped, the symbols apart: one .debug file per program, by its build id.
dpkg-deb -c "$ddeb" >"$work/symbols"
version=$(field Version | sed 's/-[^-]*$//')
for program in 312ProgettazioneDB registro registro-verifiche; do
    bin="$work/root/usr/bin/$program"
    file "$bin" | grep -q ', stripped' || fail "$program is not stripped: $(file "$bin")"
    id=$(file "$bin" | sed -n 's/.*BuildID\[sha1\]=\([0-9a-f]*\).*/\1/p')
    grep -q "usr/lib/debug/.build-id/$(echo "$id" | cut -c1-2)/$(echo "$id" | cut -c3-).debug" "$work/symbols" ||
        fail "no debug symbols for $program ($id)"
    # Its manual page is its own help, and its version the package's.
    zcat "$work/root/usr/share/man/man1/$program.1.gz" | grep -q "^$program \\\\- ." ||
        fail "$program's manual page has no name line"
    [ "$("$bin" --version)" = "$program $version" ] ||
        fail "$program --version: $("$bin" --version)"
    # The variables it reads, each in its own entry.
    man=$(zcat "$work/root/usr/share/man/man1/$program.1.gz")
    case $program in
    registro) variables="REGISTRO_MOUNT_ROOT QT_LOGGING_RULES PGPASSFILE" ;;
    *) variables="REGISTRO_MOUNT_ROOT QT_QPA_PLATFORM QT_LOGGING_RULES PGPASSFILE" ;;
    esac
    for variable in $variables; do
        echo "$man" | grep -A1 -x '\.TP' | grep -qx "\.B $variable" ||
            fail "$program's manual page lacks $variable"
    done
done
# registro's page holds each verb's own help, as registro VERBO --help prints it.
man=$(zcat "$work/root/usr/share/man/man1/registro.1.gz")
for verb in $("$work/root/usr/bin/registro" --help | sed -n 's/^  \([a-z][a-z-]*\) .*/\1/p'); do
    echo "$man" | grep -qx "\.SS $verb" || fail "registro's manual page lacks the verb $verb"
    echo "$man" | grep -q "^\\\\&uso: registro $verb" || fail "registro's manual page lacks $verb's usage"
done
# Qt's own texts in the console's help come from Qt's Italian catalogue.
zcat "$work/root/usr/share/man/man1/registro-verifiche.1.gz" | grep -q 'Mostra le informazioni sulla versione' ||
    fail "the console's manual page has Qt's texts in English"
cmp -s "$work/root/usr/share/icons/hicolor/32x32/apps/312ProgettazioneDB.png" \
    "$(dirname "$0")/../../assets/domanda1.png" || fail "the icon is not question 1's"
# The console's icon at every size is the drawing of its window's icon.
for size in 16 22 24 32 48 64 128 256; do
    file "$work/root/usr/share/icons/hicolor/${size}x$size/apps/registro-verifiche.png" |
        grep -q "PNG image data, $size x $size," || fail "the console's icon at $size is not $size x $size"
done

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
while read -r f; do
    [ -f "${f#.}" ] || fail "not installed: ${f#.}"
done <"$work/expected"
# The PostgreSQL driver came with it: a server that is not there is the
# failure, not a missing driver.
dpkg-query -W -f '${Status}' libqt6sql6-psql | grep -q 'ok installed' || fail "libqt6sql6-psql not installed"
if /usr/bin/registro create postgresql://nessuno@127.0.0.1:1/registro >"$work/pg.log" 2>&1 ||
    grep -qi 'driver' "$work/pg.log"; then
    cat "$work/pg.log" >&2
    fail "registro on a server"
fi
# The installed command finds its libraries and the SQLite driver.
/usr/bin/registro --help >/dev/null || fail "registro --help"
QT_QPA_PLATFORM=offscreen /usr/bin/registro-verifiche --help >/dev/null || fail "registro-verifiche --help"
/usr/bin/registro create "$work/registro.mdb" --demo >/dev/null || fail "registro create"
# Another test, as a school installs it: a copy of the installed program.
mkdir "$work/bin"
/usr/bin/registro install-test 313 "$work/bin" >/dev/null || fail "registro install-test"
[ "$("$work/bin/313ProgettazioneDB" --version)" = "313ProgettazioneDB $version" ] ||
    fail "the copy for 313: $("$work/bin/313ProgettazioneDB" --version)"
apt-get remove -y progettazione-db >"$work/apt.log" 2>&1 || { cat "$work/apt.log" >&2; fail "apt-get remove"; }
[ ! -e /usr/bin/registro ] || fail "registro left behind"
echo "package installed, run and removed"
