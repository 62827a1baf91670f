#!/usr/bin/env bash
# A generator's --check in a tiny tree of its own (the bonus stage's generator
# over a copy of its scene): a current file passes; a stale or missing one fails,
# naming the first line that differs; nothing is ever written. Then every
# generator of the source tree is held to its files (scripts/check_generators).
# usage: generator_check.sh <source dir>
set -uo pipefail
src="$1"
failures=0
fail() {
  echo "FAIL: $1"
  failures=$((failures + 1))
}

tree="$(mktemp -d)"
trap 'rm -rf "$tree"' EXIT
mkdir -p "$tree/scripts" "$tree/content/scenes"
cp "$src/scripts/stage_kit.py" "$src/scripts/make_game_bonus.py" "$tree/scripts/"
scene="$tree/content/scenes/GameBonus.json"
cp "$src/content/scenes/GameBonus.json" "$scene"

out="$(python3 "$tree/scripts/make_game_bonus.py" --check 2>&1)" || fail "a current scene is refused: $out"

# line 7 | what it becomes
for c in '7|  "stale": 1,' '7|'; do
  IFS='|' read -r line text <<<"$c"
  cp "$src/content/scenes/GameBonus.json" "$scene"
  sed -i "${line}s/.*/${text}/" "$scene"
  before="$(md5sum <"$scene")"
  out="$(python3 "$tree/scripts/make_game_bonus.py" --check 2>&1)"
  status=$?
  [ "$status" -eq 1 ] || fail "line $line as '$text': exit $status, not 1"
  [[ "$out" == *"content/scenes/GameBonus.json:$line: differs"* ]] || fail "line $line as '$text' not named: $out"
  [ "$(md5sum <"$scene")" = "$before" ] || fail "--check wrote the stale scene"
done

rm "$scene"
out="$(python3 "$tree/scripts/make_game_bonus.py" --check 2>&1)"
[ $? -eq 1 ] && [[ "$out" == *missing* ]] || fail "a missing scene is not refused: $out"
[ -e "$scene" ] && fail "--check wrote the missing scene"

out="$("$src/scripts/check_generators" 2>&1)" || fail "the source tree's generated files are stale: $out"

[ "$failures" -eq 0 ] && echo "stale and missing files refused, nothing written; every generator current"
[ "$failures" -eq 0 ]
