// Collects what the code under test writes to std::cout while the capture lives.
#ifndef COUT_CAPTURE_H
#define COUT_CAPTURE_H

#include <QString>
#include <QStringList>

#include <iostream>
#include <sstream>

class CoutCapture
{
public:
    CoutCapture() : saved(std::cout.rdbuf(captured.rdbuf())) {}
    ~CoutCapture() { std::cout.rdbuf(saved); }
    CoutCapture(const CoutCapture&) = delete;
    CoutCapture& operator=(const CoutCapture&) = delete;

    QString text() const { return QString::fromStdString(captured.str()); }
    // The complete lines written so far.
    QStringList lines() const
    {
        QStringList all = text().split('\n');
        all.removeLast();
        return all;
    }

private:
    std::ostringstream captured;
    std::streambuf* saved;
};

#endif
