/*
 * Walks the tree recursively and keys each entry's path to a single string of size and change
 * time, so two snapshots compare by plain map equality.
 */
#include "FileTimes.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>

#include <sys/stat.h>

namespace testenv {

std::map<QString, QString> fileTimes(const QString &dir)
{
    std::map<QString, QString> files;
    QDirIterator it(dir,
                    QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden,
                    QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString path = it.next();
        // A stat that fails leaves the zeroed struct, which gives "0 0.0".
        struct stat st
        {};
        ::stat(QFile::encodeName(path).constData(), &st);
        files[path] = QString("%1 %2.%3")
                          .arg(qlonglong(st.st_size))
                          .arg(qlonglong(st.st_mtim.tv_sec))
                          .arg(qlonglong(st.st_mtim.tv_nsec));
    }
    return files;
}

} // namespace testenv
