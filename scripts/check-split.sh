#!/usr/bin/env bash
# A test run as one CTest test per function must name every function it
# has: prints what is missing and fails when the list falls behind.
# Usage: check-split.sh <test executable> <function>...
set -euo pipefail
exe=$1; shift
missing=$(comm -23 <(QT_QPA_PLATFORM=offscreen "$exe" -functions | tr -d '()' | sort) <(printf '%s\n' "$@" | sort))
if [ -n "$missing" ]; then
  echo "not run by CTest (add to test_split_ in tests/CMakeLists.txt): $missing"
  exit 1
fi
