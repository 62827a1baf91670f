#!/usr/bin/env bash
# The boundary check refuses each kind of breach in a tiny tree of its own:
# a copy of scripts/check over one offending file at a time.
# usage: check_refuses.sh <source dir>
set -uo pipefail
src="$1"
failures=0

# file | its one include | what the check must say
cases=(
  "game/flow/a.cpp|#include \"engine/engine.h\"|game code includes the whole engine"
  "game/flow/a.cpp|#include <SDL.h>|game code includes the library header <SDL.h>"
  "game/flow/a.cpp|#include \"engine/physics/physics_internal.h\"|the engine's private header"
  "engine/core/a.cpp|#include \"game/names.h\"|the engine (or an engine test) includes the game's header"
  "engine/core/a.cpp|#include \"engine/scene/scene_file.h\"|from the higher module engine/scene"
  "game/flow/a.cpp|#include \"engine/core/game_services.h\"|"
)

for c in "${cases[@]}"; do
  IFS='|' read -r file include want <<<"$c"
  tree="$(mktemp -d)"
  mkdir -p "$tree/scripts" "$tree/$(dirname "$file")"
  cp "$src/scripts/check" "$tree/scripts/check"
  cp "$src/.clang-format" "$tree/.clang-format"
  printf '%s\n' "$include" >"$tree/$file"
  git -C "$tree" init -q && git -C "$tree" add -A
  out="$("$tree/scripts/check" 2>&1)"
  status=$?
  if [ -z "$want" ]; then
    if [ "$status" -ne 0 ]; then
      echo "FAIL: $file with '$include' should pass, got: $out"
      failures=$((failures + 1))
    fi
  elif [ "$status" -eq 0 ] || [[ "$out" != *"$want"* ]]; then
    echo "FAIL: $file with '$include' should be refused with '$want', got ($status): $out"
    failures=$((failures + 1))
  fi
  rm -rf "$tree"
done
[ "$failures" -eq 0 ] && echo "every breach refused, the clean file passed"
[ "$failures" -eq 0 ]
