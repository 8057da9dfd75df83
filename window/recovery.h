#pragma once

#include "base/startdata.h"

#include <QDateTime>
#include <QString>

#include <map>
#include <memory>
#include <vector>

class QLockFile;

// A path design left in the recovery folder by a copy of the program that
// ended without cleaning up (killed, crashed, frozen and stopped).
struct LeftDesign {
    QString name; // the file's name without ".txt", as held by DesignRecovery
    StartData design;
    QDateTime written; // when the copy last wrote it
};

// The recovery file of one running copy of the program: the unsaved path
// design (board, side, car and direction) in the start-data format, written
// whole or not at all. Each copy has its own file, named by its process and
// start time and guarded by a lock file that it holds while it runs, so two
// copies never write each other's file and a copy finds the files of copies
// that are gone by their locks that nobody holds.
class DesignRecovery {
  public:
    // The file lives in `folder`, made when first written; nothing touches
    // the disk before write() or findLeftBehind().
    explicit DesignRecovery(QString folder);
    // Lets go of every lock; the own file stays, so that a later start offers
    // it (remove() first on a clean exit).
    ~DesignRecovery();
    DesignRecovery(const DesignRecovery&) = delete;
    DesignRecovery& operator=(const DesignRecovery&) = delete;

    // The program's recovery folder in the user's data folder.
    static QString defaultFolder();

    // Writes the design (the claimed length 0: a run is no part of it).
    // False when it could not, with errorString() saying why in Dutch.
    bool write(const StartData& design);
    // Removes the own file, if there is one.
    void remove();
    QString errorString() const { return m_error; }
    QString filePath() const;

    // The designs of copies that are gone, newest first. Each is held (its
    // lock taken) until it is discarded or released, so that no other copy
    // offers it meanwhile. Files that hold no valid design are removed;
    // anything in the folder that is no regular file is left alone.
    std::vector<LeftDesign> findLeftBehind();
    // Removes a design found, with its lock.
    void discard(const LeftDesign& left);
    // Lets go of the designs found that were neither taken nor discarded: a
    // later start finds them again.
    void releaseLeftBehind();

  private:
    // Makes the folder and takes the own lock, once; false when it cannot.
    bool prepare();
    QString pathOf(const QString& name, const char* suffix) const;

    QString m_folder;
    QString m_name;
    std::unique_ptr<QLockFile> m_lock;
    bool m_prepared = false;
    QString m_error;
    std::map<QString, std::unique_ptr<QLockFile>> m_held;
};
