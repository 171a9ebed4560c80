# Sourced by the set-up scripts: installs the Debian packages of a list that are missing.
# Idempotent: with every package installed it only asks dpkg; otherwise it runs `apt-get update`
# once and installs the missing ones, asking nothing.

# Runs a command as root: directly when this is root, else through sudo.
as_root() {
  if [ "$(id -u)" -eq 0 ]; then
    "$@"
  else
    sudo "$@"
  fi
}

# Usage: install_missing_packages LABEL PACKAGE...   (LABEL starts the progress line)
install_missing_packages() {
  local label="$1"
  shift
  local missing=() package
  for package in "$@"; do
    if ! dpkg-query -W -f='${Status}' "$package" 2>/dev/null | grep -q 'install ok installed'; then
      missing+=("$package")
    fi
  done
  [ ${#missing[@]} -eq 0 ] && return 0
  echo "$label: installing ${missing[*]}"
  as_root env DEBIAN_FRONTEND=noninteractive apt-get update -qq
  as_root env DEBIAN_FRONTEND=noninteractive apt-get install -y -qq --no-install-recommends "${missing[@]}"
}
