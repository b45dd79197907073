#!/usr/bin/env bash
# Renders the visual sweep into a folder to look at: every case of cases.txt at the six frame
# sizes, one PNG each, plus sheet-<case>.png with the six side by side. The same run checks that
# each frame is a real picture of its state (it is the desktop test VisualSweepTest).
#   run.sh [OUT_DIR] [WORD]    OUT_DIR defaults to build/visual; WORD keeps only matching cases
set -euo pipefail
root=$(cd "$(dirname "$0")/../../../.." && pwd)
build=${MORVEK_BUILD_DIR:-$root/build}
out=${1:-$build/visual}
mkdir -p "$out"
out=$(cd "$out" && pwd)
MORVEK_VISUAL_OUT="$out" MORVEK_VISUAL_ONLY="${2:-}" MORVEK_VISUAL_FULL=1 \
  "$build/tests/desktop_tests" --gtest_filter='VisualSweepTest.*'
echo "frames in $out"
