#pragma once
// Windows-1252, the 8-bit code page of every text file the program reads or
// writes (settings, translations, projects, G-code). Our own table, so that
// the result never depends on which codecs the Qt build carries.
#include <QByteArray>
#include <QString>
#include <string_view>

namespace Cp1252 {

// A text file's bytes without the UTF-8 byte-order mark that a text editor
// may put at its start ("UTF-8 with BOM"): every reader of a text file takes
// them so, or the mark would stick to the first line.
QByteArray SansBom(const QByteArray& octets);
std::string_view SansBom(std::string_view octets);

// Every byte becomes one character; the five bytes that Windows-1252 leaves
// undefined (0x81, 0x8D, 0x8F, 0x90, 0x9D) keep their Latin-1 meaning.
QString Decoder(const QByteArray& octets);

// Every character that Windows-1252 lacks becomes "?".
QByteArray Encoder(const QString& texte);

// Text files of the settings store (settings, projects, undo snapshots,
// translations): what Windows-1252 lacks is written as a numeric reference
// "&#x<hex>;" of its code point (a Cyrillic folder, an emoji), so that nothing
// is lost. A "&" that would itself read as such a reference is written
// "&#x26;", so every text reads back exactly; any other "&" ("&&", "&Fichier")
// stays as it is.
// The readers split and trim the file's lines first and read the references
// of a key or a value afterwards, so a character whose reference is kept
// (an ideographic space at the end of a path) is never taken for a blank.
QString Echapper(const QString& texte);
QString Restituer(const QString& texte);
// Encoder(Echapper(texte)) and Restituer(Decoder(octets)).
QByteArray EncoderEchappe(const QString& texte);
QString DecoderEchappe(const QByteArray& octets);

// True when every character of the text has a Windows-1252 byte.
bool Representable(const QString& texte);

// Text split into lines at CR LF, LF or CR; the piece after the last line end
// is kept only when it is not empty.
QStringList Lignes(const QString& texte);

// Lines joined, each one followed by CR LF.
QString JoindreCrLf(const QStringList& lignes);

}  // namespace Cp1252
