// The file work of an export, without widgets: the names inside an export folder,
// writing and checking its files, and taking back what a failed export wrote.
#ifndef EXPORTFILES_H
#define EXPORTFILES_H

#include <QByteArray>
#include <QDateTime>
#include <QString>

#include <vector>

namespace cv {
class Mat;
}

namespace exportFiles {

// A file this export wrote; one that was there before keeps its earlier bytes, so that a
// failed export can put them back instead of deleting an earlier export's result.
struct WrittenFile {
    QString path;
    bool replaced = false;
    QByteArray earlierBytes;
};

// What one export wrote, so that a failure takes back exactly that.
struct ExportRecord {
    QString folder;
    bool createdFolder = false;
    std::vector<WrittenFile> files;
};

QString withTrailingSlash(const QString& path);
QString exportFolderPath(const QString& directory, const QDateTime& when);
QString paramFilePath(const QString& folder);
QString mosaicFilePath(const QString& folder);
QString pictureCopyPath(const QString& folder, const QString& source);

// An existing folder is used as it is; false when the folder can be neither found nor made.
bool makeFolder(const QString& path, ExportRecord& record);

// Through the engine, which writes its whole parameter set.
bool writeParamFile(const QString& path, ExportRecord& record);
// True when the engine's own reader takes the file, that is when opening it again would
// not fall back to the built-in defaults.
bool paramFileReadsBack(const QString& path);

// A source that is missing (no picture for that camera) is passed over; a destination that
// already holds the same bytes counts as copied.
bool copyPicture(const QString& source, const QString& folder, ExportRecord& record);
// JPEG by the file name's extension.
bool writeMosaic(const cv::Mat* mosaic, const QString& path, ExportRecord& record);

// Removes the folder and everything in it; links are removed as files, never followed.
// An empty path is false, a path that does not exist true; otherwise whether the folder
// itself is gone.
bool removeTree(const QString& path);
// The written files only: each removed, or given back its earlier bytes.
void restoreWrittenFiles(const ExportRecord& record);

}  // namespace exportFiles

#endif
