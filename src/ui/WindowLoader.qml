import QtQuick 2.15

// A top-level window that exists while its flag is on, shown as soon as it loads.
Loader {
    active: false
    onLoaded: item.showNormal()
}
