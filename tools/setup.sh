# Shared set-up for ./run, ./test and ./bench: checks the Debian packages of
# tools/debian-packages.txt and installs the missing ones when running as root.
# Sourced, not executed.

ovra_root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"

ovra_missing_packages() {
    local pkg
    while read -r pkg; do
        pkg="${pkg%%#*}"
        pkg="$(echo "$pkg" | tr -d '[:space:]')"
        [ -z "$pkg" ] && continue
        if ! dpkg-query -W -f='${Status}' "$pkg" 2>/dev/null | grep -q 'install ok installed'; then
            echo "$pkg"
        fi
    done < "$ovra_root/tools/debian-packages.txt"
}

ovra_ensure_packages() {
    local missing
    missing="$(ovra_missing_packages | tr '\n' ' ')"
    missing="${missing% }"
    [ -z "$missing" ] && return 0
    if [ "$(id -u)" -eq 0 ]; then
        echo "Installing missing Debian packages: $missing"
        export DEBIAN_FRONTEND=noninteractive
        # shellcheck disable=SC2086
        if ! apt-get install -y --no-install-recommends $missing; then
            apt-get update
            # shellcheck disable=SC2086
            apt-get install -y --no-install-recommends $missing
        fi
    else
        echo "These Debian packages are missing: $missing"
        echo "Install them with: sudo apt-get install $missing"
        exit 1
    fi
}

ovra_jobs() {
    nproc 2>/dev/null || echo 4
}
