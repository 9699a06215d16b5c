#!/usr/bin/env bash
# clang-tidy over our own sources, every warning an error (.clang-tidy says
# which checks run). Headers count only when they are ours.
#   scripts/tidy.sh              # the default folders below
#   scripts/tidy.sh bench        # and bench/ as well (needs libbenchmark-dev)
set -euo pipefail
cd "$(dirname "$0")/.."
root="$PWD"
build=build-tidy
# Each room's folder includes its tests/; cli/ and app/ build with ui.
folders=(calc fuzz ui cli app bench "$@")

wants() {
  local folder
  for folder in "${folders[@]}"; do
    [ "$folder" = "$1" ] && return 0
  done
  return 1
}
on_if() { if wants "$1"; then echo ON; else echo OFF; fi; }

# Only a compilation database is needed, plus the headers that Qt's code
# generators write for the window code.
cmake -S . -B "$build" -DCMAKE_CXX_COMPILER=clang++ -DORVIKAL_BUILD_TESTS=ON \
  -DORVIKAL_BUILD_UI="$(on_if ui)" -DORVIKAL_BUILD_FUZZ="$(on_if fuzz)" \
  -DORVIKAL_BUILD_BENCH="$(on_if bench)" >/dev/null
if wants ui; then
  mapfile -t generators < <(cmake --build "$build" --target help | sed -n 's/^\.\.\. \(.*_autogen\)$/\1/p')
  [ ${#generators[@]} -eq 0 ] || cmake --build "$build" -j "$(nproc)" --target "${generators[@]}" >/dev/null
fi

pattern="$(IFS='|'; echo "${folders[*]}")"
mapfile -t files < <(sed -n 's/^ *"file": "\(.*\)",\{0,1\}$/\1/p' "$build/compile_commands.json" |
  grep -E "^$root/($pattern)/" | sort -u)
[ ${#files[@]} -gt 0 ] || { echo "tidy: no sources in ${folders[*]}" >&2; exit 1; }
echo "clang-tidy over ${#files[@]} files in ${folders[*]}"

# One log per file, printed whole afterwards, so parallel runs do not mix.
logs="$build/tidy-logs"
rm -rf "$logs" && mkdir -p "$logs"
export root build logs
status=0
printf '%s\n' "${files[@]}" | xargs -P "$(nproc)" -I{} bash -c '
  log="$logs/$(echo "${1#"$root"/}" | tr / _).log"
  clang-tidy-14 -p "$build" --quiet --warnings-as-errors="*" --header-filter="^$root/(('"$pattern"')|$build/rooms)/" "$1" \
    >"$log" 2>&1 || { echo "FAILED" >>"$log"; exit 1; }' _ {} || status=1
for log in "$logs"/*.log; do
  # clang-tidy counts the warnings it hid in headers not ours; that line says nothing.
  grep -v -E '^[0-9]+ warnings? (and [0-9]+ errors? )?generated\.$' "$log" || true
done
[ $status -eq 0 ] && echo "clang-tidy: clean"
exit $status
