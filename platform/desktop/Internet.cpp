/*
 * Tests for a usable network interface and fetches a short text over HTTP. The two functions share
 * no state and neither calls the other. The download is asynchronous underneath but blocks its
 * caller: a local event loop turns until the reply finishes, 256 bytes have arrived or the timer
 * fires. What the callbacks left in the local variables then decides between the text and an empty
 * string.
 */
#include "platform/desktop/Internet.h"

#include <QEventLoop>
#include <QNetworkAccessManager>
#include <QNetworkInterface>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QTimer>
#include <QUrl>

namespace Module_Internet {

bool EstConnecte() {
    const auto interfaces = QNetworkInterface::allInterfaces();
    for (const QNetworkInterface& i : interfaces) {
        const auto f = i.flags();
        if (!(f & QNetworkInterface::IsUp) || !(f & QNetworkInterface::IsRunning) ||
            (f & QNetworkInterface::IsLoopBack))
            continue;
        for (const QNetworkAddressEntry& a : i.addressEntries())
            if (!a.ip().isLoopback() && !a.ip().isLinkLocal()) return true;
    }
    return false;
}

QString TelechargerTexte(const QString& adresse, int delaiMs) {
    const QUrl url(adresse.trimmed(), QUrl::StrictMode);
    if (!url.isValid() || url.host().isEmpty() ||
        (url.scheme() != QLatin1String("http") && url.scheme() != QLatin1String("https")))
        return QString();

    QNetworkAccessManager reseau;
    QNetworkRequest req(url);
    req.setAttribute(QNetworkRequest::CacheLoadControlAttribute, QNetworkRequest::AlwaysNetwork);
    req.setAttribute(QNetworkRequest::CacheSaveControlAttribute, false);
    req.setHeader(QNetworkRequest::UserAgentHeader, QStringLiteral("KU-DVK"));
    req.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::NoLessSafeRedirectPolicy);
    req.setTransferTimeout(delaiMs);

    QNetworkReply* r = reseau.get(req);
    QByteArray lu;
    QEventLoop boucle;
    QTimer delai;
    delai.setSingleShot(true);
    QObject::connect(&delai, &QTimer::timeout, &boucle, &QEventLoop::quit);
    // Tells a finished reply from a time-out, as both end the loop.
    bool fini = false;
    QObject::connect(r, &QNetworkReply::finished, &boucle, [&] {
        fini = true;
        boucle.quit();
    });
    // Stop as soon as the 256 bytes are there: nothing more is ever read.
    QObject::connect(r, &QIODevice::readyRead, &boucle, [&] {
        lu += r->read(256 - lu.size());
        if (lu.size() >= 256) boucle.quit();
    });
    delai.start(delaiMs);
    // Only the network reply and the time-out may run here: start-up has no
    // window yet and must not take user input.
    boucle.exec(QEventLoop::ExcludeUserInputEvents);
    if (lu.size() < 256 && r->bytesAvailable() > 0) lu += r->read(256 - lu.size());
    // A full 256 bytes is enough even though the reply has not finished; a shorter text counts
    // only if it ended without error, so 40 bytes cut off by the time-out give an empty string.
    const bool ok = (fini && r->error() == QNetworkReply::NoError) || lu.size() >= 256;
    const int statut = r->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
    r->abort();
    delete r;
    // A status of 0 means that the reply carries none, which is accepted.
    if (!ok || (statut != 0 && (statut < 200 || statut >= 300))) return QString();
    return QString::fromLatin1(lu);
}

}  // namespace Module_Internet
