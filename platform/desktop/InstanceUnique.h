#pragma once
// One running copy of the program per user. The lock is an flock() on a file
// in a private folder: the kernel drops it when the process ends, even on a
// crash, so a lock file left behind by a dead copy is simply taken over.
#include <QString>

class InstanceUnique {
public:
    InstanceUnique() = default;
    ~InstanceUnique();
    InstanceUnique(const InstanceUnique&) = delete;
    InstanceUnique& operator=(const InstanceUnique&) = delete;

    enum class Resultat { Acquis, DejaActive, Erreur };

    // Takes the lock file "KU-DVK.lock" in `dossier`. Acquis: this copy is the
    // only one and keeps the lock until it is destroyed (or Liberer()).
    // DejaActive: another living process holds it. Erreur: the file cannot be
    // opened (*erreur says why); the caller decides whether to go on.
    Resultat Acquerir(const QString& dossier, QString* erreur = nullptr);
    void Liberer();
    bool Tenu() const { return fd_ >= 0; }
    QString Chemin() const { return chemin_; }

    // Process id written in the lock file by the copy holding it (0 when unknown).
    static long long ProprietaireDeclare(const QString& dossier);

private:
    int fd_ = -1;
    QString chemin_;
};
