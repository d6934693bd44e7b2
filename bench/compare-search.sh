#!/usr/bin/env bash
# The search's pace of two builds side by side, run interleaved on the same machine, and whether
# both decide alike (the iteration of the best plan, its quality, digests of moves and plan).
#
#   bench/compare-search.sh BEFORE/build/release AFTER/build/release [ROUNDS]
#
# Each round runs, per build in turn, RotaBench on every instance in bench/data/rota (one
# instance per call) and TabuBench --decisions 6x4 and 30x8. Per figure it prints the median of
# the rounds for both builds and their ratio, iterations per second of processor time (wall
# time shares a busy machine with others; processor time less so). A decision that differs
# between the builds is named and the script ends with 1.
set -euo pipefail
[ $# -ge 2 ] || { echo "Aufruf: $0 VORHER/build/release NACHHER/build/release [RUNDEN]" >&2; exit 2; }
before=$1
after=$2
rounds=${3:-5}
data=$(cd "$(dirname "$0")" && pwd)/data/rota
out=$(mktemp -d)
trap 'rm -rf "$out"' EXIT

# One run: "ITERATIONS CPU_SECONDS DECISIONS" on a line of its own.
rota() { # build, instance
  local line cpu
  line=$(/usr/bin/time -o "$out/time" -f "cpu %U %S" "$1/bench/RotaBench" --limit 5 "$2" | grep "^rotating workforce, ")
  cpu=$(awk '/^cpu/ {print $2 + $3}' "$out/time")
  echo "$line" | sed -E "s/.*best ([0-9.]+), ([0-9]+) iterations.*found at iteration ([0-9]+).*/\2 $cpu best=\1,at=\3/"
}
tabu() { # build, size
  "$1/bench/TabuBench" --decisions "$2" |
    sed -E 's/.*, ([0-9]+) iterations: .* \(([0-9]+) per second of processor time\); best ([0-9.]+) found at iteration ([0-9]+), moves ([0-9a-f]+), best plan ([0-9a-f]+).*/\1 \2 best=\3,at=\4,moves=\5,plan=\6/' |
    awk '{print $1, $1 / $2, $3}'
}

cases=()
for f in "$data"/*.dzn; do cases+=("rota:$f"); done
cases+=("tabu:6x4" "tabu:30x8")
for ((r = 1; r <= rounds; ++r)); do
  for c in "${cases[@]}"; do
    kind=${c%%:*}
    what=${c#*:}
    name=$(basename "$what" .dzn)
    for side in before after; do
      build=$before
      [ $side = after ] && build=$after
      "$kind" "$build" "$what" >>"$out/$name.$side"
    done
  done
done

status=0
printf "%-14s %14s %14s %7s  %s\n" "" "vorher it/s" "nachher it/s" "Faktor" "Entscheidungen"
for c in "${cases[@]}"; do
  what=${c#*:}
  name=$(basename "$what" .dzn)
  median() { awk '$2 > 0 {print $1 / $2}' "$1" | sort -g | awk '{v[NR] = $1} END {print NR % 2 ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2}'; }
  b=$(median "$out/$name.before")
  a=$(median "$out/$name.after")
  # Time-limited runs (no quality 0) decide alike only up to the iteration of the best.
  db=$(awk '{print $3}' "$out/$name.before" | sort -u)
  da=$(awk '{print $3}' "$out/$name.after" | sort -u)
  same="gleich ($db)"
  if [ "$db" != "$da" ]; then
    same="VERSCHIEDEN: vorher $db, nachher $da"
    status=1
  fi
  # Processor time is counted in hundredths: runs of a few of them give no pace.
  short=$(awk '{t += $2} END {print (t / NR < 0.2) ? "  (zu kurz zum Messen)" : ""}' "$out/$name.before")
  printf "%-14s %14.0f %14.0f %7.2f  %s%s\n" "$name" "$b" "$a" "$(awk -v a="$a" -v b="$b" 'BEGIN {print a / b}')" \
    "$same" "$short"
done
exit $status
