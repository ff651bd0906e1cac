#!/usr/bin/env bash
# A wrong-way include must not build: a file of the rules layer that includes a
# screen header fails for want of the header, while one that stays in its own
# layer builds with the very same settings; and a file of the rules of play
# (src/rules) that includes the runtime fails the same way.
set -uo pipefail
build="$1"
if ! out=$(cmake --build "$build" --target dulcora_layer_probe_ok 2>&1); then
  echo "a rules-layer file with rules-layer includes did not build:"
  echo "$out"
  exit 1
fi
# refused TARGET HEADER WHAT: TARGET must fail to build, for want of HEADER.
refused() {
  if out=$(cmake --build "$build" --target "$1" 2>&1); then
    echo "$3 including $2 built; the layers are not enforced"
    exit 1
  fi
  if ! grep -q "$2" <<<"$out"; then
    echo "the probe $1 failed, but not on $2:"
    echo "$out"
    exit 1
  fi
  echo "wrong-way include refused: $(grep -m1 "$2" <<<"$out")"
}
refused dulcora_layer_probe_wrong_way scenes/App.h "a rules-layer file"
refused dulcora_layer_probe_model_engine engine/Tween.h "a file of the rules of play"
