#!/bin/sh
# Gradescope runs this once when it builds the autograder's image: it
# installs the runner alone from the Debian package put into the autograder
# zip (it needs only the C and C++ libraries, not the window's).
set -eu
apt-get update
apt-get install -y --no-install-recommends python3 /autograder/source/sekiran-run_*_amd64.deb
