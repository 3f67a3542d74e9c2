// Records the Qt warnings raised while a WarningLog lives.
#ifndef WARNING_LOG_H
#define WARNING_LOG_H

#include <QString>
#include <QStringList>
#include <QtGlobal>

class WarningLog
{
public:
    // The handler that was installed before is saved here and restored by the destructor, so
    // warnings are captured only while this object lives.
    WarningLog() { previous = qInstallMessageHandler(&WarningLog::record); }
    ~WarningLog() { qInstallMessageHandler(previous); }
    WarningLog(const WarningLog&) = delete;
    WarningLog& operator=(const WarningLog&) = delete;
    static QStringList& messages()
    {
        // One list shared by every instance, never cleared here, so earlier logs' messages remain.
        static QStringList recorded;
        return recorded;
    }

private:
    static void record(QtMsgType type, const QMessageLogContext&, const QString& message)
    {
        // Other message types are dropped and not passed on to the saved handler.
        if (type == QtWarningMsg) {
            messages() << message;
        }
    }
    QtMessageHandler previous;
};

#endif
