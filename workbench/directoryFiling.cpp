/*
 * Helpers for filing imported paths. A file name's marker picks its list, paths sort by UTF-16
 * code units, and paths convert to the local 8-bit encoding for the engine.
 */
#include "directoryFiling.h"

#include <algorithm>
#include <iterator>

namespace directoryFiling {

namespace {

// listOf returns a marker's index here as its list number, and the first marker contained in the
// name wins; for example "car_b.jpg" gives 1 and "car.txt" gives kIgnored.
const char* const kMarkers[FileListCount] = {"_f.jpg", "_b.jpg", "_l.jpg", "_r.jpg", ".xml"};

}  // namespace

int listOf(const QString& fileName)
{
    const auto found = std::find_if(std::begin(kMarkers), std::end(kMarkers), [&fileName](const char* marker) {
        return fileName.contains(QLatin1String(marker), Qt::CaseSensitive);
    });
    return found == std::end(kMarkers) ? kIgnored : static_cast<int>(found - std::begin(kMarkers));
}

void sortByCodeUnits(QStringList& paths)
{
    // The raw code units are compared with no locale, so "B" sorts before "a"; the stable sort
    // keeps equal paths in their input order.
    std::stable_sort(paths.begin(), paths.end(), [](const QString& a, const QString& b) {
        return std::lexicographical_compare(a.utf16(), a.utf16() + a.size(), b.utf16(), b.utf16() + b.size());
    });
}

QString fileNamePart(const QString& path)
{
    // With no '/' lastIndexOf gives -1, so the whole path is returned.
    return path.mid(path.lastIndexOf('/') + 1);
}

std::string enginePath(const QString& path)
{
    return path.toLocal8Bit().toStdString();
}

}  // namespace directoryFiling
