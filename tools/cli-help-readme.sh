#!/usr/bin/env bash
# Writes anew the help of tavrel-cli that README.md quotes: every block
#
#   ```console
#   $ tavrel-cli [COMMAND] --help
#   ...
#   ```
#
# gets the program's output, as a user called "you" without XDG_DATA_HOME
# sees it (the test CliTest.ReadmeQuotesEveryHelpExactly compares the same).
#
# Usage: tools/cli-help-readme.sh [path/to/tavrel-cli]   (default: build/src/cli/tavrel-cli)
set -euo pipefail
here=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
readme=$here/../README.md
cli=${1:-$here/../build/src/cli/tavrel-cli}
written=$(mktemp)
trap 'rm -f "$written"' EXIT
previous=
quoting=0
while IFS= read -r line || [[ -n $line ]]; do
  if ((quoting)); then
    if [[ $line == '```' ]]; then
      quoting=0
      printf '%s\n' "$line"
    fi
    continue
  fi
  printf '%s\n' "$line"
  if [[ $previous == '```console' && $line =~ ^\$\ tavrel-cli\ ([a-z]+\ )?--help$ ]]; then
    read -ra args <<<"${line#\$ tavrel-cli }"
    env -u XDG_DATA_HOME HOME=/home/you "$cli" "${args[@]}"
    quoting=1
  fi
  previous=$line
done <"$readme" >"$written"
cat "$written" >"$readme"
