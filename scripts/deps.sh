#!/usr/bin/env bash
# Installs the Debian packages the build and the tests need, only those missing.
set -euo pipefail
PKGS=(
  build-essential cmake pkg-config ninja-build
  qt6-base-dev qt6-base-dev-tools libqt6dbus6 libqt6network6 libgl-dev
  qt6-translations-l10n  # Qt's own dialogs and buttons in the program's language
  libgtest-dev libgmock-dev libbenchmark-dev
  libpolyclipping-dev libdxflib-dev
  zlib1g-dev  # the EPS reader finds where compressed image data ends
  clang libclang-rt-14-dev
  xvfb xauth fonts-dejavu-core shared-mime-info desktop-file-utils
  python3
  python3-ezdxf  # the DXF benchmark compares with it
  locales  # the suite also runs under a French and a German desktop locale
)
SUDO=""; [ "$(id -u)" -ne 0 ] && SUDO="sudo"
missing=()
for p in "${PKGS[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
if ((${#missing[@]})); then
  echo "Installing: ${missing[*]}"
  $SUDO apt-get update -qq
  DEBIAN_FRONTEND=noninteractive $SUDO apt-get install -y -qq --no-install-recommends "${missing[@]}"
fi

# The desktop locales test.sh runs the suite under, generated when missing.
# A locale is there when the C library reads numbers with its comma.
genere=0
for loc in fr_FR.UTF-8 de_DE.UTF-8; do
  [ "$(LC_ALL=$loc locale decimal_point 2>/dev/null)" = "," ] && continue
  echo "Generating the locale $loc"
  if grep -q "^# *$loc UTF-8" /etc/locale.gen 2>/dev/null; then
    $SUDO sed -i "s/^# *$loc UTF-8/$loc UTF-8/" /etc/locale.gen
  elif ! grep -q "^$loc UTF-8" /etc/locale.gen 2>/dev/null; then
    echo "$loc UTF-8" | $SUDO tee -a /etc/locale.gen >/dev/null
  fi
  genere=1
done
if ((genere)); then $SUDO locale-gen >/dev/null; fi
