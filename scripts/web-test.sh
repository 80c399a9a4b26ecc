#!/usr/bin/env bash
# Builds the web version (scripts/web.sh), then plays its site in headless Chromium (Debian's
# chromium, driven by puppeteer-core from npm) with a phone's autoplay rule: the main menu, escape
# held there, fullscreen, level 1 won by touch on a phone-sized page, progress kept across a
# browser restart, back, a hidden page and a phone turned upright, installability, an offline
# start, a first load on a slow phone. Screenshots of each step land in build-web/test-shots/.
# SMILE_WEB_STRICT=1 also fails on a missed timing target (first frame, frame rate, stalls),
# which depend on the machine's load.
set -euo pipefail
cd "$(dirname "$0")/.."
. scripts/progress.sh
scripts/web.sh

# Chromium's sandbox needs user namespaces, or its setuid helper (chromium-sandbox); where a
# normal user has neither (a chroot, a container, a kernel that forbids them) the page, our own
# and served on this machine only, is shown without it. Root always goes without.
if [ "$(id -u)" -ne 0 ] && ! unshare --user --map-root-user true 2>/dev/null &&
   ! [ -u /usr/lib/chromium/chrome-sandbox ]; then
  echo "web-test.sh: no user namespaces and no chromium-sandbox here: Chromium runs without its sandbox"
  export CHROMIUM_FLAGS="${CHROMIUM_FLAGS:-} --no-sandbox"
fi
# The driver library, at the version the lock file pins.
if [ ! -d web/test/node_modules/puppeteer-core ] || [ web/test/package-lock.json -nt web/test/node_modules ]; then
  echo "Installing the browser driver (npm ci in web/test)"
  (cd web/test && quietly "npm ci" npm ci --no-audit --no-fund --loglevel=error)
fi
node web/test/web-test.mjs build-web/site scenes/solutions/level00.txt build-web/test-shots
