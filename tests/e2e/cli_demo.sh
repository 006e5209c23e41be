#!/bin/sh
# What a level author's build script does with tunnelix-cli: check the pack, compile it, look at its
# facts, render pictures for the release notes. $CLI is the program (default: tunnelix-cli on PATH).
set -eu
CLI=${CLI:-tunnelix-cli}
PACK=${1:?usage: cli_demo.sh PACK.LVL}
NAME=$(basename "$PACK" .LVL)

# 1. Refuse to ship a broken pack.
if ! "$CLI" check "$PACK"; then
  echo "demo: $PACK has problems" >&2
  exit 1
fi

# 2. The calculator file, beside the pack.
"$CLI" compile "$PACK"
test -s "$NAME.86S"

# 3. The facts, for people and for scripts.
"$CLI" info "$PACK"
LEVELS=$("$CLI" info --json "$PACK" | /usr/bin/python3 -c 'import json,sys; print(json.load(sys.stdin)["counts"]["levels"])')

# 4. A picture of every level and one of the whole pack.
mkdir -p shots
n=1
while [ "$n" -le "$LEVELS" ]; do
  "$CLI" render "$PACK" "$n" "shots/level$n.png" --scale 2
  n=$((n + 1))
done
"$CLI" thumbs "$PACK" 4 shots/pack.png

# 5. A usage error is exit code 2, not a silent success.
set +e
"$CLI" render "$PACK" 0 shots/none.png 2>/dev/null
code=$?
set -e
test "$code" -eq 2
test ! -e shots/none.png

echo "demo: $LEVELS levels checked, compiled and rendered"
echo "demo: all done"
