#!/bin/sh
# Gradescope runs this once when it builds the autograder's image: it
# installs sekiran-run from the Debian package put into the autograder zip.
set -eu
apt-get update
apt-get install -y python3 /autograder/source/sekiran_*_amd64.deb
