#!/usr/bin/env bash
# The Debian package, built from an existing build folder, installed and tried from the installed
# copy, then removed: its files land where a desktop expects them (and no bus activation file for
# every user), the desktop entry and the AppStream file validate, the programs find their
# libraries, --help prints the same text the manual pages come from, ruvosql logs on to a ruvodb
# started from /usr/bin, and TOVRA's window, run as the installed copy, shows the versions of the
# installed agents and the database's DBMS_DEBUG in its version dialog and keeps TOVRA.INI and its
# work folder in the user's XDG folders. Needs root or sudo (dpkg).
# Usage: package_test.sh BUILD_DIR
set -euo pipefail
build=$(cd "$1" && pwd)
here=$(cd "$(dirname "$0")" && pwd)
root=$(cd "$here/../.." && pwd)
if [ "$(id -u)" -ne 0 ]; then SUDO="sudo -n"; else SUDO=; fi
work=$(mktemp -d /tmp/ruvo-package-test-XXXXXX)
server=
installed=
cleanup() {
  [ -z "$server" ] || { kill "$server" 2>/dev/null; wait "$server" 2>/dev/null || true; }
  [ -z "$installed" ] || $SUDO dpkg -r ruvo >/dev/null || echo "package_test: could not remove the package ruvo" >&2
  rm -rf "$work"
}
trap cleanup EXIT
fail() { echo "FAIL: $*" >&2; exit 1; }

if dpkg-query -W -f='${Status}' ruvo 2>/dev/null | grep -q 'ok installed'; then
  fail "a package ruvo is installed already; remove it first (dpkg -r ruvo)"
fi

(cd "$build" && cpack -G DEB -B "$work/deb" >"$work/cpack.log" 2>&1) || { cat "$work/cpack.log" >&2; fail "cpack"; }
deb=$(ls "$work"/deb/ruvo_*.deb)

contents=$(dpkg-deb -c "$deb" | awk '{print $6}')
for path in usr/bin/TOVRA usr/bin/ruvosql usr/bin/ruvodb usr/lib/ruvo/MIREL usr/lib/ruvo/NUBIS usr/lib/ruvo/BRISEL \
            usr/share/ruvo/help/index.html usr/share/applications/org.ruvo.TOVRA.desktop \
            usr/share/metainfo/org.ruvo.TOVRA.metainfo.xml usr/share/icons/hicolor/scalable/apps/org.ruvo.TOVRA.svg \
            usr/share/dbus-1/interfaces/org.ruvo.RUVOStub.xml usr/share/dbus-1/interfaces/org.ruvo.OraDatabase.xml \
            usr/share/man/man1/ruvodb.1 usr/share/man/man1/ruvosql.1 usr/lib/systemd/user/ruvodb@.service; do
  grep -qx "\./$path" <<<"$contents" || fail "the package lacks /$path"
done
! grep -q 'dbus-1/services' <<<"$contents" || fail "the package registers the stub for every user"
depends=$(dpkg-deb -f "$deb" Depends)
for dependency in libqt6core6 libqt6widgets6 libqt6network6 libqt6dbus6 libsqlite3-0 libsodium23 qt6-qpa-plugins; do
  grep -q "$dependency" <<<"$depends" || fail "Depends lacks $dependency: $depends"
done

$SUDO dpkg -i "$deb" >"$work/dpkg.log" 2>&1 || { cat "$work/dpkg.log" >&2; fail "dpkg -i"; }
installed=1

desktop-file-validate /usr/share/applications/org.ruvo.TOVRA.desktop || fail "desktop-file-validate"
appstreamcli validate --no-net /usr/share/metainfo/org.ruvo.TOVRA.metainfo.xml >"$work/appstream.log" 2>&1 ||
  { cat "$work/appstream.log" >&2; fail "appstreamcli validate"; }
for program in /usr/bin/TOVRA /usr/bin/ruvosql /usr/bin/ruvodb /usr/lib/ruvo/MIREL /usr/lib/ruvo/BRISEL; do
  ! ldd "$program" | grep -q 'not found' || fail "$program misses libraries: $(ldd "$program" | grep 'not found')"
done
[ "$(/usr/bin/ruvodb --help)" = "$(cat "$root/engine/server/usage.txt")" ] || fail "ruvodb --help"
[ "$(/usr/bin/ruvosql --help)" = "$(cat "$root/tools/ruvosql/usage.txt")" ] || fail "ruvosql --help"
grep -q '^ExecStart=/usr/bin/ruvodb ' /usr/lib/systemd/user/ruvodb@.service || fail "the unit does not start /usr/bin/ruvodb"

# A user of the installed copy: a home, XDG folders and a socket folder of the test's own.
export HOME=$work/home XDG_CONFIG_HOME=$work/config XDG_STATE_HOME=$work/state XDG_DATA_HOME=$work/data
export RUVODB_RUNTIME_DIR=$work/run
mkdir -p "$HOME" && mkdir -m 700 "$RUVODB_RUNTIME_DIR"
RUVODB_PASSWORD=pkg-secret /usr/bin/ruvodb --data "$work/db" --init >/dev/null
/usr/bin/ruvodb --data "$work/db" --service PKGTEST >"$work/ruvodb.log" 2>&1 &
server=$!
for _ in $(seq 600); do [ -S "$RUVODB_RUNTIME_DIR/PKGTEST.sock" ] && break; kill -0 "$server" || break; sleep 0.1; done
[ -S "$RUVODB_RUNTIME_DIR/PKGTEST.sock" ] || fail "the installed ruvodb did not start: $(cat "$work/ruvodb.log")"

answer=$(echo "select 'from the package' as origin from dual;" |
         RUVOSQL_PASSWORD=pkg-secret /usr/bin/ruvosql -s system@PKGTEST 2>&1) || fail "ruvosql: $answer"
grep -q 'from the package' <<<"$answer" || fail "ruvosql did not run the query: $answer"

shown=$(TOVRA_DBPWD=pkg-secret QT_QPA_PLATFORM=offscreen "$build/tests/installed_copy_driver" /usr/bin \
        DBUSER=system DBID=PKGTEST 2>"$work/driver.log") || fail "TOVRA's window: $(cat "$work/driver.log")"
for line in "MIREL  "$'\t'" Version 1." "NUBIS  "$'\t'" Version 1." "PROBE  "$'\t'" Version "; do
  grep -qF "$line" <<<"$shown" || fail "the version dialog lacks '$line': $shown"
done
! grep -q 'インストールされていません\|使用できません' <<<"$shown" || fail "the version dialog misses a part: $shown"
[ -f "$XDG_CONFIG_HOME/ruvo/TOVRA.INI" ] || fail "TOVRA.INI is not in \$XDG_CONFIG_HOME/ruvo"
[ -d "$XDG_STATE_HOME/ruvo" ] || fail "no work folder in \$XDG_STATE_HOME/ruvo"
[ ! -e /usr/bin/TOVRA.INI ] && [ ! -e /usr/bin/VAR ] || fail "TOVRA wrote into /usr/bin"

# The stub registers the installed BRISEL for this user only, and unregisters it.
/usr/lib/ruvo/BRISEL /REGSERVER || fail "BRISEL /REGSERVER"
grep -qx 'Exec=/usr/lib/ruvo/BRISEL' "$XDG_DATA_HOME/dbus-1/services/org.ruvo.RUVOStub.service" ||
  fail "the activation file does not name the installed BRISEL"
/usr/lib/ruvo/BRISEL /UNREGSERVER || fail "BRISEL /UNREGSERVER"
[ ! -e "$XDG_DATA_HOME/dbus-1/services/org.ruvo.RUVOStub.service" ] || fail "the activation file stayed"
echo "package test: ok"
