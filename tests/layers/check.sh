#!/usr/bin/env bash
# A wrong-way include must not build: a file of the rules layer that includes a
# screen header fails for want of the header, while one that stays in its own
# layer builds with the very same settings.
set -uo pipefail
build="$1"
if ! out=$(cmake --build "$build" --target dulcora_layer_probe_ok 2>&1); then
  echo "a rules-layer file with rules-layer includes did not build:"
  echo "$out"
  exit 1
fi
if out=$(cmake --build "$build" --target dulcora_layer_probe_wrong_way 2>&1); then
  echo "a rules-layer file including scenes/App.h built; the layers are not enforced"
  exit 1
fi
if ! grep -q 'scenes/App.h' <<<"$out"; then
  echo "the wrong-way probe failed, but not on the screen header:"
  echo "$out"
  exit 1
fi
echo "wrong-way include refused: $(grep -m1 'scenes/App.h' <<<"$out")"
# The rules of play (src/rules) see no runtime at all.
if out=$(cmake --build "$build" --target dulcora_layer_probe_model_engine 2>&1); then
  echo "a rules file including engine/Tween.h built; the rules are not kept apart from the runtime"
  exit 1
fi
if ! grep -q 'engine/Tween.h' <<<"$out"; then
  echo "the rules probe failed, but not on the runtime header:"
  echo "$out"
  exit 1
fi
echo "runtime include refused: $(grep -m1 'engine/Tween.h' <<<"$out")"
