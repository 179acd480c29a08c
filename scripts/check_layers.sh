#!/usr/bin/env bash
# Fails when a file of the engine includes a header of a folder above its
# own. The engine's folders stand in layers, written once, here: a file may
# include the headers of its own folder and of the folders listed before it,
# never of one listed after it, so no layer needs the ones above it to be
# read, tested or built, and no two folders reach each other round a loop.
# A folder that is not listed fails too: a new folder takes its place here.
#
# Usage: check_layers.sh [ENGINE_SRC_DIR]   (default quon-engine/src)
set -euo pipefail

LAYERS=(
  result text core num  # the leaf: results, texts, reference counts, errors, the budget, numbers
  json units model      # the data: JSON, units of measure, the model record and its package
  sym                   # the algebra: canonical forms, powers, polynomials, calculus, printing
  runtime               # the values and their operators, texts, math, re, format, big floats
  pysym                 # the algebra as a runtime module, and the expression reader
  exchange              # values to JSON, the model's inputs to values
  engine                # the compute entry, coercion, solve, solutions, the last solution
  ask figures           # the question reader and search; the figures
)

src="${1:-$(dirname "$0")/../quon-engine/src}"
cd "$src"

status=0
for dir in */; do
  dir=${dir%/}
  case " ${LAYERS[*]} " in
    *" $dir "*) ;;
    *) echo "layers: folder $dir/ has no place in the layers of scripts/check_layers.sh" >&2; status=1 ;;
  esac
done

# One pass over every include line: file:line:text from grep, judged by awk.
grep -rnE '^[[:space:]]*#[[:space:]]*include[[:space:]]*"' --include='*.h' --include='*.cpp' . |
  awk -v layers="${LAYERS[*]}" '
    BEGIN { n = split(layers, names, " "); for (i = 1; i <= n; i++) rank[names[i]] = i; bad = 0 }
    {
      sub(/^\.\//, "")
      file = $0; sub(/:.*/, "", file)
      rest = substr($0, length(file) + 2)
      line = rest; sub(/:.*/, "", line)
      target = rest; sub(/^[^"]*"/, "", target); sub(/".*/, "", target)
      from = file; sub(/\/.*/, "", from)
      if (index(target, "/") == 0) { printf "%s:%s: includes \"%s\" without its folder\n", file, line, target; bad = 1; next }
      to = target; sub(/\/.*/, "", to)
      if (!(from in rank)) next
      if (!(to in rank)) { printf "%s:%s: includes \"%s\", of no engine folder\n", file, line, target; bad = 1 }
      else if (rank[to] > rank[from]) { printf "%s:%s: %s/ includes \"%s\" of %s/, a layer above it\n", file, line, from, target, to; bad = 1 }
    }
    END { exit bad }' >&2 || status=1

if [ "$status" -eq 0 ]; then
  echo "layers: ${LAYERS[*]} (each includes only itself and those before it)"
fi
exit "$status"
