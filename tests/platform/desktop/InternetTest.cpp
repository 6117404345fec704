// The one download of the program, against a small HTTP server of the test.
#include <QElapsedTimer>
#include <QTcpServer>
#include <QTcpSocket>
#include <gtest/gtest.h>

#include "platform/desktop/Internet.h"

namespace {

// Answers every request with the given raw HTTP reply (or never, when empty).
class Serveur : public QTcpServer {
public:
    // The server lives in the thread of the test, so it can answer only while the download runs an
    // event loop.
    explicit Serveur(QByteArray reponse) : reponse_(std::move(reponse)) {
        connect(this, &QTcpServer::newConnection, this, [this] {
            while (QTcpSocket* s = nextPendingConnection()) {
                connect(s, &QTcpSocket::readyRead, s, [this, s] {
                    // A request may arrive in pieces, so they are gathered until the blank line
                    // that ends the headers. The sending socket closes only after the reply has
                    // gone out.
                    requete_ += s->readAll();
                    if (!requete_.contains("\r\n\r\n") || reponse_.isEmpty()) return;
                    s->write(reponse_);
                    s->disconnectFromHost();
                });
            }
        });
        // No port is given, so the system picks a free one, and Adresse asks for it afterwards.
        listen(QHostAddress::LocalHost);
    }
    QString Adresse(const char* chemin = "/ku-dvk/ver.txt") const {
        return QStringLiteral("http://127.0.0.1:%1%2").arg(serverPort()).arg(QLatin1String(chemin));
    }
    QByteArray requete_;

private:
    QByteArray reponse_;
};

// The length is computed from the body, so the client knows where the document ends.
QByteArray Http(int statut, const QByteArray& corps) {
    return "HTTP/1.1 " + QByteArray::number(statut) + " X\r\nContent-Type: text/plain\r\nContent-Length: " +
           QByteArray::number(corps.size()) + "\r\nConnection: close\r\n\r\n" + corps;
}

TEST(TelechargerTexte, ReadsTheDocumentFromTheServer) {
    Serveur s(Http(200, "4.2.1.KU-DVK\r\n"));
    EXPECT_EQ(Module_Internet::TelechargerTexte(s.Adresse()), QStringLiteral("4.2.1.KU-DVK\r\n"));
    EXPECT_TRUE(s.requete_.startsWith("GET /ku-dvk/ver.txt HTTP/1.1"));
    EXPECT_TRUE(s.requete_.contains("User-Agent: KU-DVK"));
}

TEST(TelechargerTexte, KeepsOnlyTheFirst256Bytes) {
    Serveur s(Http(200, QByteArray(1000, 'x')));
    EXPECT_EQ(Module_Internet::TelechargerTexte(s.Adresse()).size(), 256);
}

TEST(TelechargerTexte, ErrorPageGivesNothing) {
    // The body looks like a valid version, so only the status 404 can make the result empty.
    Serveur s(Http(404, "9.9.9.KU-DVK"));
    EXPECT_TRUE(Module_Internet::TelechargerTexte(s.Adresse()).isEmpty());
}

TEST(TelechargerTexte, SilentServerGivesUpAfterTheDelay) {
    // Braces are needed here: with parentheses the line would declare a function. The empty reply
    // makes the server accept the request and stay silent.
    Serveur s{QByteArray()};
    QElapsedTimer t;
    t.start();
    EXPECT_TRUE(Module_Internet::TelechargerTexte(s.Adresse(), 300).isEmpty());
    // Far above the 300 ms asked for, to allow for a slow machine, yet low enough to catch a wait
    // that ignores the delay.
    EXPECT_LT(t.elapsed(), 5000);
}

TEST(TelechargerTexte, OnlyWebAddressesAreFetched) {
    for (const char* a : {"", "ver.txt", "file:///etc/passwd", "ftp://example.org/ver.txt", "http://", "javascript:x"})
        EXPECT_TRUE(Module_Internet::TelechargerTexte(QString::fromLatin1(a), 300).isEmpty()) << a;
}

TEST(TelechargerTexte, NobodyListeningGivesNothing) {
    quint16 port;
    {
        // Listening for a moment yields a port that was free; the end of the block closes it, so
        // the connection finds nobody there.
        QTcpServer libre;
        libre.listen(QHostAddress::LocalHost);
        port = libre.serverPort();
    }
    EXPECT_TRUE(Module_Internet::TelechargerTexte(QStringLiteral("http://127.0.0.1:%1/v").arg(port), 2000).isEmpty());
}

}  // namespace
