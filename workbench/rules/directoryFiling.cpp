/*
 * Files the entries of a picture directory, sorts them and converts their paths. listOf looks a
 * name up in kMarkers, whose order matches the FileList enum, so a marker's position is its list.
 */
#include "directoryFiling.h"

#include <algorithm>
#include <iterator>

namespace directoryFiling {

namespace {

const char* const kMarkers[FileListCount] = {"_f.jpg", "_b.jpg", "_l.jpg", "_r.jpg", ".xml"};

}  // namespace

int listOf(const QString& fileName)
{
    const auto found = std::find_if(std::begin(kMarkers), std::end(kMarkers), [&fileName](const char* marker) {
        return fileName.contains(QLatin1String(marker), Qt::CaseSensitive);
    });
    // The first marker in table order wins: "a_f.jpg.xml" goes to FrontList.
    return found == std::end(kMarkers) ? kIgnored : static_cast<int>(found - std::begin(kMarkers));
}

// QString's case-sensitive comparison is by UTF-16 code units.
void sortByCodeUnits(QStringList& paths)
{
    paths.sort(Qt::CaseSensitive);
}

QString fileNamePart(const QString& path)
{
    // Without a "/", lastIndexOf gives -1, so the whole path is returned.
    return path.mid(path.lastIndexOf('/') + 1);
}

std::string enginePath(const QString& path)
{
    return path.toLocal8Bit().toStdString();
}

}  // namespace directoryFiling
