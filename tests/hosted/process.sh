# shellcheck shell=bash
# How a process the test did not start has ended, for the manager tests: a
# manager that exits before reaping its saver leaves it a zombie, whose exit
# status the kernel still shows.
#   process_state PID   prints "running", "exit N", "signal N" or "gone"
process_state() {
  local stat state status
  stat=$(cat "/proc/$1/stat" 2>/dev/null) || { echo gone; return; }
  stat=${stat##*) }
  state=$(awk '{print $1}' <<<"$stat")
  if [ "$state" != Z ]; then
    echo running
    return
  fi
  # The wait status, the 52nd field of the whole line (the 50th after the name).
  status=$(awk '{print $50}' <<<"$stat")
  if [ $((status & 0x7f)) = 0 ]; then echo "exit $((status >> 8))"; else echo "signal $((status & 0x7f))"; fi
}
