#!/usr/bin/env bash
# Runs a test program inside a headless sway of its own (sway_session.sh)
# with one 1024x768 output, as the session's user; SWAY_PID names the
# compositor, NUPE_POINTER_TOOL the virtual pointer.
#   run_in_sway.sh PROGRAM POINTER_TOOL [ARGS...]
set -uo pipefail
here=$(cd "$(dirname "$0")" && pwd)
program=$1
pointer=$2
shift 2
. "$here/sway_session.sh"
sway_start 1024x768
stage "$program" "$pointer"
session_vars=("SWAY_PID=$sway_pid" "NUPE_POINTER_TOOL=$session/bin/$(basename "$pointer")")
# In a folder the session's user can enter: a death test's child goes back to
# the working folder, and a build inside a 0700 folder is not one.
cd "$session/home" || exit 1
as_user "$session/bin/$(basename "$program")" "$@"
