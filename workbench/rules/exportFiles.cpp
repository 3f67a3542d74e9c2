#include "exportFiles.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLocale>

#include <opencv2/core.hpp>
#include <opencv2/imgcodecs.hpp>

#include "directoryFiling.h"
#include "sv_engine.h"
#include "svmparam/sv_param_class.h"

namespace exportFiles {

namespace {

// Notes the file before it is written. A file that is there already and cannot be read
// is not written at all: its bytes could not be given back.
bool noteBeforeWrite(const QString& path, ExportRecord& record)
{
    WrittenFile written;
    written.path = path;
    const QFileInfo info(path);
    if (info.exists()) {
        QFile earlier(path);
        if (!info.isFile() || !earlier.open(QIODevice::ReadOnly)) {
            return false;
        }
        written.replaced = true;
        written.earlierBytes = earlier.readAll();
    }
    record.files.push_back(written);
    return true;
}

bool sameBytes(const QString& first, const QString& second)
{
    QFile a(first);
    QFile b(second);
    if (!a.open(QIODevice::ReadOnly) || !b.open(QIODevice::ReadOnly) || a.size() != b.size()) {
        return false;
    }
    constexpr qint64 kChunk = 1 << 20;
    while (!a.atEnd()) {
        if (a.read(kChunk) != b.read(kChunk)) {
            return false;
        }
    }
    return true;
}

bool writeBytes(const QString& path, const QByteArray& bytes)
{
    QFile file(path);
    return file.open(QIODevice::WriteOnly | QIODevice::Truncate) && file.write(bytes) == bytes.size();
}

}  // namespace

QString withTrailingSlash(const QString& path)
{
    return path.endsWith('/') ? path : path + '/';
}

// ASCII digits whatever digits the system's locale writes.
QString exportFolderPath(const QString& directory, const QDateTime& when)
{
    return withTrailingSlash(directory) + "import" + QLocale::c().toString(when, "yyyyMMddhhmmss");
}

// The time stamp is the last 14 characters of the folder's name.
QString paramFilePath(const QString& folder)
{
    return withTrailingSlash(folder) + "caliresult" + directoryFiling::fileNamePart(folder).right(14) + ".xml";
}

QString mosaicFilePath(const QString& folder)
{
    return withTrailingSlash(folder) + directoryFiling::fileNamePart(folder) + ".jpg";
}

QString pictureCopyPath(const QString& folder, const QString& source)
{
    return withTrailingSlash(folder) + directoryFiling::fileNamePart(source);
}

bool makeFolder(const QString& path, ExportRecord& record)
{
    record.folder = path;
    record.createdFolder = false;
    if (QFileInfo(path).isDir()) {
        return true;
    }
    record.createdFolder = QDir().mkpath(path);
    return record.createdFolder;
}

bool writeParamFile(const QString& path, ExportRecord& record)
{
    return noteBeforeWrite(path, record) && SV_s32SaveParam(directoryFiling::enginePath(path)) == 0;
}

bool paramFileReadsBack(const QString& path)
{
    InnerSV_SvmParamClass scratch;
    const bool bReadPattern = false;
    return scratch.InnerSV_s32ReadFromXml(directoryFiling::enginePath(path), &bReadPattern) == 0;
}

bool copyPicture(const QString& source, const QString& folder, ExportRecord& record)
{
    if (source.isEmpty() || !QFileInfo::exists(source)) {
        return true;
    }
    const QString destination = pictureCopyPath(folder, source);
    if (QFileInfo::exists(destination)) {
        return sameBytes(source, destination);
    }
    return noteBeforeWrite(destination, record) && QFile::copy(source, destination);
}

bool writeMosaic(const cv::Mat* mosaic, const QString& path, ExportRecord& record)
{
    if (mosaic == nullptr || mosaic->empty() || !noteBeforeWrite(path, record)) {
        return false;
    }
    try {
        return cv::imwrite(directoryFiling::enginePath(path), *mosaic);
    } catch (const cv::Exception&) {
        return false;
    }
}

// QDir would take an empty path for the working directory and would empty the folder a
// link to a folder points to; inside the folder it removes links as links.
bool removeTree(const QString& path)
{
    if (path.isEmpty()) {
        return false;
    }
    if (QFileInfo(path).isSymLink()) {
        return QFile::remove(path);
    }
    return QDir(path).removeRecursively();
}

// Last written first, so a file written twice ends with the bytes it had before the export.
void restoreWrittenFiles(const ExportRecord& record)
{
    for (auto file = record.files.rbegin(); file != record.files.rend(); ++file) {
        if (file->replaced) {
            writeBytes(file->path, file->earlierBytes);
        } else {
            QFile::remove(file->path);
        }
    }
}

}  // namespace exportFiles
