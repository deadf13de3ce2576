#!/usr/bin/env bash
# Makes the README's pictures from fresh runs of the shipped examples:
#   parity2-curves.svg      parity2's learning curve for three seeds
#   gridspot-weights.svg    gridspot's nine weight maps
#   clusternet-weights.svg  clusternet's four unit maps
#   hiddenmap-codes.svg     hiddenmap's hidden and output codes
#   hiddenmap-tree.svg      hiddenmap's hidden codes clustered
#   hiddenmap-pca.svg       hiddenmap's hidden codes on their principal components
#   parity2-watch.svg       the screen nnview watch ends a parity2 run with
#   parity2-momentum.svg    parity2 learning over ten seeds, with and without momentum
#   parity2-map-seed1.svg   parity2's map after learning (seed 1)
#   parity2-map-seed6.svg   parity2's map stuck in a local minimum (seed 6)
#   txor-trace.svg          txor's error along 36 presentations of its last pass
#   txor-period.svg         txor's mean error by the place in each three bits
#   letters-trace.svg       letters' error along 40 presentations
#   letters-symbol.svg      letters' mean error by goal letter
#   words-trace.svg         words' error along 60 presentations, letter by letter
#   words-position.svg      words' mean error by the goal's place in its word
#   sentences-tree.svg      sentences' hidden states, averaged by word, clustered
#   pictures.sh BIN_DIR EXAMPLES_DIR OUT_DIR
set -euo pipefail
bin=$(realpath "$1")
examples=$(realpath "$2")
mkdir -p "$3"
out=$(realpath "$3")
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

# engine NAME ARGS...: runs an experiment of the engine on its example in a
# folder of its own.
engine() {
  local name=$1
  shift
  mkdir -p "$work/$name"
  cp "$examples/$name"/*.dat "$work/$name/"
  (cd "$work/$name" && "$bin/nnengine" "$examples/$name" --no-wait "$@" >/dev/null)
}

# run NAME ARGS...: runs an experiment on its example in a folder of its own.
run() {
  local name=$1
  shift
  mkdir -p "$work/$name"
  cp "$examples/$name"/*.dat "$work/$name/"
  (cd "$work/$name" && "$bin/$name" --no-wait "$@" >/dev/null)
}

run parity2 --seed 1 --curve seed1.tsv
run parity2 --seed 6 --curve seed6.tsv
run parity2 --seed 8 --curve seed8.tsv
(cd "$work/parity2" && "$bin/nnview" curve seed1.tsv seed6.tsv seed8.tsv --svg "$out/parity2-curves.svg")
run gridspot --save-net gridspot.net
(cd "$work/gridspot" && "$bin/nnview" net gridspot.net --svg "$out/gridspot-weights.svg")
run clusternet --save-net clusternet.net
(cd "$work/clusternet" && "$bin/nnview" net clusternet.net --svg "$out/clusternet-weights.svg")
run hiddenmap --save-net hiddenmap.net
(cd "$work/hiddenmap" && "$bin/nnview" codes hidacts.out outnodes.out --svg "$out/hiddenmap-codes.svg")
# The trained network tried on every row once, in file order, for the analyses.
(cd "$work/hiddenmap" && "$bin/hiddenmap" --load-net hiddenmap.net --passes 0 --states states.tsv >/dev/null)
(cd "$work/hiddenmap" && "$bin/nnview" cluster states.tsv --svg "$out/hiddenmap-tree.svg")
(cd "$work/hiddenmap" && "$bin/nnview" pca states.tsv --svg "$out/hiddenmap-pca.svg")
run parity2 --curve watch.tsv --save-net watch.net
(cd "$work/parity2" && "$bin/nnview" screen watch.tsv watch.net --svg "$out/parity2-watch.svg")
"$bin/nnsweep" "$bin/parity2" "$examples/parity2" --runs "$work/sweep" --momentum 0,0.9 \
  --svg "$out/parity2-momentum.svg" >/dev/null
for seed in 1 6; do
  run parity2 --quiet --seed "$seed" --map "seed$seed.map"
  (cd "$work/parity2" && "$bin/nnview" map "seed$seed.map" --svg "$out/parity2-map-seed$seed.svg")
done
engine txor --quiet --error-trace txor.trace
(cd "$work/txor" && "$bin/nnview" trace txor.trace --count 36 --svg "$out/txor-trace.svg")
(cd "$work/txor" && "$bin/nnview" trace txor.trace --period 3 --svg "$out/txor-period.svg")
engine letters --quiet --error-trace letters.trace
(cd "$work/letters" && "$bin/nnview" trace letters.trace --count 40 --svg "$out/letters-trace.svg")
(cd "$work/letters" && "$bin/nnview" trace letters.trace --by symbol --svg "$out/letters-symbol.svg")
engine words --quiet --error-trace words.trace
(cd "$work/words" && "$bin/nnview" trace words.trace --count 60 --svg "$out/words-trace.svg")
(cd "$work/words" && "$bin/nnview" trace words.trace --by position --svg "$out/words-position.svg")
engine sentences --quiet --states sentences.tsv
(cd "$work/sentences" && "$bin/nnview" cluster sentences.tsv --by symbol --layer 1 --svg "$out/sentences-tree.svg")
