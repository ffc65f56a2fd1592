#pragma once

#include <QVariantMap>
#include <functional>

// The outcome of one service call: called exactly once, unless the request was
// cancelled through a QSharedReply.
using RequestCallback = std::function<void(bool success, const QVariantMap& data)>;
