// How Open files the entries of a picture directory: by a marker in the file name,
// one list per camera and one for parameter files.
#ifndef DIRECTORYFILING_H
#define DIRECTORYFILING_H

#include <QString>
#include <QStringList>

#include <string>

namespace directoryFiling {

// The lists in the order their markers are searched for.
enum FileList { FrontList = 0, BackList, LeftList, RightList, ParameterList, FileListCount };
constexpr int kIgnored = -1;

// The list of the first of "_f.jpg", "_b.jpg", "_l.jpg", "_r.jpg", ".xml" found
// anywhere in the name, case-sensitively; kIgnored when it holds none.
int listOf(const QString& fileName);

// Ascending by UTF-16 code units, so "B" comes before "a".
void sortByCodeUnits(QStringList& paths);

// The text after the last "/".
QString fileNamePart(const QString& path);

// Paths reach the engine as 8-bit strings in the local encoding.
std::string enginePath(const QString& path);

}  // namespace directoryFiling

#endif
