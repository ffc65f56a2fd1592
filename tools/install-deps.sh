#!/bin/sh
# Installs every Debian package that building, running and testing Glossamer needs.
set -eu
SUDO=""
if [ "$(id -u)" != "0" ]; then SUDO="sudo"; fi
PACKAGES="
build-essential cmake pkg-config git
qtbase5-dev qtdeclarative5-dev qtquickcontrols2-5-dev qttools5-dev qttools5-dev-tools
libqt5sql5-sqlite libqt5x11extras5-dev qtbase5-private-dev
qml-module-qtquick2 qml-module-qtquick-window2 qml-module-qtquick-controls2
qml-module-qtquick-layouts qml-module-qtquick-shapes qml-module-qtgraphicaleffects
qml-module-qt-labs-platform qml-module-qt-labs-calendar qml-module-qtqml-models2
qml-module-qttest
qtkeychain-qt5-dev libsecret-1-dev
libcpp-httplib-dev libssl-dev libsqlite3-dev openssl
libx11-dev libxtst-dev libxcb1-dev libxcb-keysyms1-dev libxcb-xfixes0-dev libxcb-damage0-dev libx11-xcb-dev libfontconfig-dev
xvfb xauth libgl1-mesa-dri xdotool xclip fonts-noto-cjk openbox
dbus dbus-x11 gnome-keyring
python3-fonttools fonts-material-design-icons-iconfont librsvg2-bin python3-pil opencc
libbenchmark-dev libzip-dev
"
$SUDO apt-get update
DEBIAN_FRONTEND=noninteractive $SUDO apt-get install -y --no-install-recommends $PACKAGES
