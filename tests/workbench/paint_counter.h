// Counts the paint events a widget receives while it watches.
#ifndef PAINT_COUNTER_H
#define PAINT_COUNTER_H

#include <QEvent>
#include <QObject>
#include <QWidget>

class PaintCounter : public QObject
{
public:
    // The destructor removes the filter, so the watched widget must outlive this counter.
    explicit PaintCounter(QWidget* watched) : watched(watched) { watched->installEventFilter(this); }
    ~PaintCounter() override { watched->removeEventFilter(this); }

    int paints = 0;

protected:
    bool eventFilter(QObject*, QEvent* event) override
    {
        // The comparison adds 1 for each paint event; returning false still lets the widget paint.
        paints += event->type() == QEvent::Paint;
        return false;
    }

private:
    QWidget* watched;
};

#endif
