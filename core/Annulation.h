#pragma once
// The undo snapshots: after every completed redraw the whole project is
// written into the private temporary folder as "00001.DVK", "00002.DVK", ...
// (five digits, ".DVK"); Undo reloads the one before the newest. Only names
// of exactly that form are snapshots: other files of the folder are never
// read, counted or deleted.
//
// The number of snapshots kept is capped: once there are more than
// NB_MAX_INSTANTANES, or their total size passes OCTETS_MAX_INSTANTANES, the
// oldest go (the two newest always stay). Numbers never pass NUMERO_MAX: the
// snapshots left are numbered again from 1 before that.
#include <QString>
#include <cstdint>
#include <vector>

namespace Module_Annulation {

inline constexpr int NUMERO_MAX = 32767;
inline constexpr int NB_MAX_INSTANTANES = 100;
inline constexpr int64_t OCTETS_MAX_INSTANTANES = int64_t(1) << 30;

// The folder of the snapshots (the private temporary folder); empty when
// there is none.
QString Dossier();

// True for a file name of five decimal digits followed by ".DVK".
bool EstInstantane(const QString& nomFichier);
// "00012.DVK" for 12.
QString Nom(int numero);
// The full path of snapshot n (empty without a folder).
QString Chemin(int numero);

// Numbers of the snapshots present, ascending.
std::vector<int> Numeros();
// The highest number present, 0 when there is none.
int NumeroMax();
// The highest number present below n, 0 when there is none.
int Precedent(int numero);

// Writes the project as the next snapshot (mirror of the settings into it,
// progress display off) and applies the cap. Returns its number, or 0 with the
// reason in *erreur when it could not be written.
int Ecrire(QString* erreur = nullptr);
// As Ecrire, but a snapshot equal to the newest one is not kept (a redraw
// after a resize, the window shown): each step of the history differs from
// the one before, so every Undo has something to undo. Returns the newest
// number.
int EcrireEtape(QString* erreur = nullptr);

// A large snapshot is written on a thread of its own: every function here
// waits for it first. This waits for it alone: false, with the reason in
// *erreur (shown when erreur is null), when it could not be written; it is
// then not among the snapshots.
bool AttendreEcriture(QString* erreur = nullptr);

// Deletes snapshot n; every snapshot numbered above n.
void Supprimer(int numero);
void SupprimerApres(int numero);
// Deletes every snapshot (start-up, every open, exit).
void Purger();

// Reads snapshot n into the drawing model and the settings groups as Undo
// does. FichierCourant and ContexteProjet are given back as they were, so the
// document keeps its own file and a later Save never writes into a snapshot.
// False (message shown by the reader) when the snapshot cannot be read;
// nothing changes then. *materiau receives the matching preset's name or "-1".
bool Recharger(int numero, QString* materiau = nullptr);

}  // namespace Module_Annulation
