#!/usr/bin/env bash
# Career balance of a built game, measured by its career simulator
# (nitro-circuit --career-sim), never by a test:
#  1. the ladder: a fully upgraded Porsche 911 races every level once, on
#     each seed; it should win all 36;
#  2. the career from a fresh save on each seed: levels 0-3 won on the first
#     try with the starting car, all 36 levels finished in at most 150 races,
#     the best opponent within 20 % of the race's length at every level,
#     and the cars the spending policy bought on the way.
# The full table of every run is printed; a summary of the goals ends it,
# with a tally over all seeds of the levels whose final try left the best
# opponent more than 20 % of the race away: one seed tells little, as one
# opponent's draw decides a level, so judge the balance on many seeds.
#
# Usage: scripts/career-bench.sh [BUILD_DIR]   (default build/release)
# Environment: SEEDS="1 2 3 4 5 6"; PARALLEL=1 runs at once (each takes one
# core for a minute or two; wall times are then less telling).
# Benchmarks never fail the build.
set -uo pipefail

BUILD_DIR=${1:-build/release}
GAME="$BUILD_DIR/nitro-circuit"
SEEDS=${SEEDS:-1 2 3 4 5 6}
PARALLEL=${PARALLEL:-1}
LADDER_CAR=9

if [ ! -x "$GAME" ]; then
    echo "career-bench: $GAME not found; build first (make release)" >&2
    exit 0
fi
scratch=$(mktemp -d "${TMPDIR:-/tmp}/nc-career-bench.XXXXXX")
trap 'rm -rf "$scratch"' EXIT

# A summary line's number: "races played: 52" -> 52.
summary() {
    sed -n "s/^$2: \([0-9.]*\).*/\1/p" "$1"
}

run() { # name, seed, extra options...
    local name=$1 seed=$2
    shift 2
    "$GAME" --career-sim --seed "$seed" --prefs "$scratch/$name-$seed.json" --report "$scratch/$name-$seed.txt" "$@" \
        2>"$scratch/$name-$seed.log"
    local status=$?
    if [ ! -s "$scratch/$name-$seed.txt" ]; then
        echo "$name, seed $seed: no report (exit status $status); see the log:" >&2
        tail -n 5 "$scratch/$name-$seed.log" >&2
        return 1
    fi
}

# Up to PARALLEL runs at once; the reports are printed in order afterwards.
start() {
    while [ "$(jobs -rp | wc -l)" -ge "$PARALLEL" ]; do
        wait -n
    done
    run "$@" &
}

echo "== Career simulator: ladder with a fully upgraded Porsche 911, then the career from a fresh save"
for seed in $SEEDS; do
    start ladder "$seed" --car "$LADDER_CAR"
done
for seed in $SEEDS; do
    start career "$seed"
done
wait
for name in ladder career; do
    for seed in $SEEDS; do
        [ -s "$scratch/$name-$seed.txt" ] || continue
        echo
        cat "$scratch/$name-$seed.txt"
    done
done

echo
echo "== Balance goals (noisy wall times: the machine may be shared)"
printf '%-6s %-6s %-16s %-14s %-7s %-18s %-14s %-14s %s\n' seed run "levels finished" "0-3 first try" races "widest gap" "sim s/wall s" "racing alone" "cars bought"
for seed in $SEEDS; do
    for name in ladder career; do
        report="$scratch/$name-$seed.txt"
        [ -s "$report" ] || continue
        finished=$(summary "$report" "levels finished")
        races=$(summary "$report" "races played")
        gap=$(sed -n 's/^widest gap: \([0-9.]*\) % of the race (level \([0-9-]*\)).*/\1 % (level \2)/p' "$report")
        rate=$(sed -n 's/^simulated time: .*(\([0-9]*\) simulated s per wall s).*/\1/p' "$report")
        racing=$(sed -n 's/^racing alone: .*(\([0-9]*\) simulated s per wall s.*/\1/p' "$report")
        # Levels 0-3 with stars after one try.
        bought=$(sed -n 's/^cars bought: //p' "$report")
        early=$(awk '$1 ~ /^[0-3]$/ && $4 == 1 && $6 > 0 { n++ } END { print n + 0 }' "$report")
        printf '%-6s %-6s %-16s %-14s %-7s %-18s %-14s %-14s %s\n' "$seed" "$name" "$finished of 36" "$early of 4" \
            "$races" "$gap" "$rate" "$racing" "${bought:--}"
    done
done
echo "goals: ladder 36 of 36 on every seed; career 4 of 4 early, 36 of 36 in at most 150 races, widest gap under 20 %"

# Over all seeds: the levels whose final try was over 20 %, ladder levels not
# won in first place, careers that lost one of levels 0-3 at the first try.
echo
echo "== Over all seeds"
awk '
    FNR == 1 { careers++ }
    $1 ~ /^[0-9]+$/ && NF >= 10 { gap[$1] = $10 + 0; if ($1 <= 3 && !($4 == 1 && $6 > 0)) early[FILENAME] = 1 }
    /^levels finished/ { for (l in gap) { if (gap[l] > 20) { over[l]++; n++ } } delete gap }
    END {
        line = ""
        for (l = 0; l < 36; l++) if (over[l]) line = line sprintf(" %d (%d)", l, over[l])
        printf "careers: %d; levels over 20 %%: %d of %d (%.1f %%); by level (careers):%s\n", careers, n, careers * 36,
            careers ? 100 * n / (careers * 36) : 0, line == "" ? " none" : line
        lost = 0; for (f in early) lost++
        printf "careers that lost one of levels 0-3 at the first try: %d of %d\n", lost, careers
    }' $(for seed in $SEEDS; do [ -s "$scratch/career-$seed.txt" ] && echo "$scratch/career-$seed.txt"; done) </dev/null
awk '
    FNR == 1 { ladders++ }
    $1 ~ /^[0-9]+$/ && NF >= 10 && $7 != 1 { line = line sprintf(" seed %s level %d (place %d)", seed, $1, $7); n++ }
    /^Career simulation, seed/ { seed = $4; sub(",", "", seed) }
    END { printf "ladders: %d; levels not won in first place: %d%s\n", ladders, n, n ? ":" line : "" }' \
    $(for seed in $SEEDS; do [ -s "$scratch/ladder-$seed.txt" ] && echo "$scratch/ladder-$seed.txt"; done) </dev/null
exit 0
