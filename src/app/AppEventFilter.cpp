#include "app/AppEventFilter.h"

#include <QCoreApplication>
#include <QFileOpenEvent>
#include <QWindow>

#include <optional>

#include "ctrl/Dispatch.h"
#include "ctrl/GlobalCtrl.h"
#include "state/Hud.h"
#include "state/WebSignIn.h"
#include "util/StrUtil.h"

bool AppEventFilter::eventFilter(QObject* watched, QEvent* event)
{
    switch (event->type()) {
    case QEvent::FileOpen: {
        const QUrl url = static_cast<QFileOpenEvent*>(event)->url();
        if (url.isEmpty())
            return false;
        const QVariantMap query = StrUtil::parseUrlQuery(url.toString());
        const QString token = query.value("token").toString();
        if (token.isEmpty())
            return false;
        // Only the answer to a web sign-in this client started, and only once: any
        // other link could sign the user into an account of someone else's choosing.
        std::optional<QString> hash;
        if (query.contains(QStringLiteral("hash")))
            hash = query.value(QStringLiteral("hash")).toString();
        if (!WebSignIn::instance()->accept(hash)) {
            Hud::liteWarn(QCoreApplication::translate("AppEventFilter", "登录链接已失效，请重新登录"), QString(),
                          nullptr, QStringLiteral("main"));
            return true;
        }
        // Consumed whatever run() says: without a sign-in page the link has no effect.
        Dispatch::instance()->run(Dispatch::Ctrl_UserLogin, "loginWithCode",
                                  {token, query.value("type").toString(),
                                   query.value("auto").toString() == QLatin1String("1")});
        return true;
    }
    case QEvent::ApplicationStateChange: {
        GlobalCtrl* global = GlobalCtrl::instance();
        QWindow* main = global->mainWindow();
        if (main && main->visibility() == QWindow::Hidden
            && static_cast<QApplicationStateChangeEvent*>(event)->applicationState()
                   == Qt::ApplicationActive)
            global->raiseWindow(QStringLiteral("main"));
        return false;
    }
    default:
        return QObject::eventFilter(watched, event);
    }
}
