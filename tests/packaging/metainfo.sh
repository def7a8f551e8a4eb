#!/usr/bin/env bash
# The metainfo as software centres read it: valid under AppStream 0.16 and 1.0 alike. The project
# has no homepage, and AppStream 1.0 warns of that (url-homepage-missing); that one warning is
# allowed, by its tag, and any other warning or error fails.
#
#   metainfo.sh <metainfo file>
set -uo pipefail
report=$(appstreamcli validate --no-net --format=yaml "$1")
status=$?
echo "$report"
((status == 0)) && exit 0
# The tags of the issues that fail the validation, one a line.
failing=$(awk '/^- tag:/ { tag = $3 } /^  severity:/ && ($2 == "error" || $2 == "warning") { print tag }' \
    <<<"$report" | sort -u)
[[ $failing == url-homepage-missing ]] && exit 0
echo "FAIL: appstreamcli validate ended with status $status; failing tags: ${failing:-none}" >&2
exit 1
