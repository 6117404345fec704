#pragma once
// The one network use of the program: fetching the short text that names the
// latest published version.
#include <QByteArray>
#include <QString>

namespace Module_Internet {

// True when the system reports a network connection other than loopback.
bool EstConnecte();

// The first bytes (at most 256) of the document at an http or https address,
// fetched from the server (never from a cache), as 8-bit text; empty on any
// failure, on another scheme, or when nothing came within `delaiMs`.
QString TelechargerTexte(const QString& adresse, int delaiMs = 4000);

}  // namespace Module_Internet
