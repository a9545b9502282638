#!/bin/bash
# What `make install` and `make deb` deliver, checked from the outside.
# Usage: install.sh SOURCE_DIR BUILD_DIR WORK_DIR PLTVIEW CHECK
#   tree     make install with DESTDIR and PREFIX: the files, one by one, and
#            the installed program's window and export modules at work
#   desktop  the desktop entry, by desktop-file-validate
#   man      the man page, by mandoc's lint and by man --warnings
#   help     --help and the man page's OPTIONS name the same options
#   mime     the MIME type, by xmllint, update-mime-database and gio
#   deb      the package: its contents and dependencies, an install into a
#            scratch dpkg root, a window run and an export from there, and a
#            removal that leaves nothing
# Exit 77 = skipped (a checking tool is missing).
set -u
src=$1 build=$2 work=$3 pltview=$4 check=$5
fail=0
say() { echo "$check: $*"; }
bad() { echo "$check: FAIL: $*"; fail=1; }
need() { command -v "$1" >/dev/null 2>&1 || { say "skipped: $1 is not installed"; exit 77; }; }

# The files an install puts under its prefix, with their modes.
installed_files() {
  cat <<EOF
0755 bin/pltview
0644 lib/pltview/pltview-export.so
0644 lib/pltview/pltview-sdl.so
0644 share/applications/pltview.desktop
0644 share/icons/hicolor/128x128/apps/pltview.png
0644 share/icons/hicolor/256x256/apps/pltview.png
0644 share/icons/hicolor/48x48/apps/pltview.png
0644 share/man/man1/pltview.1
0644 share/mime/packages/pltview.xml
EOF
}

version=$("$pltview" --version | sed -n 's/^pltview //p')
[ -n "$version" ] || { echo "$check: $pltview --version gave no version"; exit 1; }

# check_runs ROOT: the program installed under ROOT links neither SDL nor
# cairo, and loads its modules from ROOT/lib/pltview: a window run (on SDL's
# dummy driver, ended by its script) draws what a headless run draws, and a
# PNG export is a picture of its size.
check_runs() {
  local root bin=$1/bin/pltview out
  root=$(realpath "$1")  # as the program finds itself
  out=$(mktemp -d)
  if ldd "$bin" | grep -Ei 'libSDL2|libcairo'; then bad "$bin links SDL2 or cairo"; fi
  # The first Esc ends the zoom's quiet period, the second the program.
  "$bin" --headless --keys "PgDn Esc Esc" --screenshot "$out/headless.png" \
    "$src/samples/DEMO.PLT" >/dev/null 2>&1 || bad "installed headless run failed"
  SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy LD_DEBUG=files timeout 60 "$bin" --keys "PgDn Esc Esc" \
    --screenshot "$out/window.png" "$src/samples/DEMO.PLT" >/dev/null 2>"$out/window.err" ||
    { bad "installed window run failed:"; grep -v '^ *[0-9]*:' "$out/window.err"; }
  grep -q "file=$root/lib/pltview/pltview-sdl.so .*dynamically loaded" "$out/window.err" ||
    bad "the window run did not load $root/lib/pltview/pltview-sdl.so"
  cmp -s "$out/window.png" "$out/headless.png" || bad "the window run drew another picture"
  LD_DEBUG=files "$bin" --export "$out/export.png" --size 64x48 "$src/samples/DEMO.PLT" \
    2>"$out/export.err" || { bad "installed PNG export failed:"; grep -v '^ *[0-9]*:' "$out/export.err"; }
  grep -q "file=$root/lib/pltview/pltview-export.so .*dynamically loaded" "$out/export.err" ||
    bad "the export did not load $root/lib/pltview/pltview-export.so"
  local got
  got=$(identify -format '%m %w %h' "$out/export.png" 2>&1)
  [ "$got" = "PNG 64 48" ] || bad "installed export: $got (want PNG 64 48)"
  rm -rf "$out"
}

# check_prefix ROOT: the files of an install under directory ROOT are ours:
# copies of dist/, a binary that runs with its modules, icons of their size
# drawn from a plot.
check_prefix() {
  local root=$1 mode path size
  while read -r mode path; do
    [ -f "$root/$path" ] || { bad "$path missing under $root"; continue; }
    [ "$(stat -c %a "$root/$path")" = "${mode#0}" ] || bad "$path has mode $(stat -c %a "$root/$path"), not $mode"
  done < <(installed_files)
  cmp -s "$root/share/man/man1/pltview.1" "$src/dist/pltview.1" || bad "man page differs from dist/pltview.1"
  cmp -s "$root/share/applications/pltview.desktop" "$src/dist/pltview.desktop" || bad "desktop entry differs"
  cmp -s "$root/share/mime/packages/pltview.xml" "$src/dist/pltview.xml" || bad "MIME type differs"
  [ "$("$root/bin/pltview" --version)" = "pltview $version" ] || bad "installed binary: $("$root/bin/pltview" --version 2>&1)"
  check_runs "$root"
  for size in 48 128 256; do
    local icon=$root/share/icons/hicolor/${size}x${size}/apps/pltview.png
    [ -f "$icon" ] || continue
    # width, height and number of colours: a plot's records in several
    # colours, not an empty square
    local got
    got=$(identify -format '%m %w %h %k' "$icon" 2>&1)
    set -- $got
    if [ "$1 $2 $3" != "PNG $size $size" ] || [ "${4:-0}" -lt 4 ]; then
      bad "icon ${size}x${size}: $got (want PNG $size $size, 4 colours or more)"
    fi
  done
}

# Runs the Makefile as a user would, in this build tree, without the make
# that runs the tests around it.
run_make() {
  env -u MAKEFLAGS -u MFLAGS -u MAKELEVEL make -s -C "$src" BUILD="$build" "$@"
}

case $check in
tree)
  need identify
  rm -rf "$work/tree" && mkdir -p "$work/tree"
  # DESTDIR with the default prefix and with others: exactly our files.
  for row in ":usr/local" "/usr:usr" "/opt/pltview:opt/pltview"; do
    prefix=${row%%:*} under=${row#*:}
    dest=$work/tree/dest$(echo "$under" | tr / _)
    if [ -n "$prefix" ]; then
      run_make install DESTDIR="$dest" PREFIX="$prefix" >"$dest.log" 2>&1
    else
      run_make install DESTDIR="$dest" >"$dest.log" 2>&1
    fi || { bad "make install DESTDIR=$dest PREFIX=${prefix:-(default)} failed:"; cat "$dest.log"; continue; }
    want=$(installed_files | sed "s|^[0-9]* |./$under/|")
    got=$(cd "$dest" && find . ! -type d | sort)
    if [ "$got" != "$want" ]; then
      bad "PREFIX=${prefix:-(default)}: installed files differ:"
      diff <(echo "$want") <(echo "$got") | sed -n 's/^[<>]/  &/p'
    fi
    check_prefix "$dest/$under"
    say "PREFIX=${prefix:-(default)} DESTDIR=$dest: $(echo "$got" | wc -l) files"
  done
  # Straight into a prefix (no DESTDIR): the desktop's caches are brought up
  # to date there, so the type and its program are found.
  prefix=$work/tree/prefix
  if run_make install PREFIX="$prefix" >"$prefix.log" 2>&1; then
    check_prefix "$prefix"
    if command -v update-mime-database >/dev/null 2>&1; then
      [ -f "$prefix/share/mime/mime.cache" ] || bad "no mime.cache under $prefix"
      grep -qx 'application/x-pcad-plot' "$prefix/share/mime/types" 2>/dev/null ||
        bad "the MIME database under $prefix lacks application/x-pcad-plot"
    fi
    if command -v update-desktop-database >/dev/null 2>&1; then
      grep -qx 'application/x-pcad-plot=pltview.desktop;' "$prefix/share/applications/mimeinfo.cache" 2>/dev/null ||
        bad "mimeinfo.cache under $prefix does not give plots to pltview.desktop"
    fi
  else
    bad "make install PREFIX=$prefix failed:"; cat "$prefix.log"
  fi
  ;;

desktop)
  need desktop-file-validate
  entry=$src/dist/pltview.desktop
  out=$(desktop-file-validate "$entry" 2>&1) || bad "desktop-file-validate failed"
  [ -z "$out" ] || bad "desktop-file-validate: $out"
  say "desktop-file-validate: ${out:-no messages}"
  key() { sed -n "s/^$1=//p" "$entry"; }
  [ "$(key Exec)" = "pltview %f" ] || bad "Exec=$(key Exec)"
  [ "$(key Terminal)" = "false" ] || bad "Terminal=$(key Terminal)"
  [ "$(key Icon)" = "pltview" ] || bad "Icon=$(key Icon)"
  # The type it opens is the one the MIME package defines.
  type=$(sed -n 's/.*<mime-type type="\([^"]*\)".*/\1/p' "$src/dist/pltview.xml")
  [ "$(key MimeType)" = "$type;" ] || bad "MimeType=$(key MimeType), the MIME package defines $type"
  ;;

man)
  need mandoc
  need man
  page=$src/dist/pltview.1
  out=$(mandoc -T lint -W warning "$page" 2>&1) || bad "mandoc -T lint failed"
  [ -z "$out" ] || bad "mandoc -T lint: $out"
  say "mandoc -T lint -W warning: ${out:-no messages}"
  out=$(LC_ALL=C.UTF-8 MANWIDTH=80 man --warnings -l "$page" 2>&1 >/dev/null) || bad "man -l failed"
  [ -z "$out" ] || bad "man --warnings: $out"
  say "man --warnings -l: ${out:-no messages}"
  heads=$(mandoc -T ascii "$page" | sed 's/.\x08//g' | grep -E '^[A-Z][A-Z ]+$')
  for h in NAME SYNOPSIS DESCRIPTION OPTIONS "SCRIPTED INPUT" "KEYS AND MOUSE" \
           FILES "EXIT STATUS" EXAMPLES "SEE ALSO"; do
    grep -qx "$h" <<<"$heads" || bad "no section $h"
  done
  ;;

help)
  need mandoc
  help=$("$pltview" --help) || bad "--help failed"
  page=$(mandoc -T ascii "$src/dist/pltview.1" | sed 's/.\x08//g')
  section() { awk -v h="$1" '$0 == h { on = 1; next } /^[A-Z][A-Z ]+$/ { on = 0 } on' <<<"$page"; }
  options() { grep -o -- '--[a-z][a-z-]*' | sort -u; }
  from_help=$(options <<<"$help")
  from_man=$(section OPTIONS | options)
  [ -n "$from_help" ] && [ -n "$from_man" ] || bad "no options found"
  if [ "$from_help" != "$from_man" ]; then
    bad "--help and the man page's OPTIONS name different options:"
    diff <(echo "$from_help") <(echo "$from_man") | sed -n 's/^</  only in --help:/p; s/^>/  only in OPTIONS:/p'
  fi
  say "$(echo "$from_help" | wc -l) options in both: $(echo $from_help)"
  # Both show the same kinds of example: a scripted screenshot, an export
  # and a loop over a folder of plots.
  examples=$(section EXAMPLES)
  for pattern in 'pltview --headless --keys ".*shot:' 'pltview --export ' 'for f in .*; do'; do
    grep -q -- "$pattern" <<<"$help" || bad "--help has no example matching '$pattern'"
    grep -q -- "$pattern" <<<"$examples" || bad "the man page's EXAMPLES have none matching '$pattern'"
  done
  ;;

mime)
  need xmllint
  need update-mime-database
  need gio
  xml=$src/dist/pltview.xml
  out=$(xmllint --noout "$xml" 2>&1) || bad "xmllint: $out"
  say "xmllint --noout: ${out:-no messages}"
  # A MIME database of this type alone, and gio's guess at files by name
  # and by content, as a file manager would see them.
  db=$work/mime
  rm -rf "$db" && mkdir -p "$db/share/mime/packages" "$db/home" "$db/files"
  cp "$xml" "$db/share/mime/packages/"
  export XDG_DATA_DIRS=$db/share XDG_DATA_HOME=$db/home
  out=$(update-mime-database "$db/share/mime" 2>&1) || bad "update-mime-database failed"
  [ -z "$out" ] || bad "update-mime-database: $out"
  say "update-mime-database: ${out:-no messages}"
  f=$db/files
  cp "$src/samples/DEMO.PLT" "$f/demo.dat"
  printf 'not a plot' >"$f/BOARD.PLT"
  printf 'not a plot' >"$f/board.plt"
  printf '\116\200' >"$f/magic.bin"
  printf '\200\116\000\000' >"$f/swapped.dat"
  printf 'N plot\n' >"$f/text.dat"
  plot=application/x-pcad-plot
  while read -r name want; do
    got=$(gio info -a standard::content-type "$f/$name" 2>&1 | sed -n 's/.*standard::content-type: //p')
    case $want in
      plot) [ "$got" = "$plot" ] || bad "$name: $got, want $plot" ;;
      other) [ -n "$got" ] && [ "$got" != "$plot" ] || bad "$name: '$got', want another type" ;;
    esac
    say "$name: $got"
  done <<EOF
demo.dat plot
magic.bin plot
BOARD.PLT plot
board.plt plot
swapped.dat other
text.dat other
EOF
  ;;

deb)
  need cpack
  need dpkg-deb
  need dpkg-shlibdeps
  need dpkg
  # The package of this build tree, made by its own CPack configuration.
  out=$work/deb
  rm -rf "$out" && mkdir -p "$out"
  if ! cpack -G DEB --config "$build/CPackConfig.cmake" -B "$out/pkg" >"$out/cpack.log" 2>&1; then
    bad "cpack failed:"; cat "$out/cpack.log"; exit 1
  fi
  set -- "$out"/pkg/pltview_*.deb
  [ $# = 1 ] && [ -f "$1" ] || { bad "cpack made no single package: $*"; exit 1; }
  deb=$1
  say "$(basename "$deb"): $(stat -c %s "$deb") bytes"
  field() { dpkg-deb -f "$deb" "$1"; }
  [ "$(field Package)" = pltview ] || bad "Package: $(field Package)"
  [ "$(field Version)" = "$version" ] || bad "Version: $(field Version), the program says $version"
  [ "$(field Architecture)" = "$(dpkg --print-architecture)" ] || bad "Architecture: $(field Architecture)"
  [ "$(field Section)" = graphics ] || bad "Section: $(field Section)"
  [ -n "$(field Maintainer)" ] || bad "no Maintainer"
  desc=$(field Description)
  [ "$(echo "$desc" | wc -l)" -ge 3 ] || bad "Description has no long part: $desc"
  # Dependencies found by dpkg-shlibdeps from the libraries the binary and
  # its modules link.
  deps=$(field Depends)
  for lib in libc6 libsdl2 libpng libcairo2; do
    grep -q "$lib" <<<"$deps" || bad "Depends lacks $lib: $deps"
  done
  dpkg-deb -f "$deb" | sed "s/^/  /"
  # Contents: our files under /usr, owned by root, with their modes.
  contents=$(dpkg-deb --contents "$deb")
  echo "$contents"
  want=$(installed_files | sed 's|^\([0-9]*\) |\1 ./usr/|')
  got=$(awk '$1 !~ /^d/ { print $1, $6 }' <<<"$contents" |
        sed 's/^-rwxr-xr-x/0755/; s/^-rw-r--r--/0644/' | sort -k2)
  if [ "$got" != "$(sort -k2 <<<"$want")" ]; then
    bad "package contents differ:"
    diff <(sort -k2 <<<"$want") <(echo "$got") | sed -n 's/^[<>]/  &/p'
  fi
  awk '$2 != "root/root" { exit 1 }' <<<"$contents" || bad "files not owned by root/root"

  # Install into a scratch root with a dpkg database of its own. The host's
  # libraries serve the binary, so its dependencies are forced.
  root=$out/root
  mkdir -p "$root/var/lib/dpkg/info" "$root/var/lib/dpkg/updates" "$root/var/lib/dpkg/triggers" "$root/var/log"
  : >"$root/var/lib/dpkg/status"
  : >"$root/var/lib/dpkg/available"
  export PATH=$PATH:/usr/sbin:/sbin
  dpkg=(dpkg --root="$root" --log="$root/var/log/dpkg.log" --force-depends --force-script-chrootless)
  if [ "$(id -u)" != 0 ]; then
    need fakeroot
    dpkg=(fakeroot "${dpkg[@]}" --force-not-root)
  fi
  "${dpkg[@]}" -i "$deb" >"$out/install.log" 2>&1 || { bad "dpkg -i failed:"; cat "$out/install.log"; }
  sed 's/^/  /' "$out/install.log"
  status=$("${dpkg[@]}" -s pltview 2>&1 | sed -n 's/^Status: //p')
  [ "$status" = "install ok installed" ] || bad "after dpkg -i, status '$status'"
  ran=$("$root/usr/bin/pltview" --version 2>&1)
  [ "$ran" = "pltview $version" ] || bad "installed pltview --version: $ran"
  say "installed: $root/usr/bin/pltview --version: $ran"
  need identify
  check_runs "$root/usr"
  say "installed: a window run and a PNG export load their modules from $root/usr/lib/pltview"
  "${dpkg[@]}" -r pltview >"$out/remove.log" 2>&1 || { bad "dpkg -r failed:"; cat "$out/remove.log"; }
  sed 's/^/  /' "$out/remove.log"
  status=$("${dpkg[@]}" -s pltview 2>&1 | sed -n 's/^Status: //p')
  case $status in ""|"deinstall ok not-installed"|"unknown ok not-installed") ;;
    *) bad "after dpkg -r, status '$status'" ;; esac
  # Nothing of the package is left: no file, no directory it made.
  left=$(cd "$root" && find . -mindepth 1 ! -path './var' ! -path './var/*')
  [ -z "$left" ] || bad "left after removal: $left"
  say "removed: nothing left outside var/lib/dpkg"
  ;;

*)
  echo "unknown check $check"; exit 2 ;;
esac
exit $fail
