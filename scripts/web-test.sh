#!/usr/bin/env bash
# Builds the web version (scripts/web.sh), then plays it in headless Chromium (Debian's chromium,
# driven by puppeteer-core from npm): the main menu, level 1 won by touch on a phone-sized page,
# progress kept across a browser restart. Screenshots of each step land in build-web/test-shots/.
# SMILE_WEB_STRICT=1 also fails on a missed timing target (first frame, frame rate, stalls),
# which depend on the machine's load.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/web.sh >/dev/null

if ! command -v chromium >/dev/null && [ -z "${CHROMIUM:-}" ]; then
  if [ "$(id -u)" -eq 0 ]; then
    DEBIAN_FRONTEND=noninteractive apt-get -o DPkg::Lock::Timeout=600 install -y -qq --no-install-recommends chromium
  elif command -v sudo >/dev/null && sudo -n true 2>/dev/null; then
    sudo env DEBIAN_FRONTEND=noninteractive apt-get -o DPkg::Lock::Timeout=600 install -y -qq --no-install-recommends chromium
  else
    echo "web-test.sh: Chromium is missing; run as root:  apt-get install chromium" >&2
    exit 1
  fi
fi
# The driver library, at the version the lock file pins.
if [ ! -d web/test/node_modules/puppeteer-core ] || [ web/test/package-lock.json -nt web/test/node_modules ]; then
  (cd web/test && npm ci --no-audit --no-fund --loglevel=error)
fi
node web/test/web-test.mjs build-web scenes/solutions/level00.txt build-web/test-shots
