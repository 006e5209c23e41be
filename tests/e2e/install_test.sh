#!/usr/bin/env bash
# cmake --install of a build into a scratch prefix: the three programs and their manual pages land
# there, the pages render without a warning and man finds them, and the README's examples of
# levelconv and tunnelix-cli run as written with nothing but the prefix on the PATH.
set -euo pipefail
build=${1:?usage: install_test.sh BUILD_DIR SOURCE_DIR}
source=${2:?usage: install_test.sh BUILD_DIR SOURCE_DIR}
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
prefix=$scratch/prefix
fail() { echo "install test: $*" >&2; exit 1; }

cmake --install "$build" --prefix "$prefix" >/dev/null
for program in tunnelix levelconv tunnelix-cli; do
  [ -x "$prefix/bin/$program" ] || fail "no $prefix/bin/$program"
  page=$prefix/share/man/man1/$program.1
  [ -f "$page" ] || fail "no $page"
  warnings=$(groff -man -ww -z -Tutf8 "$page" 2>&1)
  [ -z "$warnings" ] || fail "$page: $warnings"
  [ "$(MANPATH=$prefix/share/man man -w "$program")" = "$page" ] || fail "man does not find $page"
done
[ "$(find "$prefix" -type f | wc -l)" -eq 6 ] || fail "more than the programs and pages: $(find "$prefix" -type f)"

export PATH="$prefix/bin:/usr/bin:/bin"
[ "$(tunnelix --version)" = "tunnelix 0.53" ] || fail "tunnelix --version"
tunnelix --help | grep -q '^Usage: tunnelix' || fail "tunnelix --help"

# The indented lines of a README section, comments and all, each run by the shell in `dir`.
run_examples() {
  local section=$1 dir=$2
  local lines
  lines=$(sed -n "/^## $section\$/,/^## /p" "$source/README.md" | grep '^    ' | sed 's/^    //')
  [ -n "$lines" ] || fail "no examples under '## $section'"
  while IFS= read -r line; do
    (cd "$dir" && bash -euo pipefail -c "$line") >"$scratch/out" 2>&1 || fail "'$line' failed: $(cat "$scratch/out")"
  done <<<"$lines"
}

mkdir "$scratch/convert"
cp "$source/tests/fuzz/seeds/fuzz_levelconv/three_levels.lvl" "$scratch/convert/OLD.LVL"
cp "$source/tests/fuzz/seeds/fuzz_levelconv/three_levels.lvl" "$scratch/convert/old.lvl"
run_examples levelconv "$scratch/convert"
! cmp -s "$scratch/convert/OLD.LVL" "$scratch/convert/old.lvl" || fail "levelconv OLD.LVL left the file as it was"
cmp -s "$scratch/convert/OLD.LVL" "$scratch/convert/new.lvl" || fail "levelconv in place and through a pipe differ"

mkdir "$scratch/pack"
cp "$source/tests/e2e/PACK.LVL" "$scratch/pack/PACK.LVL"
run_examples tunnelix-cli "$scratch/pack"
for made in PACK.86S level3.png pack.png; do
  [ -s "$scratch/pack/$made" ] || fail "the examples did not write $made"
done
echo "install test: programs, pages and README examples under $prefix"
