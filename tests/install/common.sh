# Shared by the install checks: a private scratch folder and a failure that says what was expected.
# With pipefail, `cmd | grep -q` fails when grep stops reading early; match on captured output instead.
set -euo pipefail

scratch=$(mktemp -d "${TMPDIR:-/tmp}/mp3-install-test.XXXXXX")
trap 'rm -rf "$scratch"' EXIT

fail() {
    echo "FAIL: $*" >&2
    exit 1
}

# install_into BUILD_DIR PREFIX: `cmake --install` as `make install PREFIX=` runs it, log shown on failure.
install_into() {
    cmake --install "$1" --prefix "$2" >"$scratch/install.log" 2>&1 ||
        { cat "$scratch/install.log" >&2; fail "cmake --install $1 --prefix $2"; }
}
