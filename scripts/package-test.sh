#!/usr/bin/env bash
# Builds the Debian package as Debian builds packages (Release, dpkg-buildflags' hardening),
# checks it with lintian, installs it into a temporary root and runs the installed programs
# from there. Builds in build-deb/, so build/ is left alone.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/deps.sh
build=build-deb
fail() { echo "package test: FAIL: $*" >&2; exit 1; }

cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release -DBREVANT_HARDENING=ON \
  -DBREVANT_TESTS=OFF -DBREVANT_BENCH=OFF -DBREVANT_FUZZ=OFF -DBREVANT_SANITIZE=OFF
cmake --build "$build"
rm -f "$build"/brevant-tool_*.deb
(cd "$build" && cpack -G DEB)
version=$(sed -n 's/^#define BREVANT_VERSION "\(.*\)"$/\1/p' "$build/generated/brevant_version.h")
deb=$build/brevant-tool_${version}_$(dpkg --print-architecture).deb
[ -f "$deb" ] || fail "cpack made no $deb"

# The dependencies are the ones dpkg-shlibdeps found in the programs.
depends=$(dpkg-deb -f "$deb" Depends)
echo "Depends: $depends"
for lib in libc6 libqt6core6 libqt6gui6 libqt6widgets6; do
  grep -qE "(^|, )$lib( |,|$)" <<<"$depends" || fail "Depends lacks $lib"
done

# lintian: no error, and no hardening tag at any level (bookworm's lintian files them as
# info). It grumbles about running as root; that is no finding.
report=$(lintian --info --pedantic "$deb" 2>&1 | grep -v '^running with root privileges' || true)
[ -z "$report" ] || echo "$report"
! grep -E '^E: ' <<<"$report" || fail "lintian reports errors"
! grep -E '^[EWIP]: .*hardening-' <<<"$report" || fail "lintian reports missing hardening"

root=$(mktemp -d)
trap 'rm -rf "$root"' EXIT
dpkg -x "$deb" "$root/pkg"

# Every file compiled with the stack protector and fortified functions (the programs call no
# function fortify replaces, so the binaries cannot show it), the programs linked with full
# relro, bound now and position independent.
commands=$build/compile_commands.json
[ "$(grep -c '"command"' "$commands")" -gt 0 ] || fail "no compile commands"
for flag in -D_FORTIFY_SOURCE=2 -fstack-protector-strong -Werror=format-security; do
  [ "$(grep '"command"' "$commands" | grep -vc -- "$flag")" -eq 0 ] \
    || fail "files compiled without $flag"
done
for program in brevant-tool brevant-find; do
  elf=$root/pkg/usr/bin/$program
  # Read whole before grep looks: grep -q leaving early would fail the pipe.
  headers=$(readelf -hlW "$elf") dynamic=$(readelf -dW "$elf") symbols=$(readelf --dyn-syms -W "$elf")
  grep -q GNU_RELRO <<<"$headers" || fail "$program: no relro"
  grep -qE 'Type:[[:space:]]+DYN' <<<"$headers" || fail "$program: not position independent"
  grep -qE 'BIND_NOW|FLAGS.*NOW' <<<"$dynamic" || fail "$program: not bound now"
  grep -q __stack_chk_fail <<<"$symbols" || fail "$program: no stack protector"
done

# The installed programs, from the temporary root, with no display at all.
run() { env -u DISPLAY -u WAYLAND_DISPLAY -u QT_QPA_PLATFORM -u XAUTHORITY HOME="$root" "$@"; }
out=$(run "$root/pkg/usr/bin/brevant-tool" --version) || fail "brevant-tool --version failed"
[ "$out" = "brevant-tool $version" ] || fail "brevant-tool --version said \"$out\""
out=$(run "$root/pkg/usr/bin/brevant-tool" --help) || fail "brevant-tool --help failed"
grep -q '^Usage: brevant-tool' <<<"$out" || fail "brevant-tool --help said \"$out\""
set +e
err=$(run "$root/pkg/usr/bin/brevant-tool" 2>&1 >/dev/null)
code=$?
set -e
[ "$code" -eq 2 ] || fail "brevant-tool without a display exited $code"
[ "$(wc -l <<<"$err")" -eq 1 ] && grep -q 'needs an X11 session' <<<"$err" \
  || fail "brevant-tool without a display said: $err"

out=$(run "$root/pkg/usr/bin/brevant-find" --version) || fail "brevant-find --version failed"
[ "$out" = "brevant-find $version" ] || fail "brevant-find --version said \"$out\""
data=tests/data/find
out=$(run "$root/pkg/usr/bin/brevant-find" image "$data/pattern.bmp" --in "$data/haystack.bmp") \
  || fail "brevant-find found nothing"
[ "$out" = "$(cat "$data/expected.txt")" ] || fail "brevant-find found \"$out\""

# The installed data files.
# The installed Python module, by Debian's python3, on the same files.
out=$(run env PYTHONPATH="$root/pkg/usr/lib/python3/dist-packages" QT_QPA_PLATFORM=offscreen \
  /usr/bin/python3 -c 'import sys, brevant
hits = brevant.find_image(sys.argv[1], sys.argv[2])
print(";".join("%d,%d,%d,%d" % tuple(b) for b in hits), brevant.__version__)' \
  "$data/pattern.bmp" "$data/haystack.bmp") || fail "the Python module failed"
[ "$out" = "$(cat "$data/expected.txt") $version" ] || fail "the Python module found \"$out\""

share=$root/pkg/usr/share
desktop-file-validate "$share/applications/io.brevant.Tool.desktop"
appstreamcli validate --no-net "$share/metainfo/io.brevant.Tool.metainfo.xml"
for size in 16 22 24 32 48 64 128 256; do
  [ -f "$share/icons/hicolor/${size}x$size/apps/io.brevant.Tool.png" ] || fail "no ${size}px icon"
done
[ -f "$share/icons/hicolor/scalable/apps/io.brevant.Tool.svg" ] || fail "no scalable icon"
for page in brevant-find brevant-tool; do
  warnings=$(LC_ALL=C.UTF-8 MANWIDTH=80 man --warnings -l "$share/man/man1/$page.1.gz" 2>&1 >/dev/null)
  [ -z "$warnings" ] || fail "man $page: $warnings"
done
bash -n "$share/bash-completion/completions/brevant-find" || fail "the completion does not parse"

# cmake --install puts the same files under its prefix.
DESTDIR="$root/destdir" cmake --install "$build" --prefix /usr/local >/dev/null
(cd "$root/pkg/usr" && find . -type f | sort) >"$root/package.list"
(cd "$root/destdir/usr/local" && find . -type f | sort) >"$root/install.list"
cmp -s "$root/package.list" "$root/install.list" \
  || fail "cmake --install and the package differ: $(diff "$root/package.list" "$root/install.list")"

echo "package test: $deb is sound"
