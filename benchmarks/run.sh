#!/usr/bin/env bash
# Builds the Release tree (build-bench) and runs every benchmark, each pinned to two cores,
# then prints one table: benchmark, goal, figure, verdict. Exit 0 when every goal is met,
# 2 when one is missed, 1 when a run failed (or the build did).
#
#   benchmarks/run.sh [--cores A,B[,C,D...]] [--jobs N] [--no-build] [--no-readme] [bench_name...]
#
# --jobs N  runs N benchmarks at once, each on a pair of its own (default 1);
# names     run only those benchmarks (the README's table is then left as it is).
# A whole run writes its table into benchmarks/README.md. Each benchmark's output is kept in
# build-bench/bench-logs/<name>.log.
set -u -o pipefail

here="$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)"
root="$(dirname "$here")"
tree="$root/build-bench"
logs="$tree/bench-logs"
readme="$here/README.md"

cores=""
jobs=1
build=1
write_readme=1
chosen=()
while (($#)); do
    case "$1" in
    --cores) cores="$2"; shift 2 ;;
    --cores=*) cores="${1#--cores=}"; shift ;;
    --jobs) jobs="$2"; shift 2 ;;
    --jobs=*) jobs="${1#--jobs=}"; shift ;;
    --no-build) build=0; shift ;;
    --no-readme) write_readme=0; shift ;;
    -h | --help) sed -n '2,12p' "${BASH_SOURCE[0]}" | sed 's/^# \{0,1\}//'; exit 0 ;;
    -*) echo "run.sh: unknown option $1" >&2; exit 1 ;;
    *) chosen+=("$1"); shift ;;
    esac
done
[[ "$jobs" =~ ^[1-9][0-9]*$ ]] || { echo "run.sh: --jobs takes a number" >&2; exit 1; }

# Every benchmark the tree defines, from one place: its CMakeLists. The cold start's window is a peer, not a benchmark.
mapfile -t all < <(sed -n 's/^add_executable(\(bench_[a-z0-9_]*\) .*/\1/p' "$here/CMakeLists.txt" | grep -vx bench_coldstart_window)
if ((${#chosen[@]})); then
    for name in "${chosen[@]}"; do
        printf '%s\n' "${all[@]}" | grep -qx "$name" || { echo "run.sh: no benchmark $name" >&2; exit 1; }
    done
    benches=("${chosen[@]}")
    write_readme=0
else
    benches=("${all[@]}")
fi

# Core pairs: given, or counted down from the last core.
if [[ -n "$cores" ]]; then
    IFS=, read -r -a list <<<"$cores"
    ((${#list[@]} % 2 == 0)) || { echo "run.sh: --cores takes pairs (A,B or A,B,C,D...)" >&2; exit 1; }
else
    last=$(($(nproc) - 1))
    list=()
    for ((i = 0; i < jobs; ++i)); do
        a=$((last - 2 * i - 1))
        ((a >= 0)) || break
        list+=("$a" "$((a + 1))")
    done
fi
pairs=()
for ((i = 0; i + 1 < ${#list[@]}; i += 2)); do pairs+=("${list[i]},${list[i + 1]}"); done
((jobs > ${#pairs[@]})) && jobs=${#pairs[@]}

if ((build)); then
    if [[ ! -f "$tree/build.ninja" ]]; then
        cmake -S "$root" -B "$tree" -G Ninja -DCMAKE_BUILD_TYPE=Release -DZT4_BUILD_BENCHMARKS=ON >/dev/null || exit 1
    fi
    cmake --build "$tree" -j4 --target "${benches[@]}" || { echo "run.sh: the build failed" >&2; exit 1; }
fi
mkdir -p "$logs"

# The longest first, by their last run, so that the pairs end close together.
lasted() { sed -n 's/^# exit [0-9]*, \([0-9]*\) s,.*/\1/p' "$logs/$1.log" 2>/dev/null | tail -n 1; }
mapfile -t benches < <(for name in "${benches[@]}"; do echo "$(lasted "$name") $name"; done | sort -k1,1nr -s | cut -d' ' -f2)

load() { cut -d' ' -f1 /proc/loadavg; }

# One benchmark on one pair of cores; its log ends with the run's exit code, its times and loads.
run_one() {
    local name="$1" pair="$2" log="$logs/$1.log" start code
    start=$(date +%s)
    {
        echo "# $name on cores $pair, load $(load), $(date -u '+%F %T') UTC"
        (cd "$tree/benchmarks" && QT_QPA_PLATFORM=offscreen taskset -c "$pair" "./$name" 2>&1)
        code=$?
        echo "# exit $code, $(($(date +%s) - start)) s, load $(load)"
    } >"$log" 2>&1
}

# Hands the benchmarks out to the pairs, at most one running on a pair; none runs alone: the goals
# hold beside each other, as a terminal's work shares its machine.
declare -A busy=()
next=0
while ((next < ${#benches[@]})) || ((${#busy[@]})); do
    for pair in "${pairs[@]:0:jobs}"; do
        pid="${busy[$pair]:-}"
        if [[ -n "$pid" ]] && ! kill -0 "$pid" 2>/dev/null; then
            wait "$pid"
            unset "busy[$pair]"
            pid=""
        fi
        if [[ -z "$pid" ]] && ((next < ${#benches[@]})); then
            echo "run.sh: ${benches[next]} on cores $pair (load $(load))" >&2
            run_one "${benches[next]}" "$pair" &
            busy[$pair]=$!
            next=$((next + 1))
        fi
    done
    ((${#busy[@]})) && sleep 1
done

# The table: one row a goal; a run that printed no verdict is one failed row.
table="$(mktemp)"
trap 'rm -f "$table"' EXIT
missed=0
failed=0
{
    echo "| Benchmark | Goal | Figure | Verdict |"
    echo "|---|---|---|---|"
    for name in "${benches[@]}"; do
        log="$logs/$name.log"
        code=$(sed -n 's/^# exit \([0-9]*\),.*/\1/p' "$log" | tail -n 1)
        rows=$(sed -n 's/^goal \(.*\) = \(.*\): \(met\|NOT met\)$/| `'"$name"'` | \1 | \2 | \3 |/p' "$log")
        if [[ "$code" != 0 && "$code" != 2 ]] || ! grep -q '^verdict: ' "$log" || [[ -z "$rows" ]]; then
            echo "| \`$name\` | (the run failed: exit ${code:-none}, see bench-logs/$name.log) | | FAILED |"
            failed=1
            continue
        fi
        echo "$rows"
        [[ "$code" == 2 ]] && missed=1
    done
} >"$table"

first=$(sed -n '1s/^# .* on cores [0-9,]*, load [0-9.]*, \(.*\)$/\1/p' "$logs/${benches[0]}.log")
first="$first, cores ${pairs[*]:0:jobs}"
files=()
for name in "${benches[@]}"; do files+=("$logs/$name.log"); done
loads=$(grep -h '^# ' "${files[@]}" 2>/dev/null | sed -n 's/.*load \([0-9.]*\).*/\1/p' | sort -g | sed -n '1p;$p' | paste -sd- -)
summary="Run of $(git -C "$root" rev-parse --short HEAD) started ${first:-?}, --jobs $jobs; load average ${loads:-?} (1 min, the least and the most at the benchmarks' starts and ends)."
echo
echo "$summary"
cat "$table"

if ((write_readme)) && grep -q '^<!-- run.sh table -->$' "$readme"; then
    {
        sed -n '1,/^<!-- run.sh table -->$/p' "$readme"
        echo
        echo "$summary"
        echo
        cat "$table"
        echo
        sed -n '/^<!-- end of the table -->$/,$p' "$readme"
    } >"$readme.new" && mv "$readme.new" "$readme"
fi

((failed)) && exit 1
((missed)) && exit 2
exit 0
